// Card files under pressure: failing system calls, two writers at once, interrupted and killed
// writers, files the user may not write, targets that are not regular files, long names.

#include "cardstore/AtomicFile.h"
#include "cardstore/CardFile.h"
#include "export/TextExport.h"
#include "fixtures/TestFiles.h"
#include "platform/FileAccess.h"
#include "platform/FileLock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quiddex {
namespace {

using namespace quiddex::testing;

std::vector<Card> numberedCards(int count, const std::string& prefix = "Card ") {
    std::vector<Card> cards;
    for (int i = 0; i < count; ++i) {
        char title[32];
        std::snprintf(title, sizeof title, "%s%05d", prefix.c_str(), i * 10);
        cards.push_back({title, "phone 555-0100"});
    }
    return cards;
}

CardRecord card(const std::string& title) { return CardRecord::make(title, "text"); }

// Makes one kind of system call fail with `error` while alive, counting the failures.
class ScopedFault {
public:
    ScopedFault(FileCall call, int error) {
        setFaultHook([this, call, error](FileCall c, const fs::path&) {
            if (c != call) return 0;
            ++fired;
            return error;
        });
    }
    ~ScopedFault() { setFaultHook({}); }
    int fired = 0;
};

// Runs `body` in a child process and returns its exit status (or 128 + signal).
int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class FileSafetyTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path file = dir / "cards.quidx";
};

// Each change, with each system call it makes failing in turn: the call reports the failure,
// the card file is byte for byte as before, and no temporary file is left.
TEST_F(FileSafetyTest, AFailingCallInAnyChangeLeavesTheCardFileAsItWas) {
    struct Change {
        const char* name;
        std::function<void(const fs::path&)> run;
    };
    const std::vector<Change> changes = {
        {"insert in the middle", [](const fs::path& f) { insertRecord(f, card("Card 00015")); }},
        {"append", [](const fs::path& f) { insertRecord(f, card("Zed")); }},
        {"remove", [](const fs::path& f) { removeRecord(f, 2); }},
        {"write back", [](const fs::path& f) { writeRecord(f, 2, card("Card 00010")); }},
        {"copy over", [](const fs::path& f) { copyFileAtomically(f.parent_path() / "other.quidx", f); }},
    };
    for (FileCall call : {FileCall::Open, FileCall::Write, FileCall::Sync, FileCall::Rename}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + ", failing call " + std::to_string(int(call)));
            writeCardFile(file, numberedCards(40));
            writeCardFile(dir / "other.quidx", numberedCards(3, "Other "));
            const std::string before = readBytes(file);
            const int error = call == FileCall::Open ? EACCES : ENOSPC;
            bool failed = false;
            {
                ScopedFault fault(call, error);
                try {
                    change.run(file);
                } catch (const FileError& e) {
                    failed = true;
                    EXPECT_EQ(e.error(), error) << e.what();
                }
                EXPECT_EQ(failed, fault.fired > 0) << "a change that does not make the call goes through";
            }
            if (failed) {
                EXPECT_EQ(readBytes(file), before);
            }
            EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cards.quidx", "other.quidx"}));
        }
    }
}

// A user may not write a read-only card file in a folder they may write: every change is
// refused before anything happens, including the rewrites that could rename over it.
TEST_F(FileSafetyTest, AFileTheUserMayNotWriteIsLeftAlone) {
    fs::permissions(dir.path(), fs::perms::all);
    writeCardFile(file, numberedCards(10));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = readBytes(file);
    // The superuser may write any file, so the refusal is tried as an ordinary user.
    int failures = inChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
        int refused = 0;
        const std::vector<std::function<void()>> changes = {
            [&] { insertRecord(file, card("Card 00015")); },
            [&] { insertRecord(file, card("Zed")); },
            [&] { removeRecord(file, 2); },
            [&] { writeRecord(file, 2, card("New")); },
            [&] { copyFileAtomically(file, file); },
        };
        for (const auto& change : changes) {
            try {
                change();
            } catch (const FileError&) {
                ++refused;
            }
        }
        return static_cast<int>(changes.size()) - refused;
    });
    ASSERT_NE(failures, 99) << "could not drop privileges";
    EXPECT_EQ(failures, 0) << "changes that went through";
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"cards.quidx"});
}

