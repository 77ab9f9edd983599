#pragma once
// The number on the shown card, from the contents box's text.

#include <QString>

#include <cstddef>

namespace quiddex {

// The digits among the first `window` characters of source, counted as the card stores them
// (a line break is two characters).
QString phoneNumberIn(const QString& source, std::size_t window);

}  // namespace quiddex
