#pragma once
// What both benchmarks share: a scratch folder, card files to measure on, the raw I/O every
// figure is compared with, medians of repeated runs, and the table of verdicts.
//
// Every verdict is a ratio against raw I/O of the same file measured in the same run, so the
// figures mean the same on a fast machine and a slow one.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quiddex::bench {

namespace fs = std::filesystem;

// Timed runs per figure, after one untimed warm-up that puts the files in the page cache.
inline constexpr int kRuns = 7;

// The largest card file (21,953,890 bytes) and the largest one a card can still be added to.
inline constexpr int kFullCount = 32767;
inline constexpr int kRoomCount = kFullCount - 1;

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// "Card 00001" and so on: numbered titles sort in file order.
std::string cardTitle(int n);
// A title that sorts right after the middle card of a file of count cards.
std::string middleTitle(int count);
// Writes a card file of count cards titled cardTitle(1..count), each with a few lines of text.
void writeCardFile(const fs::path& file, int count);

// Writes a file a batch of `batchBytes` at a time, so that the benchmark's own memory stays
// small before it measures any. The batch size is part of what is measured: the page cache
// keeps a file in pieces as large as the writes that made it, and reading large pieces is
// faster, so each benchmark keeps the size its figures were first taken with.
class BatchWriter {
public:
    BatchWriter(const fs::path& file, std::size_t batchBytes);
    ~BatchWriter();
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;
    void write(std::string_view bytes);
    // Writes what is left; the destructor does it too, without reporting a failure.
    void close();

private:
    fs::path file_;
    int fd_;
    std::size_t batchBytes_;
    std::string batch_;
};

// Reads the whole file with read(2) into a 1 MiB buffer.
void rawRead(const fs::path& file);
// Reads the whole file with read(2) in whole records and decodes every contents field: the
// least any contents search must do.
void rawReadDecoding(const fs::path& file);
// The same for a Unicode card file: every record read whole, and the used part of every
// contents field (its trailing blank units left off) decoded and turned into UTF-8 text. That is
// the least any contents search of a Unicode file must do before it folds and compares.
void rawReadDecodingUnicode(const fs::path& file);
// A copy as durable as a card file rewrite: read the file, write it to a new file beside
// target, fsync it, rename it over target and fsync the folder.
void rawCopy(const fs::path& from, const fs::path& target);
// Puts file back to the bytes of pristine and flushes it, so no dirty pages of the restore
// are left for the next timed run to pay for.
void restoreFile(const fs::path& pristine, const fs::path& file);

double secondsOf(const std::function<void()>& run);
double median(std::vector<double> values);

// Where the memory of each timed run comes from. Page faults are part of what an operation
// costs, and on some machines they cost more than the I/O, so the regime is chosen, not left
// to whatever the allocator kept from the run before.
enum class Heap {
    // Freed memory goes back to the kernel before every run: each run faults in fresh pages,
    // as the first listing in a process does.
    Fresh,
    // The allocator keeps what it was given (see keepFreedMemory): later runs reuse pages.
    Reused,
};

// Makes the allocator keep freed memory, large blocks included, for the rest of the process.
void keepFreedMemory();

// Median seconds to fault in bytes of fresh memory: the floor under any operation that
// returns that much new memory.
double firstTouchSeconds(std::size_t bytes);

struct Pair {
    double baseline;  // median seconds
    double operation;
    double ratio() const { return operation / baseline; }
};

// Times a baseline and an operation alternately (warm-up first, then runs each), so that
// both see the same machine; prepare runs untimed before every run of either.
Pair compareMedians(const std::function<void()>& baseline, const std::function<void()>& operation,
                    const std::function<void()>& prepare = {}, Heap heap = Heap::Fresh,
                    int runs = kRuns);

// Median seconds of kRuns runs after a warm-up; prepare runs untimed before each.
double medianSeconds(const std::function<void()>& run, const std::function<void()>& prepare = {},
                     Heap heap = Heap::Fresh);

std::string millis(double seconds);
std::string mebibytes(double bytes);

// The verdict table printed at the end of each benchmark.
class Report {
public:
    explicit Report(std::string title) : title_(std::move(title)) {}
    // A ratio figure: passes when measured <= limit.
    void ratio(const std::string& goal, double measured, double limit);
    // Any other figure, already formatted.
    void row(const std::string& goal, const std::string& measured, const std::string& limit, bool pass);
    // A figure shown for scale, with no verdict.
    void note(const std::string& what, const std::string& measured);
    void print() const;

private:
    struct Row {
        std::string goal, measured, limit;
        bool pass;
        bool verdict = true;
    };
    std::string title_;
    std::vector<Row> rows_;
};

}  // namespace quiddex::bench
