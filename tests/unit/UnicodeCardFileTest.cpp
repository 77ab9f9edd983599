// Unicode card files in the core: the three layouts told apart, changes by number in a Unicode
// file (in the order of the user's collation, never with a record of the other layout), and
// the conversion of a classic or older-layout file into a Unicode one.

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "cardstore/UnicodeText.h"
#include "fixtures/TestFiles.h"
#include "platform/FileAccess.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quiddex {
namespace {

using namespace quiddex::testing;

// The classic code page for one test, the locale's again afterwards.
class CodePageFor {
public:
    explicit CodePageFor(int number) { setClassicCodePage(number); }
    ~CodePageFor() { setClassicCodePage(0); }
    CodePageFor(const CodePageFor&) = delete;
    CodePageFor& operator=(const CodePageFor&) = delete;
};

using Texts = std::vector<std::pair<std::string, std::string>>;

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Every card's title and text as UTF-8, in file order, read the way the CLI reads any layout.
Texts textsOf(const fs::path& file) {
    const CardFileCheck check = checkCardFile(file);
    AnyLayoutReader reader(file, check);
    Texts texts;
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        for (RecordView r : block) texts.emplace_back(titleText(r), contentsText(r));
    return texts;
}

StoredCard unicodeCard(const std::string& title, const std::string& contents = "") {
    return cardFor(RecordLayout::Unicode, title, contents);
}

StoredCard classicCard(const std::string& title, const std::string& contents = "") {
    return cardFor(RecordLayout::Classic, title, contents);
}

// Whether every whole record of a Unicode file carries the Unicode tag, and nothing is left over.
bool wholeTaggedUnicodeRecords(const fs::path& file) {
    const std::string bytes = readBytes(file);
    if (bytes.size() % kUnicodeRecordSize != 0) return false;
    for (std::size_t at = kUnicodeRecordSize; at <= bytes.size(); at += kUnicodeRecordSize)
        if (bytes.compare(at - kTagWidth, kTagWidth, kUnicodeTag) != 0) return false;
    return true;
}

TEST(UnicodeCardFileTest, LayoutIsToldByTheTagThatEndsRecordOne) {
    // A classic file of two cards holds "ver103" where a Unicode file's record 1 ends; text
    // that spells the Unicode tag anywhere else changes nothing.
    std::string classicWithTagText = cardFileBytes(
        {{std::string("\0utf16", 6), "charset=utf-16"}, {"utf16", std::string("\0utf16", 6)}, {"x", "y"}, {"z", "w"}, {"last", ""}});
    classicWithTagText.replace(kUnicodeRecordSize - 2 * kTagWidth, kTagWidth, kUnicodeTag);
    // An older-layout file's record 5 holds that place in its title: " utf16" there (a title
    // never holds the tag's NUL byte).
    std::vector<Card> olderCards;
    for (int i = 1; i <= 9; ++i) olderCards.push_back({padded("Old " + std::to_string(i), 6) + " utf16", "x"});
    const std::string older = legacyFileBytes(olderCards);
    ASSERT_EQ(older.substr(kUnicodeRecordSize - kTagWidth, kTagWidth), " utf16");
    // A card cut between the two units of a character, past half of its record.
    const std::string unicodeTwo = unicodeFileBytes({{"Ελληνικά", "Кириллица"}, {"李", "😀"}});
    const std::string cutInACharacter =
        unicodeRecordBytes({"Zürich", repeated("😀", 300)}).substr(0, kUnicodeTitleWidth + 4 * 200 + 2);

    struct Case {
        const char* what;
        std::string bytes;
        CardFileLayout layout;
        int count;
        RecordLayout ofFile;
    };
    const Case cases[] = {
        {"classic, four cards and more, the tag spelt in texts", classicWithTagText, CardFileLayout::Current, 5,
         RecordLayout::Classic},
        {"classic, fewer cards than one Unicode record", cardFileBytes({{"a", "b"}}), CardFileLayout::Current, 1,
         RecordLayout::Classic},
        {"classic, two cards, as long as one Unicode record", cardFileBytes({{"a", "b"}, {"c", "d"}}),
         CardFileLayout::Current, 2, RecordLayout::Classic},
        {"older layout, 'utf16' where the tag would be", older, CardFileLayout::Legacy, 9, RecordLayout::Classic},
        {"Unicode, one card", unicodeRecordBytes({"李", ""}), CardFileLayout::Unicode, 1, RecordLayout::Unicode},
        {"Unicode, two cards", unicodeTwo, CardFileLayout::Unicode, 2, RecordLayout::Unicode},
        {"Unicode, a last record more than half there, cut inside a character", unicodeTwo + cutInACharacter,
         CardFileLayout::Unicode, 3, RecordLayout::Unicode},
        {"Unicode, a last record less than half there", unicodeTwo + cutInACharacter.substr(0, 600),
         CardFileLayout::Unicode, 2, RecordLayout::Unicode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeBytes(dir / "cards.quidx", c.bytes);
        const CardFileCheck check = checkCardFile(dir / "cards.quidx");
        EXPECT_EQ(check.layout, c.layout);
        EXPECT_EQ(check.count, c.count);
        EXPECT_EQ(layoutOf(dir / "cards.quidx"), c.ofFile);
        if (c.layout != CardFileLayout::Legacy) {
            EXPECT_EQ(CountCards(dir / "cards.quidx"), c.count);
        }
    }

    // The partly present card reads as what is there: its cut character as U+FFFD, then blanks.
    TempDir dir;
    writeBytes(dir / "cut.quidx", unicodeTwo + cutInACharacter);
    const StoredCard cut = readRecord(dir / "cut.quidx", 3);
    EXPECT_EQ(titleText(cut), "Zürich");
    EXPECT_EQ(contentsText(cut), repeated("😀", 200) + "\xEF\xBF\xBD");
    // Cut inside a unit: that unit reads as U+FFFD too, never as some other character.
    writeBytes(dir / "cut.quidx", unicodeTwo + unicodeRecordBytes({"Zürich", repeated("李", 500)}).substr(0, 1001));
    EXPECT_EQ(contentsText(readRecord(dir / "cut.quidx", 3)), repeated("李", 436) + "\xEF\xBF\xBD");
}

// A Unicode file cut short inside its first record carries no tag: it must not be read as
// classic records of garbage. Only lengths of whole older-layout records could pass for that
// layout, and those are another check's business (every title must look like one).
TEST(UnicodeCardFileTest, AUnicodeFileCutInsideRecordOneIsNotACardFile) {
    const std::string record = unicodeRecordBytes({"Ελληνικά 李", repeated("Кириллица ", 30)});
    for (std::size_t length : {1u, 100u, 331u, 333u, 669u, 670u, 671u, 1000u, 1334u, 1339u}) {
        SCOPED_TRACE(length);
        TempDir dir;
        const std::string bytes = record.substr(0, length);
        writeBytes(dir / "cut.quidx", bytes);
        try {
            checkCardFile(dir / "cut.quidx");
            ADD_FAILURE() << "taken for a card file";
        } catch (const CardFileError& e) {
            EXPECT_NE(std::string(e.what()).find("not a card file"), std::string::npos) << e.what();
        }
        EXPECT_THROW(convertToUnicode(dir / "cut.quidx"), CardFileError);
        EXPECT_TRUE(readBytes(dir / "cut.quidx") == bytes);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"cut.quidx"});
    }
}