// Two processes adding to one file at the same moment, many times over: no card is lost, and
// a writer that gives up says why.
TEST_F(FileSafetyTest, TwoWritersAtOnceLoseNoCard) {
    writeCardFile(file, numberedCards(2000));
    std::set<std::string> added;
    int expected = 2000;
    for (int round = 0; round < 60; ++round) {
        const bool middle = round % 2 == 0;
        std::string a = middle ? "Card 00005 a" + std::to_string(round) : "Zz " + std::to_string(round) + " a";
        std::string b = middle ? "Card 00005 b" + std::to_string(round) : "Zz " + std::to_string(round) + " b";
        int pipes[2];
        ASSERT_EQ(pipe(pipes), 0);
        auto writer = [&](const std::string& title) {
            pid_t pid = fork();
            if (pid == 0) {
                char go;
                ::close(pipes[1]);
                if (::read(pipes[0], &go, 1) != 1) _exit(3);
                try {
                    insertRecord(file, card(title));
                    _exit(0);
                } catch (const FileError& e) {
                    _exit(std::string(e.what()).find("is being changed by another program; try again") !=
                                  std::string::npos
                              ? 1
                              : 2);
                }
            }
            return pid;
        };
        pid_t first = writer(a), second = writer(b);
        ::close(pipes[0]);
        ASSERT_EQ(::write(pipes[1], "gg", 2), 2);  // both start together
        ::close(pipes[1]);
        for (auto [pid, title] : {std::pair{first, a}, std::pair{second, b}}) {
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 2) << "failed without the message";
            if (WEXITSTATUS(status) == 0) {
                added.insert(title);
                ++expected;
            }
        }
    }
    std::vector<std::string> titles = titlesOf(file);
    EXPECT_EQ(static_cast<int>(titles.size()), expected);
    for (const std::string& title : added)
        EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << title << " lost";
    EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end(),
                               [](const std::string& x, const std::string& y) { return compareTitles(x, y) < 0; }));
}

TEST_F(FileSafetyTest, AWriterGivesUpWhileAnotherHoldsTheFileAndChangesNothing) {
    writeCardFile(file, numberedCards(5));
    const std::string before = readBytes(file);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        FileLock lock(file);
        ::close(ready[0]);
        [[maybe_unused]] ssize_t w = ::write(ready[1], "x", 1);
        pause();
        _exit(0);
    }
    char x;
    ::close(ready[1]);
    ASSERT_EQ(::read(ready[0], &x, 1), 1);
    try {
        FileLock lock(file, std::chrono::milliseconds(100));
        ADD_FAILURE() << "the lock was taken twice";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + " is being changed by another program; try again");
    }
    EXPECT_THROW(insertRecord(file, card("Card 00015")), FileError);  // waits its full patience
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(insertRecord(file, card("Card 00015")), 3) << "the lock goes with its holder";
}

// Another writer renames a rewrite over the card file just after a writer has opened it and
// before it takes its lock: the lock is won on a file the path no longer names, so the writer
// must let it go and lock the new file, or what it writes in place is lost with the old one.
TEST_F(FileSafetyTest, AWriterWhoseFileIsReplacedBeforeItsLockWritesIntoTheNewFile) {
    const std::vector<std::pair<const char*, std::function<int()>>> changes = {
        {"write back", [&] { writeRecord(file, 2, card("Other 00010")); return 2; }},
        {"append", [&] { return insertRecord(file, card("Zed")); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        writeCardFile(file, numberedCards(3));
        int locks = 0;
        setFaultHook([&](FileCall call, const fs::path& path) {
            if (call == FileCall::Lock && path == file && locks++ == 0) {
                writeCardFile(dir / "rewrite", numberedCards(5, "Other "));
                fs::rename(dir / "rewrite", file);
            }
            return 0;
        });
        const int written = change();
        setFaultHook({});
        EXPECT_EQ(locks, 2) << "the lock was taken again on the new file";
        std::vector<std::string> titles = titlesOf(file);
        ASSERT_EQ(titles.size(), std::string(name) == "append" ? 6u : 5u);
        EXPECT_EQ(titles[0], "Other 00000") << "the new file is the one written";
        EXPECT_EQ(readRecord(file, written).title(), card(std::string(name) == "append" ? "Zed" : "Other 00010").title());
    }
}

// Every write in place (a write-back, an append, the first card of an empty file) reaches the
// disk before it reports success: its sync comes after its last write, and a sync that fails
// fails the change and leaves the file as it was.
TEST_F(FileSafetyTest, EveryWriteInPlaceIsSyncedBeforeItSucceeds) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"write back", [&] { writeRecord(file, 2, card("Card 00010")); }},
        {"append", [&] { insertRecord(file, card("Zed")); }},
        {"first card", [&] {
             writeBytes(file, "");
             insertRecord(file, card("First"));
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        writeCardFile(file, numberedCards(3));
        std::vector<FileCall> made;
        setFaultHook([&](FileCall call, const fs::path& path) {
            if (path == file && (call == FileCall::Write || call == FileCall::Sync)) made.push_back(call);
            return 0;
        });
        change();
        setFaultHook({});
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.back(), FileCall::Sync) << "nothing synced after the last write";

        writeCardFile(file, numberedCards(3));
        const std::string before = readBytes(file);
        bool failed = false;
        {
            ScopedFault fault(FileCall::Sync, EIO);
            try {
                change();
            } catch (const FileError& e) {
                failed = true;
                EXPECT_EQ(e.error(), EIO);
            }
        }
        EXPECT_TRUE(failed) << "a change reported success though its sync failed";
        EXPECT_EQ(readBytes(file), std::string(name) == "first card" ? std::string() : before);
    }
}

