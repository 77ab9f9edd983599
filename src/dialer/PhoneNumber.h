#pragma once
// Finding the number to dial on a card.

#include <cstddef>
#include <string>
#include <string_view>

namespace quiddex {

// How many characters of the card are looked at: a click dials from fewer than the mouse
// move judges, so a number the cursor calls dialable may still be too short to dial.
inline constexpr std::size_t kDialWindow = 13;
inline constexpr std::size_t kHoverWindow = 16;

// The digits 0-9 among the first `window` characters of text, in order. text is the card as
// stored: one byte a character, a line break CR LF (two characters), and every other
// character skipped but counted.
std::string ExtractPhoneNumber(std::string_view text, std::size_t window);

// A number worth dialing has more than four digits.
inline bool isDialable(std::string_view digits) { return digits.size() > 4; }

}  // namespace quiddex
