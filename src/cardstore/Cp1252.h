#pragma once
// Windows-1252, the code page the password lock keeps its older readable form in, whatever the
// classic code page of card files is (see CodePage), so that a stored password never changes
// meaning. A character the code page cannot hold becomes '?'.

#include <string>
#include <string_view>

namespace quiddex::cp1252 {

// The Unicode character of one code-page byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value, so every
// byte survives a round trip.
char16_t toUnicode(unsigned char byte);

// The code-page byte of one Unicode character, or '?' when the code page cannot hold it.
char fromCodePoint(char32_t codePoint);

std::u16string toUtf16(std::string_view bytes);
std::string fromUtf16(std::u16string_view text);  // a lone surrogate becomes '?'
std::string toUtf8(std::string_view bytes);
std::string fromUtf8(std::string_view utf8);      // a malformed sequence becomes '?'

// Upper-case letter of the code page for a byte (a-z, the accented Latin letters, and
// the few letters of 0x80-0x9F); other bytes are returned as they are.
unsigned char toUpper(unsigned char byte);

// True when the byte's character is a control character: below the blank, DEL, or one of the
// five undefined bytes (whose characters are C1 controls a terminal may act on).
bool isControl(unsigned char byte);

}  // namespace quiddex::cp1252
