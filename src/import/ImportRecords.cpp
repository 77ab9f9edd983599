/*
 * Builds card records from a Windows 3.1 Cardfile and manages the import's temporary files.
 * ImportText fixes once, from the source code page and the target layout, whether card bytes pass
 * through unchanged or go through UTF-8. importCardfile reads each card's title and text in order,
 * writes one record each to an AtomicFile that is committed at the end, and tallies an
 * ImportSummary that summaryLine words. ImportTitleWriter appends title-only records;
 * ImportContentsWriter writes contents into the record slots of an existing file in place, one
 * 512-record block at a time, reading each block first so that the bytes around the contents are
 * kept.
 */
#include "import/ImportRecords.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/CardText.h"
#include "cardstore/TextCodec.h"
#include "platform/DataFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <unistd.h>

namespace quiddex {
namespace {

constexpr std::size_t kBlockRecords = 512;
constexpr std::string_view kTempPrefix = "quiddex.tmp.";

// A title-only record is an empty card: its contents are the blanks of a card typed with no
// text, never zero bytes, which would show as 600 unreadable characters.
CardRecord titleOnlyRecord(std::string_view title) {
    CardRecord r;
    // Titles longer than kTitleWidth are cut; shorter ones are padded with blanks, never zeros.
    const std::size_t n = std::min(title.size(), kTitleWidth);
    std::memcpy(r.Title, title.data(), n);
    std::memset(r.Title + n, ' ', kTitleWidth - n);
    std::memset(r.Contents, ' ', kContentsWidth);
    r.setCurrentTag();
    return r;
}

bool allDigits(std::string_view text) {
    // At most nine digits, so the value fits a 32-bit signed number and strtol cannot overflow.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process that made an import's temporary file, read from its name; nothing when the name
// is not one an import gives ("quiddex.tmp.<process>.<number>").
std::optional<pid_t> importTempOwner(std::string_view name) {
    // "quiddex.tmp.4321.7" gives 4321; "quiddex.tmp.4321" and "quiddex.tmp.0.1" give nothing.
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return std::nullopt;
    name.remove_prefix(kTempPrefix.size());
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || !allDigits(name.substr(0, dot)) || !allDigits(name.substr(dot + 1))) {
        return std::nullopt;
    }
    const long pid = std::strtol(std::string(name.substr(0, dot)).c_str(), nullptr, 10);
    if (pid <= 0) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Only a process that no longer exists is gone; one of another user's (EPERM) still runs.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// "1 card", "2 cards".
std::string counted(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

void removeKilledImportFiles(const fs::path& folder) {
    std::error_code ec;
    // An error while listing ends the loop quietly: a folder that cannot be read is simply not
    // cleaned.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::optional<pid_t> owner = importTempOwner(it->path().filename().native());
        // Files of this process, and of any process still running, are kept.
        if (!owner || *owner == ::getpid() || !processGone(*owner)) continue;
        std::error_code typeError;
        // symlink_status does not follow links, so a link or a folder with such a name is left
        // alone.
        if (it->symlink_status(typeError).type() != fs::file_type::regular) continue;
        try {
            removeFile(it->path());
        } catch (const FileError&) {
            // Tried again when the next import starts.
        }
    }
}

fs::path importFolderPath() { return userDataFolder(); }

fs::path importFolder() {
    fs::path folder = importFolderPath();
    makeFolders(folder, 0700);
    return folder;
}

fs::path newImportTempFile(const fs::path& folder) {
    removeKilledImportFiles(folder);
    // Counts across all calls in this process, so each name it gives is new within the process.
    static std::atomic<unsigned> made{0};
    const fs::path file =
        folder / (std::string(kTempPrefix) + std::to_string(::getpid()) + "." + std::to_string(++made));
    // Only an earlier process with this one's id can have left a file of this name.
    std::error_code ec;
    // Any entry of that name, whatever its type, is removed before the name is returned.
    if (fs::symlink_status(file, ec).type() != fs::file_type::not_found) removeFile(file);
    return file;
}

RecordLayout importLayout(const CodePage& source, bool newFilesUnicode) {
    // Classic only when the source uses the classic code page and new files are not asked to be
    // Unicode; any other code page needs a Unicode file.
    return source.number() == classicCodePage().number() && !newFilesUnicode ? RecordLayout::Classic
                                                                              : RecordLayout::Unicode;
}

ImportText::ImportText(const CodePage& source, RecordLayout target)
    : source_(&source),
      target_(target),
      bytesPass_(target == RecordLayout::Classic && source.number() == classicCodePage().number()) {}

StoredCard ImportText::card(std::string_view title, std::string_view text) const {
    // Otherwise both fields are converted from the source code page to UTF-8, and cardFor builds
    // the record in the target layout.
    if (!bytesPass_) return cardFor(target_, source_->toUtf8(title), source_->toUtf8(text));
    CardRecord r = titleOnlyRecord(title);
    // An empty text keeps the blank contents of titleOnlyRecord.
    if (!text.empty()) std::memcpy(r.Contents, importedContents(text).data(), kContentsWidth);
    return r;
}

std::string importedContents(std::string_view text) { return fitField(EncodeText(text), kContentsWidth); }

// Compares the length in bytes as read from the Cardfile: 600 bytes fit, 601 are cut.
bool cutWhenStored(std::string_view text) { return text.size() > kContentsWidth; }

void ImportSummary::add(CardExtra extra, std::string_view text) {
    ++cards;
    if (extra == CardExtra::Picture) ++pictures;
    if (extra == CardExtra::Object) ++objects;
    if (cutWhenStored(text)) ++cutTexts;
}

std::string summaryLine(const ImportSummary& s) {
    // When the file's stored count is known and differs, the line reads "3 of 5 cards imported";
    // otherwise it gives just the count.
    std::string line = s.cardsInFile > 0 && s.cards != s.cardsInFile
                           ? std::to_string(s.cards) + " of " + counted(s.cardsInFile, "card", "cards")
                           : counted(s.cards, "card", "cards");
    line += " imported";
    std::string leftOut;
    if (s.pictures > 0) leftOut = counted(s.pictures, "picture", "pictures");
    if (s.objects > 0) {
        leftOut += leftOut.empty() ? "" : " and ";
        leftOut += counted(s.objects, "embedded object", "embedded objects");
    }
    // The verb agrees with the total left out: one picture gives "was", while two pictures, or one
    // picture and one object, give "were".
    if (!leftOut.empty()) line += "; " + leftOut + (s.pictures + s.objects == 1 ? " was" : " were") + " left out";
    if (s.withoutText > 0) {
        line += "; " + counted(s.withoutText, "card was", "cards were") + " given no text";
    }
    if (s.cutTexts > 0) {
        line += "; " + counted(s.cutTexts, "text was", "texts were") + " cut to " + std::to_string(kContentsWidth) +
                " characters";
    }
    if (s.unicodeFile) line += "; the cards were written as a Unicode card file";
    return line;
}

ImportTitleWriter::ImportTitleWriter(const fs::path& file, const ImportText& text)
    : text_(text), out_(File::open(file, O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
    buffer_.reserve(kBlockRecords * shapeOf(text.target()).size);
}

void ImportTitleWriter::add(std::string_view title) {
    buffer_ += text_.card(title, {}).bytes();
    // Flushed each time 512 records' worth of bytes has gathered; finish writes what remains and
    // closes the file.
    if (buffer_.size() >= kBlockRecords * shapeOf(text_.target()).size) flush();
}

void ImportTitleWriter::flush() {
    out_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void ImportTitleWriter::finish() {
    flush();
    out_.close();
}

ImportContentsWriter::ImportContentsWriter(const fs::path& file, const ImportText& text)
    : text_(text), shape_(shapeOf(text.target())), file_(File::open(file, O_RDWR | O_CREAT, 0644)) {
    block_.reserve(kBlockRecords * shape_.size);
}

int ImportContentsWriter::add(std::string_view text) {
    const int number = written_ + 1;
    // A new block is loaded when the record falls past the current 512, or on the first add, when
    // none is loaded yet. For example, with the block starting at 1, record 513 writes back
    // records 1 to 512 and loads the block starting at 513, from byte 512 times the record size.
    if (number >= blockFirst_ + static_cast<int>(kBlockRecords) || block_.empty()) {
        writeBack();
        blockFirst_ = number;
        // Zero-filled first, so any part the read does not reach holds zeros.
        block_.assign(kBlockRecords * shape_.size, '\0');
        file_.readAt(block_.data(), block_.size(), static_cast<std::uint64_t>(blockFirst_ - 1) * shape_.size);
        filled_ = 0;
    }
    const std::size_t at = static_cast<std::size_t>(number - blockFirst_) * shape_.size + shape_.contentsOffset;
    const std::string_view contents = text_.card({}, text).view().contents();
    std::memcpy(block_.data() + at, contents.data(), shape_.contentsWidth);
    // filled_ counts the block's records up to this one, so writeBack writes through the last
    // record added and never past it.
    filled_ = static_cast<std::size_t>(number - blockFirst_) + 1;
    written_ = number;
    return number;
}

void ImportContentsWriter::writeBack() {
    if (filled_ == 0) return;
    file_.writeAt(block_.data(), filled_ * shape_.size, static_cast<std::uint64_t>(blockFirst_ - 1) * shape_.size);
    filled_ = 0;
}

void ImportContentsWriter::finish() {
    writeBack();
    block_.clear();
    file_.close();
}

ImportSummary importCardfile(CardfileReader& reader, int count, const fs::path& target, const ImportText& text,
                             const ImportProgress& progress) {
    AtomicFile out(target, 0644);
    ImportSummary summary;
    // The header's count serves only the summary; the loop runs to count, which the caller
    // chooses.
    summary.cardsInFile = reader.storedCount();
    summary.unicodeFile = text.target() == RecordLayout::Unicode;
    // A card the reader cannot take apart throws before commit, so out is not committed with only
    // part of the cards.
    for (int i = 1; i <= count; ++i) {
        const std::string title = reader.title(i);
        CardExtra extra = CardExtra::None;
        const std::string cardText = reader.text(i, &extra);
        const StoredCard card = text.card(title, cardText);
        out.write(card.bytes().data(), card.bytes().size());
        summary.add(extra, cardText);
        // Reports progress every 512 cards, and once more with count after commit, so the last
        // report gives the total.
        if (progress && i % kBlockRecords == 0) progress(i);
    }
    out.commit();
    if (progress) progress(count);
    return summary;
}

}  // namespace quiddex
