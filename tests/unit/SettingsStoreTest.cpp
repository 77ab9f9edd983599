/*
 * Tests IniSettingsStore, which keeps settings named by application, section and key in one text
 * file of "[application/section]" headers and "key=value" lines. The helpers wrap FetchSetting and
 * StoreSetting around a Name triple, read file modes and folder listings, and change process state
 * (environment, file-size limit) only for the life of a guard object. The tests cover case folding
 * of names, escaping of values and names, editing a hand-written file in place, where new lines
 * go, rereading only a changed file, the default path, and failures that must leave the old file
 * and folder whole. Some tests install a quiddex fault hook to count opens or to stop a store just
 * before its rename.
 */
#include "settings/SettingsStore.h"

#include "fixtures/TestFiles.h"
#include "platform/FileAccess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using quiddex::IniSettingsStore;
using quiddex::testing::readBytes;
using quiddex::testing::TempDir;
using quiddex::testing::writeBytes;

// The three levels that address one setting, passed to the store in this order: application,
// section, key.
struct Name {
    std::string app;
    std::string section;
    std::string key;
};

// An unknown name reads as the empty string, so the tests use "" to mean "not stored".
std::string fetch(IniSettingsStore& store, const Name& n) {
    return store.FetchSetting(n.app, n.section, n.key);
}

void store(IniSettingsStore& store, const Name& n, const std::string& value) {
    store.StoreSetting(n.app, n.section, n.key, value);
}

// Masking with 0777 keeps only the permission bits and drops the file type and the setuid, setgid
// and sticky bits. A failed stat is reported as a test failure and leaves the zeroed mode, so the
// result is then 0.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// directory_iterator gives no fixed order, which is why the listings are compared only with lists
// of at most one name.
std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
public:
    // The old value is saved before the change. If the same name is set twice, the second entry
    // saves the already changed value, but the destructor restores in reverse, so the value from
    // before the first set wins.
    void set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        apply(name, value);
    }
    // Reverse order undoes the changes newest first, so repeated sets of one name end on its
    // original value.
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    }

private:
    // nullopt unsets the variable, while an empty string sets it to empty; the default-path test
    // needs both cases.
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Makes every write past `bytes` into any file fail with EFBIG, as a full disk would.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process when a write passes RLIMIT_FSIZE. Ignoring it makes the
    // write fail with EFBIG instead. Only the soft limit is lowered, and the hard limit is kept.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so no write between the two steps can raise
    // SIGXFSZ with the default action back in place.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// The two names most tests write. Both are in the same application and section, so storing one
// must keep the other.
const Name kFormTop{"Penwick", "quidxOptions", "FormTop"};
const Name kFormLeft{"Penwick", "quidxOptions", "FormLeft"};

