/*
 * Provides what the benchmarks share: a temporary folder that is removed on destruction, generated
 * card files written through BatchWriter, raw read and copy loops that serve as baselines, and
 * timing helpers that report medians. Every raw loop uses the one 1 MiB buffer from rawBuffer.
 * Every failed system call becomes a std::runtime_error that carries the path and the errno text.
 * compareMedians and medianSeconds run prepare, and malloc_trim for Heap::Fresh, before each timed
 * call, and they discard one warm-up run before collecting samples. Report collects rows and
 * prints them as an aligned verdict table.
 */
#include "BenchKit.h"

#include "cardstore/CardRecord.h"
#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "cardstore/WideText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace quiddex::bench {
namespace {

// The buffer holds 1 MiB; readWholeRecords uses only the largest multiple of the record size that
// fits in it.
constexpr std::size_t kRawBufferSize = 1 << 20;

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
[[noreturn]] void fail(const std::string& what, const fs::path& path) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Owns one descriptor and closes it on destruction; the copy operations are deleted, so the
// descriptor is never closed twice.
class Fd {
public:
    Fd(const fs::path& path, int flags, mode_t mode = 0644) : fd_(::open(path.c_str(), flags | O_CLOEXEC, mode)) {
        if (fd_ < 0) fail("cannot open", path);
    }
    // Takes over a descriptor that is already open; -1 is accepted and never closed, so callers
    // such as rawCopy check get() afterwards.
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The raw loops reuse one buffer, allocated before any timing.
std::vector<char>& rawBuffer() {
    // The buffer is constructed on the first call, so only the first raw loop pays for the
    // allocation.
    static std::vector<char> buffer(kRawBufferSize);
    return buffer;
}

// write may accept fewer bytes than asked, so the loop advances past each partial write and
// retries after EINTR until every byte is out.
void writeAll(int fd, const char* data, std::size_t size, const fs::path& path) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Copies everything readable from in to out through the raw buffer.
void pump(int in, int out, const fs::path& from, const fs::path& to) {
    std::vector<char>& buffer = rawBuffer();
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", from);
        }
        // read returns 0 only at end of file.
        if (n == 0) return;
        writeAll(out, buffer.data(), static_cast<std::size_t>(n), to);
    }
}

}  // namespace

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "quiddex-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why it gets the string's mutable data; if it
    // fails, the constructor throws and path_ is never set.
    if (!::mkdtemp(pattern.data())) fail("cannot create", pattern);
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind silently.
    fs::remove_all(path_, ec);
}

std::string cardTitle(int n) {
    char title[24];
    // The five-digit zero padding keeps the titles the same width, so byte order matches number
    // order: 42 gives "Card 00042", and kFullCount 32767 still fits.
    std::snprintf(title, sizeof title, "Card %05d", n);
    return title;
}

// For example, count 5 gives (5+1)/2 = 3, so "Card 00003 and a half"; count 4 gives 2.
std::string middleTitle(int count) {
    // Equal up to the blank after the number, then a letter: greater than the middle card's
    // title and less than the next one.
    return cardTitle((count + 1) / 2) + " and a half";
}

BatchWriter::BatchWriter(const fs::path& file, std::size_t batchBytes)
    : file_(file),
      fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)),
      batchBytes_(batchBytes) {
    // The descriptor is opened in the initializer list, so the check can only come here in the
    // body.
    if (fd_ < 0) fail("cannot open", file);
    // Reserving the batch size up front means appends of small records do not reallocate between
    // flushes.
    batch_.reserve(batchBytes_);
}

BatchWriter::~BatchWriter() {
    // A throw escaping a destructor would terminate the program, so any write failure here is
    // swallowed.
    try {
        close();
    } catch (const std::exception&) {
    }
}

void BatchWriter::write(std::string_view bytes) {
    batch_.append(bytes);
    // A flush happens once the batch reaches batchBytes. A single write larger than that is
    // appended whole and flushed at once, so one system write can exceed the batch size.
    if (batch_.size() >= batchBytes_) {
        writeAll(fd_, batch_.data(), batch_.size(), file_);
        batch_.clear();
    }
}

void BatchWriter::close() {
    if (fd_ < 0) return;
    // fd_ is set to -1 before anything can throw, so a second close, or the destructor after a
    // failed close, does nothing.
    const int fd = std::exchange(fd_, -1);
    // Closes the descriptor even if the final writeAll throws.
    Fd closer(fd);
    writeAll(fd, batch_.data(), batch_.size(), file_);
    batch_.clear();
}

