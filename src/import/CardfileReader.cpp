/*
 * Takes a Windows 3.1 Cardfile file apart without loading it whole, through a ByteSource that
 * gives bounds-checked reads at any offset, either from a file through two cached windows or from
 * bytes in memory. Constructing the reader checks the signature and reads the stored count. Card
 * i's index entry lies at a fixed stride and holds the title; its data position leads to the
 * card's data, where a picture or an OLE 1 object is skipped to reach the counted text. All reads
 * go through require, word, dword or skip, which throw CardfileFormatError naming card_, so title
 * and text set card_ first.
 */
#include "import/CardfileReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>

namespace quiddex {
namespace {

// Each index entry is 52 bytes: the card's data position is a 4-byte value 6 bytes in, and the
// title field fills the rest from byte 11, which is 41 bytes.
constexpr std::size_t kEntrySize = 52;
constexpr std::size_t kEntryDataPosition = 6;
constexpr std::size_t kEntryTitle = 11;
constexpr std::size_t kTitleFieldWidth = kEntrySize - kEntryTitle;  // 40 letters and a zero
constexpr std::size_t kPictureHeader = 8;                           // size and place
constexpr std::size_t kObjectTrailer = 14;  // character size, frame, and the object's kind

// OLE 1 object stream formats.
constexpr std::uint32_t kLinked = 1;
constexpr std::uint32_t kEmbedded = 2;
constexpr std::uint32_t kStatic = 3;
constexpr std::uint32_t kNoPresentation = 0;
constexpr std::uint32_t kPresentation = 5;

bool readSignature(ByteSource& source, CardfileLayout& layout) {
    char head[3];
    if (!source.readAt(head, sizeof head, 0)) return false;
    std::string_view text(head, sizeof head);
    // Blanks are removed from both ends before comparing; a shorter text matches nothing.
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    if (first == std::string_view::npos) return false;
    text = text.substr(first, last - first + 1);
    if (text == "MGC") {
        layout = CardfileLayout::Mgc;
        return true;
    }
    if (text == "RRG") {
        layout = CardfileLayout::Rrg;
        return true;
    }
    return false;
}

// A file read through two cached windows: the index and the card data are read in turn, and
// each stays in its own window.
class FileSource : public ByteSource {
public:
    // The size is taken once, at opening, and every readAt is checked against it.
    explicit FileSource(File file) : file_(std::move(file)), size_(file_.status().st_size) {}

    std::uint64_t size() const override { return size_; }

    bool readAt(void* data, std::size_t size, std::uint64_t offset) override {
        // Written as two comparisons so that offset + size cannot overflow; a read ending exactly
        // at the end of the file is allowed.
        if (offset > size_ || size > size_ - offset) return false;
        auto* out = static_cast<char*>(data);
        // A read may span more than one window: each pass copies what the window holding offset
        // has, then moves on, loading a new window when needed.
        while (size > 0) {
            Window& window = windowHolding(offset);
            std::size_t from = static_cast<std::size_t>(offset - window.start);
            std::size_t n = std::min(size, window.bytes.size() - from);
            std::memcpy(out, window.bytes.data() + from, n);
            out += n;
            offset += n;
            size -= n;
        }
        return true;
    }

private:
    static constexpr std::size_t kWindowSize = 256 * 1024;
    struct Window {
        std::uint64_t start = 0;
        std::string bytes;
        unsigned lastUse = 0;
    };

    Window& windowHolding(std::uint64_t offset) {
        ++uses_;
        for (Window& w : windows_) {
            if (!w.bytes.empty() && offset >= w.start && offset < w.start + w.bytes.size()) {
                w.lastUse = uses_;
                return w;
            }
        }
        // When neither window holds offset, the one used least recently is reloaded to start at
        // offset, so reads of the index and of the card data do not evict each other. Both windows
        // start with lastUse 0, so the first load takes windows_[0].
        Window& w = windows_[0].lastUse <= windows_[1].lastUse ? windows_[0] : windows_[1];
        w.start = offset;
        // At most 256 KiB, and never past the size taken at opening.
        w.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindowSize, size_ - offset)));
        // A short read trims the window to what was read, and a read of nothing throws. A returned
        // window therefore holds offset, so readAt's loop copies at least one byte each pass.
        w.bytes.resize(file_.readAt(w.bytes.data(), w.bytes.size(), offset));
        if (w.bytes.empty()) throw FileError("The file ended while it was read: " + file_.path().string(), file_.path());
        w.lastUse = uses_;
        return w;
    }

    File file_;
    std::uint64_t size_;
    std::array<Window, 2> windows_;
    unsigned uses_ = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool readAt(void* data, std::size_t size, std::uint64_t offset) override {
        if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
        std::memcpy(data, bytes_.data() + offset, size);
        return true;
    }