// Cards go where the user's collation puts them, whatever the locale is when the change runs.
TEST(UnicodeCardFileTest, InsertsFollowTheCollationOfTheLocale) {
    struct Case {
        const char* locale;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", {"Ängel", "Äpfel", "Birne", "Zebra"}},
        {"sv_SE.UTF-8", {"Birne", "Zebra", "Ängel", "Äpfel"}},  // Swedish puts Ä after Z
        {"C", {"Ängel", "Äpfel", "Birne", "Zebra"}},            // the root order, not the bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ScopedEnvironment all("LC_ALL", c.locale);
        TempDir dir;
        const fs::path file = dir / "cards.quidx";
        openCardFile(file);
        for (const char* title : {"Zebra", "Äpfel", "Birne", "Ängel"}) insertRecord(file, unicodeCard(title, "x"));
        EXPECT_EQ(titlesOf(file, RecordLayout::Unicode), c.order);
        EXPECT_TRUE(wholeTaggedUnicodeRecords(file));
    }
    // The same titles in a classic file: by code page upper case, Ä after Z whatever the locale.
    ScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
    TempDir dir;
    openCardFile(dir / "c.quidx");
    for (const char* title : {"Zebra", "Äpfel", "Birne", "Ängel"}) insertRecord(dir / "c.quidx", classicCard(title));
    EXPECT_EQ(textsOf(dir / "c.quidx"), (Texts{{"Birne", ""}, {"Zebra", ""}, {"Ängel", ""}, {"Äpfel", ""}}));
}

