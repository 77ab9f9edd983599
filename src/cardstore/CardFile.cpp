#include "cardstore/CardFile.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/Cp1252.h"
#include "cardstore/LegacyCardFile.h"
#include "platform/FileLock.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quiddex {
namespace {

// Records read or copied per block: large enough for sequential speed, small enough that
// memory stays flat and the program can answer events between blocks.
constexpr std::size_t kBlockRecords = 512;

File openForReading(const fs::path& file) { return File::open(file, O_RDONLY); }

std::uint64_t lengthOf(const struct stat& st, const fs::path& file) {
    if (S_ISDIR(st.st_mode)) throw CardFileError(file.string() + " is a folder, not a card file", file, EISDIR);
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t fileLength(const fs::path& file) {
    auto st = fileStatus(file);
    if (!st) throwFileError("Cannot open", file, ENOENT);
    return lengthOf(*st, file);
}

int countFromLength(std::uint64_t length, const fs::path& file) {
    std::int64_t count = roundedRecordCount(length, kRecordSize);
    if (count > kMaxCards)
        throw CardFileError(file.string() + " holds more than " + std::to_string(kMaxCards) +
                            " cards, the most a card file can hold", file);
    return static_cast<int>(count);
}

// The card file locked for a change, with its count as the lock found it.
struct LockedCardFile {
    FileLock lock;
    fs::path path;
    int count;
    explicit LockedCardFile(const fs::path& file)
        : lock(file), path(file), count(countFromLength(lengthOf(lock.file().status(), file), file)) {}
    File& file() { return lock.file(); }
    // Before a rewrite makes its own temporary file: only rewrites leave temporary files, so
    // only they clear what writers killed outright left, while the lock keeps live ones away.
    void clearLeftovers() const { AtomicFile::removeLeftovers(path); }
};

// Under the lock: record n must still be the card the caller read.
void requireCardAsRead(LockedCardFile& locked, int n, const std::optional<CardRecord>& asRead) {
    if (asRead && !holdsCardAsRead(locked.file(), n, *asRead))
        throw CardFileChangedError(locked.path.string() + " was changed by another program", locked.path);
}

void checkRecordNumber(const fs::path& file, int n, int count) {
    if (n < 1 || n > count)
        throw CardFileError("Card " + std::to_string(n) + " does not exist in " + file.string() +
                            ", which holds " + std::to_string(count) + " cards");
}

// Writes bytes in place and makes them durable. The bytes it overwrites (one record at most)
// are kept, so a failure puts the file back exactly as it was.
void writeInPlace(File& file, std::uint64_t offset, std::string_view bytes) {
    auto length = static_cast<std::uint64_t>(file.status().st_size);
    std::string overwritten;
    if (length > offset) {
        overwritten.resize(std::min<std::uint64_t>(length - offset, bytes.size()));
        overwritten.resize(file.readAt(overwritten.data(), overwritten.size(), offset));
    }
    try {
        file.writeAt(bytes.data(), bytes.size(), offset);
        file.syncData();
    } catch (...) {
        // Undo, as far as the disk lets us: the original length and the original bytes.
        try {
            file.truncate(length);
            file.writeAt(overwritten.data(), overwritten.size(), offset);
        } catch (const FileError&) {
        }
        throw;
    }
}

std::string_view recordBytes(const CardRecord& r) {
    return {reinterpret_cast<const char*>(&r), sizeof r};
}

struct TitleKeys {
    std::array<char16_t, 256> key{};
    TitleKeys() {
        for (int b = 0; b < 256; ++b)
            key[b] = cp1252::toUnicode(cp1252::toUpper(static_cast<unsigned char>(b)));
    }
};
const TitleKeys kTitleKeys;

}  // namespace

std::int64_t roundedRecordCount(std::uint64_t length, std::size_t recordSize) {
    std::uint64_t whole = length / recordSize;
    std::uint64_t rest = length % recordSize;
    if (2 * rest > recordSize || (2 * rest == recordSize && whole % 2 == 1)) ++whole;
    return static_cast<std::int64_t>(whole);
}

int CountCards(const fs::path& file) { return countFromLength(fileLength(file), file); }

void openCardFile(const fs::path& file) {
    if (file.empty()) throw CardFileError("No card file is named");
    if (auto st = fileStatus(file)) {
        lengthOf(*st, file);
        return;
    }
    File::open(file, O_WRONLY | O_CREAT);
}

CardRecord readRecord(const fs::path& file, int n) {
    checkRecordNumber(file, n, CountCards(file));
    CardRecord r = CardRecord::blank();
    openForReading(file).readAt(&r, sizeof r, static_cast<std::uint64_t>(n - 1) * kRecordSize);
    return r;
}

bool holdsCardAsRead(const File& file, int n, const CardRecord& asRead) {
    const int count = countFromLength(lengthOf(file.status(), file.path()), file.path());
    if (n < 1 || n > count) return false;
    // The title and the text are what the user sees of a card; the tag is not compared, since a
    // rewrite by another writer tags every record it keeps.
    CardRecord now = CardRecord::blank();
    file.readAt(&now, kTitleWidth + kContentsWidth, static_cast<std::uint64_t>(n - 1) * kRecordSize);
    return now.title() == asRead.title() && now.contents() == asRead.contents();
}

void writeRecord(const fs::path& file, int n, const CardRecord& record, const std::optional<CardRecord>& asRead) {
    LockedCardFile locked(file);
    requireCardAsRead(locked, n, asRead);
    checkRecordNumber(file, n, locked.count);
    writeInPlace(locked.file(), static_cast<std::uint64_t>(n - 1) * kRecordSize, recordBytes(record));
}

struct RecordReader::Impl {
    File fd;
    fs::path file;
    // Left uninitialised: every byte handed out is read from the file or blank-filled first.
    // A file of fewer cards gets a block of just its size.
    std::unique_ptr<CardRecord[]> block;
    int done = 0;
    Impl(const fs::path& f, int count)
        : fd(openForReading(f)),
          file(f),
          block(new CardRecord[std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count))]) {}
};

