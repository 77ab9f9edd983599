// Card file operations: counting, record access, insertion in title order, removal, the
// older layout and its conversion, and that a failed rewrite leaves the card file as it was.

#include "cardstore/CardFile.h"
#include "cardstore/TextCodec.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace quiddex {
namespace {

using testing::Card;
using testing::FileSizeLimit;
using testing::TempDir;
using testing::cardFileBytes;
using testing::filesIn;
using testing::legacyFileBytes;
using testing::readBytes;
using testing::recordBytes;
using testing::titlesOf;
using testing::writeBytes;
using testing::writeCardFile;

// A record as an earlier version wrote it: same layout, another tag.
std::string recordWithTag(const Card& card, std::string_view tag) {
    std::string bytes = recordBytes(card);
    bytes.replace(kTitleWidth + kContentsWidth, kTagWidth, tag);
    return bytes;
}

std::string bytesOf(RecordView r) { return std::string(r.bytes()); }

CardRecord recordFor(const Card& card) { return CardRecord::make(card.title, EncodeText(card.contents)); }

class CardFileTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path file = dir / "cards.quidx";

    // Only the card file (and whatever else is named) is in the folder: no temporary left.
    void expectFolderHoldsOnly(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(filesIn(dir.path()), names);
    }
};

// ---- counting ------------------------------------------------------------------------------

TEST(CardFileCountTest, RoundsToNearestWithHalvesToEven) {
    struct Case { std::uint64_t length; std::size_t recordSize; std::int64_t expected; };
    const Case cases[] = {
        {0, 670, 0},    {334, 670, 0},  {335, 670, 0},   {336, 670, 1},   {670, 670, 1},
        {1004, 670, 1}, {1005, 670, 2}, {1006, 670, 2},  {1340, 670, 2},  {1675, 670, 2},
        {2345, 670, 4}, {670 * 7, 670, 7},
        {664, 332, 2},  {166, 332, 0},  {498, 332, 2},   {830, 332, 2},   {1162, 332, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundedRecordCount(c.length, c.recordSize), c.expected)
            << c.length << " / " << c.recordSize;
}

TEST_F(CardFileTest, CountCardsTakesTheLengthOnDisk) {
    struct Case { std::size_t length; int expected; };
    const Case cases[] = {{0, 0}, {335, 0}, {670, 1}, {1005, 2}, {1675, 2}, {2345, 4}, {670 * 5, 5}};
    for (const Case& c : cases) {
        writeBytes(file, std::string(c.length, ' '));
        EXPECT_EQ(CountCards(file), c.expected) << c.length;
    }
}

TEST_F(CardFileTest, CountCardsRefusesMoreThan32767Records) {
    const std::uint64_t full = std::uint64_t(kMaxCards) * kRecordSize;
    writeBytes(file, "");
    fs::resize_file(file, full);  // sparse: no need to write 22 MB
    EXPECT_EQ(CountCards(file), 32767);
    fs::resize_file(file, full + 334);
    EXPECT_EQ(CountCards(file), 32767);
    fs::resize_file(file, full + 335);  // 32767.5 rounds to the even 32768
    EXPECT_THROW(CountCards(file), CardFileError);
    fs::resize_file(file, full + kRecordSize);
    EXPECT_THROW(CountCards(file), CardFileError);
    EXPECT_THROW(CountCards(dir / "missing.quidx"), CardFileError);
}

// ---- opening and record access ---------------------------------------------------------------

TEST_F(CardFileTest, OpenCreatesAMissingFileAndKeepsAnExistingOne) {
    openCardFile(file);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);

    writeCardFile(file, {{"Kept", "as it was"}});
    const std::string before = readBytes(file);
    openCardFile(file);
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(CardFileTest, OpenFailsOnEmptyPathMissingFolderOrFolder) {
    EXPECT_THROW(openCardFile(""), CardFileError);
    EXPECT_THROW(openCardFile(dir / "no-such-folder" / "cards.quidx"), CardFileError);
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    EXPECT_THROW(openCardFile(dir.path()), CardFileError);
}

TEST_F(CardFileTest, ReadsAndWritesRecordsInPlace) {
    writeCardFile(file, {{"One", "first"}, {"Two", "second"}, {"Three", "third"}});
    const std::string before = readBytes(file);

    const StoredCard second = readRecord(file, 2);
    EXPECT_EQ(bytesOf(second), recordBytes({"Two", "second"}));
    EXPECT_EQ(DecodeText(second.contents()), "second" + std::string(594, ' '));

    const Card replacement{"Two", "rewritten {with} braces\r\n"};
    writeRecord(file, 2, recordFor(replacement));
    const std::string after = readBytes(file);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 670), before.substr(0, 670));
    EXPECT_EQ(after.substr(670, 670), recordBytes(replacement));
    EXPECT_EQ(after.substr(1340), before.substr(1340));
    EXPECT_EQ(DecodeText(readRecord(file, 2).contents()),
              replacement.contents + std::string(600 - replacement.contents.size(), ' '));
}