// Reading a file whose folder does not exist gives "" for any name, including all-empty names, and
// reading alone must create nothing on disk.
TEST(SettingsStoreTest, FreshStoreReadsEmptyAndCreatesNothing) {
    TempDir dir;
    const fs::path file = dir / "missing" / "settings.ini";
    IniSettingsStore settings(file);

    for (const Name& n : {kFormTop, Name{"Penwick", "otherSection", "FormTop"},
                          Name{"Other", "quidxOptions", "FormTop"}, Name{"", "", ""}}) {
        EXPECT_EQ(fetch(settings, n), "");
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// The folders on the way to the file are created by the first store. The file ends up with mode
// 0600, and the top folder is closed to group and others.
TEST(SettingsStoreTest, StoreCreatesMissingFoldersAndKeepsTheFilePrivate) {
    TempDir dir;
    const fs::path file = dir / "config" / "quiddex" / "settings.ini";
    IniSettingsStore settings(file);

    store(settings, kFormTop, "1770");

    // A second store opened on the same path reads from disk, so this proves the value reached the
    // file and is not only held in memory.
    EXPECT_EQ(IniSettingsStore(file).FetchSetting("Penwick", "quidxOptions", "FormTop"), "1770");
    EXPECT_EQ(modeOf(file), 0600u);
    // Only the group and other bits are checked; the owner bits of the created folder may be
    // anything.
    EXPECT_EQ(modeOf(dir / "config") & 077, 0u);

    // A file that others could read is replaced by a private one.
    ::chmod(file.c_str(), 0644);
    // After the chmod to 0644 the next store must bring the mode back to 0600. It must also leave
    // only settings.ini in the folder, with no temporary file beside it.
    store(settings, kFormLeft, "1770");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(entriesOf(file.parent_path()), std::vector<std::string>{"settings.ini"});
}

TEST(SettingsStoreTest, NamesIgnoreLetterCaseAtEveryLevel) {
    struct Case {
        Name written;
        Name read;
    };
    // Each case pairs a written spelling with a read spelling that differs only in letter case.
    // The last case also carries blanks, '-', '/', '_' and '=', which must match byte for byte.
    const Case cases[] = {
        {{"Penwick", "QuidxOptions", "NoSplash"}, {"Penwick", "quidxOptions", "NoSplash"}},
        {{"Penwick", "quidxOptions", "NoSplash"}, {"PENWICK", "quidxOptions", "NoSplash"}},
        {{"Penwick", "quidxOptions", "FormTop"}, {"Penwick", "quidxOptions", "formtop"}},
        {{"penwick", "QUIDXOPTIONS", "dialprefix"}, {"PenWick", "quidxoptions", "DialPrefix"}},
        {{"App 1", "Sec-2/x", "Key_3=y"}, {"APP 1", "sec-2/X", "KEY_3=Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read.app + "/" + c.read.section + "/" + c.read.key);
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        IniSettingsStore settings(file);

        store(settings, c.written, "first");
        EXPECT_EQ(fetch(settings, c.read), "first");
        // A temporary store made from the file reads the value from disk, so the folding holds for
        // names parsed from the file too, not only for names kept in memory.
        EXPECT_EQ(fetch(*std::make_unique<IniSettingsStore>(file), c.read), "first");

        // Writing under the other spelling replaces the value and keeps the first spelling,
        // also for the application of a section written later.
        store(settings, c.read, "second");
        // This adds a new section under the read spelling of the application. The check that the
        // read spelling of the application never appears in the text means the new header reuses
        // the spelling already in the file.
        store(settings, {c.read.app, "Later", c.written.key}, "later");
        IniSettingsStore reopened(file);
        EXPECT_EQ(fetch(reopened, c.written), "second");
        EXPECT_EQ(fetch(reopened, c.read), "second");
        const std::string text = readBytes(file);
        // find equals rfind when "second" occurs exactly once, or not at all; the fetches above
        // already show it is present, so this proves the value was replaced rather than added a
        // second time.
        EXPECT_EQ(text.find("second"), text.rfind("second")) << text;
        EXPECT_EQ(text.find("first"), std::string::npos) << text;
        // A spelling is searched only when it differs from the written one, since the written
        // spelling is meant to stay in the file.
        if (c.read.app != c.written.app) {
            EXPECT_EQ(text.find(c.read.app), std::string::npos) << text;
        }
        if (c.read.section != c.written.section) {
            EXPECT_EQ(text.find(c.read.section), std::string::npos) << text;
        }
        if (c.read.key != c.written.key) {
            EXPECT_EQ(text.find(c.read.key), std::string::npos) << text;
        }
    }
}

// Only A to Z and a to z fold; the characters just outside both ranges stay themselves.
TEST(SettingsStoreTest, NamesFoldLettersOnlyAtBothEndsOfTheAlphabet) {
    // same says whether the two spellings must name one setting.
    struct Case {
        std::string written;
        std::string read;
        bool same;
    };
    // '@' (64) and '`' (96), and '[' (91) and '{' (123), differ by 32, the same distance as 'A'
    // and 'a'. A fold that only cleared or set bit 0x20 would merge these pairs. Here only A..Z
    // and a..z may fold.
    const Case cases[] = {
        {"A", "a", true},       {"a", "A", true},       {"Z", "z", true},
        {"z", "Z", true},       {"@", "`", false},      {"[", "{", false},
        {"@AZ[", "@az[", true}, {"`az{", "`AZ{", true}, {"@AZ[", "`az{", false},
    };
    for (const Case& c : cases) {
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE(c.written + " / " + c.read + " at level " + std::to_string(level));
            Name written{"App", "Section", "Key"};
            Name read = written;
            // The member pointer picks which level gets the test spelling, so one case body checks
            // application, section and key in turn.
            std::string Name::*field = level == 0 ? &Name::app : level == 1 ? &Name::section
                                                                              : &Name::key;
            written.*field = c.written;
            read.*field = c.read;
            TempDir dir;
            const fs::path file = dir / "settings.ini";
            IniSettingsStore settings(file);

            store(settings, written, "value");

            // When the spellings must differ, the read has to find nothing, not the value written
            // under the other name.
            const std::string expected = c.same ? "value" : "";
            EXPECT_EQ(fetch(settings, read), expected);
            EXPECT_EQ(fetch(*std::make_unique<IniSettingsStore>(file), read), expected);
        }
    }
}

// Values with leading or trailing blanks, '=' , ';' or '#' at the start, header-like text,
// backslashes, line ends, NUL and control bytes must come back exactly. They are read both by a
// fresh reader from the file and by the writer itself.
TEST(SettingsStoreTest, AwkwardValuesRoundTrip) {
    const std::string values[] = {
        "",
        " 127, 127, 127",
        "trailing blanks  ",
        "   ",
        "\t tab first",
        "a=b=c",
        "; not a comment",
        "# nor this",
        "[Penwick/quidxOptions]",
        "Key=Value",
        "back\\slash\\",
        "\\n \\s \\x41 \\= written literally",
        "line one\nline two\n",
        "\r\nCR LF\r",
        "\r",
        "Ünïcödé ✓ 漢字",
        std::string("nul\0inside", 10),
        "\x01\x1f\x7f controls",
        "C:\\Program Files\\Quiddex\\quidx.crd",
    };
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    IniSettingsStore writer(file);
    // Each value gets its own key, Value0 to Value18, in one section, so a value that leaked into
    // the next line would spoil a neighbour.
    for (std::size_t i = 0; i < std::size(values); ++i) {
        writer.StoreSetting("Penwick", "quidxOptions", "Value" + std::to_string(i), values[i]);
    }

    IniSettingsStore reader(file);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE("value " + std::to_string(i));
        const std::string key = "Value" + std::to_string(i);
        EXPECT_EQ(reader.FetchSetting("Penwick", "quidxOptions", key), values[i]);
        EXPECT_EQ(writer.FetchSetting("Penwick", "quidxOptions", key), values[i]);
    }
}

// Every awkward name is used once as application, once as section and once as key, each time with
// a distinct value. All of them sit in one file, so any two names that end up encoded the same
// would overwrite each other.
TEST(SettingsStoreTest, AwkwardNamesRoundTripAtEveryLevelWithoutColliding) {
    const std::string names[] = {
        "",      " spaced ", "a/b",          "/",          "[x]",        "]",
        "k=v",   ";semi",    "#hash",        "back\\slash", "\\/",        "two\nlines",
        "tab\t", "\\s",      "\\x41",        "Ünïcödé ✓",   std::string("nul\0byte", 8),
    };
    // Each name used at one level, the other two levels plain, each with its own value.
    std::vector<std::pair<Name, std::string>> settings;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::string& n = names[i];
        const std::string tag = std::to_string(i);
        settings.push_back({{n, "Section", "Key"}, "app " + tag});
        settings.push_back({{"App", n, "Key"}, "section " + tag});
        settings.push_back({{"App", "Section", n}, "key " + tag});
    }
    // Neither a '/' inside a name nor the lengths of the names may move the border between
    // application, section and key.
    settings.push_back({{"x/a", "b", "Key"}, "x/a + b"});
    // "x/a" with "b", and "x" with "a/b", would both give the header "x/a/b" if '/' inside a name
    // were written as it is.
    settings.push_back({{"x", "a/b", "Key"}, "x + a/b"});
    settings.push_back({{"x", "a", "b/Key"}, "x + a + b/Key"});
    // "ab"+"c", "a"+"bc", "a"+"b"+"cKey" and "a"+"bcK"+"ey" all join to "abcKey". Each must still
    // keep its own value, so the borders between the levels must be kept in the file.
    settings.push_back({{"ab", "c", "Key"}, "ab + c"});
    settings.push_back({{"a", "bc", "Key"}, "a + bc"});
    settings.push_back({{"a", "b", "cKey"}, "a + b + cKey"});
    settings.push_back({{"a", "bcK", "ey"}, "a + bcK + ey"});

    TempDir dir;
    const fs::path file = dir / "settings.ini";
    IniSettingsStore writer(file);
    // Everything is written through one store and read through a fresh one, so the file alone must
    // keep the settings apart.
    for (const auto& [name, value] : settings) store(writer, name, value);

    IniSettingsStore reader(file);
    for (const auto& [name, value] : settings) {
        SCOPED_TRACE(value);
        EXPECT_EQ(fetch(reader, name), value);
    }
}

// The file has comments, a key before any header, a line without '=', trimmed blanks with CR LF,
// an escaped leading blank, a header without ']', a header without '/', a spaced upper-case
// header, binary junk, and a last line with no line end.
TEST(SettingsStoreTest, HandEditedFileIsReadAndGarbledLinesAreIgnored) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    writeBytes(file,
               "; a comment\n"
               "# another comment\n"
               "Stray=before any section\n"
               "garbage without an equals sign\n"
               "[Penwick/quidxOptions]\n"
               "  FormTop = 1770 \r\n"
               "FormColor=\\s127, 127, 127\n"
               "[a broken header\n"
               "Orphan=under the broken header\n"
               "[NoSlashHere]\n"
               "Orphan=under a header without a section\n"
               "[ Penwick / QUIDXOPTIONS ]\n"
               "FormLeft=200\n"
               "\xff\xfe\x00 binary junk\n"
               "NoSplash=True"s);  // last line without its line end
    IniSettingsStore settings(file);

    // "  FormTop = 1770 \r\n" reads as "1770": blanks around the key and the value and the CR are
    // dropped.
    EXPECT_EQ(fetch(settings, kFormTop), "1770");
    // "\s" at the start of the stored value comes back as one blank, so a leading blank survives
    // the trimming.
    EXPECT_EQ(fetch(settings, {"Penwick", "quidxOptions", "FormColor"}), " 127, 127, 127");
    // FormLeft sits under the spaced, upper-case header, so blanks around the names inside a
    // header are trimmed and the names fold.
    EXPECT_EQ(fetch(settings, kFormLeft), "200");
    EXPECT_EQ(fetch(settings, {"Penwick", "quidxOptions", "NoSplash"}), "True");
    // Keys under the header without ']' or without '/' belong to no section and must not join the
    // section above them.
    EXPECT_EQ(fetch(settings, {"Penwick", "quidxOptions", "Orphan"}), "");
    EXPECT_EQ(fetch(settings, {"Penwick", "quidxOptions", "Stray"}), "");

    // Rewriting keeps every setting that was readable.
    store(settings, {"Penwick", "quidxOptions", "ComPort"}, "2");
    IniSettingsStore reopened(file);
    EXPECT_EQ(fetch(reopened, kFormTop), "1770");
    EXPECT_EQ(fetch(reopened, {"Penwick", "quidxOptions", "FormColor"}), " 127, 127, 127");
    EXPECT_EQ(fetch(reopened, kFormLeft), "200");
    // The store rewrites the file, and every value that was readable before must still read the
    // same afterwards.
    EXPECT_EQ(fetch(reopened, {"Penwick", "quidxOptions", "ComPort"}), "2");
}