RecordReader::RecordReader(const fs::path& file) {
    count_ = CountCards(file);
    impl_ = std::make_unique<Impl>(file, count_);
}

RecordReader::RecordReader(const fs::path& file, int first) : RecordReader(file) {
    impl_->done = std::clamp(first - 1, 0, count_);
}

RecordReader::~RecordReader() = default;

std::span<const CardRecord> RecordReader::next() {
    Impl& d = *impl_;
    std::size_t want = std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count_ - d.done));
    if (want == 0) return {};
    std::size_t bytes = want * kRecordSize;
    std::size_t got = d.fd.readAt(d.block.get(), bytes, static_cast<std::uint64_t>(d.done) * kRecordSize);
    if (got < bytes) {
        // The last record is only partly present: the rest reads as blanks.
        std::memset(reinterpret_cast<char*>(d.block.get()) + got, ' ', bytes - got);
    }
    d.done += static_cast<int>(want);
    return {d.block.get(), want};
}

void TitleList::append(const CardRecord& record) {
    // Only a title with something past the longest so far can be longer; one comparison with
    // blanks settles that for nearly every title.
    static const std::string kBlanks(kTitleWidth, ' ');
    const std::size_t known = longest_.size();
    if (known < kTitleWidth && std::memcmp(record.Title + known, kBlanks.data(), kTitleWidth - known) != 0)
        longest_ = trimTrailingBlanks(record.title());
    bytes_.append(record.Title, kTitleWidth);
}

TitleList listTitles(const fs::path& file) {
    RecordReader reader(file);
    TitleList titles;
    titles.reserve(static_cast<std::size_t>(reader.count()));
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        for (const CardRecord& r : block) titles.append(r);
    return titles;
}

