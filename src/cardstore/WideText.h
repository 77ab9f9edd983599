#pragma once
// The fields of a Unicode card file: UTF-16 little-endian code units, blank-padded with the
// unit U+0020. One unit is one character of a field, as a text box counts them (a character
// beyond U+FFFF, most emoji, takes two). These functions work on the field bytes as stored.

#include <cstddef>
#include <string>
#include <string_view>

namespace quiddex::wide {

// The bytes of the blank unit.
inline constexpr std::string_view kBlank{" \0", 2};

// The field without its trailing blank units.
std::string_view trimBlanks(std::string_view field);

// The text of field bytes as UTF-8. A lone surrogate (and an odd last byte) reads as U+FFFD.
std::string toUtf8(std::string_view field);

// A UTF-8 text as field bytes; a malformed sequence becomes U+FFFD.
std::string fromUtf8(std::string_view utf8);

// The first `units` units of field bytes, a surrogate pair never cut in two and, when
// `keepLineBreaks`, a CR LF never cut in two either.
std::string_view firstUnits(std::string_view field, std::size_t units, bool keepLineBreaks = false);

// The contents encoding of a Unicode field: the units below U+0080 shifted as EncodeText shifts
// those bytes; every other unit stays as it is.
std::string encodeText(std::string_view field);
std::string decodeText(std::string_view field);

// Appends the UTF-16 units of field bytes (for ICU and QString).
std::u16string toUnits(std::string_view field);
// The same into `out`, whose storage is kept from one field to the next.
void toUnits(std::string_view field, std::u16string& out);
// A contents field with the contents shift undone and without its trailing blank units, as
// UTF-16, into `out`: what toUnits(trimBlanks(decodeText(field))) gives, without the copies.
void decodedUnits(std::string_view field, std::u16string& out);

}  // namespace quiddex::wide
