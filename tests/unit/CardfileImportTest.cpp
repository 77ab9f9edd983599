#include "import/CardfileReader.h"
#include "import/ImportRecords.h"
#include "import/ZeroSplitScan.h"

#include "cardstore/CardFile.h"
#include "cardstore/TextCodec.h"
#include "fixtures/CardfileWriter.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace quiddex {
namespace {

using namespace quiddex::testing;

std::string letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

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
        CardRecord r = readRecord(written, static_cast<int>(i + 1));
        EXPECT_EQ(r.title(), padded(cards[i].title.substr(0, 40), kTitleWidth));
        EXPECT_EQ(DecodeText(r.contents()), padded(cards[i].text.substr(0, kContentsWidth), kContentsWidth));
        EXPECT_TRUE(r.hasCurrentTag());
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
    importCardfile(reader, reader.storedCount(), dir / "one.quidx");
    expectImported(dir / "one.quidx", c.cards);

    ImportTitleWriter titles(dir / "two.quidx");
    for (int i = 1; i <= reader.storedCount(); ++i) titles.add(reader.title(i));
    titles.finish();
    ImportContentsWriter contents(dir / "two.quidx");
    for (int i = 1; i <= reader.storedCount(); ++i) contents.add(importedContents(reader.text(i)));
    contents.finish();
    EXPECT_EQ(readBytes(dir / "two.quidx"), readBytes(dir / "one.quidx"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardfileLayoutTest,
    ::testing::Values(
        LayoutCase{"TextOnly", {{"Alpha", "first"}, {"Beta", "second"}, {"Gamma", "third"}}, false},
        LayoutCase{"ThreeHundredCards", numberedCards(300), false},
        LayoutCase{"LongTexts", {{"255", letters(255)}, {"256", letters(256)}, {"440", letters(440)},
                                 {"700", letters(700)}}, false},
        LayoutCase{"EmptyText", {{"Before", "x"}, {"Empty", ""}, {"After", "y"}}, false},
        LayoutCase{"Picture", {{"Plain", "one"}, {"Drawn", "two", std::string(300, '\0')}, {"Last", "three"}}, false},
        LayoutCase{"TitleWidths", {{letters(39), "thirty-nine"}, {letters(40), "forty"}}, false},
        LayoutCase{"CodePageAndLineBreaks", {{"Caf\xE9", "5 \x80\r\nnext line\r\n{|}~"}}, false},
        LayoutCase{"ObjectLayout", {{"Plain", "no object"}, {"Object", "text after it", "", true}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_THROW(importCardfile(reader, 2, dir / "out.quidx"), CardfileFormatError);
    EXPECT_TRUE(filesIn(dir.path()) == std::vector<std::string>{"in.crd"});
}

// Texts beyond the titles go into further records of zero bytes (no title, no tag); a record
// whose text never came keeps its zero contents.
TEST(ImportRecordsTest, ContentsBeyondTheTitlesMakeBareRecords) {
    TempDir dir;
    ImportTitleWriter titles(dir / "t.quidx");
    titles.add("Only");
    titles.finish();
    ImportContentsWriter contents(dir / "t.quidx");
    contents.add(importedContents("one"));
    EXPECT_EQ(contents.add(importedContents("two")), 2);
    contents.finish();
    const std::string bytes = readBytes(dir / "t.quidx");
    ASSERT_EQ(bytes.size(), 2 * kRecordSize);
    EXPECT_EQ(bytes.substr(0, kTitleWidth), padded("Only", kTitleWidth));
    EXPECT_EQ(bytes.substr(kRecordSize, kTitleWidth), std::string(kTitleWidth, '\0'));
    EXPECT_EQ(DecodeText(bytes.substr(kRecordSize + kTitleWidth, kContentsWidth)), padded("two", kContentsWidth));
    EXPECT_EQ(bytes.substr(2 * kRecordSize - kTagWidth), std::string(kTagWidth, '\0'));

    ImportTitleWriter again(dir / "t.quidx");
    again.add("A");
    again.add("B");
    again.finish();
    EXPECT_EQ(readBytes(dir / "t.quidx").substr(kRecordSize + kTitleWidth, kContentsWidth),
              std::string(kContentsWidth, '\0'));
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
