// The writing commands of the command-line tool and the core's writers behind the window's
// Save As, import move and settings, with each kind of system call failing in turn (the first
// call of its kind, the second, ...): the file written is the old one or wholly new, the
// failure is reported (a message with what the user can do, and no success exit), and nothing
// is left that a later run could take for a card file; the next run goes through.

#include "cardstore/AtomicFile.h"
#include "cardstore/CardFile.h"
#include "cli/Cli.h"
#include "fixtures/CardfileWriter.h"
#include "fixtures/SmallDisk.h"
#include "fixtures/TestFiles.h"
#include "platform/FailureAdvice.h"
#include "platform/FileAccess.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

namespace quiddex {
namespace {

using namespace quiddex::testing;

std::vector<Card> manyCards() {
    std::vector<Card> cards;
    for (int i = 0; i < 2000; ++i) {  // more than one buffer of a rewrite
        char title[16];
        std::snprintf(title, sizeof title, "C%04d", i * 2);
        cards.push_back({title, "phone 555-0100"});
    }
    return cards;
}

std::optional<std::string> bytesOf(const fs::path& file) {
    return fs::exists(file) ? std::optional(readBytes(file)) : std::nullopt;
}

// What a command reported: whether it claims success, and what it said.
struct Outcome {
    bool succeeded;
    std::string said;
};

Outcome runTool(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    int status = runCli(args, in, out, err);
    return {status == kExitSuccess, err.str()};
}

Outcome runCore(const std::function<void()>& work) {
    try {
        work();
        return {true, {}};
    } catch (const FileError& e) {
        return {false, failureWithAdvice(e, " ")};
    }
}

struct Command {
    const char* name;
    std::function<fs::path(const fs::path& dir)> target;
    std::function<Outcome(const fs::path& dir)> run;
    int firstRenameError = 0;  // the first rename fails this way (a move to another disk)
    // An older layout is converted, with its backup copy, before the card is added: a failure
    // after that may leave the same cards in the current layout, the note on standard error
    // having said so.
    bool convertsFirst = false;
};

// old.quidx of freshFolder in the current layout, as a conversion alone leaves it.
std::string convertedOldFile() {
    TempDir scratch;
    writeBytes(scratch / "old.quidx", legacyFileBytes({{"Old", "one"}, {"Older", "two"}}));
    convertLegacyFile(scratch / "old.quidx");
    return readBytes(scratch / "old.quidx");
}

void freshFolder(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != ".space") fs::remove_all(entry.path());
    writeCardFile(dir / "cards.quidx", manyCards());
    writeBytes(dir / "old.quidx", legacyFileBytes({{"Old", "one"}, {"Older", "two"}}));
    writeBytes(dir / "three.crd", cardfileBytes({{"Ann", "first"}, {"Bob", "second"}, {"Cy", "third"}}));
    writeBytes(dir / "quiddex.tmp", cardFileBytes({{"Ann", "first"}, {"Bob", "second"}}));
    IniSettingsStore(dir / "settings.ini").StoreSetting("Penwick", "quidxOptions", "DefaultFile", "x");
}

std::vector<Command> writers() {
    auto cardsIn = [](const fs::path& d) { return d / "cards.quidx"; };
    auto in = [](const char* name) { return [name](const fs::path& d) { return d / name; }; };
    auto tool = [](std::vector<std::string> words) {
        return [words](const fs::path& d) {
            std::vector<std::string> args;
            for (const std::string& w : words) args.push_back(w.find('@') == 0 ? (d / w.substr(1)).string() : w);
            return runTool(args);
        };
    };
    return {
        {"cli add in the middle", cardsIn, tool({"add", "@cards.quidx", "C0001", "new"})},
        {"cli add at the end", cardsIn, tool({"add", "@cards.quidx", "Zed", "new"})},
        {"cli remove", cardsIn, tool({"remove", "@cards.quidx", "2"})},
        {"cli add to an older layout (converted)", in("old.quidx"), tool({"add", "@old.quidx", "New", "new"}), 0, true},
        {"cli export", in("out.txt"), tool({"export", "@cards.quidx", "@out.txt"})},
        {"cli print to a file", in("out.prn"), tool({"print", "@cards.quidx", "@out.prn", "--all"})},
        {"cli import", in("imported.quidx"), tool({"import", "@three.crd", "@imported.quidx"})},
        {"write back", cardsIn,
         [](const fs::path& d) { return runCore([&] { writeRecord(d / "cards.quidx", 2, CardRecord::make("C0002", "changed")); }); }},
        {"save as copy", in("copy.quidx"),
         [](const fs::path& d) { return runCore([&] { copyFileAtomically(d / "cards.quidx", d / "copy.quidx"); }); }},
        {"import move", in("imported.quidx"),
         [](const fs::path& d) { return runCore([&] { moveFileNoReplace(d / "quiddex.tmp", d / "imported.quidx"); }); }},
        {"import move to another disk", in("imported.quidx"),
         [](const fs::path& d) { return runCore([&] { moveFileNoReplace(d / "quiddex.tmp", d / "imported.quidx"); }); },
         EXDEV},
        {"settings", in("settings.ini"), [](const fs::path& d) {
             return runCore([&] { IniSettingsStore(d / "settings.ini").StoreSetting("Penwick", "quidxOptions", "OutLine", "9"); });
         }},
    };
}

TEST(FailingCallsTest, EveryWriterFailsCleanlyAtEveryCall) {
    const std::vector<Command> commands = writers();
    const std::pair<FileCall, const char*> calls[] = {
        {FileCall::Write, "write"}, {FileCall::Sync, "fsync"}, {FileCall::Rename, "rename"}, {FileCall::Unlink, "unlink"}};

    TempDir dir;
    const fs::path cards = dir / "cards.quidx";
    for (const Command& c : commands) {
        const fs::path target = c.target(dir.path());
        freshFolder(dir.path());
        const std::optional<std::string> before = bytesOf(target);
        const std::vector<std::string> namesBefore = filesIn(dir.path());
        int renames = 0;
        setFaultHook([&](FileCall made, const fs::path&) {
            return made == FileCall::Rename && renames++ == 0 ? c.firstRenameError : 0;
        });
        const Outcome uncut = c.run(dir.path());
        setFaultHook({});
        ASSERT_TRUE(uncut.succeeded) << c.name << ": " << uncut.said;
        const std::optional<std::string> after = bytesOf(target);
        ASSERT_NE(before, after) << c.name << " writes nothing";
        std::set<std::string> allowed(namesBefore.begin(), namesBefore.end());
        for (const std::string& name : filesIn(dir.path())) allowed.insert(name);

        for (const auto& [call, callName] : calls) {
            for (int nth = 1; nth < 40; ++nth) {
                SCOPED_TRACE(std::string(c.name) + ": " + callName + " number " + std::to_string(nth) + " fails");
                freshFolder(dir.path());
                const std::string cardsBefore = readBytes(cards);
                int seen = 0;
                int renamesMade = 0;
                setFaultHook([&](FileCall made, const fs::path&) {
                    if (made == FileCall::Rename && renamesMade++ == 0 && c.firstRenameError) return c.firstRenameError;
                    if (made != call) return 0;
                    return ++seen == nth ? ENOSPC : 0;
                });
                const Outcome outcome = c.run(dir.path());
                setFaultHook({});
                if (seen < nth) break;  // every call of this kind has failed once

                const std::optional<std::string> now = bytesOf(target);
                const bool converted = c.convertsFirst && now == convertedOldFile();
                EXPECT_TRUE(now == before || now == after || converted) << "neither the old file nor the new one";
                if (target != cards) {
                    EXPECT_EQ(readBytes(cards), cardsBefore);
                }
                if (outcome.succeeded) {
                    EXPECT_TRUE(now == after) << "a success that is not one";
                } else {
                    EXPECT_NE(outcome.said.find(whatTheUserCanDo(ENOSPC)), std::string::npos) << outcome.said;
                }
                for (const std::string& name : filesIn(dir.path())) {
                    if (!allowed.count(name)) {
                        EXPECT_EQ(name.rfind(".qdx-", 0), 0u) << "left " << name;
                    }
                }
                // Once the disk is well again the command goes through.
                if (!outcome.succeeded && (now == before || converted)) {
                    const Outcome again = c.run(dir.path());
                    EXPECT_TRUE(again.succeeded) << again.said;
                    EXPECT_TRUE(bytesOf(target) == after) << "the next run does not go through";
                }
            }
        }
    }
}

// The same writers on a small disk of their own that is full, or read-only: each fails with
// its message and leaves the old file, or goes through where it needs no new space; once the
// disk is well again it goes through. A move from another disk onto the full one is a real
// copy across file systems.
TEST(FailingCallsTest, OnAFullOrReadOnlyDiskEveryWriterSaysSoAndGoesOn) {
    TempDir dir;
    SmallDisk disk(dir.path(), 8u << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.skipReason();
    TempDir elsewhere;  // another file system than the small disk
    const fs::path moved = elsewhere / "quiddex.tmp";

    std::vector<Command> commands = writers();
    commands.push_back({"import move from another disk", [](const fs::path& d) { return d / "imported.quidx"; },
                        [moved](const fs::path& d) {
                            writeBytes(moved, cardFileBytes({{"Ann", "first"}, {"Bob", "second"}}));
                            return runCore([&] { moveFileNoReplace(moved, d / "imported.quidx"); });
                        }});
    struct Condition {
        const char* name;
        std::function<bool()> apply, lift;
    };
    const Condition conditions[] = {
        {"full", [&] { disk.fill(); return true; }, [&] { disk.free(); return true; }},
        {"read-only", [&] { return disk.setReadOnly(true); }, [&] { return disk.setReadOnly(false); }},
    };
    const fs::path cards = dir / "cards.quidx";
    int refused = 0;
    for (const Command& c : commands) {
        if (c.firstRenameError) continue;  // the real move across disks is the last row
        const fs::path target = c.target(dir.path());
        freshFolder(dir.path());
        const std::optional<std::string> before = bytesOf(target);
        ASSERT_TRUE(c.run(dir.path()).succeeded) << c.name;
        const std::optional<std::string> after = bytesOf(target);
        for (const Condition& condition : conditions) {
            SCOPED_TRACE(std::string(c.name) + " on a " + condition.name + " disk");
            freshFolder(dir.path());
            const std::string cardsBefore = readBytes(cards);
            ASSERT_TRUE(condition.apply());
            const Outcome outcome = c.run(dir.path());
            const std::optional<std::string> now = bytesOf(target);
            if (target != cards) {
                EXPECT_EQ(readBytes(cards), cardsBefore);
            }
            if (outcome.succeeded) {
                // Only what needs no new space: a record written over itself, a rename.
                EXPECT_TRUE(now == after);
            } else {
                ++refused;
                const bool converted = c.convertsFirst && now == convertedOldFile();
                EXPECT_TRUE(now == before || converted) << "a failure that changed the file";
                const int error = std::string(condition.name) == "full" ? ENOSPC : EROFS;
                EXPECT_NE(outcome.said.find(whatTheUserCanDo(error)), std::string::npos) << outcome.said;
            }
            for (const std::string& name : filesIn(dir.path())) EXPECT_NE(name.rfind(".qdx-", 0), 0u) << "left " << name;
            ASSERT_TRUE(condition.lift());
            if (!outcome.succeeded) {
                const Outcome again = c.run(dir.path());
                EXPECT_TRUE(again.succeeded) << again.said;
                EXPECT_TRUE(bytesOf(target) == after) << "the next run does not go through";
            }
        }
    }
    EXPECT_GT(refused, 12) << "the conditions hardly bit";
}

}  // namespace
}  // namespace quiddex