// Edited by hand: a byte-order mark, comments, blank lines, a line without '=', keys before any
// header, and keys under a header that lacks its ']' (which must not be read as keys of the
// section above it).
const std::string kHandEdited =
    "\xEF\xBB\xBF[Penwick/quidxOptions]\n"
    "; where my cards are\n"
    "DefaultFile=/home/ann/cards.quidx\n"
    "PrevFile1=/home/ann/old.quidx\n"
    "\n"
    "  FormTop = 1770 \r\n"
    "garbage without an equals sign\n"
    "FormLeft=200\n"
    "\n"
    "[Penwick/quidxOptions\n"
    "PrevFile2=/home/ann/under the broken header.quidx\n"
    "NoSplash=True\n"
    "[NoSlashHere]\n"
    "Orphan=1\n"
    "# the end"s;

TEST(SettingsStoreTest, StoreChangesItsValueInPlaceAndKeepsEveryOtherLine) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    writeBytes(file, kHandEdited);
    IniSettingsStore settings(file);

    const std::pair<Name, std::string> readable[] = {
        {{"Penwick", "quidxOptions", "DefaultFile"}, "/home/ann/cards.quidx"},
        {{"Penwick", "quidxOptions", "PrevFile1"}, "/home/ann/old.quidx"},
        {kFormTop, "1770"},
        {kFormLeft, "200"},
    };
    // PrevFile2 and NoSplash follow the header that lacks ']', and Orphan follows one without '/',
    // so none of them reads as a key of the section.
    for (const auto& [name, value] : readable) EXPECT_EQ(fetch(settings, name), value);
    for (const char* key : {"PrevFile2", "NoSplash", "Orphan"}) {
        EXPECT_EQ(fetch(settings, {"Penwick", "quidxOptions", key}), "") << key;
    }

    store(settings, kFormTop, "1771");

    std::string expected = kHandEdited;
    // Only the value part changes: the 7 bytes "1770 \r\n" become the 6 bytes "1771\r\n". The
    // leading "  FormTop = ", the CR LF and every other line stay byte for byte.
    expected.replace(expected.find("1770 \r\n"), 7, "1771\r\n");
    EXPECT_EQ(readBytes(file), expected);
    IniSettingsStore reopened(file);
    EXPECT_EQ(fetch(reopened, kFormTop), "1771");
    for (const auto& [name, value] : readable) {
        if (name.key != kFormTop.key) {
            EXPECT_EQ(fetch(reopened, name), value) << name.key;
        }
    }
}