void writeCardFile(const fs::path& file, int count) {
    // With one record per write, the file goes out 64 records per system write.
    BatchWriter out(file, 64 * sizeof(CardRecord));
    for (int n = 1; n <= count; ++n) {
        // Lines end in \r\n, and the phone and day numbers cycle with n: n = 9000 gives 555-1000,
        // and n = 27 gives "the 28th".
        std::string text = "Notes on card " + std::to_string(n) +
                           "\r\nPhone 555-" + std::to_string(1000 + n % 9000) +
                           "\r\nSeen on the " + std::to_string(1 + n % 28) + "th, to call back {soon}.";
        CardRecord r = CardRecord::make(cardTitle(n), EncodeText(text));
        // The record's bytes are written exactly as they lie in memory.
        out.write(std::string_view(reinterpret_cast<const char*>(&r), sizeof r));
    }
    out.close();
}

void rawRead(const fs::path& file) {
    Fd in(file, O_RDONLY);
    std::vector<char>& buffer = rawBuffer();
    for (;;) {
        // The data is read and discarded; this is the baseline that the other figures are compared
        // with.
        ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot read", file);
        }
        if (n == 0) return;
    }
}

namespace {

// Reads the file in whole records of recordSize and hands each to onRecord.
template <typename OnRecord>
void readWholeRecords(const fs::path& file, std::size_t recordSize, OnRecord onRecord) {
    Fd in(file, O_RDONLY);
    std::vector<char>& buffer = rawBuffer();
    // For example, a record size of 1000 would give 1048576 / 1000 * 1000 = 1048000 bytes, so a
    // record never straddles two fills.
    const std::size_t wholeRecords = buffer.size() / recordSize * recordSize;
    for (;;) {
        std::size_t filled = 0;
        // A single read may return less than asked, so the loop keeps reading until the buffer
        // holds whole records or the file ends.
        while (filled < wholeRecords) {
            ssize_t n = ::read(in.get(), buffer.data() + filled, wholeRecords - filled);
            if (n < 0) {
                if (errno == EINTR) continue;
                fail("cannot read", file);
            }
            if (n == 0) break;
            filled += static_cast<std::size_t>(n);
        }
        // At the end of the file, bytes too few for a whole record are ignored.
        for (std::size_t at = 0; at + recordSize <= filled; at += recordSize) onRecord(buffer.data() + at);
        // A short fill means the file ended, so there is nothing more to read.
        if (filled < wholeRecords) return;
    }
}

}  // namespace

void rawReadDecoding(const fs::path& file) {
    // The volatile sink makes each decoded size count as used, so the decoding is not optimized
    // away.
    volatile std::size_t sink = 0;
    readWholeRecords(file, kRecordSize, [&](const char* at) {
        const auto* record = reinterpret_cast<const CardRecord*>(at);
        sink = sink + DecodeText(record->contents()).size();
    });
}

void rawReadDecodingUnicode(const fs::path& file) {
    volatile std::size_t sink = 0;
    readWholeRecords(file, kUnicodeRecordSize, [&](const char* at) {
        const auto* record = reinterpret_cast<const UnicodeCardRecord*>(at);
        // The used part of the contents as UTF-8 text, as the program shows it.
        sink = sink + wide::toUtf8(wide::decodeText(wide::trimBlanks(record->contents()))).size();
    });
}

void rawCopy(const fs::path& from, const fs::path& target) {
    Fd in(from, O_RDONLY);
    // The temporary file goes in the target's own folder, so the rename stays within one
    // filesystem and replaces the target in one step.
    std::string temp = (target.parent_path() / ".raw-copy-XXXXXX").string();
    // mkostemp returns -1 on failure, which Fd accepts; the next line checks for it.
    Fd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.get() < 0) fail("cannot create", temp);
    pump(in.get(), out.get(), from, temp);
    // The data is flushed before the rename, so the name never points at a file whose contents are
    // not yet on disk.
    if (::fsync(out.get()) != 0) fail("cannot flush", temp);
    if (::rename(temp.c_str(), target.c_str()) != 0) fail("cannot rename over", target);
    // Syncing the folder records the rename itself.
    Fd folder(target.parent_path(), O_RDONLY | O_DIRECTORY);
    ::fsync(folder.get());
}

void restoreFile(const fs::path& pristine, const fs::path& file) {
    Fd in(pristine, O_RDONLY);
    // The file is truncated and rewritten in place rather than replaced, so it stays the same
    // file.
    Fd out(file, O_WRONLY | O_CREAT | O_TRUNC);
    pump(in.get(), out.get(), pristine, file);
    if (::fsync(out.get()) != 0) fail("cannot flush", file);
}

