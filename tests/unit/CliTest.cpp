/*
 * Runs the quiddex command-line entry point runCli in process, with string streams for standard
 * input, output and error, and checks each command's exit status, printed text and the bytes it
 * leaves on disk. Workspace builds a folder of current and older-layout card files, links, import
 * sources and files that are not card files, and turns placeholder arguments into their paths; its
 * snapshot lets the failure tests show that nothing was written. The classic code-page tests come
 * first, then the UnicodeCli and ContactsCli fixtures, which give each test its own settings file,
 * the C locale and a data folder of its own. A global environment points the settings and data
 * folders at a temporary folder before any test runs.
 */
#include "cli/Cli.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardRecord.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "cardstore/WideText.h"
#include "fixtures/CardfileWriter.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quiddex {
namespace {

// quiddex-cli reads the program's settings (the code page of classic files, Unicode for new
// files) and keeps backups in the user's data folder: every test of this binary reads an empty
// settings folder of its own unless it names another, and keeps its backups in a folder of its
// own, never in those of whoever runs the tests.
class PrivateSettingsFolder : public ::testing::Environment {
public:
    // Runs once before the first test. The third argument to setenv, 1, replaces any value already
    // set, so the runner's own settings and data folders are never read. The data folder is named
    // as a child of the settings folder but is not created here.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder_.path() / "data").c_str(), 1);
    }

private:
    // The folder both variables name. It is a member, so it lasts as long as the environment
    // object, which gtest keeps for the whole run.
    testing::TempDir folder_;
};
// Registration happens during static initialisation, before RUN_ALL_TESTS starts, and gtest takes
// ownership of the new object. The pointer itself is never read, hence maybe_unused.
[[maybe_unused]] ::testing::Environment* const kPrivateSettings =
    ::testing::AddGlobalTestEnvironment(new PrivateSettingsFolder);

using namespace quiddex::testing;

// The outcome of one runCli call: its exit status, and everything it wrote to the output and error
// streams, kept apart so tests can check where each message went.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool with input as its standard input. With the default empty input, a command reading
// "-" meets end of input at once, which the "empty standard input" add case relies on.
CliResult runTool(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    int status = runCli(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Brackets each argument so a trace shows empty arguments and blanks: {"show", "FILE", ""} becomes
// [show][FILE][].
std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += "[" + a + "]";
    return text;
}

// Joins times copies of piece; zero or a negative count gives an empty string. For example
// repeated("\r\n", 3) is six bytes and repeated("😀", 2) is eight.
std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

const std::vector<std::string> kSampleTitles = {"Apple", "Banana", "cherry"};

// A folder holding one file of every kind the tool meets. Arguments name them by placeholder.
class Workspace {
public:
    // Each Workspace is a new temporary folder, so every case of the table-driven tests starts
    // from the same files. cards.quidx holds three cards in the current layout. The first card's
    // contents keep a CR LF, and the third holds braces and a bar, which searches must take
    // literally.
    Workspace() {
        writeCardFile(dir_ / "cards.quidx", {{"Apple", "Red fruit\r\nround"},
                                             {"Banana", "Yellow"},
                                             {"cherry", "small {red} | tart"}});
        // A card file with no cards, for the zero count and the "holds no cards" message.
        writeCardFile(dir_ / "empty.quidx", {});
        // Two cards in the older layout. Reading commands must take it as it is; changing commands
        // convert it.
        writeBytes(dir_ / "old.quidx",
                   legacyFileBytes({{"Old one", "first"}, {"Old two", "second"}}));
        // A short text file that is not a card file.
        writeBytes(dir_ / "notes.txt", "hello world\n");
        // 700 bytes of one letter, which every command must refuse as not a card file.
        writeBytes(dir_ / "untagged.dat", std::string(700, 'x'));
        // An empty folder, given where a file is wanted.
        fs::create_directory(dir_ / "folder");
        // A file converted earlier, with the backup of its older layout.
        writeCardFile(dir_ / "converted.quidx", {{"Kept", "safe"}});
        // The older-layout copy sits at the backup name of converted.quidx, so exporting over it
        // must be refused even though the card file is already current.
        writeBytes(dir_ / "converted.bak", legacyFileBytes({{"Kept", "safe"}}));
        // Names that lead to the card file, or to the backup name of the older-layout file.
        fs::create_symlink(dir_ / "cards.quidx", dir_ / "link-to-cards.txt");
        // old.bak is never created, so this link dangles; it must still be refused as a name that
        // reaches the backup copy.
        fs::create_symlink(dir_ / "old.bak", dir_ / "link-to-old-bak.txt");
        // An older-layout file whose backup name is a link to the file itself.
        writeBytes(dir_ / "selfish.quidx", legacyFileBytes({{"Mine", "all mine"}}));
        // A relative link target resolves against the link's own folder, so selfish.bak and
        // selfish.quidx are one file. add, remove and convert must refuse this as the card file
        // itself.
        fs::create_symlink("selfish.quidx", dir_ / "selfish.bak");
        // Cardfile files to import: a whole one and one cut short inside its last text.
        const std::string cardfile = cardfileBytes({{"Ann", "12 Elm Street"}, {"Bob", "Caf\xE9\r\nsecond line"}});
        writeBytes(dir_ / "cards.crd", cardfile);
        // Dropping the last three bytes ends the file inside Bob's text. A whole import of it
        // fails, but --count 1 still reads Ann.
        writeBytes(dir_ / "cut.crd", cardfile.substr(0, cardfile.size() - 3));
    }

    // Joins a name to the folder; the file need not exist.
    fs::path path(std::string_view name) const { return dir_ / name; }
    fs::path file() const { return path("cards.quidx"); }

    // Replaces each placeholder with the full path of its file. Any argument not in the table,
    // such as a command name, a number or an option, passes unchanged. MISSING, NOFOLDER, OUT,
    // OUT_NOFOLDER, FILE_BAK, LEGACY_BAK and NEW are never created by the constructor, so they
    // stand for files and folders that do not exist.
    std::vector<std::string> expand(const std::vector<std::string>& args) const {
        // A function-local static, built once and shared by every Workspace; only the folder
        // joined to each name differs between instances.
        static const std::map<std::string, std::string> names = {
            {"FILE", "cards.quidx"},      {"EMPTY", "empty.quidx"},
            {"LEGACY", "old.quidx"},      {"NOTCARD", "notes.txt"},
            {"UNTAGGED", "untagged.dat"}, {"MISSING", "missing.quidx"},
            {"DIR", "folder"},            {"NOFOLDER", "nofolder/new.quidx"},
            {"OUT", "out.txt"},           {"OUT_NOFOLDER", "nofolder/out.txt"},
            {"CONVERTED", "converted.quidx"}, {"CONVERTED_BAK", "converted.bak"},
            {"LEGACY_BAK", "old.bak"},    {"FILE_BAK", "cards.bak"},
            {"FILE_VIA_DOTS", "folder/../cards.quidx"},
            {"LINK_TO_FILE", "link-to-cards.txt"}, {"LINK_TO_LEGACY_BAK", "link-to-old-bak.txt"},
            {"SELFISH", "selfish.quidx"},
            {"CRD", "cards.crd"},         {"CUT_CRD", "cut.crd"},
            {"NEW", "new.quidx"},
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
        // is_regular_file follows links, so link-to-cards.txt records the card file's bytes, while
        // the dangling link and each folder record "<folder>". A new file or folder adds a key and
        // a rewrite changes a value, so comparing two snapshots catches any write.
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
            files[entry.path()] = entry.is_regular_file() ? readBytes(entry.path()) : "<folder>";
        }
        return files;
    }

private:
    TempDir dir_;
};

// Each command here must exit 0, print exactly the expected output and nothing on standard error.
// titlesAfter says whether, and how, the card file changed.
TEST(Cli, CommandsPrintTheirResults) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        std::optional<std::vector<std::string>> titlesAfter;  // none: the card file is unchanged
    };
    // The add cases show the file kept sorted by title, ignoring case: Avocado lands second, and
    // "apple" goes after "Apple". The number printed is the new card's position, for example 4 for
    // Zebra at the end. "--not an option" is taken as contents, not refused. After "--" the word
    // --titles is the needle, and it matches nothing. remove prints nothing.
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
    // A fresh Workspace per case keeps one case's add or remove out of the next case.
    for (const Case& c : cases) {
        Workspace ws;
        std::vector<std::string> args = ws.expand(c.args);
        SCOPED_TRACE(describe(c.args));
        // Raw bytes from before the run, so the cases that must not change the file are checked
        // byte for byte, not only by title.
        std::string before = readBytes(ws.file());

        CliResult r = runTool(args);

        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        if (c.titlesAfter) {
            EXPECT_EQ(titlesOf(ws.file()), *c.titlesAfter);
        } else {
            // EXPECT_TRUE over == reports a failure without printing both files' bytes, as
            // EXPECT_EQ would.
            EXPECT_TRUE(readBytes(ws.file()) == before);
        }
    }
}

