/*
 * Recognises files of the older fixed-size card layout and reads them without writing.
 * checkCardFile first checks the path's file-system status, then its tagged layout. Only untagged
 * files get the length and title checks, which read the whole file once through LegacyBlocks. For
 * reading, LegacyBlocks fills one reused buffer of raw records a block at a time, and
 * LegacyRecordReader converts each block into a second reused buffer. AnyLayoutReader picks
 * between that path and RecordReader from an earlier check's result. A returned block stays valid
 * only until the next call to next.
 */
#include "cardstore/LegacyCardFile.h"

#include "cardstore/CardText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace quiddex {
namespace {

// Older-layout records read per block: the same 512 as the current-layout reader, so memory
// stays flat whatever the file's size.
constexpr std::size_t kBlockRecords = 512;

// A file of fewer cards gets a block of just its size.
std::size_t blockRecords(int count) { return std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count)); }

[[noreturn]] void notACardFile(const fs::path& file) {
    throw CardFileError(file.string() + ": not a card file");
}

[[noreturn]] void tooManyCards(const fs::path& file) {
    throw CardFileError(file.string() + ": holds more than " + std::to_string(kMaxCards) +
                        " cards, the most a card file can hold");
}

// A file opened for reading only; the reads here never need more.
class ReadOnlyFd {
public:
    explicit ReadOnlyFd(const fs::path& file) : file_(File::open(file, O_RDONLY)) {}

    std::uint64_t length(const fs::path&) const { return static_cast<std::uint64_t>(file_.status().st_size); }

    // Reads size bytes at offset; whatever the file does not hold reads as blanks, the way a
    // partial last record always has.
    void readPadded(void* data, std::size_t size, std::uint64_t offset, const fs::path&) const {
        std::size_t got = file_.readAt(data, size, offset);
        std::memset(static_cast<char*>(data) + got, ' ', size - got);
    }

private:
    File file_;
};

// The raw 332-byte records of a file, a block at a time.
class LegacyBlocks {
public:
    explicit LegacyBlocks(const fs::path& file) : file_(file), fd_(file) {
        // The count is compared with kMaxCards before it is narrowed to int, so the cast below
        // cannot overflow.
        std::int64_t count = roundedRecordCount(fd_.length(file), kLegacyRecordSize);
        if (count > kMaxCards) tooManyCards(file);
        count_ = static_cast<int>(count);
        block_.resize(blockRecords(count_));
    }

    int count() const { return count_; }

    std::span<const LegacyCardRecord> next() {
        // The remaining records, capped at one block. For 1200 records, the blocks hold 512, 512
        // and 176, and then an empty span ends the caller's loop.
        std::size_t want = std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count_ - done_));
        if (want == 0) return {};
        fd_.readPadded(block_.data(), want * kLegacyRecordSize,
                       static_cast<std::uint64_t>(done_) * kLegacyRecordSize, file_);
        done_ += static_cast<int>(want);
        return {block_.data(), want};
    }

private:
    fs::path file_;
    ReadOnlyFd fd_;
    std::vector<LegacyCardRecord> block_;
    int count_ = 0;
    int done_ = 0;
};

// Stops at the first title that fails. It opens its own LegacyBlocks, so the file is read
// separately from any later reader.
bool everyTitleLooksRight(const fs::path& file) {
    LegacyBlocks blocks(file);
    for (auto block = blocks.next(); !block.empty(); block = blocks.next()) {
        for (const LegacyCardRecord& r : block) {
            if (!looksLikeLegacyTitle({r.Title, kLegacyTitleWidth})) return false;
        }
    }
    return true;
}

}  // namespace

bool looksLikeLegacyTitle(std::string_view title) {
    return std::none_of(title.begin(), title.end(),
                        [&page = classicCodePage()](char c) { return page.isControl(static_cast<unsigned char>(c)); });
}

CardFileCheck checkCardFile(const fs::path& file) {
    std::error_code ec;
    // A missing path is reported before any other status error, with its own message.
    fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) throw CardFileError(file.string() + ": no such file");
    if (ec) throw CardFileError(file.string() + ": " + ec.message());
    if (fs::is_directory(status)) throw CardFileError(file.string() + ": is a folder, not a card file");
    if (!fs::is_regular_file(status)) notACardFile(file);

    // Tagged files are classified before the older-layout test and skip the title scan. Their
    // counts come from CountCards.
    if (layoutOf(file) == RecordLayout::Unicode) return {CardFileLayout::Unicode, CountCards(file)};
    if (!isLegacyFile(file)) return {CardFileLayout::Current, CountCards(file)};

    std::uintmax_t length = fs::file_size(file, ec);
    if (ec) throw CardFileError(file.string() + ": " + ec.message());
    // Cheap length checks run before any title is read. For example, 664 bytes is two whole
    // records, while 665 bytes is rejected at once.
    if (length % kLegacyRecordSize != 0) notACardFile(file);
    if (length / kLegacyRecordSize > static_cast<std::uintmax_t>(kMaxCards)) tooManyCards(file);
    // Every title, not a sample: random bytes pass one 32-byte title about once in 150 tries,
    // and reading titles costs no more than listing them.
    if (!everyTitleLooksRight(file)) notACardFile(file);
    return {CardFileLayout::Legacy, static_cast<int>(length / kLegacyRecordSize)};
}

CardRecord convertedRecord(const LegacyCardRecord& old) {
    return CardRecord::make({old.Title, kLegacyTitleWidth}, {old.Contents, kLegacyContentsWidth});
}

struct LegacyRecordReader::Impl {
    LegacyBlocks blocks;
    // This initialiser depends on blocks being declared first, because members are built in
    // declaration order. Moving converted above blocks would read the count of an unbuilt member.
    std::vector<CardRecord> converted = std::vector<CardRecord>(blockRecords(blocks.count()));
    explicit Impl(const fs::path& file) : blocks(file) {}
};

LegacyRecordReader::LegacyRecordReader(const fs::path& file) : impl_(std::make_unique<Impl>(file)) {
    count_ = impl_->blocks.count();
}

LegacyRecordReader::~LegacyRecordReader() = default;

RecordBlock LegacyRecordReader::next() {
    std::span<const LegacyCardRecord> block = impl_->blocks.next();
    // converted holds blockRecords(count) entries, which is never fewer than the records in any
    // block, so the transform stays inside it.
    std::transform(block.begin(), block.end(), impl_->converted.begin(), convertedRecord);
    return {reinterpret_cast<const char*>(impl_->converted.data()), block.size(), RecordLayout::Classic};
}

AnyLayoutReader::AnyLayoutReader(const fs::path& file, const CardFileCheck& check) {
    // Exactly one optional is engaged, and count, layout and next in the header rely on that.
    if (check.isLegacy()) legacy_.emplace(file);
    else current_.emplace(file);
}

StoredCard readAnyLayoutRecord(const fs::path& file, const CardFileCheck& check, int n) {
    if (!check.isLegacy()) return readRecord(file, n);
    // The range comes from the earlier check, not from the file as it is now.
    if (n < 1 || n > check.count)
        throw CardFileError("Card " + std::to_string(n) + " does not exist in " + file.string() +
                            ", which holds " + std::to_string(check.count) + " cards");
    ReadOnlyFd fd(file);
    LegacyCardRecord old;
    // Record n starts (n - 1) records in, so card 3 is read at byte 664.
    fd.readPadded(&old, sizeof old, static_cast<std::uint64_t>(n - 1) * kLegacyRecordSize, file);
    return convertedRecord(old);
}

}  // namespace quiddex
