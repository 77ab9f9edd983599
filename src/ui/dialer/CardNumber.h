#pragma once
// The number on the shown card, from the contents box's text.

#include <QString>

namespace quiddex {

// The digits of the first number on the first line of source (the selection, or the whole
// contents), read from the text as the card stores it.
QString phoneNumberIn(const QString& source);

}  // namespace quiddex
