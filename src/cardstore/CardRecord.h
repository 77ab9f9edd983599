#pragma once
// One card on disk: a fixed 670-byte record, and the older 332-byte record still read for
// conversion. Fields are code-page bytes, blank-padded on the right.

#include <cstddef>
#include <string>
#include <string_view>

namespace quiddex {

inline constexpr std::size_t kTitleWidth = 64;
inline constexpr std::size_t kContentsWidth = 600;
inline constexpr std::size_t kTagWidth = 6;
inline constexpr std::size_t kRecordSize = kTitleWidth + kContentsWidth + kTagWidth;  // 670

inline constexpr std::size_t kLegacyTitleWidth = 32;
inline constexpr std::size_t kLegacyContentsWidth = 300;
inline constexpr std::size_t kLegacyRecordSize = kLegacyTitleWidth + kLegacyContentsWidth;  // 332

// Record numbers and counts are 16-bit signed numbers in the file's design.
inline constexpr int kMaxCards = 32767;

inline constexpr std::string_view kVersionTag = "ver103";

// Cuts text to width, or pads it with blanks to width.
std::string fitField(std::string_view text, std::size_t width);

// Text without its trailing blanks.
std::string_view trimTrailingBlanks(std::string_view text);

struct CardRecord {
    char Title[kTitleWidth];
    char Contents[kContentsWidth];  // encoded with EncodeText
    char VersionTag[kTagWidth];

    // A record with the given title and already-encoded contents, each cut or padded to its
    // field, tagged "ver103".
    static CardRecord make(std::string_view title, std::string_view encodedContents);
    // A record of blanks throughout (also the fill for the missing part of a short record).
    static CardRecord blank();

    std::string_view title() const { return {Title, kTitleWidth}; }
    std::string_view contents() const { return {Contents, kContentsWidth}; }
    std::string_view versionTag() const { return {VersionTag, kTagWidth}; }
    bool hasCurrentTag() const { return versionTag() == kVersionTag; }
    void setCurrentTag();
};
static_assert(sizeof(CardRecord) == kRecordSize, "a card record is 670 bytes with no padding");

struct LegacyCardRecord {
    char Title[kLegacyTitleWidth];
    char Contents[kLegacyContentsWidth];
};
static_assert(sizeof(LegacyCardRecord) == kLegacyRecordSize);

}  // namespace quiddex
