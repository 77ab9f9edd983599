#pragma once
// One card as a vCard 3.0, for other address books: its title as FN and N, the phone numbers
// and e-mail addresses found in its text as TEL and EMAIL, and the whole text as NOTE. UTF-8,
// CR LF line ends, lines folded at 75 octets and never inside a character.
//
// Quiddex's own files come back byte for byte: VCardReader knows them by their PRODID and takes
// title and text from FN and NOTE as they are. What FN and NOTE cannot carry exactly (control
// characters, a line break other than CR LF, malformed UTF-8) goes into X-QUIDDEX-TITLE and
// X-QUIDDEX-TEXT as well, whose values hold the bytes with '%' and the bytes a text value
// cannot hold (controls, '\', ',', ';', and every byte past ASCII when the text is not UTF-8)
// written as %XX. Other programs ignore them, and read FN and NOTE made as close as they can be.

#include <string>
#include <string_view>

namespace quiddex {

inline constexpr std::string_view kQuiddexProductId = "-//Quiddex//Quiddex 1.03//EN";
// True for a PRODID that Quiddex wrote, of any version.
bool isQuiddexProductId(std::string_view value);

// The vCard of one card: title without its padding blanks, text without its trailing padding.
std::string vCardOf(std::string_view title, std::string_view text);

// The values of X-QUIDDEX-TITLE and X-QUIDDEX-TEXT, and back.
std::string exactValueOf(std::string_view bytes);
std::string bytesOfExactValue(std::string_view value);

}  // namespace quiddex
