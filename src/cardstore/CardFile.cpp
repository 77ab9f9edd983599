#include "cardstore/CardFile.h"

#include "cardstore/AtomicFile.h"
#include "cardstore/Cp1252.h"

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

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error) {
    throw CardFileError(what + " " + path.string() + ": " + std::strerror(error));
}

class Fd {
public:
    Fd(const fs::path& path, int flags, mode_t mode = 0666)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, mode)) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

Fd openForReading(const fs::path& file) {
    Fd fd(file, O_RDONLY);
    if (!fd.ok()) fail("Cannot open", file, errno);
    return fd;
}

std::uint64_t fileLength(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) fail("Cannot open", file, errno);
    if (S_ISDIR(st.st_mode)) throw CardFileError(file.string() + " is a folder, not a card file");
    return static_cast<std::uint64_t>(st.st_size);
}

// Reads up to size bytes at offset; returns how many were there.
std::size_t readAt(int fd, void* data, std::size_t size, std::uint64_t offset, const fs::path& file) {
    char* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::pread(fd, p + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot read", file, errno);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

void writeAt(int fd, const void* data, std::size_t size, std::uint64_t offset, const fs::path& file) {
    const char* p = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, p + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write", file, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void checkRecordNumber(const fs::path& file, int n, int count) {
    if (n < 1 || n > count)
        throw CardFileError("Card " + std::to_string(n) + " does not exist in " + file.string() +
                            ", which holds " + std::to_string(count) + " cards");
}

// Writes bytes at the end region of a file in place. The few bytes it overwrites (never more
// than half a record) are kept, so a failure puts the file back exactly as it was.
void writeTailInPlace(const fs::path& file, std::uint64_t offset, std::string_view bytes) {
    Fd fd(file, O_RDWR);
    if (!fd.ok()) fail("Cannot open", file, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail("Cannot open", file, errno);
    auto length = static_cast<std::uint64_t>(st.st_size);
    std::string overwritten;
    if (length > offset) {
        overwritten.resize(length - offset);
        overwritten.resize(readAt(fd.get(), overwritten.data(), overwritten.size(), offset, file));
    }
    try {
        writeAt(fd.get(), bytes.data(), bytes.size(), offset, file);
        if (::fdatasync(fd.get()) != 0) fail("Cannot write", file, errno);
    } catch (...) {
        // Undo: the original length and the original bytes past offset.
        [[maybe_unused]] int r = ::ftruncate(fd.get(), static_cast<off_t>(length));
        if (!overwritten.empty()) {
            [[maybe_unused]] ssize_t w =
                ::pwrite(fd.get(), overwritten.data(), overwritten.size(), static_cast<off_t>(offset));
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

int CountCards(const fs::path& file) {
    std::int64_t count = roundedRecordCount(fileLength(file), kRecordSize);
    if (count > kMaxCards)
        throw CardFileError(file.string() + " holds more than " + std::to_string(kMaxCards) +
                            " cards, the most a card file can hold");
    return static_cast<int>(count);
}

void openCardFile(const fs::path& file) {
    if (file.empty()) throw CardFileError("No card file is named");
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw CardFileError(file.string() + " is a folder, not a card file");
        return;
    }
    Fd fd(file, O_WRONLY | O_CREAT);
    if (!fd.ok()) fail("Cannot create", file, errno);
}

CardRecord readRecord(const fs::path& file, int n) {
    checkRecordNumber(file, n, CountCards(file));
    Fd fd = openForReading(file);
    CardRecord r = CardRecord::blank();
    readAt(fd.get(), &r, sizeof r, static_cast<std::uint64_t>(n - 1) * kRecordSize, file);
    return r;
}

void writeRecord(const fs::path& file, int n, const CardRecord& record) {
    checkRecordNumber(file, n, CountCards(file));
    Fd fd(file, O_WRONLY);
    if (!fd.ok()) fail("Cannot open", file, errno);
    writeAt(fd.get(), &record, sizeof record, static_cast<std::uint64_t>(n - 1) * kRecordSize, file);
}

struct RecordReader::Impl {
    Fd fd;
    fs::path file;
    // Left uninitialised: every byte handed out is read from the file or blank-filled first.
    std::unique_ptr<CardRecord[]> block{new CardRecord[kBlockRecords]};
    int done = 0;
    explicit Impl(const fs::path& f) : fd(openForReading(f)), file(f) {}
};

RecordReader::RecordReader(const fs::path& file) {
    count_ = CountCards(file);
    impl_ = std::make_unique<Impl>(file);
}

RecordReader::~RecordReader() = default;

std::span<const CardRecord> RecordReader::next() {
    Impl& d = *impl_;
    std::size_t want = std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count_ - d.done));
    if (want == 0) return {};
    std::size_t bytes = want * kRecordSize;
    std::size_t got = readAt(d.fd.get(), d.block.get(), bytes,
                             static_cast<std::uint64_t>(d.done) * kRecordSize, d.file);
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
    int n = CountCards(file);
    if (n >= kMaxCards)
        throw CardFileFullError(file.string() + " already holds " + std::to_string(kMaxCards) +
                                " cards, the most a card file can hold. The card was not added.");
    if (n == 0) {
        writeTailInPlace(file, 0, recordBytes(record));
        return 1;
    }

    CardRecord last = readRecord(file, n);
    if (compareTitles(record.title(), last.title()) > 0) {
        // The greatest title goes at the end: one record written, nothing rewritten. A last
        // record only partly present is completed with the blanks it reads as.
        std::uint64_t end = static_cast<std::uint64_t>(n) * kRecordSize;
        std::uint64_t length = fileLength(file);
        std::uint64_t from = std::min(length, end);
        std::string bytes(end - from, ' ');
        bytes += recordBytes(record);
        writeTailInPlace(file, from, bytes);
        return n + 1;
    }

    RecordReader reader(file);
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

void removeRecord(const fs::path& file, int n, const Progress& progress) {
    RecordReader reader(file);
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
    Fd fd = openForReading(file);
    char tag[kTagWidth];
    std::size_t got = readAt(fd.get(), tag, kTagWidth, kTitleWidth + kContentsWidth, file);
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
    copyFileAtomically(file, backup);
    if (afterBackup) afterBackup(backup);

    std::int64_t count = roundedRecordCount(fileLength(file), kLegacyRecordSize);
    if (count > kMaxCards)
        throw CardFileError(file.string() + " holds more than " + std::to_string(kMaxCards) +
                            " cards, the most a card file can hold");
    Fd in = openForReading(file);
    AtomicFile out(file);
    std::vector<LegacyCardRecord> block(kBlockRecords);
    for (std::int64_t done = 0; done < count;) {
        std::size_t want = std::min<std::size_t>(kBlockRecords, static_cast<std::size_t>(count - done));
        std::size_t bytes = want * kLegacyRecordSize;
        std::size_t got = readAt(in.get(), block.data(), bytes,
                                 static_cast<std::uint64_t>(done) * kLegacyRecordSize, file);
        if (got < bytes) std::memset(reinterpret_cast<char*>(block.data()) + got, ' ', bytes - got);
        for (std::size_t k = 0; k < want; ++k) {
            const LegacyCardRecord& old = block[k];
            CardRecord r = CardRecord::make({old.Title, kLegacyTitleWidth},
                                            {old.Contents, kLegacyContentsWidth});
            out.write(&r, sizeof r);
        }
        done += static_cast<std::int64_t>(want);
    }
    out.commit();
    return backup;
}

std::string StripFileExt(std::string_view Textstring) {
    std::size_t dot = Textstring.rfind('.');
    return dot == std::string_view::npos ? std::string{} : std::string(Textstring.substr(0, dot));
}

}  // namespace quiddex
