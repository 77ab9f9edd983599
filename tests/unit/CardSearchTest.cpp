// Finding cards: the needle is looked for in the stored 64-character title or in the decoded
// 600-character contents, padding blanks included; without match case letters fold.

#include "cardstore/CardSearch.h"
#include "cardstore/CardText.h"
#include "cardstore/TextCodec.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quiddex {
namespace {

using testing::TempDir;
using testing::writeBytes;
using testing::writeCardFile;

TEST(CardSearchTest, MatchesTitleOrDecodedContents) {
    struct Case {
        std::string title;
        std::string contents;
        SearchField field;
        std::string needle;
        bool matchCase;
        bool expected;
    };
    const auto T = SearchField::Titles;
    const auto C = SearchField::Contents;
    const std::string fullTitle(64, 'x');
    const Case cases[] = {
        {"Apple pie", "", T, "apple", false, true},
        {"Apple pie", "", T, "apple", true, false},
        {"Apple pie", "", T, "Apple", true, true},
        {"Apple pie", "", T, "PIE", false, true},
        {"Apple pie", "", T, "tart", false, false},
        {"Apple pie", "", T, " ", false, true},      // the padding is part of the title
        {"Apple pie", "", T, "pie ", true, true},
        {fullTitle, "", T, " ", false, false},       // a full title has no padding
        {"caf\xE9", "", T, "CAF\xC3\x89", false, true},  // accented letters fold too (the needle is UTF-8)
        {"caf\xE9", "", T, "CAF\xC3\x89", true, false},
        {"M\xFCller", "", T, "M\xC3\xA9", false, false},   // "Mé" does not find "Müller": é is not ü
        {"M\xFCller", "", T, "M\xC3\x9C", false, true},    // "MÜ" does
        {"M\xDCLLER", "", T, "m\xC3\xBC", false, true},    // "mü" finds "MÜLLER"
        {"M\xFCller", "", T, "M\xC3\x9C", true, false},
        {"a{b", "", T, "A[B", false, false},         // only letters fold
        {"Apple pie", "hello", T, "hello", false, false},
        {"Title", "Hello world", C, "hello", false, true},
        {"Title", "Hello world", C, "hello", true, false},
        {"Title", "Hello world", C, "khoor", false, false},  // the stored (shifted) form is not searched
        {"Title", "Hello world", C, "world  ", true, true},  // padding blanks of the contents
        {"Title", "set {a|b}", C, "{a|b}", true, true},
        {"Title", "one\r\ntwo", C, "one\r\ntwo", true, true},
        {"Title", "Hello world", C, "Title", false, false},
    };
    for (const Case& c : cases) {
        const CardRecord card = CardRecord::make(c.title, EncodeText(c.contents));
        EXPECT_EQ(cardMatches(card, c.field, c.needle, c.matchCase), c.expected)
            << (c.field == T ? "title " : "contents ") << '"' << (c.field == T ? c.title : c.contents)
            << "\" needle \"" << c.needle << "\" matchCase " << c.matchCase;
    }
}

TEST(CardSearchTest, SearchCardsGivesMatchingRecordNumbersInFileOrder) {
    TempDir dir;
    const auto file = dir / "cards.quidx";
    writeCardFile(file, {{"Recipes", "apple pie"}, {"Apples", "fruit"}, {"Garden", "plant an APPLE tree"},
                         {"Tools", "spade"}});

    EXPECT_EQ(searchCards(file, SearchField::Titles, "apple", false), std::vector<int>({2}));
    EXPECT_EQ(searchCards(file, SearchField::Contents, "apple", false), std::vector<int>({1, 3}));
    EXPECT_EQ(searchCards(file, SearchField::Contents, "apple", true), std::vector<int>({1}));
    EXPECT_EQ(searchCards(file, SearchField::Contents, "pear", false), std::vector<int>());

    writeBytes(file, "");
    EXPECT_EQ(searchCards(file, SearchField::Titles, " ", false), std::vector<int>());
}

TEST(CardSearchTest, FindNextCardResumesFromARecordNumberAndNeverWraps) {
    TempDir dir;
    const auto file = dir / "cards.quidx";
    writeCardFile(file, {{"Apple", ""}, {"Pear", ""}, {"Apple tart", ""}, {"Plum", ""}});
    struct Case {
        int from;
        std::string needle;
        int expected;
    };
    const Case cases[] = {
        {1, "apple", 1}, {2, "apple", 3}, {4, "apple", 0},  // no wrap round to card 1
        {0, "apple", 1},                                    // before the first card starts there
        {3, "", 3},                                         // an empty needle matches at once
        {5, "", 0},  {99, "", 0},                           // past the last card
    };
    for (const Case& c : cases)
        EXPECT_EQ(findNextCard(file, SearchField::Titles, c.needle, false, c.from), c.expected)
            << "from " << c.from << " needle \"" << c.needle << '"';

    writeBytes(file, "");
    EXPECT_EQ(findNextCard(file, SearchField::Titles, "", false, 1), 0);
}

TEST(CardSearchTest, FindNextCardReportsProgressByRecordNumberPerBlock) {
    TempDir dir;
    const auto file = dir / "cards.quidx";
    std::vector<testing::Card> cards(1100, {"Card", ""});
    writeCardFile(file, cards);
    std::vector<int> reported;
    EXPECT_EQ(findNextCard(file, SearchField::Titles, "none", false, 8,
                           [&](int last) { reported.push_back(last); }),
              0);
    // Blocks of records from record 8 on, the last one ending at the last card.
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 1100);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_GE(reported.size(), 2u);
}

