#include "cli/Cli.h"

#include "cardstore/CardRecord.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quiddex {
namespace {

using namespace quiddex::testing;

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult runTool(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    int status = runCli(args, in, out, err);
    return {status, out.str(), err.str()};
}

std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += "[" + a + "]";
    return text;
}

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

const std::vector<std::string> kSampleTitles = {"Apple", "Banana", "cherry"};

// A folder holding one file of every kind the tool meets. Arguments name them by placeholder.
class Workspace {
public:
    Workspace() {
        writeCardFile(dir_ / "cards.quidx", {{"Apple", "Red fruit\r\nround"},
                                             {"Banana", "Yellow"},
                                             {"cherry", "small {red} | tart"}});
        writeCardFile(dir_ / "empty.quidx", {});
        writeBytes(dir_ / "old.quidx",
                   legacyFileBytes({{"Old one", "first"}, {"Old two", "second"}}));
        writeBytes(dir_ / "notes.txt", "hello world\n");
        writeBytes(dir_ / "untagged.dat", std::string(700, 'x'));
        fs::create_directory(dir_ / "folder");
    }

    fs::path path(std::string_view name) const { return dir_ / name; }
    fs::path file() const { return path("cards.quidx"); }

    std::vector<std::string> expand(const std::vector<std::string>& args) const {
        static const std::map<std::string, std::string> names = {
            {"FILE", "cards.quidx"},      {"EMPTY", "empty.quidx"},
            {"LEGACY", "old.quidx"},      {"NOTCARD", "notes.txt"},
            {"UNTAGGED", "untagged.dat"}, {"MISSING", "missing.quidx"},
            {"DIR", "folder"},            {"NOFOLDER", "nofolder/new.quidx"},
            {"OUT", "out.txt"},           {"OUT_NOFOLDER", "nofolder/out.txt"},
        };
        std::vector<std::string> expanded;
        for (const std::string& arg : args) {
            auto it = names.find(arg);
            expanded.push_back(it == names.end() ? arg : path(it->second).string());
        }
        return expanded;
    }

    // Every file below the folder with its bytes.
    std::map<fs::path, std::string> snapshot() const {
        std::map<fs::path, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            files[entry.path()] = entry.is_regular_file() ? readBytes(entry.path()) : "<folder>";
        }
        return files;
    }

private:
    TempDir dir_;
};

TEST(Cli, CommandsPrintTheirResults) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::optional<std::vector<std::string>> titlesAfter;  // none: the card file is unchanged
    };
    const Case cases[] = {
        {{"count", "FILE"}, "3\n", {}},
        {{"count", "EMPTY"}, "0\n", {}},
        {{"list", "FILE"}, "Apple\nBanana\ncherry\n", {}},
        {{"list", "EMPTY"}, "", {}},
        {{"show", "FILE", "1"}, "Apple\nRed fruit\nround\n", {}},
        {{"show", "FILE", "3"}, "cherry\nsmall {red} | tart\n", {}},
        {{"add", "FILE", "Avocado", "green"}, "2\n",
         std::vector<std::string>{"Apple", "Avocado", "Banana", "cherry"}},
        {{"add", "FILE", "apple"}, "2\n",  // equal titles: the new card goes last among them
         std::vector<std::string>{"Apple", "apple", "Banana", "cherry"}},
        {{"add", "FILE", "Zebra", "--not an option"}, "4\n",
         std::vector<std::string>{"Apple", "Banana", "cherry", "Zebra"}},
        {{"remove", "FILE", "2"}, "", std::vector<std::string>{"Apple", "cherry"}},
        {{"remove", "FILE", "3"}, "", std::vector<std::string>{"Apple", "Banana"}},
        {{"search", "FILE", "an", "--titles"}, "2\n", {}},
        {{"search", "FILE", "AN", "--titles"}, "2\n", {}},
        {{"search", "FILE", "AN", "--titles", "--match-case"}, "", {}},
        {{"search", "FILE", " ", "--titles"}, "1\n2\n3\n", {}},  // titles are blank-padded
        {{"search", "FILE", "RED", "--contents"}, "1\n3\n", {}},
        {{"search", "FILE", "red", "--match-case", "--contents"}, "3\n", {}},
        {{"search", "FILE", "{red}", "--contents"}, "3\n", {}},
        {{"search", "FILE", "--contents", "--", "--titles"}, "", {}},
        {{"search", "EMPTY", "x", "--titles"}, "", {}},
        {{"export", "FILE", "OUT"}, "", {}},
    };
    for (const Case& c : cases) {
        Workspace ws;
        std::vector<std::string> args = ws.expand(c.args);
        SCOPED_TRACE(describe(c.args));
        std::string before = readBytes(ws.file());

        CliResult r = runTool(args);

        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        if (c.titlesAfter) {
            EXPECT_EQ(titlesOf(ws.file()), *c.titlesAfter);
        } else {
            EXPECT_TRUE(readBytes(ws.file()) == before);
        }
    }
}

TEST(Cli, FailuresExitWithAMessageAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason;
    };
    const Case cases[] = {
        // Wrong usage.
        {{}, 2, "no command"},
        {{"frobnicate", "FILE"}, 2, "unknown command"},
        {{"count"}, 2, "wrong number of arguments"},
        {{"list", "FILE", "extra"}, 2, "wrong number of arguments"},
        {{"show", "FILE"}, 2, "wrong number of arguments"},
        {{"add", "FILE"}, 2, "wrong number of arguments"},
        {{"add", "FILE", "Title", "contents", "more"}, 2, "wrong number of arguments"},
        {{"remove", "FILE", "1", "2"}, 2, "wrong number of arguments"},
        {{"export", "FILE"}, 2, "wrong number of arguments"},
        {{"search", "FILE", "x"}, 2, "--titles or --contents"},
        {{"search", "FILE", "x", "--match-case"}, 2, "--titles or --contents"},
        {{"search", "FILE", "x", "--titles", "--contents"}, 2, "only one of"},
        {{"search", "FILE", "x", "--titles", "--regex"}, 2, "unknown option"},
        {{"search", "FILE", "--titles"}, 2, "wrong number of arguments"},
        // Card numbers.
        {{"show", "FILE", "0"}, 1, "out of range"},
        {{"show", "FILE", "4"}, 1, "out of range"},
        {{"show", "FILE", "-1"}, 1, "out of range"},
        {{"show", "FILE", "99999999999999999999999"}, 1, "out of range"},
        {{"show", "EMPTY", "1"}, 1, "holds no cards"},
        {{"show", "FILE", "two"}, 1, "not a card number"},
        {{"show", "FILE", "1x"}, 1, "not a card number"},
        {{"show", "FILE", ""}, 1, "not a card number"},
        {{"remove", "FILE", "4"}, 1, "out of range"},
        {{"remove", "FILE", " 1"}, 1, "not a card number"},
        {{"show", "LEGACY", "3"}, 1, "out of range"},  // checked before the file is converted
        {{"remove", "LEGACY", "0"}, 1, "out of range"},
        // Missing files and folders.
        {{"count", "MISSING"}, 1, "no such file"},
        {{"list", "MISSING"}, 1, "no such file"},
        {{"show", "MISSING", "1"}, 1, "no such file"},
        {{"remove", "MISSING", "1"}, 1, "no such file"},
        {{"search", "MISSING", "x", "--titles"}, 1, "no such file"},
        {{"export", "MISSING", "OUT"}, 1, "no such file"},
        {{"count", ""}, 1, "no file name"},
        {{"add", "NOFOLDER", "Title"}, 1, "does not exist"},
        {{"export", "FILE", "OUT_NOFOLDER"}, 1, "does not exist"},
        {{"export", "LEGACY", "OUT_NOFOLDER"}, 1, "does not exist"},
        // Folders and files that are not card files.
        {{"count", "DIR"}, 1, "is a folder"},
        {{"add", "DIR", "Title"}, 1, "is a folder"},
        {{"export", "FILE", "DIR"}, 1, "is a folder"},
        {{"export", "FILE", "FILE"}, 1, "card file itself"},
        {{"list", "NOTCARD"}, 1, "not a card file"},
        {{"add", "NOTCARD", "Title"}, 1, "not a card file"},
        {{"remove", "NOTCARD", "1"}, 1, "not a card file"},
        {{"export", "NOTCARD", "OUT"}, 1, "not a card file"},
        {{"count", "UNTAGGED"}, 1, "not a card file"},
        // A title must stay on one line of the title list.
        {{"add", "FILE", "Two\nlines"}, 1, "line break"},
    };
    for (const Case& c : cases) {
        Workspace ws;
        std::vector<std::string> args = ws.expand(c.args);
        SCOPED_TRACE(describe(c.args));
        auto before = ws.snapshot();

        CliResult r = runTool(args, "stdin text");

        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("quiddex-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage: quiddex-cli"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        EXPECT_TRUE(ws.snapshot() == before) << "a file was written";
    }
}

TEST(Cli, HelpPrintsUsageOnStandardOutput) {
    CliResult r = runTool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: quiddex-cli", 0), 0u);
    EXPECT_EQ(r.err, "");
}

TEST(Cli, AddStoresTheCardAsTheProgramWould) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // after "add FILE"
        std::string input;
        std::string storedTitle;
        std::string storedContents;  // plain, before encoding
    };
    const Case cases[] = {
        {"contents from standard input, LF made CR LF",
         {"Notes", "-"}, "first\nsecond\r\nthird\n", "Notes", "first\r\nsecond\r\nthird\r\n"},
        {"contents argument", {"Notes", "a\nb"}, "", "Notes", "a\r\nb"},
        {"no contents", {"Notes"}, "ignored", "Notes", ""},
        {"empty standard input", {"Notes", "-"}, "", "Notes", ""},
        {"cut after conversion to the code page",
         {std::string(70, 'x'), repeated("\xC3\xA9", 700)},  // é in UTF-8
         "", std::string(64, 'x'), std::string(600, '\xE9')},
        {"line breaks count two bytes", {"Breaks", std::string(400, '\n')}, "", "Breaks",
         repeated("\r\n", 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = {"add", (dir / "new.quidx").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());

        CliResult r = runTool(args, c.input);

        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "1\n");  // the file is created with this one card
        EXPECT_TRUE(readBytes(dir / "new.quidx") == recordBytes({c.storedTitle, c.storedContents}));
    }
}

