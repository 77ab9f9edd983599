#pragma once
// A disabled box draws its text grey on grey. Boxes that are disabled only so that nobody
// types into them (the shown title, the default-file notice) keep the colours of an enabled
// box, so their text stays easy to read.

class QWidget;

namespace quiddex {

// Gives the disabled state the colours the box has when enabled, as they stand now.
void keepColoursWhenDisabled(QWidget* box);

}  // namespace quiddex
