/*
 * Builds the fixed-width records written to card files and trims the blank padding read back from
 * them. A classic record's title and contents are cut or blank-padded to their fields and tagged
 * with the current version. A Unicode record starts as blank UTF-16 units with its own layout tag,
 * and then takes only whole units of the given bytes. trimTrailingBlanks strips padding in steps
 * of 64 bytes, then 8, then 1, because a field is mostly blanks.
 */
#include "cardstore/CardRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace quiddex {
namespace {

// Text longer than the field is cut: a 70-byte title in the 64-byte title field keeps its first 64
// bytes and gets no padding.
void fill(char* field, std::size_t width, std::string_view text) {
    std::size_t n = std::min(width, text.size());
    std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', width - n);
}

}  // namespace

std::string fitField(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view trimTrailingBlanks(std::string_view text) {
    // A field is mostly padding (a Unicode text field 2,000 blanks and more): 64 blanks at a
    // time first, then eight, then the last few one by one.
    static constexpr auto kBlanks = [] {
        std::array<char, 64> blanks{};
        blanks.fill(' ');
        return blanks;
    }();
    std::size_t end = text.size();
    while (end >= kBlanks.size() && std::memcmp(text.data() + end - kBlanks.size(), kBlanks.data(), kBlanks.size()) == 0)
        end -= kBlanks.size();
    // Eight 0x20 bytes, the same value in any byte order, so a word read straight from the text
    // compares without conversion.
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    // Example: 30 bytes of text and then 70 blanks. The 64-byte step leaves end at 36. Bytes 28 to
    // 35 hold text, so this loop stops at once, and the last loop walks end down to 30.
    for (std::uint64_t word; end >= sizeof word; end -= sizeof word) {
        std::memcpy(&word, text.data() + end - sizeof word, sizeof word);
        if (word != kEightBlanks) break;
    }
    while (end > 0 && text[end - 1] == ' ') --end;
    return text.substr(0, end);
}

CardRecord CardRecord::make(std::string_view title, std::string_view encodedContents) {
    CardRecord r;
    fill(r.Title, kTitleWidth, title);
    fill(r.Contents, kContentsWidth, encodedContents);
    r.setCurrentTag();
    return r;
}

CardRecord CardRecord::blank() {
    CardRecord r;
    // The tag bytes are blanked too, so a blank record fails hasCurrentTag until setCurrentTag is
    // called.
    std::memset(&r, ' ', sizeof r);
    return r;
}

void CardRecord::setCurrentTag() { std::memcpy(VersionTag, kVersionTag.data(), kTagWidth); }

UnicodeCardRecord UnicodeCardRecord::make(std::string_view title, std::string_view encodedContents) {
    UnicodeCardRecord r = blank();
    // Masking with ~1 rounds the byte count down to even, so only whole UTF-16 units are copied: a
    // 5-byte title copies 4. The rest keeps the blank units from blank().
    std::memcpy(r.Title, title.data(), std::min(title.size(), kUnicodeTitleWidth) & ~std::size_t{1});
    std::memcpy(r.Contents, encodedContents.data(), std::min(encodedContents.size(), kUnicodeContentsWidth) & ~std::size_t{1});
    return r;
}

UnicodeCardRecord UnicodeCardRecord::blank() {
    UnicodeCardRecord r;
    // Blank units: the byte of the blank, then a zero byte.
    for (std::size_t i = 0; i < kUnicodeTitleWidth + kUnicodeContentsWidth; i += 2) {
        reinterpret_cast<char*>(&r)[i] = ' ';
        reinterpret_cast<char*>(&r)[i + 1] = '\0';
    }
    std::memset(r.Spare, ' ', kUnicodeSpareWidth);
    // The Unicode tag starts with a NUL byte.
    std::memcpy(r.LayoutTag, kUnicodeTag.data(), kTagWidth);
    return r;
}


}  // namespace quiddex
