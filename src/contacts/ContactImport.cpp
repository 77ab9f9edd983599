#include "contacts/ContactImport.h"

#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "import/ImportRecords.h"

#include <algorithm>
#include <utility>
#include <fcntl.h>
#include <functional>

namespace quiddex {
namespace {

constexpr std::size_t kBlockRecords = 512;
constexpr std::size_t kCutTitlesNamed = 5;
constexpr std::size_t kNotClassicKept = 40;

// "1 contact", "2 contacts".
std::string counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

constexpr std::size_t kStagingBlock = 1 << 20;

struct FieldMeasure {
    std::size_t units = 0;  // UTF-16 units, what a Unicode card's fields count
    bool ascii = true;
};

// Of well-formed UTF-8, in one pass: a unit for every character, two for one past the Basic
// Multilingual Plane (a four-byte sequence).
FieldMeasure measure(std::string_view utf8) {
    FieldMeasure m;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        m.units += (byte & 0xC0) != 0x80;
        m.units += byte >= 0xF0;
        m.ascii &= byte < 0x80;
    }
    return m;
}

void appendLength(std::string& out, std::size_t length) {
    const auto n = static_cast<std::uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xFF);
}

// The staged contacts read back in order, a block at a time.
class StagedReader {
public:
    explicit StagedReader(const fs::path& file) : in_(File::open(file, O_RDONLY)) {}
    // The next contact's title and text, valid until the next call.
    std::pair<std::string_view, std::string_view> next() {
        const std::uint32_t titleLength = length();
        const std::uint32_t textLength = length();
        const std::string_view both = take(std::size_t(titleLength) + textLength);
        return {both.substr(0, titleLength), both.substr(titleLength)};
    }

private:
    std::uint32_t length() {
        const std::string_view bytes = take(4);
        std::uint32_t n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        return n;
    }
    // The next `size` bytes, read on when the block in hand has fewer.
    std::string_view take(std::size_t size) {
        if (block_.size() - at_ < size) {
            block_.erase(0, at_);
            at_ = 0;
            const std::size_t want = std::max(size, kStagingBlock);
            const std::size_t had = block_.size();
            block_.resize(had + want);
            std::size_t got = 0;
            for (std::size_t n = 1; n > 0 && got < want; got += n) n = in_.read(block_.data() + had + got, want - got);
            block_.resize(had + got);
            if (block_.size() < size) throw CardFileError("The contacts read could not be read back: their file is short");
        }
        const std::string_view bytes = std::string_view(block_).substr(at_, size);
        at_ += size;
        return bytes;
    }
    File in_;
    std::string block_;
    std::size_t at_ = 0;
};

// A temporary file of the import folder, removed by its owner's end or a termination signal.
class TempRecords {
public:
    explicit TempRecords(const fs::path& folder) : path_(newImportTempFile(folder)) { TempFileRegistry::add(path_); }
    ~TempRecords() { remove(path_); }
    const fs::path& path() const { return path_; }
    // Leaves the file to the one who takes it.
    fs::path release() { return std::exchange(path_, {}); }
    static void remove(const fs::path& path) {
        if (path.empty()) return;
        TempFileRegistry::remove(path);
        try {
            removeFile(path);
        } catch (const FileError&) {
            // The next import removes what a run left behind only when its process is gone;
            // this one's, it cannot: nothing more to do.
        }
    }

private:
    fs::path path_;
};

// Records appended a block at a time.
class RecordAppender {
public:
    RecordAppender(const fs::path& file, RecordLayout layout)
        : out_(File::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0600)), limit_(kBlockRecords * shapeOf(layout).size) {
        buffer_.reserve(limit_);
    }
    void add(RecordView r) {
        buffer_ += r.bytes();
        if (buffer_.size() >= limit_) flush();
    }
    void finish() {
        flush();
        out_.close();
    }

private:
    void flush() {
        out_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    File out_;
    std::size_t limit_;
    std::string buffer_;
};

}  // namespace

