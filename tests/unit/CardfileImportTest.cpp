#include "import/CardfileReader.h"
#include "import/ImportRecords.h"
#include "import/ZeroSplitScan.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "cli/Cli.h"
#include "fixtures/CardfileWriter.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quiddex {
namespace {

using namespace quiddex::testing;

std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// Bytes as they are, as an import in the classic code page into a classic file takes them.
ImportText classicImport() { return {classicCodePage(), RecordLayout::Classic}; }

std::vector<CardfileCard> numberedCards(int count) {
    std::vector<CardfileCard> cards;
    for (int i = 1; i <= count; ++i) cards.push_back({"Card " + std::to_string(i), "Text of " + std::to_string(i)});
    return cards;
}

// Every card of the file, read back from the card file the import wrote: title padded to 64,
// contents decoding to the text (cut to 600), the current tag.
void expectImported(const fs::path& written, const std::vector<CardfileCard>& cards) {
    ASSERT_EQ(CountCards(written), static_cast<int>(cards.size()));
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE("card " + std::to_string(i + 1));
        StoredCard r = readRecord(written, static_cast<int>(i + 1));
        EXPECT_EQ(r.title(), padded(cards[i].title.substr(0, 40), kTitleWidth));
        EXPECT_EQ(DecodeText(r.contents()), padded(cards[i].text.substr(0, kContentsWidth), kContentsWidth));
        EXPECT_TRUE((r.view().tag() == kVersionTag));
    }
}

struct LayoutCase {
    const char* name;
    std::vector<CardfileCard> cards;
    bool rrg;
};

class CardfileLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Each file is read by the count its header gives, and its cards come out as they were put in,
// through the one-pass writer and through the window's two passes alike.
TEST_P(CardfileLayoutTest, ImportsEveryCardAsWritten) {
    const LayoutCase& c = GetParam();
    TempDir dir;
    writeBytes(dir / "in.crd", cardfileBytes(c.cards, c.rrg));
    ASSERT_TRUE(CheckCardfileSignature(dir / "in.crd"));

    CardfileReader reader(dir / "in.crd");
    ASSERT_EQ(reader.storedCount(), static_cast<int>(c.cards.size()));
    importCardfile(reader, reader.storedCount(), dir / "one.quidx", classicImport());
    expectImported(dir / "one.quidx", c.cards);

    ImportTitleWriter titles(dir / "two.quidx", classicImport());
    for (int i = 1; i <= reader.storedCount(); ++i) titles.add(reader.title(i));
    titles.finish();
    ImportContentsWriter contents(dir / "two.quidx", classicImport());
    for (int i = 1; i <= reader.storedCount(); ++i) contents.add(reader.text(i));
    contents.finish();
    EXPECT_EQ(readBytes(dir / "two.quidx"), readBytes(dir / "one.quidx"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardfileLayoutTest,
    ::testing::Values(
        LayoutCase{"TextOnly", {{"Alpha", "first"}, {"Beta", "second"}, {"Gamma", "third"}}, false},
        LayoutCase{"ThreeHundredCards", numberedCards(300), false},
        // More than two of the window's 512-record blocks, the last one partly filled.
        LayoutCase{"ElevenHundredCards", numberedCards(1100), false},
        LayoutCase{"LongTexts", {{"255", letters(255)}, {"256", letters(256)}, {"440", letters(440)},
                                 {"700", letters(700)}}, false},
        LayoutCase{"EmptyText", {{"Before", "x"}, {"Empty", ""}, {"After", "y"}}, false},
        LayoutCase{"Picture", {{"Plain", "one"}, {"Drawn", "two", std::string(300, '\0')}, {"Last", "three"}}, false},
        LayoutCase{"TitleWidths", {{letters(39), "thirty-nine"}, {letters(40), "forty"}}, false},
        LayoutCase{"CodePageAndLineBreaks", {{"Caf\xE9", "5 \x80\r\nnext line\r\n{|}~"}}, false},
        LayoutCase{"ObjectLayout", {{"Plain", "no object"}, {"Object", "text after it", "", true}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture part of an object stream: a header (a static object has none), the class name,
// then what that kind of picture gives before its bytes: width and height for the standard
// pictures, a clipboard format's number, or 0 and a registered format's name.
enum class PictureKind { Standard, ClipboardNumber, RegisteredName, None };

std::string objectPicture(const std::string& className, PictureKind kind, std::uint32_t size, bool header = true) {
    std::string p;
    if (header) {
        putDword(p, 0x0501);
        putDword(p, kind == PictureKind::None ? 0 : 5);
        if (kind == PictureKind::None) return p;
    }
    putName(p, className);
    if (kind == PictureKind::Standard) {
        putDword(p, 1234);  // width
        putDword(p, 5678);  // height
    } else if (kind == PictureKind::ClipboardNumber) {
        putDword(p, 8);
    } else {
        putDword(p, 0);
        putName(p, "Rich Text Format");
    }
    putDword(p, size);
    p += std::string(size, '\x5A');
    return p;
}

// An object stream of the given kind (1 linked, 2 embedded, 3 static) with that picture.
std::string objectStream(std::uint32_t kind, const std::string& picture) {
    std::string o;
    putDword(o, 0x0501);
    putDword(o, kind);
    if (kind == 3) return o + picture;
    putName(o, "Paint.Picture");
    putName(o, "topic");
    putName(o, "item");
    if (kind == 2) {
        putDword(o, 23);  // native data
        o += std::string(23, '\x17');
    } else {
        putName(o, "\\\\server\\share");  // network name, then reserved and update option
        putDword(o, 0);
        putDword(o, 2);
    }
    return o + picture;
}

// Every kind of object and picture is skipped to the byte, so the text after it reads back
// whole. The sizes are odd and unlike any other number in the stream: a reader that takes one
// field for another, or skips a field too few, cannot land on the text by chance.
TEST(CardfileReaderTest, SkipsEveryKindOfObjectToTheTextAfterIt) {
    struct Case {
        const char* name;
        std::string stream;
    };
    const Case cases[] = {
        {"embedded, metafile picture", objectStream(2, objectPicture("METAFILEPICT", PictureKind::Standard, 37))},
        {"embedded, bitmap", objectStream(2, objectPicture("BITMAP", PictureKind::Standard, 41))},
        {"embedded, device-independent bitmap", objectStream(2, objectPicture("DIB", PictureKind::Standard, 43))},
        {"embedded, clipboard format", objectStream(2, objectPicture("Paint.Picture", PictureKind::ClipboardNumber, 47))},
        {"embedded, registered format", objectStream(2, objectPicture("Paint.Picture", PictureKind::RegisteredName, 53))},
        {"embedded, no picture", objectStream(2, objectPicture("", PictureKind::None, 0))},
        {"static bitmap", objectStream(3, objectPicture("DIB", PictureKind::Standard, 59, false))},
        {"linked, metafile picture", objectStream(1, objectPicture("METAFILEPICT", PictureKind::Standard, 61))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardfileReader reader = CardfileReader::fromBytes(cardfileBytes(
            {{"Before", "plain"}, {"Object", "the text after the object", "", true, c.stream}, {"After", "last"}}, true));
        CardExtra extra = CardExtra::Picture;
        EXPECT_EQ(reader.text(1, &extra), "plain");
        EXPECT_EQ(extra, CardExtra::None);
        EXPECT_EQ(reader.text(2, &extra), "the text after the object");
        EXPECT_EQ(extra, CardExtra::Object);
        EXPECT_EQ(reader.text(3), "last");
    }
}

TEST(CardfileReaderTest, ReadsTheSharedSampleFile) {
    const fs::path sample = fs::path(QUIDDEX_SHARED_FIXTURES) / "abc.crd";
    if (!fs::exists(sample)) GTEST_SKIP() << "the shared sample file is not there";
    CardfileReader reader(sample);
    ASSERT_EQ(reader.storedCount(), 3);
    const char* texts[] = {"111111111111", "222222222222", "333333333333"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(reader.title(i), std::string(1, static_cast<char>('A' + i - 1)));
        EXPECT_EQ(reader.text(i), texts[i - 1]);
    }
}

TEST(CardfileReaderTest, CountIsSixteenBits) {
    auto cards = numberedCards(2);
    EXPECT_EQ(CardfileReader::fromBytes(cardfileBytes(cards, false, 256)).storedCount(), 256);
    EXPECT_EQ(CardfileReader::fromBytes(cardfileBytes(cards, true, 32767)).storedCount(), 32767);
    EXPECT_EQ(CardfileReader::fromBytes("MGC").storedCount(), 0);
}

TEST(CardfileReaderTest, RefusesOtherFiles) {
    TempDir dir;
    for (std::string bytes : {std::string("CARDS"), std::string("mgc\x01\x00", 5), std::string("MG"), std::string()}) {
        writeBytes(dir / "other.crd", bytes);
        EXPECT_FALSE(CheckCardfileSignature(dir / "other.crd")) << bytes;
        EXPECT_THROW(CardfileReader{dir / "other.crd"}, CardfileFormatError) << bytes;
    }
    EXPECT_FALSE(CheckCardfileSignature(dir / "missing.crd"));
}

// A pipe, a device or a folder is refused at once: reading one would wait for bytes that may
// never come.
TEST(CardfileReaderTest, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe.crd").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.crd");
    for (const fs::path& other : {dir / "pipe.crd", dir / "folder.crd", fs::path("/dev/zero")}) {
        SCOPED_TRACE(other.string());
        EXPECT_FALSE(CheckCardfileSignature(other));
        EXPECT_THROW(CardfileReader{other}, FileError);
        EXPECT_THROW(ZeroSplitScan(other, 0), FileError);
    }
}

// A file cut short, or whose index points outside it, fails on the card concerned and no
// earlier; the one-pass writer then leaves no target behind.
TEST(CardfileReaderTest, MalformedCardsFail) {
    const std::string whole = cardfileBytes({{"One", "first"}, {"Two", letters(300)}});
    CardfileReader truncated = CardfileReader::fromBytes(whole.substr(0, whole.size() - 10));
    EXPECT_EQ(truncated.text(1), "first");
    EXPECT_THROW(truncated.text(2), CardfileFormatError);
    EXPECT_THROW(truncated.title(1000), CardfileFormatError);

    std::string outside = whole;
    outside[5 + 6 + 3] = '\x7F';  // card 1's data position far past the end
    EXPECT_THROW(CardfileReader::fromBytes(outside).text(1), CardfileFormatError);

    std::string badObject = cardfileBytes({{"Object", "x", "", true}}, true);
    badObject[9 + 52 + 2 + 4 + 4] = '\x09';  // an object kind that does not exist
    EXPECT_THROW(CardfileReader::fromBytes(badObject).text(1), CardfileFormatError);

    TempDir dir;
    writeBytes(dir / "in.crd", whole.substr(0, whole.size() - 10));
    CardfileReader reader(dir / "in.crd");
    EXPECT_THROW(importCardfile(reader, 2, dir / "out.quidx", classicImport()), CardfileFormatError);
    EXPECT_TRUE(filesIn(dir.path()) == std::vector<std::string>{"in.crd"});
}

// Texts beyond the titles go into further records of zero bytes (no title, no tag); a record
// whose text never came keeps the empty contents of a card typed with no text: blanks. Both
// layouts, the Unicode one's records twice as long, in UTF-16.
TEST(ImportRecordsTest, ContentsBeyondTheTitlesMakeBareRecords) {
    for (const ImportText& text : {classicImport(), ImportText(CodePage::get(1251), RecordLayout::Unicode)}) {
        const RecordShape& shape = shapeOf(text.target());
        SCOPED_TRACE(shape.size);
        TempDir dir;
        ImportTitleWriter titles(dir / "t.quidx", text);
        titles.add("Only");
        titles.finish();
        ImportContentsWriter contents(dir / "t.quidx", text);
        contents.add("one");
        EXPECT_EQ(contents.add("two"), 2);
        contents.finish();
        const std::string bytes = readBytes(dir / "t.quidx");
        ASSERT_EQ(bytes.size(), 2 * shape.size);
        EXPECT_EQ(bytes.substr(0, shape.titleWidth), paddedField("Only", text.target(), shape.titleWidth));
        EXPECT_EQ(bytes.substr(shape.size, shape.titleWidth), std::string(shape.titleWidth, '\0'));
        const std::string stored = bytes.substr(shape.size + shape.contentsOffset, shape.contentsWidth);
        EXPECT_EQ(text.target() == RecordLayout::Unicode ? wide::decodeText(stored) : DecodeText(stored),
                  paddedField("two", text.target(), shape.contentsWidth));
        EXPECT_EQ(bytes.substr(2 * shape.size - kTagWidth), std::string(kTagWidth, '\0'));

        const StoredCard typedEmpty = cardFor(text.target(), "B", "");
        ImportTitleWriter again(dir / "t.quidx", text);
        again.add("A");
        again.add("B");
        again.finish();
        EXPECT_EQ(readBytes(dir / "t.quidx").substr(shape.size, shape.size), typedEmpty.bytes());
    }
}

}  // namespace
}  // namespace quiddex

namespace quiddex {
namespace {

using namespace quiddex::testing;

// The imported file's move: a rename, or a copy when the target lies on another file system
// (made to happen here through the fault seam); an existing file is never replaced, and a copy
// that fails leaves no part of the file.
TEST(MoveFileNoReplaceTest, MovesAcrossFileSystemsAndNeverReplaces) {
    struct Case {
        const char* name;
        int renameError;
        int writeError;
        bool targetExists;
        bool moved;
    };
    const Case cases[] = {
        {"rename", 0, 0, false, true},
        {"copy", EXDEV, 0, false, true},
        {"existing", 0, 0, true, false},
        {"existingAcross", EXDEV, 0, true, false},
        {"copyFails", EXDEV, ENOSPC, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir / "from", "imported cards");
        if (c.targetExists) writeBytes(dir / "to", "older");
        // Only the first rename, the move itself, sees the other file system.
        int renames = 0;
        setFaultHook([&](FileCall call, const fs::path&) {
            if (call == FileCall::Rename) return renames++ == 0 ? c.renameError : 0;
            if (call == FileCall::Write) return c.writeError;
            return 0;
        });
        bool threw = false;
        try {
            moveFileNoReplace(dir / "from", dir / "to");
        } catch (const FileError&) {
            threw = true;
        }
        setFaultHook({});
        EXPECT_EQ(threw, !c.moved);
        EXPECT_EQ(fs::exists(dir / "from"), !c.moved);
        if (c.moved) EXPECT_EQ(readBytes(dir / "to"), "imported cards");
        else if (c.targetExists) EXPECT_EQ(readBytes(dir / "to"), "older");
        else EXPECT_FALSE(fs::exists(dir / "to"));
        EXPECT_EQ(filesIn(dir.path()).size(), 1u + (!c.moved && c.targetExists)) << "a temporary file was left";
    }
}

}  // namespace
}  // namespace quiddex

namespace quiddex {
namespace {

using namespace quiddex::testing;

// The line an import ends with names only what happened, in words that agree with the numbers.
TEST(ImportSummaryTest, TellsWhatWasLeftOut) {
    struct Case {
        ImportSummary summary;
        const char* line;
    };
    const Case cases[] = {
        {{300, 300}, "300 cards imported"},
        {{1, 1}, "1 card imported"},
        {{44, 300}, "44 of 300 cards imported"},
        {{44, 300, 3, 1, 2}, "44 of 300 cards imported; 3 pictures and 1 embedded object were left out; "
                             "2 texts were cut to 600 characters"},
        {{2, 2, 1, 0, 1}, "2 cards imported; 1 picture was left out; 1 text was cut to 600 characters"},
        {{2, 2, 0, 2, 0}, "2 cards imported; 2 embedded objects were left out"},
        {{5, 0, 0, 0, 1, 2}, "5 cards imported; 2 cards were given no text; 1 text was cut to 600 characters"},
        {{5, 0, 0, 0, 0, 1}, "5 cards imported; 1 card was given no text"},
        {{2, 2, 0, 0, 0, 0, true}, "2 cards imported; the cards were written as a Unicode card file"},
        {{3, 0, 0, 0, 1, 1, true}, "3 cards imported; 1 card was given no text; 1 text was cut to 600 characters; "
                                   "the cards were written as a Unicode card file"},
    };
    for (const Case& c : cases) EXPECT_EQ(summaryLine(c.summary), c.line);
}

// What the one-pass import counts: the cards written of the file's, each picture or object
// skipped, and each text longer than the 600 characters a card holds (600 itself is whole).
TEST(ImportSummaryTest, ImportCountsWhatItLeavesOut) {
    struct Case {
        const char* name;
        std::vector<CardfileCard> cards;
        bool rrg;
        int count;
        const char* line;
    };
    const Case cases[] = {
        {"pictures and a long text",
         {{"A", "x"}, {"B", "y", std::string(9, '\x55')}, {"C", letters(601)}, {"D", letters(600)},
          {"E", "z", std::string(5, '\x55')}},
         false, 4, "4 of 5 cards imported; 1 picture was left out; 1 text was cut to 600 characters"},
        {"objects", {{"A", "x", "", true}, {"B", "y"}, {"C", "z", "", true}}, true, 3,
         "3 cards imported; 2 embedded objects were left out"},
        {"plain", numberedCards(3), false, 3, "3 cards imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir / "in.crd", cardfileBytes(c.cards, c.rrg));
        CardfileReader reader(dir / "in.crd");
        EXPECT_EQ(summaryLine(importCardfile(reader, c.count, dir / "out.quidx", classicImport())), c.line);
    }
}

// Each import has a temporary file of its own, and a new one clears the files of imports whose
// program was killed: only regular files named as an import names them, whose process is gone.
TEST(ImportRecordsTest, NewTempFileIsOwnAndClearsOnlyAKilledRunsFiles) {
    TempDir dir;
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string goneId = std::to_string(gone);
    const std::string runningId = std::to_string(::getppid());

    const std::vector<std::string> left = {"quiddex.tmp." + goneId + ".1", "quiddex.tmp." + goneId + ".27"};
    const std::vector<std::string> kept = {
        "quiddex.tmp." + runningId + ".1",        // a running program's import
        "quiddex.tmp",                            // a name of no process
        "quiddex.tmp." + goneId,                  // not the whole pattern
        "quiddex.tmp." + goneId + ".1.quidx",     // nor this
        "quiddex.tmp.x" + goneId + ".1",
        "cards.quidx",
    };
    for (const std::string& name : left) writeBytes(dir / name, "cards");
    for (const std::string& name : kept) writeBytes(dir / name, "cards");
    fs::create_directory(dir / ("quiddex.tmp." + goneId + ".2"));                          // a folder
    fs::create_symlink(dir / "cards.quidx", dir / ("quiddex.tmp." + goneId + ".3"));  // a link

    const fs::path first = newImportTempFile(dir.path());
    const fs::path second = newImportTempFile(dir.path());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), dir.path());
    EXPECT_EQ(first.filename().string().rfind("quiddex.tmp." + std::to_string(::getpid()) + ".", 0), 0u);
    EXPECT_FALSE(fs::exists(first)) << "the name is given, the file is made by the import";

    for (const std::string& name : left) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(readBytes(dir / name), "cards") << name;
    EXPECT_TRUE(fs::is_directory(dir / ("quiddex.tmp." + goneId + ".2")));
    EXPECT_TRUE(fs::is_symlink(dir / ("quiddex.tmp." + goneId + ".3")));
}

}  // namespace
}  // namespace quiddex

namespace quiddex {
namespace {

using namespace quiddex::testing;

// A Cardfile file written on a Kyiv desktop: Windows-1251 bytes.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";                      // Иванов
const std::string kStreet = "\xD3\xEB. \xD1\xE0\xE4\xEE\xE2\xE0\xFF 5\r\n{|}";  // Ул. Садовая 5
const std::string kPetrov = "\xCF\xE5\xF2\xF0\xEE\xE2";                      // Петров
// 400 letters are 800 bytes of UTF-8 but fit a card; 601 do not.
const std::vector<CardfileCard> kKyivCards = {
    {kIvanov, kStreet}, {kPetrov, std::string(400, '\xE6')}, {"Long", std::string(601, '\xE6')}};

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The cards as a Unicode card file holds them, read in Windows-1251 and in Windows-1252.
const std::vector<Card> kCyrillic = {
    {"Иванов", "Ул. Садовая 5\r\n{|}"}, {"Петров", repeated("ж", 400)}, {"Long", repeated("ж", 600)}};
const std::vector<Card> kWestern = {
    {"Èâàíîâ", "Óë. Ñàäîâàÿ 5\r\n{|}"}, {"Ïåòðîâ", repeated("æ", 400)}, {"Long", repeated("æ", 600)}};

// quiddex-cli import reads the Cardfile file in the code page --codepage names (the classic one
// without it). In the classic code page the cards go into a classic file byte for byte as the
// bytes came; read in another code page, or with --unicode, into a Unicode card file that keeps
// the letters, with texts cut by characters, not by bytes.
TEST(CardfileCodePageImportTest, CommandLineReadsTheFilesCodePage) {
    struct Case {
        const char* name;
        const char* desktop;  // the user's locale, which gives the classic code page
        std::vector<std::string> options;
        const std::vector<Card>* unicodeCards;  // none: a classic file of the bytes as they came
    };
    const Case cases[] = {
        {"Western desktop, --codepage 1251", "en_US.UTF-8", {"--codepage", "1251"}, &kCyrillic},
        {"Western desktop, the classic code page", "en_US.UTF-8", {}, nullptr},
        {"Western desktop, --codepage 1252", "en_US.UTF-8", {"--codepage", "1252"}, nullptr},
        {"Western desktop, --unicode", "en_US.UTF-8", {"--unicode"}, &kWestern},
        {"Kyiv desktop, the classic code page", "uk_UA.UTF-8", {}, nullptr},
        {"Kyiv desktop, --codepage 1251", "uk_UA.UTF-8", {"--codepage", "1251"}, nullptr},
        {"Kyiv desktop, --unicode", "uk_UA.UTF-8", {"--codepage", "1251", "--unicode"}, &kCyrillic},
        {"Kyiv desktop, --codepage 1252", "uk_UA.UTF-8", {"--codepage", "1252"}, &kWestern},
    };
    TempDir dir;
    writeBytes(dir / "kyiv.crd", cardfileBytes(kKyivCards));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment desktop("LC_ALL", c.desktop);
        const fs::path out = dir / (std::string(c.name) + ".quidx");
        std::vector<std::string> args = {"import", (dir / "kyiv.crd").string(), out.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::istringstream in;
        std::ostringstream said, err;
        ASSERT_EQ(runCli(args, in, said, err), 0) << err.str();
        const std::string cut = "3 cards imported; 1 text was cut to 600 characters";
        if (!c.unicodeCards) {
            EXPECT_EQ(said.str(), cut + "\n");
            EXPECT_TRUE(readBytes(out) == cardFileBytes({{kIvanov, kStreet},
                                                         {kPetrov, std::string(400, '\xE6')},
                                                         {"Long", std::string(600, '\xE6')}}))
                << "the bytes did not pass as they came";
            continue;
        }
        EXPECT_EQ(said.str(), cut + "; the cards were written as a Unicode card file\n");
        ASSERT_EQ(layoutOf(out), RecordLayout::Unicode);
        ASSERT_EQ(CountCards(out), 3);
        for (int i = 1; i <= 3; ++i) {
            const StoredCard card = readRecord(out, i);
            EXPECT_EQ(titleText(card), (*c.unicodeCards)[i - 1].title) << i;
            EXPECT_EQ(contentsText(card), (*c.unicodeCards)[i - 1].contents) << i;
        }
    }

    std::istringstream in;
    std::ostringstream said, err;
    EXPECT_EQ(runCli({"import", (dir / "kyiv.crd").string(), (dir / "none.quidx").string(), "--codepage", "1200"}, in,
                     said, err),
              kExitUsage);
    EXPECT_NE(err.str().find("'1200' is not a code page"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dir / "none.quidx"));
}

// The window's two passes write 2680-byte records as the one pass does, over several blocks of
// 512, the last one partly filled.
TEST(CardfileCodePageImportTest, TwoPassesWriteTheSameUnicodeFileAsOne) {
    std::vector<CardfileCard> cards;
    for (int i = 1; i <= 1100; ++i) {
        cards.push_back({kPetrov + " " + std::to_string(i),
                         kStreet + " " + std::to_string(i) + (i % 250 == 0 ? std::string(640, '\xE6') : "")});
    }
    TempDir dir;
    writeBytes(dir / "in.crd", cardfileBytes(cards));
    CardfileReader reader(dir / "in.crd");
    const ImportText text(CodePage::get(1251), RecordLayout::Unicode);
    EXPECT_EQ(summaryLine(importCardfile(reader, 1100, dir / "one.quidx", text)),
              "1100 cards imported; 4 texts were cut to 600 characters; the cards were written as a Unicode card file");

    ImportTitleWriter titles(dir / "two.quidx", text);
    for (int i = 1; i <= 1100; ++i) titles.add(reader.title(i));
    titles.finish();
    ImportContentsWriter contents(dir / "two.quidx", text);
    for (int i = 1; i <= 1100; ++i) contents.add(reader.text(i));
    contents.finish();
    EXPECT_TRUE(readBytes(dir / "two.quidx") == readBytes(dir / "one.quidx")) << "the passes wrote other bytes";

    ASSERT_EQ(layoutOf(dir / "two.quidx"), RecordLayout::Unicode);
    ASSERT_EQ(CountCards(dir / "two.quidx"), 1100);
    for (int i : {1, 512, 513, 1000, 1100}) {
        const StoredCard card = readRecord(dir / "two.quidx", i);
        EXPECT_EQ(titleText(card), "Петров " + std::to_string(i));
        const std::string whole = "Ул. Садовая 5\r\n{|} " + std::to_string(i) + (i % 250 == 0 ? repeated("ж", 640) : "");
        EXPECT_EQ(contentsText(card), std::string(unicode::firstCharacters(whole, kContentsWidth))) << i;
    }
}

}  // namespace
}  // namespace quiddex