TEST(SettingsStoreTest, NewKeyGoesToTheEndOfItsSectionAndNewSectionToTheEndOfTheFile) {
    struct Case {
        const char* what;
        std::string before;
        Name name;
        std::string after;  // with the value "new"
    };
    // Each case gives the whole file before and after storing "new", so the test fixes where the
    // line goes and which line ends it uses.
    const Case cases[] = {
        {"key after the last line of its section, before the gap and comment of the next",
         "[Penwick/quidxOptions]\nFormTop=1770\n\n; colours\n[Penwick/Other]\nA=1\n",
         kFormLeft,
         "[Penwick/quidxOptions]\nFormTop=1770\nFormLeft=new\n\n; colours\n[Penwick/Other]\nA=1\n"},
        {"key of a section with no keys yet, right after its header",
         "[Penwick/quidxOptions]\n[Penwick/Other]\nA=1\n", kFormLeft,
         "[Penwick/quidxOptions]\nFormLeft=new\n[Penwick/Other]\nA=1\n"},
        {"key before a broken header, not among the keys after it",
         "[Penwick/quidxOptions]\nFormTop=1770\n[Penwick/quidxOptions\nFormLeft=5\n", kFormLeft,
         "[Penwick/quidxOptions]\nFormTop=1770\nFormLeft=new\n[Penwick/quidxOptions\nFormLeft=5\n"},
        {"key of a section split in two, in its last part",
         "[Penwick/quidxOptions]\nFormTop=1\n[Other/x]\nA=1\n[PENWICK/QUIDXOPTIONS]\nB=2\n; end\n",
         kFormLeft,
         "[Penwick/quidxOptions]\nFormTop=1\n[Other/x]\nA=1\n[PENWICK/QUIDXOPTIONS]\nB=2\n"
         "FormLeft=new\n; end\n"},
        {"key written twice: the later one, which is read, changes",
         "[Penwick/quidxOptions]\nFormTop=1\nformtop=2\n", kFormTop,
         "[Penwick/quidxOptions]\nFormTop=1\nformtop=new\n"},
        {"key after a last line without its line end, in the file's CR LF",
         "\xEF\xBB\xBF[Penwick/quidxOptions]\r\nFormTop=1770", kFormLeft,
         "\xEF\xBB\xBF[Penwick/quidxOptions]\r\nFormTop=1770\r\nFormLeft=new\r\n"},
        {"section after the last line, orphaned keys left alone",
         "; mine\r\n[Penwick/quidxOptions\r\nFormTop=1770\r\nStray", kFormTop,
         "; mine\r\n[Penwick/quidxOptions\r\nFormTop=1770\r\nStray\r\n\r\n"
         "[Penwick/quidxOptions]\r\nFormTop=new\r\n"},
        {"section after a blank last line, without a second blank",
         "[Other/x]\nA=1\n\n", kFormTop, "[Other/x]\nA=1\n\n[Penwick/quidxOptions]\nFormTop=new\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        writeBytes(file, c.before);
        IniSettingsStore settings(file);

        store(settings, c.name, "new");

        // The file must match byte for byte. The value is then read back both through the same
        // store and through a fresh one.
        EXPECT_EQ(readBytes(file), c.after);
        EXPECT_EQ(fetch(settings, c.name), "new");
        EXPECT_EQ(fetch(*std::make_unique<IniSettingsStore>(file), c.name), "new");
    }
}

TEST(SettingsStoreTest, StoringTheValueAlreadyThereLeavesTheFileByteForByte) {
    struct Case {
        const char* what;
        std::string text;
        Name name;
    };
    // Each text already holds the value, written in a form the store might not produce itself:
    // blanks around '=', no final line end, "\x20" for a blank, a duplicate key, other letter
    // case, or binary bytes around it.
    const Case cases[] = {
        {"hand-edited", kHandEdited, kFormLeft},
        {"blanks around '=' and CR LF", "[Penwick/quidxOptions]\r\n  FormTop = 1770  \r\n",
         kFormTop},
        {"no line end at the end", "[Penwick/quidxOptions]\nFormTop=1770", kFormTop},
        {"value escaped another way", "[Penwick/quidxOptions]\nFormColor=\\x20127, 127, 127\n",
         {"Penwick", "quidxOptions", "FormColor"}},
        {"key written twice", "[Penwick/quidxOptions]\nFormTop=1\nFormTop=1770\n", kFormTop},
        {"name in another case", "[PENWICK/QuidxOptions]\nformtop=1770\n", kFormTop},
        {"binary junk around it",
         std::string("\0\x01[\xff=\n", 6) + "[Penwick/quidxOptions]\n\x80\x80\nFormTop=1770\n\xff",
         kFormTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        writeBytes(file, c.text);
        IniSettingsStore settings(file);
        const std::string value = fetch(settings, c.name);
        // A non-empty value shows that the name was really found, so storing it again is a true
        // no-op test and not the adding of a new key.
        EXPECT_NE(value, "");

        store(settings, c.name, value);

        // Storing the value already there must not rewrite the file in any way.
        EXPECT_EQ(readBytes(file), c.text);
    }
}

TEST(SettingsStoreTest, BinaryOrUnreadableFileReadsEmpty) {
    TempDir dir;
    const fs::path binary = dir / "binary.ini";
    // 9 mixed bytes followed by 3000 bytes of 0x80, with no line that parses as a setting.
    writeBytes(binary, std::string("\0\x01[\xff=\n]\\", 9) + std::string(3000, '\x80'));
    IniSettingsStore fromBinary(binary);
    EXPECT_EQ(fetch(fromBinary, kFormTop), "");
    // Storing into such a file must succeed, and a fresh store must then read the new value.
    store(fromBinary, kFormTop, "1770");
    EXPECT_EQ(fetch(*std::make_unique<IniSettingsStore>(binary), kFormTop), "1770");

    // A folder where the file should be cannot be read; storing must not replace it.
    const fs::path folder = dir / "folder.ini";
    fs::create_directory(folder);
    writeBytes(folder / "inside", "kept");
    IniSettingsStore fromFolder(folder);
    EXPECT_EQ(fetch(fromFolder, kFormTop), "");
    // A folder at the file's path makes the store throw. The test then checks that nothing inside
    // the folder was changed.
    EXPECT_THROW(store(fromFolder, kFormTop, "1770"), std::runtime_error);
    EXPECT_EQ(readBytes(folder / "inside"), "kept");
}

// Two stores open the same path. Each read must see what the other one stored, and no store may
// drop a key it never read.
TEST(SettingsStoreTest, OtherStoresSeeWritesAndNoWriteIsLost) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    IniSettingsStore writer(file);
    IniSettingsStore reader(file);
    EXPECT_EQ(fetch(reader, kFormTop), "");

    // Values of equal length, written in quick succession, must each be seen.
    for (const char* value : {"1770", "1771", "1772", "1773"}) {
        // The values all have the same length, so the file size never changes between these
        // stores, and the reader must notice the change by another part of the stamp.
        store(writer, kFormTop, value);
        EXPECT_EQ(fetch(reader, kFormTop), value);
    }

    // Each store starts from the file, not from what it saw earlier.
    store(reader, kFormLeft, "200");
    EXPECT_EQ(fetch(writer, kFormLeft), "200");
    // Stored under a section spelled "QuidxOptions"; it must land in the section the file already
    // has.
    store(writer, {"Penwick", "QuidxOptions", "NoSplash"}, "True");
    // The reader has not fetched NoSplash since it was stored. It must still keep it, which shows
    // the store starts from the file on disk.
    store(reader, kFormTop, "1");

    IniSettingsStore later(file);
    EXPECT_EQ(fetch(later, kFormTop), "1");
    EXPECT_EQ(fetch(later, kFormLeft), "200");
    EXPECT_EQ(fetch(later, {"Penwick", "quidxOptions", "NoSplash"}), "True");
}

// Every read asks whether the file changed, so that one window sees what another stored; an
// unchanged file is told by its stamp (inode, size, times) and never read again, while a change
// of any of those is read.
TEST(SettingsStoreTest, AnUnchangedFileIsNotReadAgainAndEveryKindOfChangeIsSeen) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    writeBytes(file, "[Penwick/quidxOptions]\nFormTop=1770\n");
    IniSettingsStore settings(file);
    EXPECT_EQ(fetch(settings, kFormTop), "1770");

    // The hook counts only opens of the settings file itself, so other files the test touches do
    // not count.
    int opens = 0;
    // Its destructor clears the hook even if a failed ASSERT leaves the test early, so the
    // counting lambda, which refers to locals, is not left installed.
    struct HookRemoved {
        ~HookRemoved() { quiddex::setFaultHook({}); }
    } hookRemoved;
    quiddex::setFaultHook([&](quiddex::FileCall call, const fs::path& path) {
        if (call == quiddex::FileCall::Open && path == file) ++opens;
        return 0;
    });
    // Fifty reads of an unchanged file must not open it even once.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(fetch(settings, kFormTop), "1770");
    EXPECT_EQ(opens, 0) << "an unchanged file was read again";

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* seen;
    };
    // A modification time well before the earlier writes, so the stamp moves backward. A check for
    // a newer time alone would miss this change.
    timespec longAgo{946684800, 0};  // 2000-01-01
    const Change changes[] = {
        {"edited by hand, another length", [&] { writeBytes(file, "[Penwick/quidxOptions]\nFormTop=17\n"); }, "17"},
        {"rewritten in place, same length, its time set back",
         [&] {
             // "FormTop=99" has the same length as "FormTop=17", and the rewrite keeps the inode,
             // so only the content and the times differ.
             writeBytes(file, "[Penwick/quidxOptions]\nFormTop=99\n");
             const timespec times[2] = {longAgo, longAgo};
             ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
         },
         "99"},
        {"replaced by another store", [&] { store(*std::make_unique<IniSettingsStore>(file), kFormTop, "42"); }, "42"},
        {"removed", [&] { fs::remove(file); }, ""},
        {"made again", [&] { writeBytes(file, "[Penwick/quidxOptions]\nFormTop=5\n"); }, "5"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        opens = 0;
        // The first fetch after a change must see it. A removed file reads as empty, like a
        // missing one.
        EXPECT_EQ(fetch(settings, kFormTop), c.seen);
        EXPECT_EQ(fetch(settings, kFormTop), c.seen);
        // Across both fetches at most one open is allowed: the change is read once, and the new
        // stamp then stops any further read.
        EXPECT_LE(opens, 1);
    }

    // What this store wrote itself it knows without reading it back.
    store(settings, kFormLeft, "200");
    // After its own store, the store knows the file it wrote. It answers FetchSetting with no
    // open, both for the key it stored and for the FormTop already in the file.
    opens = 0;
    EXPECT_EQ(fetch(settings, kFormLeft), "200");
    EXPECT_EQ(fetch(settings, kFormTop), "5");
    EXPECT_EQ(opens, 0);
}