// Writes, inserts and removals by number in a Unicode file keep its layout, and a record of the
// other layout (a caller that read the file before it was converted) is refused, changing nothing.
TEST(UnicodeCardFileTest, ChangesByNumberKeepTheLayoutAndRefuseTheOther) {
    ScopedEnvironment all("LC_ALL", "C");
    TempDir dir;
    const fs::path file = dir / "cards.quidx";
    writeBytes(file, unicodeFileBytes({{"Alpha", "one"}, {"Beta", "two"}, {"Gamma", "three"}}));

    const StoredCard asRead = readRecord(file, 2);
    EXPECT_EQ(asRead.layout(), RecordLayout::Unicode);
    writeRecord(file, 2, unicodeCard("Beta", "two, now 李"), asRead);
    EXPECT_EQ(textsOf(file)[1], (std::pair<std::string, std::string>{"Beta", "two, now 李"}));
    EXPECT_EQ(insertRecord(file, unicodeCard("Delta", "four")), 3);
    removeRecord(file, 1, {}, readRecord(file, 1));
    EXPECT_EQ(titlesOf(file, RecordLayout::Unicode), (std::vector<std::string>{"Beta", "Delta", "Gamma"}));
    EXPECT_TRUE(wholeTaggedUnicodeRecords(file));

    // The same card in the classic layout is another card.
    const StoredCard beta = readRecord(file, 1);
    const StoredCard classicBeta = classicCard("Beta", "two, now ?");
    const std::string before = readBytes(file);
    struct Change {
        const char* what;
        std::function<void()> run;
    };
    const Change refused[] = {
        {"write", [&] { writeRecord(file, 1, classicBeta); }},
        {"write as read", [&] { writeRecord(file, 1, beta, classicBeta); }},
        {"insert", [&] { insertRecord(file, classicCard("Epsilon")); }},
        {"remove as read", [&] { removeRecord(file, 1, {}, classicBeta); }},
    };
    for (const Change& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.run(), CardFileChangedError);
        EXPECT_TRUE(readBytes(file) == before);
    }
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"cards.quidx"});
}

// The whole-record check compares layouts first: the same title and text in the other layout
// is not the card read, and a card read before the file was converted is no longer held.
TEST(UnicodeCardFileTest, HoldsCardAsReadOnlyInItsOwnLayout) {
    ScopedEnvironment all("LC_ALL", "C");
    TempDir dir;
    const fs::path classic = dir / "classic.quidx";
    const fs::path unicode = dir / "unicode.quidx";
    writeCardFile(classic, {{"Ann", "12 Elm Street"}, {"Bob", "Caf\xE9"}});
    writeBytes(unicode, unicodeFileBytes({{"Ann", "12 Elm Street"}, {"Bob", "Café"}}));

    const StoredCard classicAnn = readRecord(classic, 1);
    const StoredCard unicodeAnn = readRecord(unicode, 1);
    ASSERT_EQ(titleText(classicAnn), titleText(unicodeAnn));
    {
        const File c = File::open(classic, O_RDONLY);
        const File u = File::open(unicode, O_RDONLY);
        EXPECT_TRUE(holdsCardAsRead(c, 1, classicAnn));
        EXPECT_FALSE(holdsCardAsRead(c, 1, unicodeAnn));
        EXPECT_TRUE(holdsCardAsRead(u, 1, unicodeAnn));
        EXPECT_FALSE(holdsCardAsRead(u, 1, classicAnn));
        EXPECT_FALSE(holdsCardAsRead(u, 2, unicodeAnn));
        EXPECT_FALSE(holdsCardAsRead(u, 3, unicodeAnn));
    }
    EXPECT_EQ(findCard(unicode, unicodeAnn), 1);
    EXPECT_EQ(findCard(unicode, classicAnn), 0);

    // Another program converts the classic file; the card read before is refused.
    convertToUnicode(classic);
    const std::string converted = readBytes(classic);
    EXPECT_THROW(writeRecord(classic, 1, classicCard("Ann", "new"), classicAnn), CardFileChangedError);
    EXPECT_THROW(removeRecord(classic, 1, {}, classicAnn), CardFileChangedError);
    EXPECT_TRUE(readBytes(classic) == converted);
    EXPECT_TRUE(readBytes(classic) == readBytes(unicode));
}

