#include "contacts/ContactImport.h"

#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/UnicodeText.h"
#include "contacts/CsvContacts.h"
#include "contacts/VCardReader.h"
#include "import/ImportRecords.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <functional>
#include <optional>

namespace quiddex {
namespace {

constexpr int kProgressEvery = 512;  // contacts read between two looks at the progress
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
    // ASCII eight bytes at a time: a unit each.
    std::size_t i = 0;
    for (; i + 8 <= utf8.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + i, 8);
        if (word & 0x8080808080808080ULL) break;
        m.units += 8;
    }
    utf8.remove_prefix(i);
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        m.units += (byte & 0xC0) != 0x80;
        m.units += byte >= 0xF0;
        m.ascii &= byte < 0x80;
    }
    return m;
}

std::uint32_t lengthAt(const char* at) {
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(at[i]);
    return n;
}

void appendLength(std::string& out, std::size_t length) {
    const auto n = static_cast<std::uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xFF);
}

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

// The staged contacts as records of a card file's layout, made as insertRecords asks for them:
// titles in one pass through the file, then records a run at a time from where they lie.
class StagedRecords : public NewRecords {
public:
    StagedRecords(const fs::path& staged, const std::vector<std::uint64_t>& offsets, const std::string& titleHeads,
                  const std::vector<std::uint32_t>& titleHeadEnds, RecordLayout layout, int count)
        : in_(File::open(staged, O_RDONLY)),
          offsets_(offsets),
          titleHeads_(titleHeads),
          titleHeadEnds_(titleHeadEnds),
          layout_(layout),
          count_(count) {}
    RecordLayout layout() const override { return layout_; }
    int count() const override { return count_; }
    // From the titles' heads kept in memory: a title field holds no more than they do.
    void titles(const std::function<void(int, std::string_view)>& take) override {
        std::uint32_t from = 0;
        for (int i = 0; i < count_; ++i) {
            const std::uint32_t end = titleHeadEnds_[static_cast<std::size_t>(i)];
            take(i, cardFor(layout_, std::string_view(titleHeads_).substr(from, end - from), {}).view().title());
            from = end;
        }
    }
    void read(int first, int n, std::string& out) override {
        const std::uint64_t from = offsets_[static_cast<std::size_t>(first)];
        bytes_.resize(offsets_[static_cast<std::size_t>(first + n)] - from);
        if (in_.readAt(bytes_.data(), bytes_.size(), from) < bytes_.size())
            throw CardFileError("The contacts read could not be read back: their file is short");
        out.clear();
        std::string_view rest(bytes_);
        for (int i = 0; i < n; ++i) {
            const auto [title, text] = entry(rest);
            out += cardFor(layout_, title, text).bytes();
        }
    }
    // Record i alone.
    StoredCard record(int i) {
        std::string one;
        read(i, 1, one);
        return StoredCard(RecordView(one.data(), layout_));
    }

private:
    // The title and text of the entry at the start of `rest`, which moves past it.
    static std::pair<std::string_view, std::string_view> entry(std::string_view& rest) {
        const std::uint32_t titleLength = lengthAt(rest.data());
        const std::uint32_t textLength = lengthAt(rest.data() + 4);
        const std::string_view title = rest.substr(8, titleLength);
        const std::string_view text = rest.substr(8 + titleLength, textLength);
        rest.remove_prefix(8 + std::size_t(titleLength) + textLength);
        return {title, text};
    }
    File in_;
    const std::vector<std::uint64_t>& offsets_;
    const std::string& titleHeads_;
    const std::vector<std::uint32_t>& titleHeadEnds_;
    RecordLayout layout_;
    int count_;
    std::string bytes_;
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

std::unique_ptr<ContactSource> openContacts(ContactFormat format, const fs::path& file) {
    if (format == ContactFormat::VCard) return std::make_unique<VCardReader>(file);
    return std::make_unique<CsvContactReader>(file);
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
    std::uint64_t written = 0;  // bytes of the file before the buffer
    while (std::optional<ContactCard> contact = source.next()) {
        ++count_;
        if (progress && count_ % kProgressEvery == 0 &&
            !progress(source.bytesRead(), source.bytesTotal()))
            throw InsertCancelled();
        if (kept_ >= kMaxCards) continue;
        offsets_.push_back(written + buffer.size());
        // All a title field can hold in either layout: 64 code-page bytes, or 64 UTF-16 units,
        // which 64 characters fill at least.
        titleHeads_ += unicode::firstCharacters(contact->title, kTitleWidth);
        titleHeadEnds_.push_back(static_cast<std::uint32_t>(titleHeads_.size()));
        appendLength(buffer, contact->title.size());
        appendLength(buffer, contact->text.size());
        buffer += contact->title;
        buffer += contact->text;
        if (buffer.size() >= kStagingBlock) {
            out.write(buffer.data(), buffer.size());
            written += buffer.size();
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
    offsets_.push_back(written + buffer.size());
    out.close();
    if (progress && !progress(source.bytesTotal(), source.bytesTotal())) throw InsertCancelled();
    staged_ = staged.release();
}

StagedContacts::~StagedContacts() { TempRecords::remove(staged_); }

ContactImportSummary StagedContacts::insertInto(const fs::path& target, RecordLayout layoutIfEmpty, int limit,
                                                const StoppableProgress& progress,
                                                const fs::path& keepReplacedAs) const {
    const int count = std::clamp(limit, 0, kept_);
    std::optional<CardFileCheck> check;
    if (fileStatus(target)) check = checkCardFile(target);
    const RecordLayout layout = check && check->count > 0 ? check->recordLayout() : layoutIfEmpty;

    ContactImportSummary summary;
    summary.read = count_;
    summary.leftOut = count_ - count;
    summary.unicodeFile = layout == RecordLayout::Unicode;

    StagedRecords records(staged_, offsets_, titleHeads_, titleHeadEnds_, layout, count);
    for (const int at : cutAt_) {
        if (at >= count) break;
        ++summary.cut;
        if (summary.cutTitles.size() < kCutTitlesNamed) summary.cutTitles.push_back(titleText(records.record(at).view()));
    }
    const InsertedRecords inserted = insertRecords(target, records, progress, keepReplacedAs);
    summary.imported = inserted.inserted;
    summary.duplicates = inserted.duplicates;
    return summary;
}

}  // namespace quiddex
