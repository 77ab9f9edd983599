// The card store against raw I/O of the same file: listing the titles, inserting and removing
// a card in the middle, counting the cards, exporting them as text, and the memory each of
// them needs.

#include "BenchKit.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardFileBackups.h"
#include "cardstore/CardSearch.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "export/PrintWriter.h"
#include "export/PrinterTarget.h"
#include "export/TextExport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quiddex;
using namespace quiddex::bench;

namespace {

// A smaller file for the memory figures: growth between it and the full file is what the
// card count costs, free of the fixed buffers both need.
constexpr int kSmallCount = 4096;
// CountCards takes microseconds; each timed run makes this many calls.
constexpr int kCountCalls = 5000;

// One field of /proc/self/status in kB, or -1. Reads without allocating, so that looking
// does not move the figure being looked at.
long statusKb(const char* field) {
    char text[8192];
    int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return -1;
    text[n] = '\0';
    const char* at = std::strstr(text, field);
    return at ? std::strtol(at + std::strlen(field) + 1, nullptr, 10) : -1;
}

// Sets the peak resident size back to the current one.
bool resetPeak() {
    int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::write(fd, "5", 1) == 1;
    ::close(fd);
    return ok;
}

// How far the resident size of a fresh child process rises above where it started while op
// runs, in bytes; -1 when the kernel cannot tell. A child, so that heap the parent has
// already touched cannot hide what op needs.
long long peakGrowth(const std::function<void()>& op) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        long long growth = -1;
        try {
            if (resetPeak()) {
                long before = statusKb("VmRSS:");
                op();
                long peak = statusKb("VmHWM:");
                if (before >= 0 && peak >= 0) growth = (peak - before) * 1024LL;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "memory run failed: %s\n", e.what());
        }
        [[maybe_unused]] ssize_t w = ::write(pipeFds[1], &growth, sizeof growth);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    long long growth = -1;
    if (child < 0 || ::read(pipeFds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(pipeFds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return growth;
}

CardRecord middleCard(int count) {
    return CardRecord::make(middleTitle(count), EncodeText("Inserted by the benchmark"));
}

struct Files {
    ScratchFolder folder;
    fs::path full = folder / "full.pristine";    // kFullCount cards
    fs::path room = folder / "room.pristine";    // kRoomCount cards: one more still fits
    fs::path small = folder / "small.pristine";  // kSmallCount cards
    fs::path one = folder / "one.pristine";      // a single card
    fs::path work = folder / "work.cards";       // what the rewrites change
    fs::path copyTarget = folder / "copy-target.cards";
    fs::path textTarget = folder / "export.txt";  // the text export replaces it every run
    fs::path printTarget = folder / "printer.out";  // a file as the printer: replaced every run

    Files() {
        writeCardFile(full, kFullCount);
        writeCardFile(room, kRoomCount);
        writeCardFile(small, kSmallCount);
        writeCardFile(one, 1);
        restoreFile(full, copyTarget);
    }
};

struct MemoryRow {
    const char* what;
    long long small, big;
    double perCard() const { return double(big - small) / (kFullCount - kSmallCount); }
};

// Peak growth of op on the small file and on a big one (the full file, or for an insert the
// one with room for one more card).
MemoryRow measureMemory(const Files& f, const char* what, const fs::path& bigPristine, int bigCount,
                        const std::function<void(const fs::path& file, int count)>& op) {
    auto in = [&](const fs::path& pristine, int count) {
        restoreFile(pristine, f.work);
        return peakGrowth([&] { op(f.work, count); });
    };
    long long small = in(f.small, kSmallCount);
    long long big = in(bigPristine, bigCount);
    return {what, small, big};
}

}  // namespace

int main() {
    try {
        Files f;
        const double fileBytes = double(fs::file_size(f.full));
        const double titleBytes = double(kFullCount) * kTitleWidth;
        std::printf("Card store benchmark: %d cards, %.0f bytes; %d timed runs per figure, median\n",
                    kFullCount, fileBytes, kRuns);

        // Memory first, while this process has touched little heap of its own.
        const int middle = (kFullCount + 1) / 2;
        std::vector<MemoryRow> memory = {
            measureMemory(f, "listTitles", f.full, kFullCount,
                          [](const fs::path& file, int) {
                              TitleList titles = listTitles(file);
                              if (titles.empty()) std::abort();
                          }),
            measureMemory(f, "insertRecord (middle)", f.room, kRoomCount,
                          [](const fs::path& file, int count) { insertRecord(file, middleCard(count)); }),
            measureMemory(f, "removeRecord (middle)", f.full, kFullCount,
                          [](const fs::path& file, int count) { removeRecord(file, (count + 1) / 2); }),
        };

        // The insert lands where it should, and the remove takes one card away.
        restoreFile(f.room, f.work);
        int placed = insertRecord(f.work, middleCard(kRoomCount));
        restoreFile(f.full, f.work);
        removeRecord(f.work, middle);
        if (placed != (kRoomCount + 1) / 2 + 1 || CountCards(f.work) != kFullCount - 1) {
            std::fprintf(stderr, "insert placed the card at %d; remove left %d cards\n", placed,
                         CountCards(f.work));
            return 0;
        }

        Pair listing = compareMedians([&] { rawRead(f.full); }, [&] { listTitles(f.full); });

        Pair insert = compareMedians([&] { rawCopy(f.work, f.copyTarget); },
                                     [&] { insertRecord(f.work, middleCard(kRoomCount)); },
                                     [&] { restoreFile(f.room, f.work); });

        // The same insert keeping the version it replaces (a second name for it) beside the
        // insert keeping none. Five are kept, so that the later runs also remove the oldest.
        constexpr int kKeptHere = 5;
        const BackupPolicy keeping{f.folder / "backups", kKeptHere, {}};
        Pair backedUp = compareMedians(
            [&] {
                setBackupPolicy({});
                insertRecord(f.work, middleCard(kRoomCount));
            },
            [&] {
                setBackupPolicy(keeping);
                insertRecord(f.work, middleCard(kRoomCount));
            },
            [&] { restoreFile(f.room, f.work); });
        const std::size_t backupsKept = listBackups(f.work).size();  // under the keeping policy, the last set
        setBackupPolicy({});

        Pair remove = compareMedians([&] { rawCopy(f.work, f.copyTarget); },
                                     [&] { removeRecord(f.work, middle); },
                                     [&] { restoreFile(f.full, f.work); });

        // The text of a card is as long as its record (64 + 2 + 600 + 2 + 2 = 670 bytes), so
        // the export writes as much as a copy: its cost beyond that is reading and decoding.
        // Both end with the text on disk (fsync, rename, fsync of the folder).
        Pair exporting = compareMedians([&] { rawCopy(f.full, f.copyTarget); },
                                        [&] { writeTextExport(f.full, f.textTarget); });
        if (fs::file_size(f.textTarget) != fs::file_size(f.full)) {
            std::fprintf(stderr, "the export wrote %ju bytes for a file of %ju\n",
                         std::uintmax_t(fs::file_size(f.textTarget)), std::uintmax_t(fs::file_size(f.full)));
            return 0;
        }

        // All Cards to a file as the printer, as the window's print sends it: its own reader on
        // the card file, the print writer, the printer target put in place at the end.
        Pair printing = compareMedians([&] { rawCopy(f.full, f.copyTarget); }, [&] {
            CardFileCheck check = checkCardFile(f.full);
            AnyLayoutReader records(f.full, check);
            auto target = PrinterTarget::open(f.printTarget.string());
            writeAllCardsPrint(records, std::nullopt, [&](std::string_view bytes) { target->write(bytes); });
            target->close();
        });

        // A contents search that finds nothing reads and decodes every card, as the raw pass does.
        Pair searching = compareMedians([&] { rawReadDecoding(f.full); }, [&] {
            if (findNextCard(f.full, SearchField::Contents, "no card holds this", false, 1) != 0)
                std::fprintf(stderr, "the search found a card it should not have\n");
        });

        volatile long long sink = 0;
        auto countMany = [&](const fs::path& file) {
            return [&sink, file] {
                for (int i = 0; i < kCountCalls; ++i) sink = sink + CountCards(file);
            };
        };
        Pair counting = compareMedians(countMany(f.one), countMany(f.full));

        // What fresh memory costs here, then the listing once more with the allocator keeping
        // its pages, as in a program that lists again and again.
        double touchTitles = firstTouchSeconds(static_cast<std::size_t>(titleBytes));
        keepFreedMemory();
        Pair listingReused =
            compareMedians([&] { rawRead(f.full); }, [&] { listTitles(f.full); }, {}, Heap::Reused);

        auto timeLine = [](const std::string& what, double seconds) {
            std::printf("  %-50s %10s\n", what.c_str(), millis(seconds).c_str());
        };
        std::printf("\nMedian times (fresh memory for every run unless said)\n");
        timeLine("raw read, 1 MiB buffer", listing.baseline);
        timeLine("listTitles", listing.operation);
        timeLine("listTitles, allocator keeping its pages", listingReused.operation);
        timeLine("(for scale) first touch of 32,767 x 64 new bytes", touchTitles);
        std::printf("  %-50s %9.2fx\n", "  that is, times the raw read", touchTitles / listing.baseline);
        timeLine("raw durable copy, " + std::to_string(kRoomCount) + " cards", insert.baseline);
        timeLine("insertRecord, middle title", insert.operation);
        timeLine("insertRecord, middle title, no backup (beside the next)", backedUp.baseline);
        timeLine("insertRecord, middle title, backup kept", backedUp.operation);
        timeLine("raw durable copy, " + std::to_string(kFullCount) + " cards", remove.baseline);
        timeLine("removeRecord, middle card", remove.operation);
        timeLine("raw durable copy, " + std::to_string(kFullCount) + " cards", exporting.baseline);
        timeLine("writeTextExport, " + std::to_string(kFullCount) + " cards", exporting.operation);
        timeLine("raw read decoding every contents field", searching.baseline);
        timeLine("print all cards to a file, " + std::to_string(kFullCount) + " cards", printing.operation);
        timeLine("findNextCard, contents, no match", searching.operation);
        timeLine("CountCards x" + std::to_string(kCountCalls) + ", 1 card", counting.baseline);
        timeLine("CountCards x" + std::to_string(kCountCalls) + ", " + std::to_string(kFullCount) + " cards",
                 counting.operation);

        std::printf("\nPeak resident growth (forked child; file %s, titles kept %d x %zu = %s)\n",
                    mebibytes(fileBytes).c_str(), kFullCount, kTitleWidth, mebibytes(titleBytes).c_str());
        std::printf("  %-22s %12s %12s %8s %9s %9s\n", "operation", "4,096 cards", "32,767 cards",
                    "/ file", "/ titles", "per card");
        for (const MemoryRow& m : memory) {
            if (m.small < 0 || m.big < 0) {
                std::printf("  %-22s cannot be measured here\n", m.what);
                continue;
            }
            std::printf("  %-22s %12s %12s %7.2fx %8.2fx %7.0f B\n", m.what, mebibytes(double(m.small)).c_str(),
                        mebibytes(double(m.big)).c_str(), double(m.big) / fileBytes, double(m.big) / titleBytes,
                        m.perCard());
        }

        Report report("Card store goals (ratios against raw I/O of the same file, this run)");
        // A program lists again and again and its allocator keeps the pages: that is the goal's
        // figure. The first listing after memory went back to the kernel is shown for scale: on
        // a machine where first touch is slow, faulting in the titles alone costs more than
        // the whole raw read.
        report.ratio("1  listTitles / raw sequential read", listingReused.ratio(), 1.5);
        char fresh[64];
        std::snprintf(fresh, sizeof fresh, "%.2fx (touch %.2fx)", listing.ratio(), touchTitles / listing.baseline);
        report.note("   first listing on fresh memory", fresh);
        report.ratio("2a insertRecord middle / raw durable copy", insert.ratio(), 2.0);
        report.ratio("2b removeRecord middle / raw durable copy", remove.ratio(), 2.0);
        report.ratio("   insertRecord middle, backup kept / none kept", backedUp.ratio(), 1.1);
        report.row("   backups of the file after " + std::to_string(kRuns + 1) + " inserts", std::to_string(backupsKept),
                   "<= " + std::to_string(kKeptHere), backupsKept <= static_cast<std::size_t>(kKeptHere));
        report.ratio("3  CountCards 32,767 cards / 1 card", counting.ratio(), 1.5);
        // Growth per card between the two sizes: a title kept is 64 bytes plus its string's
        // bookkeeping; holding the file would be 670 or more.
        for (const MemoryRow& m : memory) {
            std::string goal = std::string("4  memory per card, ") + m.what;
            if (m.small < 0 || m.big < 0) {
                report.row(goal, "n/a", "", false);
                continue;
            }
            char measured[48];
            std::snprintf(measured, sizeof measured, "%.0f B (%.2fx a title)", m.perCard(),
                          m.perCard() / kTitleWidth);
            report.row(goal, measured, "<= 128 B (2x)", m.perCard() <= 2.0 * kTitleWidth);
        }
        report.ratio("5  writeTextExport 32,767 cards / raw durable copy", exporting.ratio(), 3.0);
        report.ratio("6  print all cards to a file / raw durable copy", printing.ratio(), 3.0);
        report.ratio("7  contents search, no match / raw read decoding", searching.ratio(), 3.0);
        report.print();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 0;
}