// Blocks under 64 MiB come from the heap instead of mmap, and the heap top is trimmed only past 1
// GiB, so freed memory stays with the process.
void keepFreedMemory() {
    // Fixed thresholds also stop glibc from adjusting them as blocks come and go.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

double firstTouchSeconds(std::size_t bytes) {
    return medianSeconds([bytes] {
        // A new anonymous mapping in every run guarantees untouched pages.
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::runtime_error("cannot map fresh memory");
        // Writes one byte every 4096 bytes, so every page of that size faults in once.
        for (std::size_t at = 0; at < bytes; at += 4096) static_cast<volatile char*>(p)[at] = 1;
        ::munmap(p, bytes);
    });
}

double secondsOf(const std::function<void()>& run) {
    // steady_clock is monotonic, so clock adjustments cannot distort a measurement.
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    // The vector is taken by value, so sorting leaves the caller's samples as they were. With 7
    // values the median is index 3; an even count averages the two middle values.
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

namespace {

void prepareRun(const std::function<void()>& prepare, Heap heap) {
    if (prepare) prepare();
    // malloc_trim runs after prepare, so memory freed by prepare is returned as well; Heap::Reused
    // skips it.
    if (heap == Heap::Fresh) ::malloc_trim(0);
}

}  // namespace

Pair compareMedians(const std::function<void()>& baseline, const std::function<void()>& operation,
                    const std::function<void()>& prepare, Heap heap, int runs) {
    auto timed = [&](const std::function<void()>& run) {
        prepareRun(prepare, heap);
        return secondsOf(run);
    };
    // The warm-up results of both functions are discarded.
    timed(baseline);
    timed(operation);
    std::vector<double> base, op;
    // Alternating runs let any drift in machine speed affect baseline and operation alike.
    for (int i = 0; i < runs; ++i) {
        base.push_back(timed(baseline));
        op.push_back(timed(operation));
    }
    // Each median is taken separately; Pair::ratio divides the two medians, not per-run ratios.
    return {median(base), median(op)};
}

double medianSeconds(const std::function<void()>& run, const std::function<void()>& prepare, Heap heap) {
    auto timed = [&] {
        prepareRun(prepare, heap);
        return secondsOf(run);
    };
    timed();
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) times.push_back(timed());
    return median(times);
}

std::string millis(double seconds) {
    char text[32];
    // For example, 0.0123 s prints as "12.30 ms".
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    return text;
}

std::string mebibytes(double bytes) {
    char text[32];
    // For example, 21,953,890 bytes prints as "20.94 MiB".
    std::snprintf(text, sizeof text, "%.2f MiB", bytes / (1 << 20));
    return text;
}

void Report::ratio(const std::string& goal, double measured, double limit) {
    char m[32], l[32];
    // The verdict compares the unrounded measurement: 1.234 against a limit of 1.5 shows "1.23x",
    // "<= 1.5x" and passes.
    std::snprintf(m, sizeof m, "%.2fx", measured);
    std::snprintf(l, sizeof l, "<= %.1fx", limit);
    row(goal, m, l, measured <= limit);
}

void Report::row(const std::string& goal, const std::string& measured, const std::string& limit, bool pass) {
    // verdict keeps its default of true, so this row gets PASS or FAIL.
    rows_.push_back({goal, measured, limit, pass});
}

void Report::note(const std::string& what, const std::string& measured) {
    // verdict is false, so the pass value of true is never shown.
    rows_.push_back({what, measured, "", true, false});
}

void Report::print() const {
    // The minimum widths are the lengths of the header words "goal", "measured" and "limit", so
    // the headers always fit.
    std::size_t goalWidth = 4, measuredWidth = 8, limitWidth = 5;
    for (const Row& r : rows_) {
        goalWidth = std::max(goalWidth, r.goal.size());
        measuredWidth = std::max(measuredWidth, r.measured.size());
        limitWidth = std::max(limitWidth, r.limit.size());
    }
    auto line = [&](const std::string& g, const std::string& m, const std::string& l, const std::string& v) {
        // Goal and limit are left-aligned; measured is right-aligned so the numbers line up.
        std::printf("  %-*s  %*s  %-*s  %s\n", static_cast<int>(goalWidth), g.c_str(),
                    static_cast<int>(measuredWidth), m.c_str(), static_cast<int>(limitWidth), l.c_str(),
                    v.c_str());
    };
    std::printf("\n%s\n", title_.c_str());
    line("goal", "measured", "limit", "verdict");
    line(std::string(goalWidth, '-'), std::string(measuredWidth, '-'), std::string(limitWidth, '-'), "-------");
    for (const Row& r : rows_) line(r.goal, r.measured, r.limit, !r.verdict ? "(no verdict)" : r.pass ? "PASS" : "FAIL");
    // Flushing makes the table appear before any later output from the process.
    std::fflush(stdout);
}

}  // namespace quiddex::bench