TEST(SettingsStoreTest, DefaultPathFollowsXdgConfigHomeThenHome) {
    struct Case {
        std::optional<std::string> configHome;
        std::string expected;
    };
    // An absolute XDG_CONFIG_HOME is used as given. An unset, empty or relative value falls back
    // to HOME plus ".config".
    const Case cases[] = {
        {"/srv/config", "/srv/config/quiddex/settings.ini"},
        {std::nullopt, "/home/someone/.config/quiddex/settings.ini"},
        {"", "/home/someone/.config/quiddex/settings.ini"},
        {"relative/config", "/home/someone/.config/quiddex/settings.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configHome.value_or("(unset)"));
        // A new guard in each round puts HOME and XDG_CONFIG_HOME back before the next case sets
        // them again.
        EnvGuard env;
        env.set("HOME", "/home/someone");
        env.set("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(IniSettingsStore::defaultPath(), fs::path(c.expected));
    }
}

TEST(SettingsStoreTest, FolderThatCannotBeCreatedThrowsAndLeavesFilesAlone) {
    TempDir dir;
    const fs::path blocker = dir / "blocker";
    writeBytes(blocker, "not a folder");
    // The path runs through a regular file, so the folders for the settings file cannot be
    // created.
    IniSettingsStore settings(blocker / "quiddex" / "settings.ini");

    try {
        store(settings, kFormTop, "1770");
        FAIL() << "storing under a regular file did not throw";
    } catch (const std::runtime_error& e) {
        // The error text must name the blocking path.
        EXPECT_NE(std::string(e.what()).find(blocker.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(readBytes(blocker), "not a folder");
    // After the failed store nothing is cached: the name still reads empty.
    EXPECT_EQ(fetch(settings, kFormTop), "");
}

TEST(SettingsStoreTest, FailedWriteLeavesTheOldFileWhole) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    IniSettingsStore settings(file);
    store(settings, kFormTop, "1770");
    const std::string before = readBytes(file);

    // A value larger than the file-size limit makes the write fail part way, like a full disk.
    std::optional<std::string> error;
    {
        // With a limit of 4096 bytes and a value of 20000 bytes, the write fails with EFBIG part
        // of the way through.
        FileSizeLimit limit(4096);
        try {
            store(settings, kFormLeft, std::string(20000, 'x'));
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    }
    ASSERT_TRUE(error) << "the failed write was not reported";
    // The message must mention the settings file.
    EXPECT_NE(error->find("settings"), std::string::npos) << *error;
    EXPECT_EQ(readBytes(file), before);
    // No partly written temporary file may be left in the folder.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"settings.ini"});
    // The store's view stays on the old file: the old value still reads, and the failed value does
    // not.
    EXPECT_EQ(fetch(settings, kFormTop), "1770");
    EXPECT_EQ(fetch(settings, kFormLeft), "");
}

}  // namespace

namespace {

// A store killed outright (SIGKILL, power loss) leaves its temporary file beside the settings
// file; the next store takes it away, so such files never pile up.
TEST(SettingsStoreTest, TheNextStoreRemovesWhatAKilledStoreLeft) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    IniSettingsStore settings(file);
    store(settings, kFormTop, "1770");
    // The child shares the folder. It calls _exit, so TempDir's destructor and other exit cleanup
    // never run in it and cannot remove the folder the parent still uses.
    pid_t pid = fork();
    if (pid == 0) {
        // Stops for good just before the rename, its temporary file written.
        quiddex::setFaultHook([](quiddex::FileCall call, const fs::path&) {
            if (call == quiddex::FileCall::Rename) pause();
            return 0;
        });
        store(settings, kFormLeft, "2000");
        _exit(0);
    }
    int status = 0;
    // The loop waits until a second entry, the temporary file, appears. WNOHANG returns 0 while
    // the child still runs; any other result means the child ended early, and the test stops.
    while (entriesOf(dir.path()).size() < 2) {
        ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the store ended before making its file";
        usleep(5000);
    }
    // SIGKILL cannot be caught, so the temporary file stays exactly as left; waitpid then reaps
    // the child.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The settings file was never replaced, so the value the child stored must not be seen.
    EXPECT_EQ(fetch(settings, kFormLeft), "") << "the killed store changed the file";

    store(settings, kFormLeft, "2010");
    // The next store removes the leftover temporary file, so only settings.ini remains.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(fetch(settings, kFormLeft), "2010");
}

}  // namespace