// A last record only partly there is completed with blanks by an append and dropped into whole
// tagged records by a rewrite, as in a classic file.
TEST(UnicodeCardFileTest, APartialLastRecordIsCompletedByTheNextChange) {
    ScopedEnvironment all("LC_ALL", "C");
    const std::string whole = unicodeFileBytes({{"Alpha", "one"}, {"Beta", "two"}});
    const std::string partial = whole.substr(0, kUnicodeRecordSize + 1000);
    TempDir dir;
    const fs::path file = dir / "cards.quidx";

    writeBytes(file, partial);
    EXPECT_EQ(insertRecord(file, unicodeCard("Zeta", "last")), 3);
    EXPECT_EQ(readBytes(file).size(), 3 * kUnicodeRecordSize);
    EXPECT_EQ(textsOf(file), (Texts{{"Alpha", "one"}, {"Beta", "two"}, {"Zeta", "last"}}));

    writeBytes(file, partial);
    insertRecord(file, unicodeCard("Able", "first"));
    EXPECT_EQ(readBytes(file).size(), 3 * kUnicodeRecordSize);
    EXPECT_EQ(textsOf(file), (Texts{{"Able", "first"}, {"Alpha", "one"}, {"Beta", "two"}}));

    writeBytes(file, partial);
    removeRecord(file, 1);
    EXPECT_TRUE(wholeTaggedUnicodeRecords(file));
    EXPECT_EQ(textsOf(file), (Texts{{"Beta", "two"}}));
}

// A classic record no version of the program wrote may carry the Unicode tag where its own
// goes. An insert copies the records after the new card as they are; one moved to record 2
// would make the whole file read as Unicode cards of garbage (record 1 must carry the classic
// tag, so only a record moved further can be such a one). It is tagged instead.
TEST(UnicodeCardFileTest, AnInsertNeverMakesAClassicFileReadAsUnicode) {
    std::string bytes = cardFileBytes({{"A", "a"}, {"C", "c"}, {"E", "e"}, {"F", "f"}});
    bytes.replace(3 * kRecordSize - kTagWidth, kTagWidth, kUnicodeTag);  // "E", to become record 4
    TempDir dir;
    const fs::path file = dir / "cards.quidx";
    writeBytes(file, bytes);
    ASSERT_EQ(checkCardFile(file).layout, CardFileLayout::Current);

    EXPECT_EQ(insertRecord(file, classicCard("B", "b")), 2);

    EXPECT_EQ(layoutOf(file), RecordLayout::Classic);
    EXPECT_EQ(checkCardFile(file).count, 5);
    EXPECT_EQ(titlesOf(file), (std::vector<std::string>{"A", "B", "C", "E", "F"}));
    EXPECT_EQ(readBytes(file).substr(4 * kRecordSize - kTagWidth, kTagWidth), kVersionTag);
}

// Cards of every byte of a code page: the letters of the language, the undefined bytes (which
// stand for the control characters of their value) and the contents' shifted characters.
std::vector<Card> cardsOfEveryByte(const CodePage& page, const std::vector<std::string>& words) {
    std::vector<Card> cards;
    for (const std::string& word : words) cards.push_back({page.fromUtf8(word), page.fromUtf8(word + "\r\n{|}~ " + word)});
    std::string high;
    for (int b = 0xC0; b <= 0xFF; ++b) high += static_cast<char>(b);
    std::string all;
    for (int b = 1; b <= 0xFF; ++b) all += static_cast<char>(b);
    cards.push_back({high, all});
    std::string upper;
    for (int b = 0x80; b <= 0xBF; ++b) upper += static_cast<char>(b);
    cards.push_back({upper, upper + "\r\nend"});
    return cards;
}

TEST(UnicodeCardFileTest, ConversionKeepsEveryCharacterOfTheCodePage) {
    ScopedEnvironment all("LC_ALL", "C");
    struct Case {
        int page;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {1252, {"Zürich", "Ångström", "œuvre €5", "Ÿvonne", "façade"}},
        {1251, {"Москва", "Ёлка", "ўсё", "Київ", "Ђорђе"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CodePageFor page(c.page);
        TempDir dir;
        const fs::path file = dir / "cards.quidx";
        writeCardFile(file, cardsOfEveryByte(classicCodePage(), c.words));
        const std::string before = readBytes(file);
        Texts expected = textsOf(file);
        for (std::size_t i = 0; i < c.words.size(); ++i) ASSERT_EQ(expected[i].first, c.words[i]);
        const unicode::TitleCollator collator;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });

        EXPECT_EQ(convertToUnicode(file), dir / "cards.bak");

        EXPECT_TRUE(readBytes(dir / "cards.bak") == before);
        EXPECT_EQ(checkCardFile(file).layout, CardFileLayout::Unicode);
        EXPECT_TRUE(wholeTaggedUnicodeRecords(file));
        EXPECT_EQ(textsOf(file), expected);
        for (const auto& [title, contents] : textsOf(file)) {
            EXPECT_LE(unicode::countCharacters(title), kUnicodeTitleChars);
            EXPECT_TRUE(unicode::isWellFormed(title) && unicode::isWellFormed(contents));
        }
    }
}