// A failing command must exit 2 for wrong usage or 1 for a refused operation. It must print
// nothing on standard output, write its message to standard error, and leave every file of the
// workspace as it was.
TEST(Cli, FailuresExitWithAMessageAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string reason;
    };
    // A print target beginning with "|" is a command to run. Both a command that exits 1 and one
    // that cannot start fail with status 1. For import --count, a missing value is a usage error,
    // while 0, 2x and a count larger than the file holds are refused with status 1.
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
        {{"print", "FILE", "OUT"}, 2, "--all or --card"},
        {{"print", "FILE", "OUT", "--all", "--card", "1"}, 2, "--all or --card"},
        {{"print", "FILE", "OUT", "--card"}, 2, "needs a value"},
        {{"print", "FILE", "OUT", "--card", "1", "--card", "2"}, 2, "only once"},
        {{"print", "FILE", "OUT", "--card", "1", "--file-name"}, 2, "goes with --all"},
        {{"print", "FILE", "--all"}, 2, "wrong number of arguments"},
        {{"print", "FILE", "OUT", "--all", "--titles"}, 2, "unknown option"},
        {{"print", "FILE", "OUT", "--card", "4"}, 1, "out of range"},
        {{"print", "FILE", "OUT", "--card", "x"}, 1, "not a card number"},
        {{"print", "MISSING", "OUT", "--all"}, 1, "no such file"},
        {{"print", "NOTCARD", "OUT", "--all"}, 1, "not a card file"},
        {{"print", "FILE", "OUT_NOFOLDER", "--all"}, 1, "does not exist"},
        {{"print", "FILE", "DIR", "--all"}, 1, "is a folder"},
        {{"print", "FILE", "LINK_TO_FILE", "--all"}, 1, "card file itself"},
        {{"print", "LEGACY", "LEGACY_BAK", "--all"}, 1, "backup copy"},
        {{"print", "FILE", "|false", "--all"}, 1, "exited with status 1"},
        {{"print", "FILE", "|quiddex-no-such-command", "--all"}, 1, "Cannot start"},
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
        {{"export", "FILE", "FILE_VIA_DOTS"}, 1, "card file itself"},
        {{"export", "FILE", "LINK_TO_FILE"}, 1, "card file itself"},
        {{"export", "LEGACY", "LEGACY"}, 1, "card file itself"},
        // The ".bak" copy of an older-layout file is never written over.
        {{"export", "LEGACY", "LEGACY_BAK"}, 1, "backup copy"},
        {{"export", "LEGACY", "LINK_TO_LEGACY_BAK"}, 1, "backup copy"},
        {{"export", "CONVERTED", "CONVERTED_BAK"}, 1, "backup copy"},
        {{"export", "FILE", "FILE_BAK"}, 1, "backup copy"},
        {{"add", "SELFISH", "Title"}, 1, "card file itself"},
        {{"remove", "SELFISH", "1"}, 1, "card file itself"},
        {{"list", "NOTCARD"}, 1, "not a card file"},
        {{"add", "NOTCARD", "Title"}, 1, "not a card file"},
        {{"remove", "NOTCARD", "1"}, 1, "not a card file"},
        {{"export", "NOTCARD", "OUT"}, 1, "not a card file"},
        {{"count", "UNTAGGED"}, 1, "not a card file"},
        // Imports.
        {{"import", "CRD"}, 2, "wrong number of arguments"},
        {{"import", "CRD", "NEW", "--count"}, 2, "needs a value"},
        {{"import", "CRD", "NEW", "--all"}, 2, "unknown option"},
        {{"import", "CRD", "NEW", "--count", "0"}, 1, "not a card count"},
        {{"import", "CRD", "NEW", "--count", "2x"}, 1, "not a card count"},
        {{"import", "CRD", "NEW", "--count", "3"}, 1, "holds 2 cards, not 3"},
        {{"import", "CRD", "FILE"}, 1, "already exists"},
        {{"import", "CRD", "DIR"}, 1, "already exists"},
        {{"import", "CRD", "NOFOLDER"}, 1, "does not exist"},
        {{"import", "NOTCARD", "NEW"}, 1, "Not a Windows 3.1 cardfile"},
        {{"import", "FILE", "NEW"}, 1, "Not a Windows 3.1 cardfile"},
        {{"import", "MISSING", "NEW"}, 1, "Not a Windows 3.1 cardfile"},
        {{"import", "CUT_CRD", "NEW"}, 1, "A long record has caused an error"},
        // Code pages, encodings and conversion.
        {{"count", "FILE", "--codepage", "437"}, 2, "not a code page this program knows"},
        {{"list", "FILE", "--codepage"}, 2, "needs a value"},
        {{"export", "FILE", "OUT", "--encoding", "latin1"}, 2, "--encoding takes utf-8 or codepage"},
        {{"add", "FILE", "Title", "--convert", "--lossy"}, 2, "only one of --convert and --lossy"},
        {{"add", "FILE", "Łódź"}, 1, "cannot hold \"Ł\" \"ź\"; nothing was added"},
        {{"add", "LEGACY", "\xE6\x9D\x8E"}, 1, "cannot hold"},
        {{"convert"}, 2, "wrong number of arguments"},
        {{"convert", "MISSING"}, 1, "no such file"},
        {{"convert", "NOTCARD"}, 1, "not a card file"},
        {{"convert", "UNTAGGED"}, 1, "not a card file"},
        {{"convert", "SELFISH"}, 1, "card file itself"},
        // A title must stay on one line of the title list.
        {{"add", "FILE", "Two\nlines"}, 1, "line break"},
        // A file name shown in a message cannot break its line or send commands to the terminal.
        {{"count", "nofolder/\x1B]0;owned\x07\n\xC2\x9B" "2J.quidx"}, 1, "nofolder/\\x1B]0;owned\\x07 \\xC2\\x9B2J.quidx"},
        {{"frob\x1B[2J"}, 2, "frob\\x1B[2J"},
    };
    // Each case gets a fresh Workspace, and a snapshot is taken before the run to compare with one
    // taken after.
    for (const Case& c : cases) {
        Workspace ws;
        std::vector<std::string> args = ws.expand(c.args);
        SCOPED_TRACE(describe(c.args));
        auto before = ws.snapshot();

        // Standard input holds text here, unlike in the success table. No case names "-", so
        // nothing should read it.
        CliResult r = runTool(args, "stdin text");

        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        // rfind at position 0 tests a prefix: every message starts with the program name.
        EXPECT_EQ(r.err.rfind("quiddex-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // No bell, escape or one-byte 0x9B control may reach the terminal, even when a file name
        // or an unknown command holds them. The expected reasons show them written as \xNN text,
        // and a line break in a name as a blank.
        EXPECT_EQ(r.err.find_first_of("\x07\x1B\x9B"), std::string::npos) << r.err;
        // Usage errors add the usage text, which may span several lines. Every other failure must
        // be exactly one line.
        if (c.status == 2) {
            EXPECT_NE(r.err.find("usage: quiddex-cli"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        // Any file or folder created, removed or changed, backups included, fails the case.
        EXPECT_TRUE(ws.snapshot() == before) << "a file was written";
    }
}

// The import writes the cards as the window's import does: the title, the text encoded as
// typed contents, line breaks and code-page letters kept; --count takes fewer.
TEST(Cli, ImportWritesANewCardFile) {
    // The whole import goes through placeholders. The cut one below names its paths directly,
    // because first.quidx has no placeholder.
    Workspace ws;
    CliResult all = runTool(ws.expand({"import", "CRD", "NEW"}));
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out, "2 cards imported\n");
    EXPECT_EQ(readBytes(ws.path("new.quidx")),
              cardFileBytes({{"Ann", "12 Elm Street"}, {"Bob", "Caf\xE9\r\nsecond line"}}));

    // cut.crd fails as a whole (see the failure table), but its first card is complete, so --count
    // 1 succeeds. The message gives the file's own count of 2.
    CliResult one = runTool({"import", ws.path("cut.crd").string(), ws.path("first.quidx").string(), "--count", "1"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "1 of 2 cards imported\n");
    EXPECT_EQ(readBytes(ws.path("first.quidx")), cardFileBytes({{"Ann", "12 Elm Street"}}));
}

// The line that ends an import names what it left out: pictures and texts cut to 600 characters.
TEST(Cli, ImportTellsWhatItLeftOut) {
    TempDir dir;
    // Bob's 700-byte text is longer than the 600 a card holds, and he is given a third field. The
    // import still succeeds and reports one of each in its closing line.
    writeBytes(dir / "drawn.crd", cardfileBytes({{"Ann", "short"}, {"Bob", std::string(700, 'b'), std::string(9, '\x55')}}));
    CliResult r = runTool({"import", (dir / "drawn.crd").string(), (dir / "drawn.quidx").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2 cards imported; 1 picture was left out; 1 text was cut to 600 characters\n");
}

// A pipe or a folder given as the Cardfile file is refused at once, as any file that cannot
// be imported is: nothing waits for bytes that may never come.
TEST(Cli, ImportRefusesWhatIsNotARegularFile) {
    TempDir dir;
    // mkfifo makes a named pipe. Opening one for reading blocks until a writer appears, which is
    // why the kind of file must be checked before anything reads it.
    ASSERT_EQ(::mkfifo((dir / "pipe.crd").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.crd");
    // Each pair is a file name and the phrase its message must contain; both are C strings.
    for (auto [name, reason] : {std::pair{"pipe.crd", "is not a regular file"}, {"folder.crd", "is a folder"}}) {
        SCOPED_TRACE(name);
        CliResult r = runTool({"import", (dir / name).string(), (dir / "new.quidx").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Checked after every case, so neither refusal creates the target.
        EXPECT_FALSE(fs::exists(dir / "new.quidx"));
    }
}

TEST(Cli, HelpPrintsUsageOnStandardOutput) {
    // --help is not an error. The usage text goes to standard output with status 0, unlike the
    // usage text of status 2, which goes to standard error.
    CliResult r = runTool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: quiddex-cli", 0), 0u);
    EXPECT_EQ(r.err, "");
}

TEST(Cli, AddStoresTheCardAsTheProgramWould) {
    // Cuts are reported as notes and the command still exits 0. Both notes are compared word for
    // word.
    const std::string titleCut = "quiddex-cli: note: the title was cut to the 64 characters a card title holds\n";
    const std::string contentsCut =
        "quiddex-cli: note: the contents were cut to the 600 characters a card holds (a line break counts two)\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;  // after "add FILE"
        std::string input;
        std::string storedTitle;
        std::string storedContents;  // plain, before encoding
        std::string err;             // what standard error says (a cut is never silent)
    };
    // The first case shows LF and CR LF from standard input both stored as CR LF. "no contents"
    // shows standard input is read only when "-" is given. 600 é in UTF-8 are 1400 bytes but 600
    // code-page bytes, so the cut is counted after conversion. 400 LFs become 800 bytes of CR LF,
    // of which 300 pairs fit. After 599 x's a CR LF would need bytes 600 and 601, so the break and
    // the y after it are both dropped.
    const Case cases[] = {
        {"contents from standard input, LF made CR LF",
         {"Notes", "-"}, "first\nsecond\r\nthird\n", "Notes", "first\r\nsecond\r\nthird\r\n", ""},
        {"contents argument", {"Notes", "a\nb"}, "", "Notes", "a\r\nb", ""},
        {"no contents", {"Notes"}, "ignored", "Notes", "", ""},
        {"empty standard input", {"Notes", "-"}, "", "Notes", "", ""},
        {"both fields exactly full", {std::string(64, 't'), "-"}, std::string(600, 'c'), std::string(64, 't'),
         std::string(600, 'c'), ""},
        {"cut after conversion to the code page",
         {std::string(70, 'x'), repeated("\xC3\xA9", 700)},  // é in UTF-8
         "", std::string(64, 'x'), std::string(600, '\xE9'), titleCut + contentsCut},
        {"title cut", {std::string(65, 'x')}, "", std::string(64, 'x'), "", titleCut},
        {"contents from standard input cut", {"Long", "-"}, std::string(601, 'c'), "Long", std::string(600, 'c'),
         contentsCut},
        {"line breaks count two bytes", {"Breaks", std::string(400, '\n')}, "", "Breaks",
         repeated("\r\n", 300), contentsCut},
        {"full with whole line breaks", {"Breaks", std::string(300, '\n')}, "", "Breaks", repeated("\r\n", 300), ""},
        {"a line break that does not fit whole is left out", {"Edge", std::string(599, 'x') + "\ny"}, "", "Edge",
         std::string(599, 'x'), contentsCut},
    };
    // Each case has its own folder, so this add creates the file and it holds this one card.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = {"add", (dir / "new.quidx").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());

        CliResult r = runTool(args, c.input);

        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "1\n");  // the file is created with this one card
        EXPECT_EQ(r.err, c.err);
        // recordBytes builds the one record the program would write for these plain fields, so the
        // whole file must equal it.
        EXPECT_TRUE(readBytes(dir / "new.quidx") == recordBytes({c.storedTitle, c.storedContents}));
    }
}

TEST(Cli, ShowTurnsStoredLineBreaksIntoNewlines) {
    TempDir dir;
    std::string file = (dir / "cards.quidx").string();
    // The LF line ends from standard input are stored as CR LF, and show turns them back. The
    // final empty line plus show's own line end give three newlines at the end.
    ASSERT_EQ(runTool({"add", file, "Notes", "-"}, "first\nsecond\n\n").status, 0);

    CliResult r = runTool({"show", file, "1"});

    EXPECT_EQ(r.out, "Notes\nfirst\nsecond\n\n\n");
}

TEST(Cli, NonAsciiTextRoundTripsInUtf8AndIsStoredInTheCodePage) {
    TempDir dir;
    // With the empty settings folder, this new file is a classic file in the default code page.
    std::string file = (dir / "cards.quidx").string();

    // Characters the code page cannot hold are refused by name, and nothing is written.
    CliResult refused = runTool({"add", file, "Café €", "Prix: 5 € — naïve 日本"});
    // The refusal names only the two characters the code page lacks. é, €, ï and the dash are
    // held, as the stored bytes below show.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("cannot hold \"日\" \"本\"; nothing was added"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(file));

    // Told --lossy, it stores '?' in their place and says how many.
    CliResult added = runTool({"add", file, "Café €", "Prix: 5 € — naïve 日本", "--lossy"});
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.err.find("2 characters were stored as '?'"), std::string::npos) << added.err;

    std::string bytes = readBytes(file);
    // The title in the code page: one byte each for é and €.
    EXPECT_EQ(bytes.substr(0, 6), "Caf\xE9 \x80");
    EXPECT_EQ(runTool({"list", file}).out, "Café €\n");
    EXPECT_EQ(runTool({"show", file, "1"}).out, "Café €\nPrix: 5 € — naïve ??\n");
    // A text the file cannot hold is in no card, not even in one holding '?'.
    EXPECT_EQ(runTool({"search", file, "日", "--contents"}).out, "");
    // Case is ignored for é and ï too, so the capital needles match. --match-case turns that off.
    EXPECT_EQ(runTool({"search", file, "CAFÉ", "--titles"}).out, "1\n");
    EXPECT_EQ(runTool({"search", file, "NAÏVE", "--contents"}).out, "1\n");
    EXPECT_EQ(runTool({"search", file, "NAÏVE", "--contents", "--match-case"}).out, "");
}

// Commands that only read never write: an older-layout file is read as it is, across the
// reader's blocks, and stays as it was with no ".bak" beside it.
TEST(Cli, ReadingCommandsTakeTheOlderLayoutAsItIs) {
    TempDir dir;
    std::vector<Card> cards;
    // 600 cards span more than one of the reader's blocks. Cards 250 and 500 carry an extra line
    // with braces, so searching for it finds exactly those two.
    for (int i = 1; i <= 600; ++i) {
        std::string number = std::to_string(i);
        cards.push_back({"Card " + number, "Notes " + number + (i % 250 == 0 ? "\r\n{call}" : "")});
    }
    const std::string legacy = legacyFileBytes(cards);
    const std::string old = (dir / "old.quidx").string();
    writeBytes(old, legacy);
    // The same cards in the current layout: what every command must agree with.
    writeCardFile(dir / "current.quidx", cards);
    const std::string current = (dir / "current.quidx").string();

    std::string allTitles;
    for (const Card& c : cards) allTitles += c.title + "\n";
    struct Case {
        std::vector<std::string> args;  // after the command, FILE is the file
        std::string out;
    };
    // Ignoring case, "card 59" matches Card 59 and Cards 590 to 599: 11 cards. The {CALL} search
    // shows braces are matched literally across block boundaries.
    const Case cases[] = {
        {{"count", "FILE"}, "600\n"},
        {{"list", "FILE"}, allTitles},
        {{"show", "FILE", "1"}, "Card 1\nNotes 1\n"},
        {{"show", "FILE", "500"}, "Card 500\nNotes 500\n{call}\n"},
        {{"show", "FILE", "600"}, "Card 600\nNotes 600\n"},
        {{"search", "FILE", "{CALL}", "--contents"}, "250\n500\n"},
        {{"search", "FILE", "card 59", "--titles"}, "59\n590\n591\n592\n593\n594\n595\n596\n597\n598\n599\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        // Each case runs on both files. The same output from both shows the older layout is read
        // exactly as the current one.
        for (const std::string& file : {old, current}) {
            std::vector<std::string> args = c.args;
            std::replace(args.begin(), args.end(), std::string("FILE"), file);
            CliResult r = runTool(args);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, c.out);
            EXPECT_EQ(r.err, "");
        }
    }

    // Exports of the two layouts must be byte-identical, with no note. Afterwards the older file
    // must be unchanged, with no backup beside it.
    CliResult exported = runTool({"export", old, (dir / "old.txt").string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    ASSERT_EQ(runTool({"export", current, (dir / "current.txt").string()}).status, 0);
    EXPECT_TRUE(readBytes(dir / "old.txt") == readBytes(dir / "current.txt"));
    EXPECT_EQ(exported.err, "");

    EXPECT_TRUE(readBytes(old) == legacy);
    EXPECT_FALSE(fs::exists(dir / "old.bak"));
}

// Only the commands that change cards convert: once, with a note naming the ".bak" copy.
TEST(Cli, AddAndRemoveConvertTheOlderLayoutOnceKeepingABackup) {
    struct Case {
        std::vector<std::string> args;  // after "COMMAND FILE"
        std::vector<std::string> titlesAfter;
    };
    const std::vector<Card> cards = {{"Old one", "first line\r\nsecond"}, {"Old two", "x"}};
    const Case cases[] = {
        {{"add", "Old three"}, {"Old one", "Old three", "Old two"}},
        {{"remove", "1"}, {"Old two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        TempDir dir;
        const std::string legacy = legacyFileBytes(cards);
        const std::string file = (dir / "old.quidx").string();
        writeBytes(file, legacy);
        std::vector<std::string> args = {c.args[0], file, c.args[1]};

        // The first changing command converts. A note on standard error names the backup, which
        // holds the original bytes.
        CliResult first = runTool(args);

        EXPECT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(first.err.rfind("quiddex-cli: note: ", 0), 0u) << first.err;
        EXPECT_NE(first.err.find((dir / "old.bak").string()), std::string::npos) << first.err;
        EXPECT_EQ(readBytes(dir / "old.bak"), legacy);
        EXPECT_EQ(titlesOf(file), c.titlesAfter);
        // The size shows the whole file was rewritten in the current layout: 3 records after add,
        // 1 after remove, each kRecordSize bytes.
        EXPECT_EQ(readBytes(file).size(), c.titlesAfter.size() * kRecordSize);

        // The second run finds the current layout. It converts nothing, prints no note and leaves
        // the backup as it was.
        CliResult again = runTool(args);
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.err, "");
        EXPECT_EQ(readBytes(dir / "old.bak"), legacy);
    }
}

// Bytes of the older layout's length that are not cards are refused by every command,
// unchanged, with no ".bak" made.
TEST(Cli, RandomBytesOfTheOlderLayoutsLengthAreNotACardFile) {
    const std::vector<std::vector<std::string>> commands = {
        {"count"}, {"list"}, {"show", "1"}, {"search", "a", "--titles"}, {"search", "a", "--contents"},
        {"export", "OUT"}, {"add", "Title"}, {"remove", "1"},
    };
    // A fixed seed gives every run the same bytes, so a failure can be repeated.
    std::mt19937 generator(20240607);
    std::uniform_int_distribution<int> byte(0, 255);
    // Lengths that are whole multiples of an older record, from one record to 600, so only the
    // length resembles the older layout.
    for (std::size_t records : {1u, 2u, 3u, 600u}) {
        std::string bytes(records * kLegacyRecordSize, '\0');
        for (char& b : bytes) b = static_cast<char>(byte(generator));
        for (const auto& command : commands) {
            SCOPED_TRACE(::testing::Message() << records << " records, " << describe(command));
            TempDir dir;
            const fs::path file = dir / "random.quidx";
            writeBytes(file, bytes);
            std::vector<std::string> args = {command[0], file.string()};
            for (std::size_t i = 1; i < command.size(); ++i)
                args.push_back(command[i] == "OUT" ? (dir / "out.txt").string() : command[i]);

            CliResult r = runTool(args);

            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            // The whole error line is fixed: program name, path, reason, and nothing else.
            EXPECT_EQ(r.err, "quiddex-cli: " + file.string() + ": not a card file\n");
            EXPECT_TRUE(readBytes(file) == bytes);
            // Only the random file is in the folder: no .bak and no export output were made.
            EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"random.quidx"});
        }
    }
}

// Whatever a title holds, list prints one line per card and show one title line; control
// characters and the backslash come out escaped, so nothing reaches the terminal raw and
// every escape reads back one way.
TEST(Cli, ControlCharactersAreShownEscaped) {
    struct Case {
        std::string title;
        std::string shown;
    };
    // Each title is stored raw. The display escapes C0 controls and DEL, and doubles the
    // backslash, so a typed "\n" stays distinct from an escaped line feed. Code-page letters come
    // out as UTF-8, and the two high bytes of the c1 case as \xNN. Trailing blanks are dropped as
    // padding, but leading ones stay.
    const Case cases[] = {
        {"Two\nlines", "Two\\nlines"},
        {"\x1B[2Jclear", "\\e[2Jclear"},
        {"ring\x07", "ring\\x07"},
        {"back\rover", "back\\rover"},
        {"tab\there", "tab\\there"},
        {"C:\\cards", "C:\\\\cards"},
        {"typed \\n", "typed \\\\n"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7F", "del\\x7F"},
        {"c1 \x9D\x8D", "c1 \\x9D\\x8D"},
        {"Caf\xE9 \x80 \x99", "Café € ™"},
        {"  padded  ", "  padded"},
    };
    TempDir dir;
    std::vector<Card> cards;
    std::string listing;
    for (const Case& c : cases) {
        // Every card gets the same contents, mixing CR LF, a lone LF, a lone CR, control bytes, a
        // tab and a backslash.
        cards.push_back({c.title, "a\r\nb\nc\rd\x1B]0;owned\x07\te\\f\r\n\r\nlast"});
        listing += c.shown + "\n";
    }
    const std::string file = (dir / "odd.quidx").string();
    writeCardFile(file, cards);

    CliResult list = runTool({"list", file});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, listing);
    // Twelve cards must give exactly twelve lines, so no title broke its line.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), std::ptrdiff_t(cards.size()));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].shown);
        CliResult show = runTool({"show", file, std::to_string(i + 1)});
        EXPECT_EQ(show.status, 0) << show.err;
        // The contents' own line breaks (CR LF) stay line breaks; a lone LF or CR does not.
        EXPECT_EQ(show.out, cases[i].shown + "\na\nb\\nc\\rd\\e]0;owned\\x07\\te\\\\f\n\nlast\n");
    }
}

TEST(Cli, SingleCardLegacyFileIsRecognised) {
    TempDir dir;
    writeBytes(dir / "one.quidx", legacyFileBytes({{"Only", "card"}}));

    // A single older record must still be recognised as that layout. add converts it, backs it up
    // as one.bak, and sorts Zed after Only.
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
    // legacyFileBytes of one card is one older record, so repeating it kMaxCards times builds a
    // full older-layout file.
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
        // Zed sorts last and would be appended; Able sorts first and would move every card. Both
        // must be refused with a message giving the 32767 limit.
        for (const char* title : {"Zed", "Able"}) {  // an append and a rewrite
            CliResult r = runTool({"add", (dir / "full.quidx").string(), title});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind("quiddex-cli: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find("32767"), std::string::npos) << r.err;
        }
        // The file keeps its bytes and no backup appears, so the limit is checked before any
        // conversion.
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
    // Export pads the title to 64 and the contents to 600 with blanks, ends each with CR LF, and
    // adds an empty line after the card. "Bob" plus 61 blanks is 64.
    EXPECT_EQ(readBytes(dir / "bob.txt"), "Bob" + std::string(61, ' ') + "\r\n" +
                                              padded("first line\r\nsecond line", 600) +
                                              "\r\n\r\n");
    EXPECT_EQ(empty.status, 0) << empty.err;
    // An empty card file exports to an empty file, replacing the text that was there.
    EXPECT_EQ(readBytes(dir / "empty.txt"), "");

    // "-" is standard output, as for print: no file of that name is made.
    const std::vector<std::string> before = filesIn(dir.path());
    CliResult onTerminal = runTool({"export", (dir / "bob.quidx").string(), "-"});
    EXPECT_EQ(onTerminal.status, 0) << onTerminal.err;
    EXPECT_EQ(onTerminal.err, "");
    EXPECT_TRUE(onTerminal.out == readBytes(dir / "bob.txt"));
    EXPECT_EQ(runTool({"export", (dir / "empty.quidx").string(), "-"}).out, "");
    // fs::exists("-") looks in the working folder, where a file named "-" would appear if the name
    // were taken literally.
    EXPECT_FALSE(fs::exists("-"));
    EXPECT_EQ(filesIn(dir.path()), before);
}

TEST(Cli, PrintSendsThePrintersBytesToAFileACommandOrStandardOutput) {
    TempDir dir;
    writeCardFile(dir / "bob.quidx", {{"Bob", "first line\r\nsecond line"}, {"Al", ""}});
    writeCardFile(dir / "empty.quidx", {});
    const std::string bob = (dir / "bob.quidx").string();
    const std::string hyphens(30, '-');
    // The bytes ending every print job, compared exactly as given.
    const std::string eject = "\x1b&l0H\r\n";
    // The --all form of each card: the padded title, a rule of 30 hyphens, the padded contents, a
    // line holding one blank, a row of stars and another one-blank line.
    const std::string cards = padded("Bob", 64) + "\r\n" + hyphens + "\r\n" +
                              padded("first line\r\nsecond line", 600) + "\r\n \r\n" +
                              "***************************** \r\n \r\n" + padded("Al", 64) +
                              "\r\n" + hyphens + "\r\n" + std::string(600, ' ') + "\r\n \r\n" +
                              "***************************** \r\n \r\n";
    struct Case {
        std::vector<std::string> args;
        std::string sent;
    };
    // --card starts with the file path and an empty line. --all does so only with --file-name. An
    // empty file prints the ending bytes alone.
    const Case cases[] = {
        // A single card as the boxes show it: the fields without their padding.
        {{"print", bob, "-", "--card", "1"},
         bob + "\r\n\r\nBob\r\n" + hyphens + "\r\nfirst line\r\nsecond line\r\n \r\n" + eject},
        {{"print", bob, "-", "--card", "2"}, bob + "\r\n\r\nAl\r\n" + hyphens + "\r\n\r\n \r\n" + eject},
        {{"print", bob, "-", "--all"}, cards + eject},
        {{"print", bob, "-", "--file-name", "--all"}, bob + "\r\n\r\n" + cards + eject},
        {{"print", (dir / "empty.quidx").string(), "-", "--all"}, eject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        // Each case is checked three ways: on standard output, into a file that already held text
        // and is replaced, and through a command fed by a pipe.
        CliResult onTerminal = runTool(c.args);
        EXPECT_EQ(onTerminal.status, 0) << onTerminal.err;
        EXPECT_TRUE(onTerminal.out == c.sent) << onTerminal.out;

        std::vector<std::string> toFile = c.args;
        toFile[2] = (dir / "printer.out").string();
        writeBytes(dir / "printer.out", "an older print");
        EXPECT_EQ(runTool(toFile).status, 0);
        EXPECT_TRUE(readBytes(dir / "printer.out") == c.sent);

        std::vector<std::string> toCommand = c.args;
        // dd copies its input to the queue file; status=none keeps dd's statistics off standard
        // error.
        toCommand[2] = "|dd of=" + (dir / "queue.out").string() + " status=none";
        EXPECT_EQ(runTool(toCommand).status, 0);
        EXPECT_TRUE(readBytes(dir / "queue.out") == c.sent);
    }
}

// ---------------------------------------------------------------------------------------------
// Unicode card files and code pages

// A settings folder of the test's own (what a user's settings say must not decide a test) and
// the root collation order, whatever the machine's locale.
class UnicodeCli : public ::testing::Test {
protected:
    // Every test starts with a settings file holding only its header, so only settings a test
    // writes through useSettings apply.
    UnicodeCli() { useSettings(""); }

    TempDir dir;
    ScopedEnvironment locale{"LC_ALL", "C"};

    std::string path(std::string_view name) const { return (dir / name).string(); }

    // A settings file holding these lines, as the program writes it, in a folder of its own:
    // a file rewritten in place within the clock's tick could look unchanged to the store.
    void useSettings(const std::string& lines) {
        // The environment override is undone before its folder goes away. Then a new folder is
        // made and the variable pointed at it. The settings file is never rewritten in place, for
        // the reason given above.
        configHome_.reset();
        config_.reset();
        config_.emplace();
        configHome_.emplace("XDG_CONFIG_HOME", config_->path().string());
        fs::create_directories(config_->path() / "quiddex");
        // The group header comes first, then the given lines; with "" the file holds the header
        // alone.
        writeBytes(config_->path() / "quiddex" / "settings.ini", "[Penwick/quidxOptions]\n" + lines);
    }

private:
    // Optional, so each useSettings call can replace the folder and the variable naming it.
    std::optional<TempDir> config_;
    std::optional<ScopedEnvironment> configHome_;
};

// A Unicode field as the export and the print write it: UTF-8, padded with a blank for each
// blank unit of the field.
std::string paddedToCharacters(const std::string& text, std::size_t units) {
    // fromUtf8's result is halved, two bytes per unit, to count the UTF-16 units used. For 64
    // units, "😀" takes two and gets 62 blanks, while "é" takes one and gets 63. units must be at
    // least the units used.
    return text + std::string(units - wide::fromUtf8(text).size() / 2, ' ');
}

TEST_F(UnicodeCli, CardsInEveryScriptRoundTripThroughEveryCommand) {
    struct Case {
        const char* name;
        std::string title;
        std::string contents;  // as typed: line breaks LF
        std::string titleNeedle;
        std::string contentsNeedle;
    };
    // Each script is added to a Unicode file and must come back unchanged through list, show,
    // search, export and print. The needles test case folding in each script. The last case fills
    // both fields: 32 emoji are 64 units, and 298 李, one line break and 150 emoji are 298 + 2 +
    // 300 = 600.
    const Case cases[] = {
        {"Latin with accents", "Ångström Çà Ñoño", "café naïve\nÉcole ŒUVRE", "ÅNGSTRÖM", "œuvre"},
        {"Greek", "Οδυσσέας", "Ελληνικά κείμενα", "ΟΔΥΣΣΈΑΣ", "ΚΕΊΜΕΝΑ"},
        {"Cyrillic", "Москва", "Кириллица\nЁлка", "москва", "ЁЛКА"},
        {"Hebrew", "עברית", "שלום עולם", "עבר", "עולם"},
        {"Arabic", "العربية", "مرحبا بالعالم", "عرب", "بالعالم"},
        {"CJK", "李小龍", "漢字 かな カナ 한국어", "小", "カナ"},
        {"emoji of four bytes", "😀 Party 🎉", "👍🏽 family 👨‍👩‍👧", "PARTY 🎉", "👨‍👩‍👧"},
        {"combining marks", "Cafe\u0301 n\u0303", "a\u0308\u0304 o\u0323\u0302", "CAFE\u0301", "o\u0323\u0302"},
        {"a full title of emoji and a full text", repeated("😀", 32), repeated("李", 298) + "\n" + repeated("😀", 150),
         "😀😀", "李李"},
    };
    const std::string hyphens(30, '-');
    const std::string eject = "\x1b&l0H\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const std::string file = (here / "cards.quidx").string();
        const std::string out = (here / "out.txt").string();
        // The stored contents have CR LF wherever the typed text had LF.
        const std::string stored = withCardLineBreaks(c.contents);

        CliResult added = runTool({"add", file, c.title, c.contents, "--unicode"});
        ASSERT_EQ(added.status, 0) << added.err;
        EXPECT_EQ(added.out, "1\n");
        EXPECT_EQ(added.err, "");
        // --unicode makes the new file Unicode. Nothing is cut, so standard error stays empty.
        EXPECT_TRUE(readBytes(file) == unicodeRecordBytes({c.title, stored}));

        EXPECT_EQ(runTool({"list", file}).out, c.title + "\n");
        EXPECT_EQ(runTool({"show", file, "1"}).out, c.title + "\n" + c.contents + "\n");
        EXPECT_EQ(runTool({"search", file, c.titleNeedle, "--titles"}).out, "1\n");
        EXPECT_EQ(runTool({"search", file, c.contentsNeedle, "--contents"}).out, "1\n");
        // A needle found only in the contents must not match through a title search.
        EXPECT_EQ(runTool({"search", file, c.contentsNeedle, "--titles"}).out, "");

        const std::string title64 = paddedToCharacters(c.title, 64);
        const std::string text600 = paddedToCharacters(stored, 600);
        ASSERT_EQ(runTool({"export", file, out}).status, 0);
        EXPECT_TRUE(readBytes(out) == title64 + "\r\n" + text600 + "\r\n\r\n");
        ASSERT_EQ(runTool({"print", file, out, "--card", "1"}).status, 0);
        // --card prints the fields unpadded after the path and an empty line. --all pads them to
        // 64 and 600 units, as the export does.
        EXPECT_TRUE(readBytes(out) == file + "\r\n\r\n" + c.title + "\r\n" + hyphens + "\r\n" + stored + "\r\n \r\n" + eject);
        ASSERT_EQ(runTool({"print", file, out, "--all"}).status, 0);
        EXPECT_TRUE(readBytes(out) == title64 + "\r\n" + hyphens + "\r\n" + text600 +
                                          "\r\n \r\n***************************** \r\n \r\n" + eject);
    }
}

// Fields hold 64 and 600 characters (UTF-16 units: an emoji two, a line break two), cut where a
// character begins and never between CR and LF, with a note for each cut.
TEST_F(UnicodeCli, TitlesAndTextsAreCutToWholeCharacters) {
    const std::string titleCut = "quiddex-cli: note: the title was cut to the 64 characters a card title holds\n";
    const std::string contentsCut =
        "quiddex-cli: note: the contents were cut to the 600 characters a card holds (a line break counts two)\n";
    struct Case {
        const char* name;
        std::string title;
        std::string contents;  // as typed
        std::string storedTitle;
        std::string storedContents;
        std::string err;
    };
    // 64 李 are 64 units, and 598 Ω with a CR LF are 600. 33 emoji need 66 units, so 32 stay. After
    // 63 a's an emoji would need units 64 and 65, so it goes whole. The accent would be character
    // 65, so the e stays without it. 301 emoji are 602 units, so 300 stay. 599 李 leave one unit,
    // too few for CR LF, so the break and the 李 after it go.
    const Case cases[] = {
        {"exactly full", repeated("李", 64), repeated("Ω", 598) + "\n", repeated("李", 64), repeated("Ω", 598) + "\r\n", ""},
        {"33 emoji", repeated("😀", 33), "", repeated("😀", 32), "", titleCut},
        {"an emoji whose second unit would be the 65th", repeated("a", 63) + "😀", "", repeated("a", 63), "", titleCut},
        {"a combining mark past the 64th character", repeated("a", 63) + "e\u0301", "", repeated("a", 63) + "e", "",
         titleCut},
        {"301 emoji", "T", repeated("😀", 301), "T", repeated("😀", 300), contentsCut},
        {"a line break that does not fit whole", "T", repeated("李", 599) + "\n李", "T", repeated("李", 599), contentsCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        CliResult r = runTool({"add", (here / "new.quidx").string(), c.title, c.contents, "--unicode"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(readBytes(here / "new.quidx") == unicodeRecordBytes({c.storedTitle, c.storedContents}));
    }
}

// In a Unicode file letters match after full case folding unless --match-case is given.
TEST_F(UnicodeCli, SearchFoldsCaseFullyUnlessMatchCaseIsGiven) {
    // STRASSE and Straße differ only until full folding turns ß into ss. İ folds to two
    // characters. The capital ΟΔΥΣΣΕΥΣ must match a needle ending in the final form of sigma.
    writeBytes(path("cards.quidx"), unicodeFileBytes({{"STRASSE", "Grüße aus Köln"},
                                                      {"Straße", ""},
                                                      {"İstanbul", "ΟΔΥΣΣΕΥΣ"}}));
    struct Case {
        std::string needle;
        std::vector<std::string> options;
        std::string found;
    };
    // Without --match-case, "straße" finds both spellings; with it, each spelling finds only
    // itself. 日本 is in no card.
    const Case cases[] = {
        {"straße", {"--titles"}, "1\n2\n"},
        {"straße", {"--titles", "--match-case"}, ""},
        {"Straße", {"--titles", "--match-case"}, "2\n"},
        {"STRASSE", {"--titles", "--match-case"}, "1\n"},
        {"İSTANBUL", {"--titles"}, "3\n"},
        {"İSTANBUL", {"--titles", "--match-case"}, ""},
        {"İstanbul", {"--titles", "--match-case"}, "3\n"},
        {"i\u0307stanbul", {"--titles"}, "3\n"},  // İ folds to i and a combining dot
        {"GRÜSSE", {"--contents"}, "1\n"},
        {"grüße", {"--contents", "--match-case"}, ""},
        {"Grüße", {"--contents", "--match-case"}, "1\n"},
        {"οδυσσευς", {"--contents"}, "3\n"},  // the final sigma folds like the others
        {"日本", {"--contents"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"search", path("cards.quidx"), c.needle};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(describe(args));
        CliResult r = runTool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.found);
    }
}

// The export writes a file's own encoding unless told otherwise; what the code page cannot hold
// is written as '?' and counted.
TEST_F(UnicodeCli, ExportWritesTheEncodingAsked) {
    writeBytes(path("unicode.quidx"), unicodeFileBytes({{"Łódź", "李 😀 é"}}));
    writeCardFile(path("classic.quidx"), {{"Caf\xE9", "Prix 5 \x80"}});
    // In its own encoding, a Unicode file exports as UTF-8 padded by units.
    const std::string unicodeText = paddedToCharacters("Łódź", 64) + "\r\n" + paddedToCharacters("李 😀 é", 600) + "\r\n\r\n";
    // A blank for each blank unit: the emoji took two units of the field and is one '?' here.
    const std::string unicodeAsCodePage = padded("?\xF3" "d?", 64) + "\r\n" + padded("? ? \xE9", 599) + "\r\n\r\n";
    const std::string classicText = padded("Caf\xE9", 64) + "\r\n" + padded("Prix 5 \x80", 600) + "\r\n\r\n";
    const std::string classicAsUtf8 = paddedToCharacters("Café", 64) + "\r\n" + paddedToCharacters("Prix 5 €", 600) + "\r\n\r\n";
    // Ł, ź, 李 and 😀 are the four characters this note counts; ó and é are held.
    const std::string fourReplaced =
        "quiddex-cli: note: 4 characters were written as '?', since Windows-1252 (Western) cannot hold them\n";
    struct Case {
        std::string file;
        std::vector<std::string> encoding;
        std::string text;
        std::string err;
    };
    // Encoding names ignore case: UTF-8 and utf-8 both work. A classic file exported as UTF-8
    // turns its code-page letters into their UTF-8 form.
    const Case cases[] = {
        {"unicode.quidx", {}, unicodeText, ""},
        {"unicode.quidx", {"--encoding", "utf-8"}, unicodeText, ""},
        {"unicode.quidx", {"--encoding", "codepage"}, unicodeAsCodePage, fourReplaced},
        {"classic.quidx", {}, classicText, ""},
        {"classic.quidx", {"--encoding", "codepage"}, classicText, ""},
        {"classic.quidx", {"--encoding", "UTF-8"}, classicAsUtf8, ""},
    };
    for (const Case& c : cases) {
        // Each case is run into a file and to standard output; both must get the same bytes and
        // the same note.
        for (const std::string& target : {path("out.txt"), std::string("-")}) {
            std::vector<std::string> args = {"export", path(c.file), target};
            args.insert(args.end(), c.encoding.begin(), c.encoding.end());
            SCOPED_TRACE(describe(args));
            CliResult r = runTool(args);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, c.err);
            EXPECT_TRUE((target == "-" ? r.out : readBytes(target)) == c.text);
        }
    }
}

// A classic file holds only its code page: add refuses other characters by name and writes
// nothing, unless told to convert the file first or to store '?' in their place.
TEST_F(UnicodeCli, AddToAClassicFileRefusesConvertsOrStoresQuestionMarks) {
    // Four characters the default code page lacks, one of them four bytes in UTF-8.
    const std::string title = "Łódź 李 😀";
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string out;
        std::string err;  // with FILE and BAK for the paths
        std::vector<std::string> listed;
        std::vector<std::string> files;
    };
    const std::vector<std::string> kept = {"cards.quidx"};
    // FILE and BAK stand for the card file and backup paths, and are replaced before comparing.
    const std::string refused =
        "quiddex-cli: FILE is a classic card file in Windows-1252 (Western), which cannot hold \"Ł\" \"ź\" \"李\" \"😀\"; "
        "nothing was added. Give --convert to make it a Unicode card file first, --unicode for a new file, or "
        "--lossy to store '?' in their place\n";
    // --unicode alone leaves an existing classic file classic and refuses. --lossy stores four
    // '?', and that title lists first. --convert backs the file up, makes it Unicode, and adds the
    // card as the fourth and last.
    const Case cases[] = {
        {{}, 1, "", refused, {"Apple", "Banana", "cherry"}, kept},
        {{"--unicode"}, 1, "", refused, {"Apple", "Banana", "cherry"}, kept},  // only a new file is made Unicode
        {{"--lossy"}, 0, "1\n",
         "quiddex-cli: note: 4 characters were stored as '?', since Windows-1252 (Western) cannot hold \"Ł\" \"ź\" "
         "\"李\" \"😀\"\n",
         {"?ód? ? ?", "Apple", "Banana", "cherry"}, kept},
        {{"--convert"}, 0, "4\n",
         "quiddex-cli: note: FILE has been saved as BAK and converted to a Unicode card file\n",
         {"Apple", "Banana", "cherry", title}, {"cards.bak", "cards.quidx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.options));
        TempDir here;
        const std::string file = (here / "cards.quidx").string();
        writeCardFile(file, {{"Apple", "a"}, {"Banana", "b"}, {"cherry", "c"}});
        const std::string before = readBytes(file);
        std::vector<std::string> args = {"add", file, title, "text"};
        args.insert(args.end(), c.options.begin(), c.options.end());

        CliResult r = runTool(args);

        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        std::string err = std::regex_replace(c.err, std::regex("FILE"), file);
        // FILE is replaced first, then BAK, in the expected message.
        EXPECT_EQ(r.err, std::regex_replace(err, std::regex("BAK"), (here / "cards.bak").string()));
        std::string listing;
        for (const std::string& t : c.listed) listing += t + "\n";
        EXPECT_EQ(runTool({"list", file}).out, listing);
        EXPECT_EQ(filesIn(here.path()), c.files);
        // A refused add leaves the file byte for byte.
        if (c.status != 0) {
            EXPECT_TRUE(readBytes(file) == before);
        }
        // Where a backup exists, it holds the file as it was before this add.
        if (fs::exists(here / "cards.bak")) {
            EXPECT_TRUE(readBytes(here / "cards.bak") == before);
        }
    }
}

// An older-layout file converted by add --convert goes to the Unicode layout in one step: its
// ".bak" is the older file itself, and one note tells so.
TEST_F(UnicodeCli, AddConvertsAnOlderLayoutFileInOneStep) {
    const std::string older = legacyFileBytes({{"Old one", "first"}, {"Old two", "second"}});
    writeBytes(path("old.quidx"), older);

    // 李 and 😀 need a Unicode file. --convert takes the older-layout file there in the same run
    // that adds the card.
    CliResult r = runTool({"add", path("old.quidx"), "李", "😀", "--convert"});

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quiddex-cli: note: " + path("old.quidx") + " has been saved as " + path("old.bak") +
                         " and converted to a Unicode card file\n");
    // The backup is the older-layout file itself, not a classic copy made along the way.
    EXPECT_TRUE(readBytes(path("old.bak")) == older);
    EXPECT_EQ(runTool({"list", path("old.quidx")}).out, "Old one\nOld two\n李\n");
    // Read back as Unicode records, the titles are in order with the new card last.
    EXPECT_EQ(titlesOf(path("old.quidx"), RecordLayout::Unicode), (std::vector<std::string>{"Old one", "Old two", "李"}));
}

// The code page of classic files: --codepage, else the settings file's "CodePage", else the
// language's; a new file is Unicode with --unicode or the setting "NewFilesUnicode".
TEST_F(UnicodeCli, TheCodePageComesFromTheOptionOrTheSettingsFile) {
    const std::string lodz1250 = recordBytes({"\xA3\xF3" "d\x9F", ""});  // Łódź in Windows-1250
    struct Case {
        const char* name;
        std::string settings;
        std::vector<std::string> options;
        std::string stored;  // empty: refused
    };
    // The option wins over the setting. A setting holding 1251 cannot hold Ł, so add is refused.
    // An unknown code page in the settings falls back to the language's, which cannot hold it
    // either.
    const Case cases[] = {
        {"--codepage", "", {"--codepage", "1250"}, lodz1250},
        {"the setting", "CodePage=1250\n", {}, lodz1250},
        {"--codepage before the setting", "CodePage=1251\n", {"--codepage", "1250"}, lodz1250},
        {"a setting that cannot hold it", "CodePage=1251\n", {}, ""},
        {"an unknown code page set: the language's", "CodePage=437\n", {}, ""},
        {"new files Unicode", "NewFilesUnicode=True\n", {}, unicodeRecordBytes({"Łódź", ""})},
        {"--unicode", "", {"--unicode"}, unicodeRecordBytes({"Łódź", ""})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        // A new settings folder for each case, written before the run.
        useSettings(c.settings);
        const std::string file = (here / "new.quidx").string();
        std::vector<std::string> args = {"add", file, "Łódź"};
        args.insert(args.end(), c.options.begin(), c.options.end());

        CliResult r = runTool(args);

        // An empty stored value marks a refusal: status 1, the missing letter named, and no file
        // made.
        if (c.stored.empty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find("cannot hold \"Ł\""), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(file));
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(readBytes(file) == c.stored);
        std::vector<std::string> list = {"list", file};
        // A file written with --codepage must be read with the same option. The other cases read
        // it through the same settings or as Unicode.
        if (!c.options.empty() && c.options[0] == "--codepage") list.insert(list.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(runTool(list).out, "Łódź\n");
    }
    // The same bytes read in another code page are other letters.
    useSettings("");
    // With empty settings, the default code page reads these bytes as other letters. --codepage or
    // the setting brings the name back.
    writeBytes(path("1250.quidx"), lodz1250);
    EXPECT_EQ(runTool({"list", path("1250.quidx")}).out, "£ódŸ\n");
    EXPECT_EQ(runTool({"list", path("1250.quidx"), "--codepage", "1250"}).out, "Łódź\n");
    useSettings("CodePage=1250\n");
    EXPECT_EQ(runTool({"list", path("1250.quidx")}).out, "Łódź\n");
}

TEST_F(UnicodeCli, ConvertMakesAClassicFileUnicodeOnce) {
    const std::string classic = cardFileBytes({{"Zebra", "z"}, {"\xC4pfel", "\xE4"}});
    const std::string older = legacyFileBytes({{"Old", "x"}});
    const std::string unicode = unicodeFileBytes({{"李", "😀"}});
    struct Case {
        const char* name;
        std::string bytes;
        std::string err;  // FILE and BAK for the paths
        std::string listed;
    };
    const std::string converted = "quiddex-cli: note: FILE has been saved as BAK and converted to a Unicode card file\n";
    // A classic file and an older-layout file are both converted, with the same note. A Unicode
    // file and an empty file are left alone, each with a note of its own, and still exit 0.
    const Case cases[] = {
        {"classic", classic, converted, "Äpfel\nZebra\n"},
        {"older layout", older, converted, "Old\n"},
        {"Unicode", unicode, "quiddex-cli: note: FILE is a Unicode card file already\n", "李\n"},
        {"empty", "", "quiddex-cli: note: FILE holds no cards; its first card decides its layout (add --unicode)\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        const std::string file = (here / "cards.quidx").string();
        const std::string bak = (here / "cards.bak").string();
        writeBytes(file, c.bytes);
        // Only cases whose expected note is the conversion note make a backup.
        const bool converts = c.err == converted;

        CliResult r = runTool({"convert", file});

        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::regex_replace(std::regex_replace(c.err, std::regex("FILE"), file), std::regex("BAK"), bak));
        EXPECT_EQ(runTool({"list", file}).out, c.listed);
        if (converts) {
            EXPECT_TRUE(readBytes(bak) == c.bytes);
            // checkCardFile reads the layout back from the converted bytes.
            EXPECT_EQ(checkCardFile(file).layout, CardFileLayout::Unicode);
            // Once is enough.
            const std::string after = readBytes(file);
            // A second convert finds the Unicode layout, says so, and leaves the bytes as they
            // were.
            EXPECT_EQ(runTool({"convert", file}).err, "quiddex-cli: note: " + file + " is a Unicode card file already\n");
            EXPECT_TRUE(readBytes(file) == after);
        } else {
            EXPECT_TRUE(readBytes(file) == c.bytes);
            EXPECT_FALSE(fs::exists(bak));
        }
    }
}

// A Unicode card's control characters reach the terminal escaped, as a classic card's do: C0
// and DEL, and the C1 controls (both bytes of their UTF-8); a lone surrogate shows as U+FFFD.
TEST_F(UnicodeCli, ControlCharactersInUnicodeCardsAreShownEscaped) {
    // Fields of UTF-16 units as given, lone surrogates and all (cardFor would mend them).
    auto bytesOf = [](std::u16string_view units) {
        // Little-endian, low byte first: two bytes per unit, with no check of surrogate pairs.
        std::string bytes;
        for (char16_t u : units) bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        return bytes;
    };
    struct Case {
        std::u16string title;
        std::string shown;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // C1 controls such as U+009B and U+0085 come out as \xNN for both UTF-8 bytes, while U+00A0 is
    // not a control and stays raw. Each unpaired surrogate becomes one U+FFFD, including each half
    // of a reversed pair and a high surrogate at the end.
    const Case cases[] = {
        {u"\x1B[2Jclear", "\\e[2Jclear"},
        {u"ring\x07", "ring\\x07"},
        {u"tab\there", "tab\\there"},
        {u"del\x7F", "del\\x7F"},
        {u"C:\\cards", "C:\\\\cards"},
        {u"csi \x9B" u"2J", "csi \\xC2\\x9B2J"},
        {u"nel\x85", "nel\\xC2\\x85"},
        {u"nbsp\xA0" u"and ä 李 😀", "nbsp\xC2\xA0" "and ä 李 😀"},
        {u"high \xD800 alone", "high " + replacement + " alone"},
        {u"low \xDC00 alone", "low " + replacement + " alone"},
        {u"pair reversed \xDE00\xD83D", "pair reversed " + replacement + replacement},
        {u"high last \xD83D", "high last " + replacement},
    };
    std::string file;
    std::string listing;
    // The shared contents also hold a C1 control and a lone low surrogate.
    const std::string contents = bytesOf(u"a\r\nb\nc\rd\x1B]0;owned\x07\te\\f\x9B\xDC00 李\r\n\r\nlast");
    for (const Case& c : cases) {
        // Records are built from the raw units, so nothing mends the lone surrogates. Each record
        // is appended as the object's own bytes, sizeof r each.
        UnicodeCardRecord r = UnicodeCardRecord::make(bytesOf(c.title), wide::encodeText(contents));
        file.append(reinterpret_cast<const char*>(&r), sizeof r);
        listing += c.shown + "\n";
    }
    writeBytes(path("odd.quidx"), file);

    CliResult list = runTool({"list", path("odd.quidx")});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, listing);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].shown);
        CliResult show = runTool({"show", path("odd.quidx"), std::to_string(i + 1)});
        EXPECT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(show.out, cases[i].shown + "\na\nb\\nc\\rd\\e]0;owned\\x07\\te\\\\f\\xC2\\x9B" + replacement + " 李\n\nlast\n");
        // No bell, escape or DEL byte, and no raw UTF-8 form of U+009B, may reach the output.
        EXPECT_EQ(show.out.find_first_of("\x07\x1B\x7F"), std::string::npos);
        EXPECT_EQ(show.out.find("\xC2\x9B"), std::string::npos);
    }
}

}  // namespace
}  // namespace quiddex

namespace quiddex {
namespace {

// import-contacts and export --format: contacts files in and out, in the window's words.
class ContactsCli : public UnicodeCli {
protected:
    // Sets the data folder inside the test's own folder, so the empty-data check below looks at
    // this test's files alone.
    ScopedEnvironment data{"XDG_DATA_HOME", (dir / "data").string()};
    // Splits list output into lines. A failing list prints nothing and gives an empty vector,
    // which the comparisons then catch.
    std::vector<std::string> titles(const std::string& file) {
        const CliResult listed = runTool({"list", file});
        std::vector<std::string> lines;
        std::istringstream in(listed.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

// The first contact gives only family and given names, listed as "Smith, Ann". The second gives a
// formatted name with Ł, which a classic file cannot hold.
const std::string kTwoVCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nTEL;TYPE=CELL:0170 1234567\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Łucja Nowak\r\nEND:VCARD\r\n";

TEST_F(ContactsCli, ImportsIntoANewOrExistingFileAndSaysWhatItLeftOut) {
    writeBytes(dir / "people.vcf", kTwoVCards);
    // Imports into a file that does not exist yet; the message says it was made Unicode.
    CliResult r = runTool({"import-contacts", path("people.vcf"), path("new.quidx")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2 contacts imported; the cards are in a Unicode card file\n");
    EXPECT_EQ(titles(path("new.quidx")), (std::vector<std::string>{"Łucja Nowak", "Smith, Ann"}));

    // Again into the same file: both are there already.
    r = runTool({"import-contacts", path("people.vcf"), path("new.quidx")});
    // The second import finds both contacts already in the file and adds none.
    EXPECT_EQ(r.out, "0 contacts imported; 2 were in the card file already and were left out; the cards are in a "
                     "Unicode card file\n");

    // The format from the contents when the name does not say.
    writeBytes(dir / "book", "First Name,Last Name\r\nBen,Baker\r\n");
    // book has no extension, so the header line decides the format. The titles come out as last
    // name, first name.
    r = runTool({"import-contacts", path("book"), path("new.quidx")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(titles(path("new.quidx")), (std::vector<std::string>{"Baker, Ben", "Łucja Nowak", "Smith, Ann"}));
}

TEST_F(ContactsCli, RefusesWhatTheCardFileCannotTakeAndWritesNothing) {
    writeBytes(dir / "people.vcf", kTwoVCards);
    writeCardFile(dir / "classic.quidx", {{"Bob", "1"}});
    std::string almostFull;
    // kMaxCards - 1 classic cards leave room for exactly one more.
    for (int i = 0; i < kMaxCards - 1; ++i) almostFull += recordBytes({"Card " + std::to_string(100000 + i), ""});
    writeBytes(dir / "full.quidx", almostFull);
    // broken.vcf has no END line, picture.vcf starts with image bytes, and missing.vcf is never
    // written.
    writeBytes(dir / "broken.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\n");
    writeBytes(dir / "picture.vcf", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    const std::string classic = readBytes(dir / "classic.quidx");
    const std::string full = readBytes(dir / "full.quidx");

    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The full-file case gives --lossy, so Ł is not the reason for refusal. The room left, one
    // card for two contacts, is.
    const std::vector<Case> cases = {
        {{"import-contacts", path("people.vcf"), path("classic.quidx")}, "which cannot hold \"Ł\"; nothing was imported"},
        {{"import-contacts", path("people.vcf"), path("full.quidx"), "--lossy"},
         "has room for only 1 more cards (a card file holds at most 32767); nothing was imported. Give --fit"},
        {{"import-contacts", path("broken.vcf"), path("new.quidx")}, path("broken.vcf")},
        {{"import-contacts", path("picture.vcf"), path("new.quidx")}, path("picture.vcf")},
        {{"import-contacts", path("missing.vcf"), path("new.quidx")}, path("missing.vcf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const CliResult r = runTool(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Every refusal left the card files unchanged, created no new file, and left nothing under the
    // data folder's Quiddex folder.
    EXPECT_EQ(readBytes(dir / "classic.quidx"), classic);
    EXPECT_EQ(readBytes(dir / "full.quidx"), full);
    EXPECT_FALSE(fs::exists(dir / "new.quidx"));
    EXPECT_TRUE(filesIn(dir / "data" / "Quiddex").empty());

    // --fit imports what fits; --convert makes the classic file Unicode first.
    CliResult r = runTool({"import-contacts", path("people.vcf"), path("full.quidx"), "--fit", "--lossy"});
    EXPECT_EQ(r.out, "1 contact imported; 1 did not fit in the card file and was left out\n");
    // The one free place is now filled.
    EXPECT_EQ(CountCards(dir / "full.quidx"), kMaxCards);
    // --convert makes the classic file Unicode first, so Ł is kept and both contacts are added.
    r = runTool({"import-contacts", path("people.vcf"), path("classic.quidx"), "--convert"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(titles(path("classic.quidx")), (std::vector<std::string>{"Bob", "Łucja Nowak", "Smith, Ann"}));
}

TEST_F(UnicodeCli, ListWithAFilterShowsTheTitlesHoldingTheText) {
    // The first add makes the file Unicode; the second adds to it with no option.
    runTool({"add", path("u.quidx"), "Zoë Baker", "Straße 1", "--unicode"});
    runTool({"add", path("u.quidx"), "Ann", "zoe's friend"});
    // The filter matches zoe to Zoë, ignoring case and the accent. --texts widens it to the
    // contents as well as the titles. --texts without --filter is a usage error.
    EXPECT_EQ(runTool({"list", path("u.quidx"), "--filter", "zoe"}).out, "Zoë Baker\n");
    EXPECT_EQ(runTool({"list", path("u.quidx"), "--filter", "ZOE", "--texts"}).out, "Ann\nZoë Baker\n");
    EXPECT_EQ(runTool({"list", path("u.quidx"), "--texts"}).status, 2);
}

TEST_F(ContactsCli, ExportedContactsComeBackByteForByte) {
    std::string cards;
    // The contents hold commas, quotes, a semicolon, a backslash, a tab and leading blanks, to
    // test the escaping of both formats. The two Zed cards test that order is kept for equal
    // titles.
    for (const Card& c : std::vector<Card>{{"Ann 😀", "Mobile: 0170 1234567\r\n  a, \"b\"; c\\d\r\n\ttab"},
                                           {"Zed", ""},
                                           {"Zed", "two cards of one title keep their order"}})
        cards += unicodeRecordBytes(c);
    writeBytes(dir / "cards.quidx", cards);
    for (const std::vector<std::string>& format :
         {std::vector<std::string>{"--format", "vcard"}, std::vector<std::string>{"--format", "csv", "--bom"}}) {
        SCOPED_TRACE(format[1]);
        std::vector<std::string> args = {"export", path("cards.quidx"), path("out")};
        args.insert(args.end(), format.begin(), format.end());
        CliResult r = runTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // out has no extension, so the format is given to the import explicitly.
        r = runTool({"import-contacts", path("out"), path("again-" + format[1] + ".quidx"), format[0], format[1]});
        ASSERT_EQ(r.status, 0) << r.err;
        // Byte-for-byte equality means nothing was lost on the way out and back, titles and order
        // included.
        EXPECT_EQ(readBytes(dir / ("again-" + format[1] + ".quidx")), cards);
        // Standard output gets the same bytes.
        args[2] = "-";
        // args[2] is the output path, so writing "-" sends the same export to standard output.
        EXPECT_EQ(runTool(args).out, readBytes(dir / "out"));
    }
    // --bom goes only with csv, --encoding not with a contacts format, and xml and text are not
    // formats. Each of these is a usage error.
    const std::vector<std::vector<std::string>> wrong = {
        {"export", path("cards.quidx"), path("out"), "--format", "vcard", "--bom"},
        {"export", path("cards.quidx"), path("out"), "--format", "csv", "--encoding", "utf-8"},
        {"export", path("cards.quidx"), path("out"), "--format", "xml"},
        {"import-contacts", path("out"), path("x.quidx"), "--format", "text"},
    };
    for (const auto& args : wrong) EXPECT_EQ(runTool(args).status, 2) << describe(args);
}

}  // namespace
}  // namespace quiddex

namespace quiddex {
namespace {

// backups lists what the rewrites kept; restore puts a version back, by number or path, over
// the file (which is kept in turn) or into a new file only.
TEST(Cli, BackupsListTheVersionsKeptAndRestoreBringsOneBack) {
    TempDir dir;
    // Backups are kept below the data folder, here inside the test's own folder.
    const ScopedEnvironment data("XDG_DATA_HOME", (dir / "data").string());
    const std::string cards = (dir / "cards.quidx").string();
    EXPECT_EQ(runTool({"backups", cards}).out, "");  // no file, no backups yet
    runTool({"add", cards, "Bob", "b"});
    runTool({"add", cards, "Ann", "a"});  // a rewrite: keeps the file with Bob alone
    runTool({"remove", cards, "1"});      // keeps Ann and Bob

    CliResult listed = runTool({"backups", cards});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::istringstream lines(listed.out);
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);) rows.push_back(row);
    // Two rewrites kept two versions, listed oldest first: 1 card of 670 bytes, then 2 cards of
    // 1340, twice the size for twice the cards.
    ASSERT_EQ(rows.size(), 2u) << listed.out;
    EXPECT_EQ(rows[0].rfind("1  ", 0), 0u);
    EXPECT_NE(rows[0].find("  1 card  670 bytes  " + (dir / "data" / "Quiddex" / "backups").string()), std::string::npos)
        << rows[0];
    EXPECT_NE(rows[1].find("  2 cards  1340 bytes  "), std::string::npos) << rows[1];

    // Restoring 2 puts Ann and Bob back over the file, and the file being replaced is kept as a
    // third backup.
    EXPECT_EQ(runTool({"restore", cards, "2"}).status, 0);
    EXPECT_EQ(runTool({"list", cards}).out, "Ann\nBob\n");
    const std::string kept = runTool({"backups", cards}).out;  // the two, and Bob alone kept in turn
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 3) << kept;

    const std::string copy = (dir / "copy.quidx").string();
    // The path is the text after the last double blank, so restore also takes a backup by its
    // path.
    const std::string first = rows[0].substr(rows[0].rfind("  ") + 2);
    EXPECT_EQ(runTool({"restore", cards, first, "--as", copy}).status, 0);
    EXPECT_EQ(runTool({"list", copy}).out, "Bob\n");
    // --as never writes over an existing file.
    CliResult again = runTool({"restore", cards, "1", "--as", copy});
    EXPECT_NE(again.status, 0);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
    CliResult missing = runTool({"restore", cards, "9"});
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.err.find("there is no backup 9"), std::string::npos) << missing.err;
    // The failed restores left the card file as it was.
    EXPECT_EQ(runTool({"list", cards}).out, "Ann\nBob\n");
}

}  // namespace
}  // namespace quiddex

namespace quiddex {
namespace {

// A conversion killed between naming the old file ".bak" and putting the new one in place
// leaves the ".bak" a second name of the card file: the next conversion goes through, and its
// ".bak" is the classic file.
TEST(Cli, ConvertGoesThroughTheSecondNameAKilledConversionLeft) {
    TempDir dir;
    const fs::path file = dir / "cards.quidx";
    writeCardFile(file, {{"Apple", "red"}, {"Banana", "yellow"}});
    const std::string classic = readBytes(file);
    // A hard link, not a copy: both names share one file, so writing through one would change what
    // the other shows.
    fs::create_hard_link(file, dir / "cards.bak");
    const CliResult converted = runTool({"convert", file.string()});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_TRUE(checkCardFile(file).isUnicode());
    EXPECT_EQ(readBytes(dir / "cards.bak"), classic);
    // After conversion the two names are separate files: the backup keeps the classic bytes, and
    // the card file is Unicode.
    EXPECT_FALSE(fs::equivalent(file, dir / "cards.bak"));
}

}  // namespace
}  // namespace quiddex
