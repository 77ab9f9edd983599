#pragma once
// Quick looks over the bytes of a contacts file, for the readers and writers that go through
// every byte of thousands of contacts.

#include "cardstore/UnicodeText.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quiddex::textscan {

// How many bytes at the start are ASCII, looked at eight at a time.
inline std::size_t asciiPrefix(std::string_view text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    std::size_t i = 0;
    for (std::uint64_t word; i + sizeof word <= text.size(); i += sizeof word) {
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & kHighBits) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

// Well-formed UTF-8; the ASCII most contacts are is passed over quickly.
inline bool isUtf8(std::string_view text) {
    const std::size_t ascii = asciiPrefix(text);
    return ascii == text.size() || unicode::isWellFormed(text.substr(ascii));
}

// The first CR or LF in [begin, end), or end; `zeroByte` set when a zero byte comes before it.
// Lines are short: eight bytes at a time, in place, beats a call for each byte sought.
inline const char* firstLineEnd(const char* begin, const char* end, bool& zeroByte) {
    zeroByte = false;
    const char* at = begin;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;
        for (std::uint64_t word; end - at >= 8; at += 8) {
            std::memcpy(&word, at, sizeof word);
            // A byte that was CR, LF or zero is zero in one of these; the lowest byte flagged is
            // the first in memory, and truly what it is flagged as.
            const std::uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
            const std::uint64_t found = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighBits;
            const std::uint64_t zero = (word - kOnes) & ~word & kHighBits;
            if (zero && (!found || std::countr_zero(zero) < std::countr_zero(found))) zeroByte = true;
            if (found) return at + (std::countr_zero(found) >> 3);
        }
    }
    for (; at < end && *at != '\r' && *at != '\n'; ++at) zeroByte = zeroByte || *at == '\0';
    return at;
}

// Without the blanks and tabs at either end.
inline std::string_view trimBlanks(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t')) ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
    return s.substr(begin, end - begin);
}

}  // namespace quiddex::textscan
