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

// The first CR or LF in [begin, end), or end. Lines are short: eight bytes at a time, in place,
// beats a call for each byte sought.
inline const char* firstLineEnd(const char* begin, const char* end) {
    const char* at = begin;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101, kHighBits = 0x8080808080808080;
        for (std::uint64_t word; end - at >= 8; at += 8) {
            std::memcpy(&word, at, sizeof word);
            const std::uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
            // A byte that was CR or LF is zero now; the lowest one flagged is the first in memory.
            const std::uint64_t found = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighBits;
            if (found) return at + (std::countr_zero(found) >> 3);
        }
    }
    while (at < end && *at != '\r' && *at != '\n') ++at;
    return at;
}

}  // namespace quiddex::textscan
