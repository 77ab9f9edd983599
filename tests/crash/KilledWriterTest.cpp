// Writers killed with SIGKILL at moments spread over a whole write. After every kill the file
// written holds the old bytes or the new ones, exactly, and the folder holds nothing but the
// files it should and the temporary files the next writer clears.
//
// Moments are drawn by time rather than by counting calls through the file-access seam: a
// timed kill lands inside system calls as well as between them (in the middle of a large
// write, an fsync or a rename), and it stops the real `quiddex-cli`, start-up and all. The
// span from 0 to a little past one uncut run's length is cut into as many equal slices as
// there are runs and each run is killed at a random point of its own slice, so the kills
// cover the write evenly and never bunch up. The length measured only places the kills;
// nothing asserted depends on it. A second sweep, in-process, kills the writer just before
// each of its calls through the file-access seam in turn, so that every step between two
// calls (after the rename, before the folder's fsync...) is hit whatever the timing.

#include "cardstore/AtomicFile.h"
#include "cardstore/CardFile.h"
#include "cardstore/CardFileBackups.h"
#include "fixtures/TestFiles.h"
#include "platform/FileAccess.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace quiddex {
namespace {

using namespace quiddex::testing;
using Clock = std::chrono::steady_clock;

// The versions rewrites keep go to a folder of this run's own, never to the user's.
class PrivateDataFolder : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("XDG_DATA_HOME", folder_.path().c_str(), 1); }

private:
    TempDir folder_;
};
[[maybe_unused]] ::testing::Environment* const kPrivateData = ::testing::AddGlobalTestEnvironment(new PrivateDataFolder);

constexpr int kCards = 20000;
constexpr int kKillsPerWrite = 200;

std::vector<Card> numberedCards(int count) {
    std::vector<Card> cards;
    for (int i = 0; i < count; ++i) {
        char title[32];
        std::snprintf(title, sizeof title, "Card %05d", i * 2);
        cards.push_back({title, "phone 555-0100\r\nthe rest of the card"});
    }
    return cards;
}

// Starts quiddex-cli with the given words, its output thrown away.
pid_t startCli(const std::vector<std::string>& words) {
    std::vector<std::string> all{QUIDDEX_CLI};
    all.insert(all.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& w : all) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + all[0]);
    return pid;
}