// A rewrite interrupted by Ctrl-C at any moment leaves the card file whole and no temporary
// file behind.
TEST_F(FileSafetyTest, AnInterruptedRewriteLeavesNoTemporaryFile) {
    writeCardFile(file, numberedCards(6000));
    const std::string original = readBytes(file);
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        pid_t pid = fork();
        if (pid == 0) {
            TempFileRegistry::removeOnTerminationSignals();
            for (;;) removeRecord(file, 6001);  // rewrites the file unchanged, again and again
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        kill(pid, SIGINT);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
        ASSERT_EQ(filesIn(dir.path()), std::vector<std::string>{"cards.quidx"}) << "round " << round;
    }
    EXPECT_EQ(readBytes(file), original);
}

// A writer killed outright cannot clean up; the next writer of the same file does.
TEST_F(FileSafetyTest, TheNextWriterRemovesWhatAKilledWriterLeft) {
    writeCardFile(file, numberedCards(50));
    writeCardFile(dir / "other.quidx", numberedCards(50));
    for (const fs::path& target : {file, dir / "other.quidx"}) {
        pid_t pid = fork();
        if (pid == 0) {
            // Stops for good just before the rename, its temporary file written.
            setFaultHook([](FileCall call, const fs::path&) {
                if (call == FileCall::Rename) pause();
                return 0;
            });
            removeRecord(target, 1);
            _exit(0);
        }
        while (filesIn(dir.path()).size() < (target == file ? 3u : 4u))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_EQ(filesIn(dir.path()).size(), 4u);
    insertRecord(file, card("Card 00015"));
    auto left = filesIn(dir.path());
    EXPECT_EQ(left.size(), 3u) << "only the other file's leftover stays: " << ::testing::PrintToString(left);
    EXPECT_EQ(titlesOf(file).size(), 51u);
}

// An output that is not a regular file is written into, never replaced.
TEST_F(FileSafetyTest, OutputsThatAreNotRegularFilesAreWrittenIntoNotReplaced) {
    writeCardFile(file, numberedCards(3));
    fs::create_symlink("/dev/null", dir / "null");
    writeTextExport(file, dir / "null");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(dir / "null"));

    fs::path fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = readBytes(fifo); });
    writeTextExport(file, fifo);
    reader.join();
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(received.substr(0, 12), "Card 00000  ");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cards.quidx", "null", "pipe"}));

    fs::create_directory(dir / "folder");
    EXPECT_THROW(writeTextExport(file, dir / "folder"), FileError);
}

// Any name the file system takes works for every change: the temporary name has a fixed
// length.
TEST_F(FileSafetyTest, NamesOfAnyLengthTheFileSystemTakesWork) {
    fs::path longName = dir / (std::string(244, 'n') + ".quidx");  // 250 bytes
    writeCardFile(longName, numberedCards(10));
    EXPECT_EQ(insertRecord(longName, card("Zed")), 11);
    EXPECT_EQ(insertRecord(longName, card("Card 00015")), 3);
    removeRecord(longName, 1);
    fs::path copy = dir / (std::string(249, 'c') + ".quidx");  // 255 bytes
    copyFileAtomically(longName, copy);
    EXPECT_EQ(readBytes(copy), readBytes(longName));
    EXPECT_EQ(titlesOf(longName).size(), 11u);
}

// A rewrite keeps a private file private and, through a symbolic link, replaces the file the
// link names while the link stays.
TEST_F(FileSafetyTest, RewritesKeepTheModeAndFollowSymbolicLinks) {
    writeCardFile(file, numberedCards(5));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(file, dir / "link.quidx");
    insertRecord(dir / "link.quidx", card("Card 00015"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.quidx"));
    EXPECT_EQ(titlesOf(file).size(), 6u);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace quiddex