int compareTitles(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t ka = kTitleKeys.key[static_cast<unsigned char>(a[i])];
        char16_t kb = kTitleKeys.key[static_cast<unsigned char>(b[i])];
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int insertRecord(const fs::path& file, const CardRecord& record, const Progress& progress) {
    LockedCardFile locked(file);
    int n = locked.count;
    if (n >= kMaxCards)
        throw CardFileFullError(file.string() + " already holds " + std::to_string(kMaxCards) +
                                " cards, the most a card file can hold. The card was not added.", file);
    if (n == 0) {
        writeInPlace(locked.file(), 0, recordBytes(record));
        return 1;
    }

    CardRecord last = CardRecord::blank();
    locked.file().readAt(&last, sizeof last, static_cast<std::uint64_t>(n - 1) * kRecordSize);
    if (compareTitles(record.title(), last.title()) > 0) {
        // The greatest title goes at the end: one record written, nothing rewritten. A last
        // record only partly present is completed with the blanks it reads as.
        std::uint64_t end = static_cast<std::uint64_t>(n) * kRecordSize;
        std::uint64_t length = static_cast<std::uint64_t>(locked.file().status().st_size);
        std::uint64_t from = std::min(length, end);
        std::string bytes(end - from, ' ');
        bytes += recordBytes(record);
        writeInPlace(locked.file(), from, bytes);
        return n + 1;
    }

    RecordReader reader(file);
    locked.clearLeftovers();
    AtomicFile out(file);
    int i = 0;
    int placed = 0;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (const CardRecord& r : block) {
            ++i;
            if (placed) {
                out.write(&r, sizeof r);
            } else if (compareTitles(record.title(), r.title()) < 0) {
                placed = i;
                out.write(&record, sizeof record);
                out.write(&r, sizeof r);
            } else {
                CardRecord tagged = r;
                tagged.setCurrentTag();
                out.write(&tagged, sizeof tagged);
            }
        }
        if (progress) progress(i, n);
    }
    if (!placed) {
        placed = n + 1;
        out.write(&record, sizeof record);
    }
    out.commit();
    return placed;
}

void removeRecord(const fs::path& file, int n, const Progress& progress, const std::optional<CardRecord>& asRead) {
    LockedCardFile locked(file);
    requireCardAsRead(locked, n, asRead);
    RecordReader reader(file);
    locked.clearLeftovers();
    AtomicFile out(file);
    int j = 0;
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (const CardRecord& r : block) {
            if (++j == n) continue;
            CardRecord tagged = r;
            tagged.setCurrentTag();
            out.write(&tagged, sizeof tagged);
        }
        if (progress) progress(j, reader.count());
    }
    out.commit();
}

bool isLegacyFile(const fs::path& file) {
    std::uint64_t length = fileLength(file);
    if (length == 0) return false;
    if (length < kRecordSize) return true;
    char tag[kTagWidth];
    std::size_t got = openForReading(file).readAt(tag, kTagWidth, kTitleWidth + kContentsWidth);
    return std::string_view(tag, got) != kVersionTag;
}

fs::path legacyBackupPath(const fs::path& file) {
    // The extension of the file name is replaced; a name without one, or one that already ends
    // in ".bak", gets ".bak" added, so the copy always lies beside the file and never is the
    // file itself.
    fs::path backup = file;
    if (file.filename().has_extension() && file.extension() != ".bak")
        return backup.replace_extension(".bak");
    return fs::path(file.string() + ".bak");
}

fs::path convertLegacyFile(const fs::path& file,
                           const std::function<void(const fs::path& backup)>& afterBackup) {
    fs::path backup = legacyBackupPath(file);
    LockedCardFile locked(file);
    // Another writer may have converted it while this one waited for the lock. A file that
    // merely lacks the tag but holds no older-layout cards (a picture or a text in the card
    // file's place) is refused: converting it would turn it into cards of garbage.
    if (!checkCardFile(file).isLegacy()) return backup;
    copyFileAtomically(file, backup);
    if (afterBackup) afterBackup(backup);

    LegacyRecordReader in(file);
    locked.clearLeftovers();
    AtomicFile out(file);
    for (auto block = in.next(); !block.empty(); block = in.next()) out.write(block.data(), block.size_bytes());
    out.commit();
    return backup;
}

std::string StripFileExt(std::string_view Textstring) {
    std::size_t dot = Textstring.rfind('.');
    return dot == std::string_view::npos ? std::string{} : std::string(Textstring.substr(0, dot));
}

}  // namespace quiddex