// Runs work in a child process, which ends with status 0 when it returns and 1 when it throws.
pid_t startChild(const std::function<void()>& work) {
    pid_t pid = fork();
    if (pid == 0) {
        try {
            work();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool finishedWell(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Every version a rewrite kept under `root` is whole: the version the writes replace, kept as a
// second name for it or a whole copy, beside temporary files the next writer clears. Empty when
// so, else what is wrong.
std::string backupsAreWhole(const fs::path& root, const fs::path& replaced) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string name = it->path().filename().string();
        if (name.rfind(".qdx-", 0) == 0) continue;
        if (!fs::equivalent(it->path(), replaced) && readBytes(it->path()) != readBytes(replaced))
            return "the backup " + name + " is not the version replaced";
    }
    return {};
}

// One write to be cut short, and what it must leave.
struct KilledWrite {
    std::string name;
    fs::path target;                   // the file written
    std::vector<std::string> expected; // the folder's names besides temporary files
    std::function<void()> reset;       // puts the old state back (temporary files stay)
    std::function<pid_t()> start;      // starts the write in a new process
    std::function<void()> writeAgain;  // an uncut later write, which must clear leftovers
    // Anything else a kill must leave as it was: empty when it did, else what it found.
    std::function<std::string()> alsoCheck = {};
};

struct Tally {
    int keptOld = 0, gotNew = 0, finished = 0, leftovers = 0;
};

class KilledWriterTest : public ::testing::Test {
protected:
    TempDir dir;

    std::optional<std::string> bytesOf(const fs::path& file) {
        return fs::exists(file) ? std::optional(readBytes(file)) : std::nullopt;
    }

    // A name only AtomicFile gives its temporary files: never a card file's or a settings
    // file's name, and cleared by the next writer of the same target.
    static bool isTemporaryName(const std::string& name) {
        static const std::regex temporary(R"(\.qdx-[0-9a-f]{16}-[A-Za-z0-9]{6})");
        return std::regex_match(name, temporary);
    }

    void killAtMomentsSpreadOverTheWrite(const KilledWrite& w) {
        SCOPED_TRACE(w.name);
        w.reset();
        const std::optional<std::string> before = bytesOf(w.target);
        // Uncut runs give the new bytes and the span to spread the kills over: the quickest of
        // three, as the first may pay for a cold start.
        auto quickest = Clock::duration::max();
        std::optional<std::string> after;
        for (int run = 0; run < 3; ++run) {
            w.reset();
            auto began = Clock::now();
            ASSERT_TRUE(finishedWell(waitFor(w.start()))) << "an uncut run fails";
            quickest = std::min(quickest, Clock::now() - began);
            after = bytesOf(w.target);
        }
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(quickest) * 6 / 5;
        ASSERT_TRUE(after && after != before) << "the write changes nothing";

        std::mt19937 random(15);
        std::uniform_real_distribution<double> within(0.0, 1.0);
        Tally tally;
        for (int run = 0; run < kKillsPerWrite; ++run) {
            w.reset();
            auto delay = std::chrono::microseconds(
                static_cast<long long>(span.count() * (run + within(random)) / kKillsPerWrite));
            pid_t pid = w.start();
            std::this_thread::sleep_for(delay);
            kill(pid, SIGKILL);
            const int status = waitFor(pid);

            const std::optional<std::string> now = bytesOf(w.target);
            if (finishedWell(status)) {
                ++tally.finished;
                ASSERT_EQ(now, after) << "run " << run << " finished with other bytes";
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                    << "run " << run << " failed by itself, status " << status;
                ASSERT_TRUE(now == before || now == after)
                    << "run " << run << ", killed after " << delay.count() << " us, left "
                    << (now ? std::to_string(now->size()) + " other bytes" : "no file");
            }
            if (w.alsoCheck) {
                const std::string wrong = w.alsoCheck();
                ASSERT_TRUE(wrong.empty()) << "run " << run << ": " << wrong;
            }
            ++(now == before ? tally.keptOld : tally.gotNew);
            for (const std::string& name : filesIn(dir.path())) {
                if (std::find(w.expected.begin(), w.expected.end(), name) != w.expected.end()) continue;
                ASSERT_TRUE(isTemporaryName(name)) << "run " << run << " left " << name;
                ++tally.leftovers;
            }
        }
        std::printf("%s: %d kills, %d kept the old file, %d left the new one, %d finished first; "
                    "%d temporary files seen\n",
                    w.name.c_str(), kKillsPerWrite, tally.keptOld, tally.gotNew - tally.finished,
                    tally.finished, tally.leftovers);
        RecordProperty("kept_old", tally.keptOld);
        RecordProperty("got_new", tally.gotNew);

        // What killed writers left goes with the next write of the same file.
        w.writeAgain();
        EXPECT_EQ(filesIn(dir.path()), w.expected);
    }

    // Kills a child running work just before its first, second, third... call through the
    // file-access seam, until a run gets through every call.
    void killBeforeEachFileCall(const std::string& name, const fs::path& target, const std::vector<std::string>& expected,
                                const std::function<void()>& reset, const std::function<void()>& work,
                                const std::function<std::string()>& alsoCheck = {}) {
        SCOPED_TRACE(name);
        reset();
        const std::optional<std::string> before = bytesOf(target);
        ASSERT_TRUE(finishedWell(waitFor(startChild(work)))) << "an uncut run fails";
        const std::optional<std::string> after = bytesOf(target);
        int killedAt = 0;
        for (;; ++killedAt) {
            reset();
            const int status = waitFor(startChild([&] {
                int calls = 0;
                setFaultHook([&](FileCall, const fs::path&) {
                    if (calls++ == killedAt) raise(SIGKILL);
                    return 0;
                });
                work();
            }));
            if (finishedWell(status)) break;
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "call " << killedAt << ": status " << status;
            const std::optional<std::string> now = bytesOf(target);
            ASSERT_TRUE(now == before || now == after) << "killed before call " << killedAt << ": neither old nor new";
            if (alsoCheck) {
                const std::string wrong = alsoCheck();
                ASSERT_TRUE(wrong.empty()) << "killed before call " << killedAt << ": " << wrong;
            }
            for (const std::string& left : filesIn(dir.path())) {
                if (std::find(expected.begin(), expected.end(), left) == expected.end()) {
                    ASSERT_TRUE(isTemporaryName(left)) << "killed before call " << killedAt << ": " << left;
                }
            }
        }
        EXPECT_GT(killedAt, 1) << "the write made too few calls to be cut";
        std::printf("%s: killed before each of its %d file calls\n", name.c_str(), killedAt);
    }
};

TEST_F(KilledWriterTest, CliAddAndRemoveLeaveTheOldFileOrTheNew) {
    // The versions the rewrites keep go to a folder of this test's own, beside the card file.
    TempDir data;
    const ScopedEnvironment dataHome("XDG_DATA_HOME", data.path().string());
    const fs::path file = dir / "cards.quidx";
    const std::string original = cardFileBytes(numberedCards(kCards));
    // A rewrite renames a new file over the card file and never writes into the old one, so
    // the old file is put back as a second link to one untouched copy: no 13 MB written before
    // each run for the disk to flush while the next run syncs.
    TempDir elsewhere;
    const fs::path untouched = elsewhere / "cards.quidx";
    writeBytes(untouched, original);
    auto linkTheOldFile = [&] {
        if (fs::exists(file) && fs::equivalent(file, untouched)) return;
        fs::remove(file);
        fs::create_hard_link(untouched, file);
    };
    // A card added at the end is written into the file, which is cut back to its old length.
    auto cutBack = [&] {
        if (fs::exists(file) && fs::equivalent(file, untouched)) fs::remove(file);
        if (!fs::exists(file)) writeBytes(file, original);
        if (fs::file_size(file) != original.size()) fs::resize_file(file, original.size());
    };
    // The old file, and no versions kept but those this run's rewrite keeps of it.
    auto freshStart = [&] {
        fs::remove_all(data.path() / "Quiddex");
        linkTheOldFile();
    };
    auto rewriteOnce = [&] { ASSERT_TRUE(finishedWell(waitFor(startCli({"remove", file.string(), "1"})))); };
    const KilledWrite writes[] = {
        // A title in the middle, so the whole file is written again.
        {"add", file, {"cards.quidx"}, freshStart,
         [&] { return startCli({"add", file.string(), "Card 10001", "new"}); }, rewriteOnce,
         [&] { return backupsAreWhole(data.path(), untouched); }},
        {"remove", file, {"cards.quidx"}, freshStart, [&] { return startCli({"remove", file.string(), "3"}); },
         rewriteOnce, [&] { return backupsAreWhole(data.path(), untouched); }},
        // The greatest title, written in place at the end.
        {"add at the end", file, {"cards.quidx"}, cutBack,
         [&] { return startCli({"add", file.string(), "Zebra", "new"}); }, rewriteOnce},
    };
    for (const KilledWrite& w : writes) killAtMomentsSpreadOverTheWrite(w);
    EXPECT_EQ(readBytes(untouched), original) << "a writer wrote into the card file it replaced";
}

TEST_F(KilledWriterTest, KilledBeforeAnyFileCallTheWriteIsOldOrNew) {
    const fs::path file = dir / "cards.quidx";
    const fs::path copy = dir / "copy.quidx";
    const fs::path settings = dir / "settings.ini";
    const std::string original = cardFileBytes(numberedCards(2000));  // more than one block
    auto resetCards = [&] {
        writeBytes(file, original);
        fs::remove(copy);
        fs::remove(settings);
        IniSettingsStore(settings).StoreSetting("Quiddex", "Settings", "Colors", "255, 0, 0");
    };
    const std::vector<std::string> names{"cards.quidx", "settings.ini"};
    // The card file's rewrites keep the version they replace, and remove the oldest beyond three.
    TempDir backups;
    const fs::path pristine = backups / "pristine";
    writeBytes(pristine, original);
    setBackupPolicy({backups / "kept", 3, {}});
    struct Write {
        std::string name;
        fs::path target;
        std::function<void()> work;
    };
    const Write writes[] = {
        {"insert", file, [&] { insertRecord(file, CardRecord::make("Card 01001", "new")); }},
        {"append", file, [&] { insertRecord(file, CardRecord::make("Zebra", "new")); }},
        {"remove", file, [&] { removeRecord(file, 3); }},
        {"settings", settings, [&] { IniSettingsStore(settings).StoreSetting("Quiddex", "Settings", "DefaultFile", "x"); }},
        {"save as copy", copy, [&] { copyFileAtomically(file, copy); }},
    };
    for (const Write& w : writes) {
        std::vector<std::string> expected = names;
        if (w.target == copy) expected.push_back("copy.quidx");
        killBeforeEachFileCall(w.name, w.target, expected, resetCards, w.work,
                               [&] { return backupsAreWhole(backups / "kept", pristine); });
    }
    setBackupPolicy({});
}

TEST_F(KilledWriterTest, SettingsAndSaveAsCopyLeaveTheOldFileOrTheNew) {
    const fs::path settings = dir / "settings.ini";
    std::string settingsBefore;
    {
        IniSettingsStore store(settings);
        for (int i = 0; i < 3000; ++i) store.StoreSetting("Quiddex", "Settings", "Key" + std::to_string(i), "value");
        settingsBefore = readBytes(settings);
    }
    auto storeOne = [&] { IniSettingsStore(settings).StoreSetting("Quiddex", "Settings", "DefaultFile", "cards.quidx"); };

    const fs::path source = dir / "cards.quidx";
    const fs::path copy = dir / "copy.quidx";
    // Two buffers' worth: a copy is one loop of reads and writes, whatever the length, and
    // 20,000 cards would cost the disk 13 MB a run for nothing more.
    writeBytes(source, cardFileBytes(numberedCards(2000)));

    const KilledWrite writes[] = {
        {"settings", settings, {"cards.quidx", "settings.ini"},
         [&] {
             if (readBytes(settings) != settingsBefore) writeBytes(settings, settingsBefore);
         },
         [&] { return startChild(storeOne); }, storeOne},
        {"save as copy", copy, {"cards.quidx", "copy.quidx", "settings.ini"},
         [&] {
             // The next rewrite of the copy clears what killed copies left; done here at once,
             // so that hundreds of partial copies do not pile up on the disk.
             AtomicFile::removeLeftovers(copy);
             fs::remove(copy);
         },
         [&] { return startChild([&] { copyFileAtomically(source, copy); }); },
         [&] {
             copyFileAtomically(source, copy);
             ASSERT_TRUE(finishedWell(waitFor(startCli({"remove", copy.string(), "1"}))));
         }},
    };
    for (const KilledWrite& w : writes) killAtMomentsSpreadOverTheWrite(w);
}

// The conversion to a Unicode card file: the classic file copied to its ".bak", then replaced by
// the Unicode records. Killed anywhere, the card file is the old one or the new one, the ".bak"
// is absent or the whole old file, and the next write clears the temporary files of both.
class KilledConversionTest : public KilledWriterTest {
protected:
    const fs::path file = dir / "cards.quidx";
    const fs::path backup = dir / "cards.bak";

    // The ".bak" is made only by the copy's rename: never a part of the old file.
    std::function<std::string()> backupAbsentOrWhole(const std::string& old) {
        return [this, old]() -> std::string {
            if (!fs::exists(backup)) return "";
            return readBytes(backup) == old ? "" : "the .bak holds " + std::to_string(fs::file_size(backup)) + " other bytes";
        };
    }
};

// Cards in classic order whose last title ("Äpfel", after "Z" in the code page) comes first in
// the Unicode order: the conversion sorts the titles and reads the records in their new order.
std::string cardsToResort(int count) {
    std::vector<Card> cards = numberedCards(count - 1);
    cards.push_back({"\xC4pfel", "the first card once converted"});
    return cardFileBytes(cards);
}

TEST_F(KilledConversionTest, CliConvertLeavesTheOldFileOrTheNew) {
    const std::string original = cardsToResort(kCards);
    // The conversion renames a new file over the card file and only reads the old one, so the
    // old file is put back as a second link to one untouched copy.
    TempDir elsewhere;
    const fs::path untouched = elsewhere / "cards.quidx";
    writeBytes(untouched, original);
    auto reset = [&] {
        // What killed runs left is counted after each run; removed here, so that hundreds of
        // partial copies of tens of megabytes do not pile up on the disk.
        AtomicFile::removeLeftovers(file);
        AtomicFile::removeLeftovers(backup);
        fs::remove(backup);
        if (fs::exists(file) && fs::equivalent(file, untouched)) return;
        fs::remove(file);
        fs::create_hard_link(untouched, file);
    };
    const KilledWrite convert{"convert", file, {"cards.bak", "cards.quidx"}, reset,
                              [&] { return startCli({"convert", file.string()}); },
                              [&] {
                                  ASSERT_TRUE(finishedWell(waitFor(startCli({"convert", file.string()}))));
                                  ASSERT_TRUE(finishedWell(waitFor(startCli({"remove", file.string(), "1"}))));
                              },
                              backupAbsentOrWhole(original)};
    killAtMomentsSpreadOverTheWrite(convert);
    EXPECT_EQ(readBytes(untouched), original) << "the conversion wrote into the card file it replaced";
}

// Just before each call through the file-access seam, in either of the conversion's paths: a
// file already in the Unicode order (read through a block at a time) and one to be sorted (read
// by record). The temporary files of every kill stay until the next write, which clears them.
TEST_F(KilledConversionTest, KilledBeforeAnyFileCallTheConversionIsOldOrNew) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"convert in order", cardFileBytes(numberedCards(2000))},  // more than one block
        {"convert and sort", cardsToResort(40)},
    };
    for (const Case& c : cases) {
        auto reset = [&] {
            fs::remove(backup);
            writeBytes(file, c.bytes);
        };
        killBeforeEachFileCall(c.name, file, {"cards.bak", "cards.quidx"}, reset, [&] { convertToUnicode(file); },
                               backupAbsentOrWhole(c.bytes));
        reset();
        removeRecord(file, 1);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"cards.quidx"}) << c.name;
    }
}