TEST(Cli, ShowTurnsStoredLineBreaksIntoNewlines) {
    TempDir dir;
    std::string file = (dir / "cards.quidx").string();
    ASSERT_EQ(runTool({"add", file, "Notes", "-"}, "first\nsecond\n\n").status, 0);

    CliResult r = runTool({"show", file, "1"});

    EXPECT_EQ(r.out, "Notes\nfirst\nsecond\n\n\n");
}

TEST(Cli, NonAsciiTextRoundTripsInUtf8AndIsStoredInTheCodePage) {
    TempDir dir;
    std::string file = (dir / "cards.quidx").string();

    CliResult added = runTool({"add", file, "Café €", "Prix: 5 € — naïve 日本"});
    ASSERT_EQ(added.status, 0) << added.err;

    std::string bytes = readBytes(file);
    EXPECT_EQ(bytes.substr(0, 6), "Caf\xE9 \x80");
    EXPECT_EQ(runTool({"list", file}).out, "Café €\n");
    // A character the code page cannot hold is stored as '?'.
    EXPECT_EQ(runTool({"show", file, "1"}).out, "Café €\nPrix: 5 € — naïve ??\n");
    EXPECT_EQ(runTool({"search", file, "CAFÉ", "--titles"}).out, "1\n");
    EXPECT_EQ(runTool({"search", file, "NAÏVE", "--contents"}).out, "1\n");
    EXPECT_EQ(runTool({"search", file, "NAÏVE", "--contents", "--match-case"}).out, "");
}

TEST(Cli, LegacyFileIsConvertedOnceWithANoteAndABackup) {
    TempDir dir;
    const std::vector<Card> cards = {{"Old one", "first line\r\nsecond"}, {"Old two", "x"}};
    const std::string legacy = legacyFileBytes(cards);
    writeBytes(dir / "old.quidx", legacy);

    CliResult first = runTool({"list", (dir / "old.quidx").string()});

    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "Old one\nOld two\n");
    EXPECT_EQ(first.err.rfind("quiddex-cli: ", 0), 0u);
    EXPECT_NE(first.err.find((dir / "old.bak").string()), std::string::npos) << first.err;
    EXPECT_EQ(readBytes(dir / "old.bak"), legacy);
    EXPECT_TRUE(readBytes(dir / "old.quidx") == cardFileBytes(cards));

    CliResult again = runTool({"show", (dir / "old.quidx").string(), "1"});
    EXPECT_EQ(again.out, "Old one\nfirst line\nsecond\n");
    EXPECT_EQ(again.err, "");
}

TEST(Cli, SingleCardLegacyFileIsRecognised) {
    TempDir dir;
    writeBytes(dir / "one.quidx", legacyFileBytes({{"Only", "card"}}));

    CliResult r = runTool({"add", (dir / "one.quidx").string(), "Zed"});

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    EXPECT_NE(r.err.find("one.bak"), std::string::npos);
    EXPECT_EQ(titlesOf(dir / "one.quidx"), (std::vector<std::string>{"Only", "Zed"}));
}

TEST(Cli, FullFileRefusesAnotherCard) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string record = recordBytes({"Card", "x"});
    std::string legacyRecord = legacyFileBytes({{"Card", "x"}});
    std::string full;
    std::string legacyFull;
    full.reserve(record.size() * kMaxCards);
    for (int i = 0; i < kMaxCards; ++i) {
        full += record;
        legacyFull += legacyRecord;
    }
    const Case cases[] = {{"current layout", full}, {"older layout", legacyFull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir / "full.quidx", c.bytes);
        for (const char* title : {"Zed", "Able"}) {  // an append and a rewrite
            CliResult r = runTool({"add", (dir / "full.quidx").string(), title});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind("quiddex-cli: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find("32767"), std::string::npos) << r.err;
        }
        EXPECT_TRUE(readBytes(dir / "full.quidx") == c.bytes);
        EXPECT_FALSE(fs::exists(dir / "full.bak"));
    }
}

TEST(Cli, ExportWritesTheTextExportAtTheGivenPath) {
    TempDir dir;
    writeCardFile(dir / "bob.quidx", {{"Bob", "first line\r\nsecond line"}});
    writeCardFile(dir / "empty.quidx", {});
    writeBytes(dir / "empty.txt", "to be replaced");

    CliResult bob = runTool({"export", (dir / "bob.quidx").string(), (dir / "bob.txt").string()});
    CliResult empty =
        runTool({"export", (dir / "empty.quidx").string(), (dir / "empty.txt").string()});

    EXPECT_EQ(bob.status, 0) << bob.err;
    EXPECT_EQ(readBytes(dir / "bob.txt"), "Bob" + std::string(61, ' ') + "\r\n" +
                                              padded("first line\r\nsecond line", 600) +
                                              "\r\n\r\n");
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(readBytes(dir / "empty.txt"), "");
}

}  // namespace
}  // namespace quiddex
