#pragma once
// Controls sized in the design keep their size unless a text they show would not fit; then
// they grow just enough to show it whole.

#include <QString>

class QLineEdit;

namespace quiddex {

// The width a one-line text box needs to show the whole text in its font, frame and margins
// included.
int lineEditWidthFor(const QLineEdit* box, const QString& text);

// The height a one-line text box needs to show a line of its font whole, frame included.
int lineEditHeightFor(const QLineEdit* box);

// Widens a one-line text box, when needed, so that its whole text shows; never narrows it.
void widenToText(QLineEdit* box);

}  // namespace quiddex