// Records take the Unicode title order; equal titles keep their order in the file. The old file
// is kept byte for byte as the backup, in either path (a file already in order is
// read through once; another is read by record).
TEST(UnicodeCardFileTest, ConversionSortsByTheUnicodeOrderAfterKeepingTheOldFile) {
    ScopedEnvironment all("LC_ALL", "de_DE.UTF-8");
    const std::vector<Card> classicOrder = {
        {"anna", "lower case"}, {"Birne", "b"}, {"Same", "first"}, {"Same", "second"}, {"Zebra", ""},
        {"\xC4pfel", "\xE4"}};
    const Texts unicodeOrder = {{"anna", "lower case"}, {"Äpfel", "ä"}, {"Birne", "b"},
                                {"Same", "first"},       {"Same", "second"}, {"Zebra", ""}};
    // More than half a record: it counts, its text cut short.
    const std::string dashes(330, '-');
    const std::string partial = cardFileBytes({{"Mitte", dashes + "cut short here"}}).substr(0, 400);
    struct Case {
        const char* what;
        std::string bytes;
        Texts after;
    };
    const Case cases[] = {
        {"classic, to be sorted", cardFileBytes(classicOrder), unicodeOrder},
        {"older layout, to be sorted", legacyFileBytes(classicOrder), unicodeOrder},
        {"classic, in order already", cardFileBytes({{"Apple", "a"}, {"Birne", "b"}}), {{"Apple", "a"}, {"Birne", "b"}}},
        {"older layout, in order already", legacyFileBytes({{"Apple", "a"}}), {{"Apple", "a"}}},
        {"classic, a partial last record to be sorted", cardFileBytes({{"Zebra", "z"}}) + partial,
         {{"Mitte", dashes + "cut sh"}, {"Zebra", "z"}}},
        {"classic, a partial last record in order", cardFileBytes({{"Apple", "a"}}) + partial,
         {{"Apple", "a"}, {"Mitte", dashes + "cut sh"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "cards.quidx";
        writeBytes(file, c.bytes);
        int calls = 0;

        const fs::path backup = convertToUnicode(file, [&](const fs::path& copy) {
            ++calls;
            EXPECT_EQ(copy, dir / "cards.bak");
            EXPECT_TRUE(readBytes(copy) == c.bytes);
        });

        EXPECT_EQ(calls, 1);
        EXPECT_EQ(backup, dir / "cards.bak");
        EXPECT_TRUE(readBytes(backup) == c.bytes);
        EXPECT_TRUE(wholeTaggedUnicodeRecords(file));
        EXPECT_EQ(textsOf(file), c.after);
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cards.bak", "cards.quidx"}));
    }
}

// Nothing to convert is left alone, and what is not a card file is refused: no copy, no change.
TEST(UnicodeCardFileTest, ConversionLeavesUnicodeAndEmptyFilesAloneAndRefusesOtherFiles) {
    struct Case {
        const char* what;
        std::string bytes;
        bool refused;
    };
    const Case cases[] = {
        {"Unicode", unicodeFileBytes({{"李", "😀"}, {"Zürich", ""}}), false},
        {"Unicode, a partial last record", unicodeFileBytes({{"李", "😀"}}) + std::string(1000, ' '), false},
        {"empty", "", false},
        {"a text", "hello world\n", true},
        {"an older layout's length of other bytes", std::string(2 * kLegacyRecordSize, '\x01'), true},
        {"a classic file's length without tags", std::string(3 * kRecordSize, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "cards.quidx";
        writeBytes(file, c.bytes);
        bool called = false;
        auto convert = [&] { return convertToUnicode(file, [&](const fs::path&) { called = true; }); };
        if (c.refused) {
            EXPECT_THROW(convert(), CardFileError);
        } else {
            EXPECT_EQ(convert(), fs::path());
        }
        EXPECT_FALSE(called);
        EXPECT_TRUE(readBytes(file) == c.bytes);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"cards.quidx"});
    }
}

}  // namespace
}  // namespace quiddex