// The title list's filter: letters in either case in both layouts, accents too in a Unicode
// file; the text only when asked for.
TEST(CardFilter, LetsThroughTheCardsHoldingTheTextTyped) {
    setClassicCodePage(1252);
    const testing::ScopedEnvironment collation("LC_ALL", "C.UTF-8");
    struct Case {
        RecordLayout layout;
        std::string typed;
        bool texts;
        std::vector<int> found;
    };
    const std::vector<Case> cases = {
        {RecordLayout::Unicode, "zoe", false, {1, 3}},   // "Zoë Baker", "ZOE"
        {RecordLayout::Unicode, "ZOË", false, {1, 3}},
        {RecordLayout::Unicode, "zoe", true, {1, 2, 3}},  // and "Ann", whose text names her
        {RecordLayout::Unicode, "strasse", true, {1}},
        {RecordLayout::Unicode, "", false, {1, 2, 3}},
        {RecordLayout::Unicode, "nobody", true, {}},
        {RecordLayout::Classic, "zoë", false, {1}},      // case, not accents
        {RecordLayout::Classic, "ZOE", false, {3}},
        {RecordLayout::Classic, "zoe", true, {2, 3}},
        {RecordLayout::Classic, "李", true, {}},          // nothing the code page cannot hold
        {RecordLayout::Classic, "ann ", false, {}},      // the padding holds no text
        {RecordLayout::Unicode, "ann ", false, {}},
    };
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> cards = {
        {"Zoë Baker", "Straße 1"}, {"Ann", "zoe's friend"}, {"ZOE", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.layout == RecordLayout::Unicode ? " in a Unicode file" : " in a classic file"));
        std::string bytes;
        for (const auto& [title, text] : cards) bytes += cardFor(c.layout, title, text).bytes();
        writeBytes(dir / "cards.quidx", bytes);
        const fs::path file = dir / "cards.quidx";
        AnyLayoutReader reader(file, checkCardFile(file));
        EXPECT_EQ(filterCards(reader, c.typed, c.texts), c.found);
        // The window's scan, a card or two at a time, over the listed titles or the file.
        FilterScan overFile(file, c.typed, c.texts);
        while (!overFile.advance(2)) {}
        EXPECT_EQ(overFile.found(), c.found);
        if (!c.texts) {
            const TitleList titles = listTitles(file);
            FilterScan overTitles(titles, c.typed);
            while (!overTitles.advance(1)) {}
            EXPECT_EQ(overTitles.found(), c.found);
        }
    }
    setClassicCodePage(0);
}

}  // namespace
}  // namespace quiddex