TEST_F(CardFileTest, RecordNumbersOutsideTheFileThrowAndChangeNothing) {
    writeCardFile(file, {{"One", ""}, {"Two", ""}, {"Three", ""}});
    const std::string before = readBytes(file);
    const CardRecord r = recordFor({"New", "x"});
    for (int n : {-1, 0, 4, 32767}) {
        EXPECT_THROW(readRecord(file, n), CardFileError) << n;
        EXPECT_THROW(writeRecord(file, n, r), CardFileError) << n;
    }
    EXPECT_EQ(readBytes(file), before);

    writeBytes(file, "");
    EXPECT_THROW(readRecord(file, 1), CardFileError);
    EXPECT_THROW(writeRecord(file, 1, r), CardFileError);
    EXPECT_EQ(fs::file_size(file), 0u);
}

// A last record only partly present counts when more than half of it is there (exactly half:
// by the even rule) and reads as the bytes present followed by blanks.
TEST_F(CardFileTest, PartialLastRecordCountsAndReadsPaddedWithBlanks) {
    struct Case { int fullRecords; std::size_t extra; int expectedCount; };
    const Case cases[] = {{2, 200, 2}, {2, 335, 2}, {1, 335, 2}, {2, 336, 3}, {2, 400, 3}, {2, 669, 3}};
    const std::string partial = recordBytes({"Partial", "tail"});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fullRecords << " + " << c.extra);
        std::vector<Card> cards;
        for (int i = 0; i < c.fullRecords; ++i) cards.push_back({"Full " + std::to_string(i), "x"});
        writeBytes(file, cardFileBytes(cards) + partial.substr(0, c.extra));

        EXPECT_EQ(CountCards(file), c.expectedCount);
        EXPECT_EQ(listTitles(file).size(), std::size_t(c.expectedCount));
        if (c.expectedCount > c.fullRecords) {
            const StoredCard last = readRecord(file, c.expectedCount);
            EXPECT_EQ(bytesOf(last), partial.substr(0, c.extra) + std::string(670 - c.extra, ' '));
            EXPECT_FALSE(last.view().tag() == kVersionTag);
        } else {
            EXPECT_THROW(readRecord(file, c.fullRecords + 1), CardFileError);
        }
    }
}

TEST_F(CardFileTest, ListTitlesGivesFullFieldsInFileOrder) {
    writeBytes(file, "");
    EXPECT_TRUE(listTitles(file).empty());

    writeCardFile(file, {{"Zeta", ""}, {"alpha", ""}, {std::string(70, 'L'), ""}});
    const std::vector<std::string> expected = {
        "Zeta" + std::string(60, ' '), "alpha" + std::string(59, ' '), std::string(64, 'L')};
    const TitleList titles = listTitles(file);
    EXPECT_EQ(std::vector<std::string>(titles.begin(), titles.end()), expected);
}

