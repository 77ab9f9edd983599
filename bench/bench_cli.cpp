// quiddex-cli as a user runs it: `quiddex-cli list` on a full card file, timed as a whole
// process against `cat` of the same file, in the same run. Both write to /dev/null, so the
// figure is what each costs itself, not what the terminal costs.

#include "BenchKit.h"

#include "cardstore/CardRecord.h"
#include "cardstore/TextCodec.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace quiddex;
using namespace quiddex::bench;

namespace {

// A whole process takes milliseconds and is at the mercy of the scheduler: more runs than the
// in-process figures take, so that the medians hold still on a busy machine.
constexpr int kProcessRuns = 31;

// Runs a program with its standard output sent to outputPath; throws unless it exits 0.
void runProgram(const std::vector<std::string>& argv, const char* outputPath = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    int error = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for " + argv[0]);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
}

// A title that makes every byte count: 64 characters with no trailing blanks, mixing plain
// letters with accented ones (two or three UTF-8 bytes each), backslashes and control
// characters (escaped), so the listing does the most work a title can ask of it.
std::string demandingTitle(int n) {
    std::string title = "\x1B[1m" + cardTitle(n) + " Caf\xE9 \x80 C:\\cards\\\x07";
    const std::string fill = "\xD6\t\xFC\\x";
    for (std::size_t i = 0; title.size() < kTitleWidth; ++i) title += fill[i % fill.size()];
    return title.substr(0, kTitleWidth);
}

void writeDemandingFile(const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= kFullCount; ++n) {
        CardRecord r = CardRecord::make(demandingTitle(n), EncodeText("Notes on card " + std::to_string(n)));
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// Lines of a listing, and whether any raw escape character slipped through.
struct ListingShape {
    long lines = 0;
    bool rawControl = false;
};

ListingShape shapeOf(const fs::path& listing) {
    std::ifstream in(listing, std::ios::binary);
    ListingShape shape;
    for (char c; in.get(c);) {
        if (c == '\n') ++shape.lines;
        else if (static_cast<unsigned char>(c) < 0x20) shape.rawControl = true;
    }
    return shape;
}

}  // namespace

int main() {
    try {
        ScratchFolder folder;
        const fs::path plain = folder / "plain.quidx";
        const fs::path demanding = folder / "demanding.quidx";
        writeCardFile(plain, kFullCount);
        writeDemandingFile(demanding);
        const std::string cli = QUIDDEX_CLI;
        std::printf("quiddex-cli benchmark: list of %d cards against cat of the same file, whole processes, "
                    "%d timed runs per figure, median\n",
                    kFullCount, kProcessRuns);

        // The listings are what they should be before anything is timed.
        for (const fs::path& file : {plain, demanding}) {
            const fs::path listing = folder / "listing.txt";
            runProgram({cli, "list", file.string()}, listing.c_str());
            ListingShape shape = shapeOf(listing);
            if (shape.lines != kFullCount || shape.rawControl) {
                std::fprintf(stderr, "list of %s gave %ld lines%s\n", file.c_str(), shape.lines,
                             shape.rawControl ? " with raw control characters" : "");
                return 0;
            }
        }

        // Each run is a process of its own: this process's heap plays no part, so it is left as
        // it is between runs.
        auto timeAgainstCat = [&](const fs::path& file) {
            return compareMedians([&] { runProgram({"cat", file.string()}); },
                                  [&] { runProgram({cli, "list", file.string()}); }, {}, Heap::Reused,
                                  kProcessRuns);
        };
        Pair plainList = timeAgainstCat(plain);
        Pair demandingList = timeAgainstCat(demanding);

        auto timeLine = [](const std::string& what, double seconds) {
            std::printf("  %-58s %10s\n", what.c_str(), millis(seconds).c_str());
        };
        std::printf("\nMedian times\n");
        timeLine("cat, numbered titles", plainList.baseline);
        timeLine("quiddex-cli list, numbered titles", plainList.operation);
        timeLine("cat, 64-character titles full of escapes and accents", demandingList.baseline);
        timeLine("quiddex-cli list, the same", demandingList.operation);

        Report report("quiddex-cli goals (ratios against cat of the same file, this run)");
        report.ratio("1a list / cat, numbered titles", plainList.ratio(), 1.5);
        report.ratio("1b list / cat, titles full of escapes and accents", demandingList.ratio(), 1.5);
        report.print();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    }
    return 0;
}