private:
    std::string bytes_;
};

std::uint16_t littleWord(const unsigned char* b) { return static_cast<std::uint16_t>(b[0] | b[1] << 8); }

}  // namespace

File openCardfileSource(const fs::path& path) {
    // Not blocking: opening a pipe with no writer would otherwise wait for one.
    File file = File::open(path, O_RDONLY | O_NONBLOCK);
    const mode_t type = file.status().st_mode & S_IFMT;
    if (type == S_IFDIR) throw FileError(path.string() + " is a folder, not a Windows 3.1 cardfile", path);
    if (type != S_IFREG) {
        throw FileError(path.string() + " is not a regular file (a pipe or a device), so it is no Windows 3.1 cardfile",
                        path);
    }
    return file;
}

bool CheckCardfileSignature(const fs::path& path) {
    // Any FileError, from a folder, a pipe or a file that ends early, answers false instead of
    // reaching the caller.
    try {
        FileSource source(openCardfileSource(path));
        CardfileLayout layout;
        return readSignature(source, layout);
    } catch (const FileError&) {
        return false;
    }
}

CardfileReader::CardfileReader(const fs::path& file)
    : CardfileReader(std::make_unique<FileSource>(openCardfileSource(file)), file) {}

CardfileReader CardfileReader::fromBytes(std::string bytes) {
    return CardfileReader(std::make_unique<MemorySource>(std::move(bytes)), "(memory)");
}

CardfileReader::CardfileReader(std::unique_ptr<ByteSource> source, const fs::path& name)
    : source_(std::move(source)), name_(name) {
    if (!readSignature(*source_, layout_)) {
        throw CardfileFormatError(name_.string() + " is not a Windows 3.1 cardfile", name_);
    }
    unsigned char count[2];
    // A header cut short holds no cards.
    if (source_->readAt(count, sizeof count, layout_ == CardfileLayout::Rrg ? 7 : 3)) {
        storedCount_ = littleWord(count);
    }
}

CardfileReader::CardfileReader(CardfileReader&&) noexcept = default;
CardfileReader& CardfileReader::operator=(CardfileReader&&) noexcept = default;
CardfileReader::~CardfileReader() = default;

// The index follows the 2-byte count, at byte 5, or at byte 9 in RRG. For example, card 2 of an
// MGC file has its entry at 5 + 52 = 57 and its title at 68.
std::uint64_t CardfileReader::entryOffset(int i) const {
    const std::uint64_t indexStart = layout_ == CardfileLayout::Rrg ? 9 : 5;
    return indexStart + kEntrySize * static_cast<std::uint64_t>(i - 1);
}

void CardfileReader::malformed(std::string_view what) const {
    throw CardfileFormatError(name_.string() + ": " + std::string(what) + " of card " + std::to_string(card_) +
                                  " lies outside the file",
                              name_);
}

void CardfileReader::require(void* data, std::size_t size, std::uint64_t offset, std::string_view what) {
    if (!source_->readAt(data, size, offset)) malformed(what);
}

std::uint16_t CardfileReader::word(std::uint64_t& at, std::string_view what) {
    unsigned char b[2];
    require(b, sizeof b, at, what);
    at += sizeof b;
    return littleWord(b);
}

std::uint32_t CardfileReader::dword(std::uint64_t& at, std::string_view what) {
    unsigned char b[4];
    require(b, sizeof b, at, what);
    at += sizeof b;
    // b[3] is widened to an unsigned 32-bit value before the shift, so a top byte of 0x80 or more
    // does not shift into an int's sign bit.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void CardfileReader::skip(std::uint64_t& at, std::uint64_t count, std::string_view what) {
    const std::uint64_t size = source_->size();
    // Only checks that the skipped range lies inside the source; nothing is read.
    if (at > size || count > size - at) malformed(what);
    at += count;
}

