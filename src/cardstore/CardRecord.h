#pragma once
// One card on disk. Three fixed-length layouts: the classic 670-byte record (code-page bytes),
// the older 332-byte record still read for conversion, and the Unicode record (UTF-16, 1340
// bytes). Fields are blank-padded on the right.

#include <cstddef>
#include <iterator>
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

// The Unicode layout: UTF-16 little-endian fields of 64 and 600 code units (one unit is one
// character, as the text boxes count; a character beyond U+FFFF takes two), blank-padded with
// U+0020. The record is two classic records long, so its tag lies where a classic file holds
// "ver103" and no classic file can carry it; in an older-layout file it falls inside a title,
// which never holds its NUL byte.
inline constexpr std::size_t kUnicodeTitleChars = kTitleWidth;        // 64 code units
inline constexpr std::size_t kUnicodeContentsChars = kContentsWidth;  // 600 code units
inline constexpr std::size_t kUnicodeTitleWidth = 2 * kUnicodeTitleChars;        // 128 bytes
inline constexpr std::size_t kUnicodeContentsWidth = 2 * kUnicodeContentsChars;  // 1200 bytes
inline constexpr std::size_t kUnicodeRecordSize = 2 * kRecordSize;               // 1340 bytes
inline constexpr std::size_t kUnicodeSpareWidth =
    kUnicodeRecordSize - kUnicodeTitleWidth - kUnicodeContentsWidth - kTagWidth;  // 6 blanks
inline constexpr std::string_view kUnicodeTag{"\0utf16", kTagWidth};

struct UnicodeCardRecord {
    char Title[kUnicodeTitleWidth];
    char Contents[kUnicodeContentsWidth];  // UTF-16LE encoded with wide::encodeText
    char Spare[kUnicodeSpareWidth];
    char LayoutTag[kTagWidth];

    // A record with the given title and already-encoded contents (UTF-16LE bytes), each cut or
    // padded with blank units to its field (callers cut to whole characters first).
    static UnicodeCardRecord make(std::string_view title, std::string_view encodedContents);
    static UnicodeCardRecord blank();

    std::string_view title() const { return {Title, kUnicodeTitleWidth}; }
    std::string_view contents() const { return {Contents, kUnicodeContentsWidth}; }
};
static_assert(sizeof(UnicodeCardRecord) == kUnicodeRecordSize);

// The two layouts the program writes.
enum class RecordLayout { Classic, Unicode };

// Where a layout keeps its fields.
struct RecordShape {
    std::size_t size;
    std::size_t titleWidth;  // the title starts the record
    std::size_t contentsOffset;
    std::size_t contentsWidth;
    std::size_t tagOffset;
    std::string_view tag;
};
inline constexpr RecordShape kClassicShape{kRecordSize, kTitleWidth, kTitleWidth, kContentsWidth,
                                          kTitleWidth + kContentsWidth, kVersionTag};
inline constexpr RecordShape kUnicodeShape{kUnicodeRecordSize, kUnicodeTitleWidth, kUnicodeTitleWidth,
                                          kUnicodeContentsWidth, kUnicodeRecordSize - kTagWidth, kUnicodeTag};
constexpr const RecordShape& shapeOf(RecordLayout layout) {
    return layout == RecordLayout::Unicode ? kUnicodeShape : kClassicShape;
}

// One record of either layout, in a buffer someone else owns.
class RecordView {
public:
    RecordView(const char* data, RecordLayout layout) : data_(data), layout_(layout) {}
    RecordView(const CardRecord& r) : RecordView(reinterpret_cast<const char*>(&r), RecordLayout::Classic) {}
    RecordView(const UnicodeCardRecord& r)
        : RecordView(reinterpret_cast<const char*>(&r), RecordLayout::Unicode) {}

    RecordLayout layout() const { return layout_; }
    const RecordShape& shape() const { return shapeOf(layout_); }
    std::string_view bytes() const { return {data_, shape().size}; }
    std::string_view title() const { return {data_, shape().titleWidth}; }
    std::string_view contents() const { return {data_ + shape().contentsOffset, shape().contentsWidth}; }
    std::string_view tag() const { return {data_ + shape().tagOffset, kTagWidth}; }
    // The record's bytes up to its tag, which a rewrite follows with the layout's own tag.
    std::string_view untagged() const { return {data_, shape().tagOffset}; }

private:
    const char* data_;
    RecordLayout layout_;
};

// Consecutive records of one layout, as a reader hands them out a block at a time.
class RecordBlock {
public:
    RecordBlock() = default;
    RecordBlock(const char* data, std::size_t count, RecordLayout layout)
        : data_(data), count_(count), layout_(layout) {}

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = RecordView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = RecordView;
        const_iterator() = default;
        const_iterator(const char* at, std::size_t stride, RecordLayout layout)
            : at_(at), stride_(stride), layout_(layout) {}
        RecordView operator*() const { return {at_, layout_}; }
        const_iterator& operator++() {
            at_ += stride_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            at_ += stride_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        const char* at_ = nullptr;
        std::size_t stride_ = 0;
        RecordLayout layout_ = RecordLayout::Classic;
    };

    const_iterator begin() const { return {data_, shapeOf(layout_).size, layout_}; }
    const_iterator end() const { return {data_ + count_ * shapeOf(layout_).size, shapeOf(layout_).size, layout_}; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    RecordLayout layout() const { return layout_; }
    RecordView operator[](std::size_t i) const { return {data_ + i * shapeOf(layout_).size, layout_}; }
    // Every record's bytes, back to back.
    std::string_view bytes() const { return {data_, count_ * shapeOf(layout_).size}; }

private:
    const char* data_ = nullptr;
    std::size_t count_ = 0;
    RecordLayout layout_ = RecordLayout::Classic;
};

// One record of either layout, owned: a card as read, or as it is about to be written.
class StoredCard {
public:
    StoredCard(const CardRecord& r) : StoredCard(RecordView(r)) {}
    StoredCard(const UnicodeCardRecord& r) : StoredCard(RecordView(r)) {}
    explicit StoredCard(RecordView r) : bytes_(r.bytes()), layout_(r.layout()) {}

    RecordView view() const { return {bytes_.data(), layout_}; }
    operator RecordView() const { return view(); }
    RecordLayout layout() const { return layout_; }
    std::string_view bytes() const { return bytes_; }
    std::string_view title() const { return view().title(); }
    std::string_view contents() const { return view().contents(); }
    bool operator==(const StoredCard& other) const = default;

private:
    std::string bytes_;
    RecordLayout layout_;
};

}  // namespace quiddex