TEST_F(CardFileTest, RecordReaderVisitsEveryRecordInOrderAcrossBlocks) {
    std::vector<Card> cards;
    for (int i = 0; i < 5000; ++i) cards.push_back({"Card " + std::to_string(i), "c"});
    const std::string partial = recordBytes({"Last", "partial"}).substr(0, 400);
    writeBytes(file, cardFileBytes(cards) + partial);

    RecordReader reader(file);
    EXPECT_EQ(reader.count(), 5001);
    std::vector<std::string> seen;
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        for (RecordView r : block) seen.emplace_back(trimTrailingBlanks(r.title()));
    ASSERT_EQ(seen.size(), 5001u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(seen[i], "Card " + std::to_string(i));
    EXPECT_EQ(seen.back(), "Last");
}

// ---- title order -----------------------------------------------------------------------------

TEST(CardFileOrderTest, ComparesUpperCasedTitlesByUnicodeOverTheFullField) {
    struct Case { std::string a; std::string b; int sign; };
    const Case cases[] = {
        {"AB", "ABC", -1},          // the blank padding sorts below every printable character
        {"apple", "APPLE", 0},
        {"apple", "Banana", -1},
        {"a", "[", -1},             // 'A' < '[' once upper-cased ('a' > '[' as typed)
        {"_", "b", 1},
        {"\xE9", "\x80", -1},       // é (U+00E9) before € (U+20AC), though byte 0xE9 > 0x80
        {"\xFF", "\xE9", 1},        // ÿ upper-cases to Ÿ (U+0178) after É (U+00C9)
        {"\xE9", "\xC9", 0},        // é and É
        // Past the older layout's 32 characters, and at the very last of the 64.
        {std::string(32, 'M') + "b", std::string(32, 'M') + "A", 1},
        {std::string(63, 'M') + "a", std::string(63, 'M') + "B", -1},
    };
    for (const Case& c : cases) {
        const int result = compareTitles(fitField(c.a, kTitleWidth), fitField(c.b, kTitleWidth));
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
        const int reverse = compareTitles(fitField(c.b, kTitleWidth), fitField(c.a, kTitleWidth));
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

// ---- insertion -------------------------------------------------------------------------------

struct InsertCase {
    const char* what;
    std::vector<std::string> titles;  // the file's records, in the order they lie
    std::string newTitle;
    int expectedNumber;               // where the new card must land
};

class CardFileInsertTest : public CardFileTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(CardFileInsertTest, LandsAfterEqualOrLesserTitlesBeforeTheFirstGreater) {
    const InsertCase& c = GetParam();
    std::vector<Card> cards;
    for (std::size_t i = 0; i < c.titles.size(); ++i) cards.push_back({c.titles[i], "card " + std::to_string(i)});
    writeCardFile(file, cards);
    const Card added{c.newTitle, "the new card"};

    EXPECT_EQ(insertRecord(file, recordFor(added)), c.expectedNumber);

    std::vector<Card> expected = cards;
    expected.insert(expected.begin() + (c.expectedNumber - 1), added);
    EXPECT_EQ(readBytes(file), cardFileBytes(expected))
        << "titles now: " << ::testing::PrintToString(titlesOf(file));
    expectFolderHoldsOnly({"cards.quidx"});
}

INSTANTIATE_TEST_SUITE_P(
    CardFileInsert, CardFileInsertTest,
    ::testing::Values(
        InsertCase{"empty file", {}, "M", 1},
        InsertCase{"before all", {"B", "D"}, "A", 1},
        InsertCase{"middle", {"B", "D"}, "C", 2},
        InsertCase{"greatest appends", {"B", "D"}, "E", 3},
        InsertCase{"equal to last goes after", {"B", "D"}, "D", 3},
        InsertCase{"equal but for case goes after", {"B", "D"}, "b", 2},
        InsertCase{"apple after Apple", {"Apple", "Banana"}, "apple", 2},
        InsertCase{"after earlier equals", {"A", "A", "B"}, "a", 3},
        InsertCase{"blank sorts low", {"AB", "ABC"}, "ab", 2},
        InsertCase{"prefix goes first", {"ABC"}, "AB", 1},
        InsertCase{"upper-cased before comparing", {"a"}, "[", 2},
        InsertCase{"by Unicode not by byte", {"\xE9"}, "\x80", 2},
        InsertCase{"out of order: first greater", {"C", "A", "B"}, "B", 1},
        InsertCase{"out of order: greater than last", {"C", "A"}, "B", 3},
        InsertCase{"decided after the 32nd character",
                   {std::string(40, 'M') + "b", std::string(40, 'M') + "d"}, std::string(40, 'M') + "C", 2}),
    [](const ::testing::TestParamInfo<InsertCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(CardFileTest, AppendingTheGreatestTitleWritesOnlyTheNewRecord) {
    // Records of an earlier version keep their old tag: an append must not touch them.
    const std::string before = recordWithTag({"Apple", "a"}, "ver102") + recordWithTag({"Cherry", "c"}, "ver102");
    writeBytes(file, before);

    EXPECT_EQ(insertRecord(file, recordFor({"Damson", "d"})), 3);

    const std::string after = readBytes(file);
    ASSERT_EQ(after.size(), before.size() + kRecordSize);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(after.substr(before.size()), recordBytes({"Damson", "d"}));
    expectFolderHoldsOnly({"cards.quidx"});
}

// A partial last record that counts is completed with the blanks it reads as before the new
// card; one that does not count is written over.
TEST_F(CardFileTest, AppendingAfterAPartialLastRecordLandsOnTheNextWholeRecord) {
    struct Case { std::size_t extra; int expectedNumber; };
    const Case cases[] = {{400, 4}, {200, 3}};
    const std::string full = cardFileBytes({{"Apple", "a"}, {"Banana", "b"}});
    const std::string partial = recordBytes({"Cherry", "c"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        writeBytes(file, full + partial.substr(0, c.extra));

        EXPECT_EQ(insertRecord(file, recordFor({"Damson", "d"})), c.expectedNumber);

        std::string expected = full;
        if (c.expectedNumber == 4) expected += partial.substr(0, c.extra) + std::string(670 - c.extra, ' ');
        expected += recordBytes({"Damson", "d"});
        EXPECT_EQ(readBytes(file), expected);
        EXPECT_EQ(CountCards(file), c.expectedNumber);
        EXPECT_EQ(bytesOf(readRecord(file, c.expectedNumber)), recordBytes({"Damson", "d"}));
    }
}

// A rewrite tags the records it writes before the new one; the records after it are copied as
// they are.
TEST_F(CardFileTest, InsertTagsRecordsBeforeTheNewCardAndCopiesTheRest) {
    const Card a{"A", "a"}, c{"C", "c"}, e{"E", "e"}, b{"B", "b"};
    writeBytes(file, recordWithTag(a, "ver102") + recordWithTag(c, "ver102") + recordWithTag(e, "      "));

    EXPECT_EQ(insertRecord(file, recordFor(b)), 2);
    EXPECT_EQ(readBytes(file),
              recordBytes(a) + recordBytes(b) + recordWithTag(c, "ver102") + recordWithTag(e, "      "));

    // Equal to the last title: every record is written before the new one, so all are tagged.
    writeBytes(file, recordWithTag(a, "ver102") + recordWithTag(b, "ver102"));
    const Card lowerB{"b", "another b"};
    EXPECT_EQ(insertRecord(file, recordFor(lowerB)), 3);
    EXPECT_EQ(readBytes(file), recordBytes(a) + recordBytes(b) + recordBytes(lowerB));
    expectFolderHoldsOnly({"cards.quidx"});
}

TEST_F(CardFileTest, InsertIntoAFullFileThrowsAndChangesNothing) {
    writeBytes(file, "");
    fs::resize_file(file, std::uint64_t(kMaxCards - 1) * kRecordSize);
    EXPECT_EQ(insertRecord(file, recordFor({"Z", ""})), kMaxCards);  // the last place is free
    const auto fullSize = fs::file_size(file);
    ASSERT_EQ(fullSize, std::uint64_t(kMaxCards) * kRecordSize);

    EXPECT_THROW(insertRecord(file, recordFor({"Zz", ""})), CardFileFullError);
    EXPECT_THROW(insertRecord(file, recordFor({"A", ""})), CardFileFullError);
    EXPECT_EQ(fs::file_size(file), fullSize);
    expectFolderHoldsOnly({"cards.quidx"});
}

// ---- removal ---------------------------------------------------------------------------------

TEST_F(CardFileTest, RemoveRewritesWithoutTheRecordAndTagsTheRest) {
    struct Case { int count; int remove; };
    const Case cases[] = {{5, 5}, {5, 3}, {5, 1}, {1, 1}, {3, 0}, {3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "remove " << c.remove << " of " << c.count);
        std::vector<Card> cards;
        std::string before;
        for (int i = 1; i <= c.count; ++i) {
            cards.push_back({"Card " + std::to_string(i), "contents " + std::to_string(i)});
            before += recordWithTag(cards.back(), "ver102");
        }
        writeBytes(file, before);

        removeRecord(file, c.remove);

        std::vector<Card> kept = cards;
        if (c.remove >= 1 && c.remove <= c.count) kept.erase(kept.begin() + (c.remove - 1));
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(readBytes(file), cardFileBytes(kept));
        expectFolderHoldsOnly({"cards.quidx"});
    }
}

// ---- changes by number -----------------------------------------------------------------------

// A window shows card 2 as it read it; meanwhile another program may have changed the file. A
// write-back or removal of card 2 goes ahead only while record 2 still holds the card as read,
// title and text alike; otherwise nothing is written.
TEST_F(CardFileTest, AChangeByNumberActsOnlyOnTheCardAsItWasRead) {
    const std::vector<Card> asRead = {{"A", "one"}, {"B", "two"}, {"B", "three"}};
    const CardRecord shown = recordFor(asRead[1]);
    struct Case {
        const char* meanwhile;
        std::string bytes;
        bool stillThere;
    };
    // Card 2 still counts, and reads with blanks where its bytes are missing.
    std::string cutInBlanks = cardFileBytes(asRead).substr(0, kRecordSize + kTitleWidth + 400);
    std::string retagged = cardFileBytes(asRead);
    for (std::size_t at = kTitleWidth + kContentsWidth; at < retagged.size(); at += kRecordSize)
        retagged.replace(at, kTagWidth, "ver102");
    const Case cases[] = {
        {"nothing", cardFileBytes(asRead), true},
        {"only the tags differ", retagged, true},
        {"cut short in the blanks after its text", cutInBlanks, true},
        {"its text edited in another window", cardFileBytes({{"A", "one"}, {"B", "edited"}, {"B", "three"}}), false},
        {"an earlier card removed: another card of the same title moved up", cardFileBytes({{"B", "two"}, {"B", "three"}}), false},
        {"a card inserted before it", cardFileBytes({{"A", "one"}, {"A", "zero"}, {"B", "two"}, {"B", "three"}}), false},
        {"cut short before it", cardFileBytes({{"A", "one"}}), false},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"write back", [&] { writeRecord(file, 2, recordFor({"B", "typed"}), shown); }},
        {"remove", [&] { removeRecord(file, 2, {}, shown); }},
    };
    for (const Case& c : cases) {
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(std::string(name) + " after " + c.meanwhile);
            writeBytes(file, c.bytes);
            const int countBefore = CountCards(file);
            int changeCount = 0;
            try {
                change();
                ++changeCount;
            } catch (const CardFileChangedError& e) {
                EXPECT_EQ(std::string(e.what()), file.string() + " was changed by another program");
            }
            EXPECT_EQ(changeCount == 1, c.stillThere);
            if (!c.stillThere) {
                EXPECT_EQ(readBytes(file), c.bytes);
            } else if (std::string(name) == "write back") {
                EXPECT_EQ(readRecord(file, 2).contents(), recordFor({"B", "typed"}).contents());
            } else {
                EXPECT_EQ(CountCards(file), countBefore - 1);
                for (int n = 1; n <= CountCards(file); ++n) EXPECT_NE(readRecord(file, n).contents(), shown.contents());
            }
            expectFolderHoldsOnly({"cards.quidx"});
        }
    }
}

// ---- the older layout ------------------------------------------------------------------------

TEST_F(CardFileTest, RecognisesTheOlderLayoutByTheMissingTag) {
    struct Case { const char* what; std::string bytes; bool legacy; };
    const Case cases[] = {
        {"empty", "", false},
        {"current, two cards", cardFileBytes({{"A", "a"}, {"B", "b"}}), false},
        {"current, one card", cardFileBytes({{"A", "a"}}), false},
        {"legacy, two cards (664 bytes)", legacyFileBytes({{"A", "a"}, {"B", "b"}}), true},
        {"legacy, one card (332 bytes)", legacyFileBytes({{"A", "a"}}), true},
        {"legacy, three cards", legacyFileBytes({{"A", "a"}, {"B", "b"}, {"C", "c"}}), true},
        {"current layout, old tag", recordWithTag({"A", "a"}, "ver102"), true},
    };
    for (const Case& c : cases) {
        writeBytes(file, c.bytes);
        EXPECT_EQ(isLegacyFile(file), c.legacy) << c.what;
    }
}

TEST_F(CardFileTest, ConvertsTheOlderLayoutAfterKeepingABackup) {
    const std::vector<std::vector<Card>> files = {
        {{std::string(32, 'L'), std::string(300, 'c')}, {"Second", "two\r\nlines {x|y}"}},
        {{"Only", "one card"}},
    };
    const fs::path backup = dir / "cards.bak";
    for (const auto& cards : files) {
        SCOPED_TRACE(cards.size());
        const std::string legacy = legacyFileBytes(cards);
        writeBytes(file, legacy);
        writeBytes(backup, "an older backup, to be replaced");

        std::vector<std::string> calls;
        const fs::path returned = convertLegacyFile(file, [&](const fs::path& path) {
            calls.push_back(path.string());
            EXPECT_EQ(readBytes(path), legacy);  // the copy is complete before the callback
            EXPECT_EQ(readBytes(file), legacy);  // and the card file not yet replaced
        });

        EXPECT_EQ(returned.string(), backup.string());
        EXPECT_EQ(calls, std::vector<std::string>{backup.string()});
        EXPECT_EQ(readBytes(backup), legacy);
        // Titles padded to 64, contents kept as stored and padded to 600, every record tagged.
        const std::string converted = readBytes(file);
        EXPECT_EQ(converted.size(), cards.size() * kRecordSize);
        EXPECT_EQ(converted, cardFileBytes(cards));
        EXPECT_FALSE(isLegacyFile(file));
        expectFolderHoldsOnly({"cards.bak", "cards.quidx"});
    }
}

// The conversion reads and writes 512 records at a time: every card after the first block must
// arrive in its place with its own title and contents.
TEST_F(CardFileTest, ConvertsAnOlderLayoutFileOfManyBlocks) {
    std::vector<Card> cards;
    for (int i = 1; i <= 1300; ++i)
        cards.push_back({"Card " + std::to_string(i), "contents of " + std::to_string(i) + "\r\n{end}"});
    const std::string legacy = legacyFileBytes(cards);
    writeBytes(file, legacy);

    convertLegacyFile(file);

    EXPECT_TRUE(readBytes(file) == cardFileBytes(cards));
    EXPECT_TRUE(readBytes(dir / "cards.bak") == legacy);
}

// A file already named .bak keeps its copy beside it under .bak.bak, never over itself.
TEST_F(CardFileTest, ConvertingAFileNamedBakKeepsTheCopyBesideIt) {
    const fs::path named = dir / "old.bak";
    const std::vector<Card> cards = {{"One", "1"}, {"Two", "2"}};
    const std::string legacy = legacyFileBytes(cards);
    writeBytes(named, legacy);

    EXPECT_EQ(convertLegacyFile(named), dir / "old.bak.bak");

    EXPECT_EQ(readBytes(dir / "old.bak.bak"), legacy);
    EXPECT_EQ(readBytes(named), cardFileBytes(cards));
    expectFolderHoldsOnly({"old.bak", "old.bak.bak"});
}

// A file without the tag that holds no older-layout cards either (a picture or a text put in
// the card file's place, a card file cut short inside its first card) is not converted: it
// stays byte for byte as it is, and no backup is made of it.
TEST_F(CardFileTest, ConversionLeavesAFileThatHoldsNoCardsAlone) {
    std::string picture("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    picture.resize(1500, '\x7f');
    const std::string notCards[] = {
        picture,
        "Dear Ann,\nthe cards are in the post.\n",
        cardFileBytes({{"A", "a"}}).substr(0, 400),
        recordWithTag({"A", "a"}, "ver102"),  // the current layout's records, but one of 670 bytes
    };
    for (const std::string& bytes : notCards) {
        SCOPED_TRACE(bytes.substr(0, 8));
        writeBytes(file, bytes);
        EXPECT_THROW(convertLegacyFile(file), CardFileError);
        EXPECT_TRUE(readBytes(file) == bytes);
        expectFolderHoldsOnly({"cards.quidx"});
    }
}

TEST(CardFileNamesTest, StripFileExtRemovesTheLastDotAndWhatFollows) {
    struct Case { std::string text; std::string expected; };
    const Case cases[] = {
        {"/cards/home.quidx", "/cards/home"},
        {"C:\\cards\\home.quidx", "C:\\cards\\home"},
        {"noext", ""},
        {"/a.b/file", "/a"},  // a dot in a folder name counts when the file name has none
        {"x.", "x"},
        {"a.b.c", "a.b"},
        {".hidden", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StripFileExt(c.text), c.expected) << c.text;

    EXPECT_EQ(legacyBackupPath("/cards/home.quidx").string(), "/cards/home.bak");
}

// ---- failure safety --------------------------------------------------------------------------

// Runs op with files capped at limit bytes; true when it threw CardFileError.
bool throwsCardFileErrorUnderLimit(std::uint64_t limit, const std::function<void()>& op) {
    FileSizeLimit cap(limit);  // nothing may print to a file while this is alive
    try {
        op();
    } catch (const CardFileError&) {
        return true;
    }
    return false;
}

TEST_F(CardFileTest, AFailedRewriteLeavesTheCardFileAsItWas) {
    const std::string threeCards = cardFileBytes({{"A", "a"}, {"C", "c"}, {"E", "e"}});
    const std::string legacy = legacyFileBytes({{"A", "a"}, {"B", "b"}});
    struct Case {
        const char* what;
        std::string original;
        std::uint64_t limit;
        std::function<void(const fs::path&)> op;
    };
    const Case cases[] = {
        {"insert in the middle", threeCards, 1000, [](const fs::path& f) { insertRecord(f, recordFor({"B", "b"})); }},
        {"append, cut short", threeCards, threeCards.size() + 100,
         [](const fs::path& f) { insertRecord(f, recordFor({"Z", "z"})); }},
        {"remove", threeCards, 700, [](const fs::path& f) { removeRecord(f, 1); }},
        {"convert, backup fails", legacy, 500, [](const fs::path& f) { convertLegacyFile(f); }},
        {"convert, rewrite fails", legacy, 1000, [](const fs::path& f) { convertLegacyFile(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        writeBytes(file, c.original);

        EXPECT_TRUE(throwsCardFileErrorUnderLimit(c.limit, [&] { c.op(file); }));

        EXPECT_EQ(readBytes(file), c.original);
        // A backup may stay behind, but only as a complete copy.
        std::vector<std::string> names = filesIn(dir.path());
        if (fs::exists(dir / "cards.bak")) {
            EXPECT_EQ(readBytes(dir / "cards.bak"), c.original);
            std::erase(names, "cards.bak");
        }
        EXPECT_EQ(names, std::vector<std::string>{"cards.quidx"});
    }
}

}  // namespace
}  // namespace quiddex