std::uint64_t CardfileReader::titleOffset(int i) const { return entryOffset(i) + kEntryTitle; }

std::string CardfileReader::title(int i) {
    char field[kTitleFieldWidth];
    card_ = i;
    require(field, sizeof field, titleOffset(i), "the index entry");
    // Stops at the first zero byte, or takes all 41 bytes when the field has none.
    return std::string(field, strnlen(field, sizeof field));
}

std::string CardfileReader::text(int i, CardExtra* extra) {
    card_ = i;
    std::uint64_t entry = entryOffset(i) + kEntryDataPosition;
    // This dword read advances entry, not at; at becomes the card's data position as the index
    // gives it.
    std::uint64_t at = dword(entry, "the index entry");
    CardExtra skipped = CardExtra::None;
    if (layout_ == CardfileLayout::Mgc) {
        // In MGC the data opens with a word, and a nonzero value means a picture follows: its
        // 8-byte header and that many bytes. A value of 100 skips 108 bytes.
        if (std::uint16_t picture = word(at, "the data"); picture != 0) {
            skip(at, kPictureHeader + std::uint64_t{picture}, "the picture");
            skipped = CardExtra::Picture;
        }
    } else if (word(at, "the data") != 0) {
        skip(at, 4, "the object");  // its number
        skipObject(at);
        skip(at, kObjectTrailer, "the object");
        skipped = CardExtra::Object;
    }
    if (extra) *extra = skipped;
    const std::uint16_t length = word(at, "the text length");
    // The length is 16 bits, so a text is at most 65535 bytes; require fails when it runs past the
    // end of the source.
    std::string text(length, '\0');
    require(text.data(), text.size(), at, "the text");
    return text;
}

std::string CardfileReader::countedName(std::uint64_t& at) {
    const std::uint32_t length = dword(at, "an object's name");
    // Names are short; a long one is no name, and is not read into memory.
    if (length > 4096) malformed("an object's name");
    std::string name(length, '\0');
    require(name.data(), name.size(), at, "an object's name");
    // require does not move at, unlike word and dword, so the name's bytes are stepped over here.
    at += length;
    // Everything from the first zero byte on is dropped from the returned name.
    name.resize(strnlen(name.data(), name.size()));
    return name;
}

// An object stream: a header naming the kind, then the parts that kind has.
void CardfileReader::skipObject(std::uint64_t& at) {
    skip(at, 4, "an object's header");  // version
    const std::uint32_t format = dword(at, "an object's header");
    // A static object holds only a picture, without the presentation header.
    if (format == kStatic) {
        skipPresentation(at, false);
        return;
    }
    if (format != kEmbedded && format != kLinked) malformed("an object of unknown kind");
    countedName(at);  // class
    countedName(at);  // topic
    countedName(at);  // item
    if (format == kEmbedded) {
        // The length is read first, which moves at past it; then that many bytes are skipped.
        skip(at, dword(at, "an object's data"), "an object's data");
    } else {
        countedName(at);                                   // network name
        skip(at, 8, "an object's link");                   // reserved, update option
    }
    // Embedded and linked objects both end with a presentation, which format 0 marks as absent.
    skipPresentation(at, true);
}

// A picture of the object: a standard picture format gives its size and bytes; any other
// clipboard format is named or numbered first.
void CardfileReader::skipPresentation(std::uint64_t& at, bool withHeader) {
    if (withHeader) {
        skip(at, 4, "an object's picture");
        const std::uint32_t format = dword(at, "an object's picture");
        if (format == kNoPresentation) return;
        if (format != kPresentation) malformed("an object's picture of unknown kind");
    }
    const std::string className = countedName(at);
    // These three formats carry 8 bytes of size before their data. Any other class gives a format
    // number, and a number of 0 means a registered format's name follows.
    if (className == "METAFILEPICT" || className == "BITMAP" || className == "DIB") {
        skip(at, 8, "an object's picture");  // width, height
    } else if (dword(at, "an object's picture") == 0) {
        countedName(at);  // a registered clipboard format
    }
    // Every presentation ends with a dword length and that many bytes.
    skip(at, dword(at, "an object's picture"), "an object's picture");
}

}  // namespace quiddex