// The import's "Save as" to another disk: a copy into a temporary file beside the target,
// named only once whole, then the removal of the import's temporary file. Killed anywhere,
// the target is absent or whole, and the import's file stays whole until the target is. The
// other disk is made through the fault seam: the move's first rename fails as across disks.
TEST_F(KilledWriterTest, ImportMoveToAnotherDiskLeavesNoTargetOrAWholeOne) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const fs::path imported = data / "quiddex.tmp";
    const fs::path target = dir / "imported.quidx";
    const std::string cards = cardFileBytes(numberedCards(2000));  // several blocks of the copy
    // The copy only reads the import's file, so it is put back as a link to one copy.
    TempDir elsewhere;
    const fs::path untouched = elsewhere / "quiddex.tmp";
    writeBytes(untouched, cards);
    auto reset = [&] {
        AtomicFile::removeLeftovers(target);
        fs::remove(target);
        if (!fs::exists(imported)) fs::create_hard_link(untouched, imported);
    };
    auto moveAcross = [&] {
        int renames = 0;
        setFaultHook([&](FileCall call, const fs::path&) { return call == FileCall::Rename && renames++ == 0 ? EXDEV : 0; });
        moveFileNoReplace(imported, target);
        setFaultHook({});
    };
    auto importedFileWhole = [&]() -> std::string {
        if (fs::exists(imported)) return readBytes(imported) == cards ? "" : "the import's file was changed";
        return bytesOf(target) == cards ? "" : "the import's file is gone before the target is whole";
    };
    const KilledWrite move{"import move to another disk", target, {"data", "imported.quidx"}, reset,
                           [&] { return startChild(moveAcross); },
                           [&] {
                               reset();
                               moveAcross();
                               // The next rewrite of the new card file clears what killed copies left.
                               ASSERT_TRUE(finishedWell(waitFor(startCli({"remove", target.string(), "1"}))));
                           },
                           importedFileWhole};
    killAtMomentsSpreadOverTheWrite(move);
    EXPECT_EQ(readBytes(untouched), cards) << "the move wrote into the file it moved";

    // And just before each of its calls through the file-access seam.
    int killedAt = 0;
    for (;; ++killedAt) {
        SCOPED_TRACE("killed before call " + std::to_string(killedAt));
        reset();
        const int status = waitFor(startChild([&] {
            int calls = 0, renames = 0;
            setFaultHook([&](FileCall call, const fs::path&) {
                if (calls++ == killedAt) raise(SIGKILL);
                return call == FileCall::Rename && renames++ == 0 ? EXDEV : 0;
            });
            moveFileNoReplace(imported, target);
        }));
        if (finishedWell(status)) break;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        const std::optional<std::string> now = bytesOf(target);
        ASSERT_TRUE(!now || now == cards) << "a part of the file under the target's name";
        ASSERT_EQ(importedFileWhole(), "");
        for (const std::string& left : filesIn(dir.path())) {
            if (left != "data" && left != "imported.quidx") {
                ASSERT_TRUE(isTemporaryName(left)) << left;
            }
        }
    }
    EXPECT_GT(killedAt, 4) << "the move made too few calls to be cut";
    std::printf("import move to another disk: killed before each of its %d file calls\n", killedAt);
}

}  // namespace
}  // namespace quiddex
