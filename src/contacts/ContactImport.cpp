#include "contacts/ContactImport.h"

#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/WideText.h"
#include "import/ImportRecords.h"

#include <algorithm>
#include <utility>
#include <fcntl.h>

namespace quiddex {
namespace {

constexpr std::size_t kBlockRecords = 512;
constexpr std::size_t kCutTitlesNamed = 5;
constexpr std::size_t kNotClassicKept = 40;

// "1 contact", "2 contacts".
std::string counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// UTF-16 units: what a Unicode card's fields count.
std::size_t units(std::string_view utf8) { return wide::fromUtf8(utf8).size() / 2; }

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
    TempRecords records(folder);
    RecordAppender out(records.path(), RecordLayout::Unicode);
    while (std::optional<ContactCard> contact = source.next()) {
        ++count_;
        if (progress && count_ % static_cast<int>(kBlockRecords) == 0 &&
            !progress(source.bytesRead(), source.bytesTotal()))
            throw InsertCancelled();
        if (kept_ >= kMaxCards) continue;
        const StoredCard card = cardFor(RecordLayout::Unicode, contact->title, contact->text);
        out.add(card.view());
        if (units(contact->title) > kTitleWidth || units(contact->text) > kContentsWidth) cutAt_.push_back(kept_);
        if (notClassic_.size() < kNotClassicKept) {
            for (char32_t c : lostCharacters(RecordLayout::Classic, contact->title + contact->text))
                if (notClassic_.find(c) == std::u32string::npos) notClassic_ += c;
        }
        ++kept_;
    }
    out.finish();
    if (progress && !progress(source.bytesTotal(), source.bytesTotal())) throw InsertCancelled();
    records_ = records.release();
}

StagedContacts::~StagedContacts() { TempRecords::remove(records_); }

ContactImportSummary StagedContacts::insertInto(const fs::path& target, RecordLayout layoutIfEmpty, int limit,
                                                const StoppableProgress& progress) const {
    const int count = std::clamp(limit, 0, kept_);
    const bool holdsCards = fileStatus(target) && checkCardFile(target).count > 0;
    const RecordLayout layout = holdsCards ? checkCardFile(target).recordLayout() : layoutIfEmpty;

    ContactImportSummary summary;
    summary.read = count_;
    summary.leftOut = count_ - count;
    summary.unicodeFile = layout == RecordLayout::Unicode;
    const File staged = File::open(records_, O_RDONLY);
    for (int at : cutAt_) {
        if (at >= count) break;
        ++summary.cut;
        if (summary.cutTitles.size() < kCutTitlesNamed) {
            std::string bytes(kUnicodeRecordSize, ' ');
            staged.readAt(bytes.data(), bytes.size(), static_cast<std::uint64_t>(at) * kUnicodeRecordSize);
            summary.cutTitles.push_back(titleText(RecordView(bytes.data(), RecordLayout::Unicode)));
        }
    }

    std::optional<TempRecords> classic;
    if (layout == RecordLayout::Classic) {
        // The same cards as classic records: their characters in the classic code page.
        classic.emplace(records_.parent_path());
        RecordAppender out(classic->path(), RecordLayout::Classic);
        const RecordShape& shape = shapeOf(RecordLayout::Unicode);
        std::vector<char> block(kBlockRecords * shape.size);
        for (int first = 0; first < count; first += static_cast<int>(kBlockRecords)) {
            const std::size_t want = std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count - first));
            staged.readAt(block.data(), want * shape.size, static_cast<std::uint64_t>(first) * shape.size);
            for (RecordView r : RecordBlock(block.data(), want, RecordLayout::Unicode))
                out.add(cardFor(RecordLayout::Classic, titleText(r), contentsText(r)).view());
        }
        out.finish();
    }
    const InsertedRecords inserted =
        insertRecords(target, classic ? classic->path() : records_, layout, count, progress);
    summary.imported = inserted.inserted;
    summary.duplicates = inserted.duplicates;
    return summary;
}

}  // namespace quiddex
