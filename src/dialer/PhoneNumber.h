#pragma once
// Finding the number to dial on a card.

#include <string>
#include <string_view>

namespace quiddex {

// The digits of the first number on the first line of text: from its first digit, the digits
// and the blanks, hyphens, dots and brackets written between them, up to any other character
// (a letter, a comma, a line break). text is the card as stored (one byte a character, a line
// break CR LF) or the part of it the user selected. The dial button and its cursor both read
// the number this one way, so the cursor never calls a card dialable that the click would
// dial differently, and digits of two numbers or two lines are never joined into one.
std::string ExtractPhoneNumber(std::string_view text);

// A number worth dialing has more than four digits.
inline bool isDialable(std::string_view digits) { return digits.size() > 4; }

}  // namespace quiddex
