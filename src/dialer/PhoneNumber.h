#pragma once
// Finding the number to dial on a card.

#include <string>
#include <string_view>

namespace quiddex {

// The digits 0-9 among the first 16 characters of text, in order. text is one byte a
// character (code-page bytes).
std::string ExtractPhoneNumber(std::string_view text);

// A number worth dialing has more than four digits.
inline bool isDialable(std::string_view digits) { return digits.size() > 4; }

}  // namespace quiddex