std::string contactSummaryLine(const ContactImportSummary& s) {
    std::string line = counted(s.imported, "contact", "contacts") + " imported";
    if (s.duplicates > 0) {
        line += "; " + counted(s.duplicates, "was", "were") + " in the card file already and " +
                (s.duplicates == 1 ? "was" : "were") + " left out";
    }
    if (s.leftOut > 0) {
        line += "; " + counted(s.leftOut, "did", "did") + " not fit in the card file and " +
                (s.leftOut == 1 ? "was" : "were") + " left out";
    }
    if (s.cut > 0) {
        line += "; " + std::to_string(s.cut) + (s.cut == 1 ? " was" : " were") + " cut to fit a card";
        for (std::size_t i = 0; i < s.cutTitles.size(); ++i) line += (i == 0 ? ": \"" : ", \"") + s.cutTitles[i] + "\"";
        if (static_cast<std::size_t>(s.cut) > s.cutTitles.size()) line += ", ...";
    }
    if (s.unicodeFile) line += "; the cards are in a Unicode card file";
    return line;
}

int roomIn(const fs::path& cardFile) {
    if (!fileStatus(cardFile)) return kMaxCards;
    return std::max(0, kMaxCards - checkCardFile(cardFile).count);
}

StagedContacts::StagedContacts(ContactSource& source, const fs::path& folder, const ReadProgress& progress) {
    TempRecords staged(folder);
    File out = File::open(staged.path(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string buffer;
    buffer.reserve(kStagingBlock + kStagingBlock / 4);
    while (std::optional<ContactCard> contact = source.next()) {
        ++count_;
        if (progress && count_ % static_cast<int>(kBlockRecords) == 0 &&
            !progress(source.bytesRead(), source.bytesTotal()))
            throw InsertCancelled();
        if (kept_ >= kMaxCards) continue;
        appendLength(buffer, contact->title.size());
        appendLength(buffer, contact->text.size());
        buffer += contact->title;
        buffer += contact->text;
        if (buffer.size() >= kStagingBlock) {
            out.write(buffer.data(), buffer.size());
            buffer.clear();
        }
        const FieldMeasure title = measure(contact->title);
        const FieldMeasure text = measure(contact->text);
        if (title.units > kTitleWidth || text.units > kContentsWidth) cutAt_.push_back(kept_);
        if (notClassic_.size() < kNotClassicKept) {
            for (const auto& [field, ascii] : {std::pair(std::cref(contact->title), title.ascii),
                                               std::pair(std::cref(contact->text), text.ascii)}) {
                if (ascii) continue;  // every classic code page holds ASCII
                for (char32_t c : lostCharacters(RecordLayout::Classic, field.get()))
                    if (notClassic_.find(c) == std::u32string::npos) notClassic_ += c;
            }
        }
        ++kept_;
    }
    out.write(buffer.data(), buffer.size());
    out.close();
    if (progress && !progress(source.bytesTotal(), source.bytesTotal())) throw InsertCancelled();
    staged_ = staged.release();
}

StagedContacts::~StagedContacts() { TempRecords::remove(staged_); }

ContactImportSummary StagedContacts::insertInto(const fs::path& target, RecordLayout layoutIfEmpty, int limit,
                                                const StoppableProgress& progress) const {
    const int count = std::clamp(limit, 0, kept_);
    const bool holdsCards = fileStatus(target) && checkCardFile(target).count > 0;
    const RecordLayout layout = holdsCards ? checkCardFile(target).recordLayout() : layoutIfEmpty;

    ContactImportSummary summary;
    summary.read = count_;
    summary.leftOut = count_ - count;
    summary.unicodeFile = layout == RecordLayout::Unicode;

    // The contacts as records of the card file's layout, in the order read, in one pass.
    TempRecords records(staged_.parent_path());
    {
        StagedReader staged(staged_);
        RecordAppender out(records.path(), layout);
        auto nextCut = cutAt_.begin();
        for (int i = 0; i < count; ++i) {
            const auto [title, text] = staged.next();
            const StoredCard card = cardFor(layout, title, text);
            out.add(card.view());
            if (nextCut != cutAt_.end() && *nextCut == i) {
                ++nextCut;
                ++summary.cut;
                if (summary.cutTitles.size() < kCutTitlesNamed) summary.cutTitles.push_back(titleText(card.view()));
            }
        }
        out.finish();
    }
    const InsertedRecords inserted = insertRecords(target, records.path(), layout, count, progress);
    summary.imported = inserted.inserted;
    summary.duplicates = inserted.duplicates;
    return summary;
}

}  // namespace quiddex
