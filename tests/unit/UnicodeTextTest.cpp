// UTF-8 text of Unicode card files: lengths and cuts by code point, malformed bytes found and
// replaced, full case folding, and the title order (the locale's collation, then code points).

#include "cardstore/UnicodeText.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quiddex::unicode {
namespace {

using testing::ScopedEnvironment;

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(UnicodeTextTest, CountsAndCutsByCodePoint) {
    struct Case { std::string text; std::size_t count; std::size_t n; std::string first; };
    const Case cases[] = {
        {"", 0, 3, ""},
        {"abc", 3, 2, "ab"},
        {"a😀b", 3, 2, "a😀"},           // a four-byte sequence is one character
        {"a😀b", 3, 1, "a"},             // and is never split
        {"😀😀", 2, 5, "😀😀"},
        {"日本語", 3, 2, "日本"},
        {"Łódź", 4, 0, ""},
        // Each byte of a malformed part counts as one, and a cut may fall between them.
        {"a\xE6\x9D", 3, 2, "a\xE6"},
        {"\xC0\xAFx", 3, 2, "\xC0\xAF"},
        {"\xED\xA0\x80", 3, 3, "\xED\xA0\x80"},
        {"\x80z", 2, 1, "\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countCharacters(c.text), c.count) << c.text;
        EXPECT_EQ(firstCharacters(c.text, c.n), c.first) << c.text << " n=" << c.n;
    }
}

TEST(UnicodeTextTest, MalformedPartsAreFoundAndEachBecomesOneReplacement) {
    struct Case { std::string bytes; std::string wellFormed; };
    const Case malformed[] = {
        {"\xC0\xAF", kReplacement + kReplacement},                    // overlong '/'
        {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},  // lone surrogate
        {"\xE6\x9D", kReplacement},                                   // cut short
        {"\xE6\x9Dx", kReplacement + "x"},
        {"\xF0\x9F\x98", kReplacement},
        {"a\x80" "b", "a" + kReplacement + "b"},                        // stray continuation
        {"\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},  // past U+10FFFF
        {"\xFF", kReplacement},
    };
    for (const Case& c : malformed) {
        EXPECT_FALSE(isWellFormed(c.bytes)) << c.bytes;
        EXPECT_EQ(wellFormed(c.bytes), c.wellFormed) << c.bytes;
        EXPECT_TRUE(isWellFormed(wellFormed(c.bytes)));
    }
    const std::vector<std::string> good = {"", "plain", "Łódź", "李", "😀", "\xF4\x8F\xBF\xBF", std::string(1, '\0')};
    for (const std::string& text : good) {
        EXPECT_TRUE(isWellFormed(text)) << text;
        EXPECT_EQ(wellFormed(text), text);
    }
}

TEST(UnicodeTextTest, FoldsCaseFully) {
    EXPECT_EQ(foldCase("Straße"), "strasse");
    EXPECT_EQ(foldCase("STRASSE"), "strasse");
    EXPECT_EQ(foldCase("Hello, World 42"), "hello, world 42");
    // Greek: the final sigma folds like the other two sigmas.
    EXPECT_EQ(foldCase("ΟΔΥΣΣΕΥΣ"), foldCase("Οδυσσευς"));
    EXPECT_EQ(foldCase("ς"), "σ");
    // Default folding, not Turkish: dotted capital I keeps its dot as a combining mark.
    EXPECT_EQ(foldCase("İ"), "i\xCC\x87");
    EXPECT_EQ(foldCase("I"), "i");
    EXPECT_EQ(foldCase("ÀÉÎ Ǆ"), "àéî ǆ");
    EXPECT_EQ(foldCase("A\xFF" "B"), "a" + kReplacement + "b");
    EXPECT_EQ(foldCase(""), "");
}

TEST(UnicodeTextTest, CollationLocaleIsTheFirstOfLcAllLcCollateAndLang) {
    ScopedEnvironment all("LC_ALL", "");
    ScopedEnvironment collate("LC_COLLATE", "");
    ScopedEnvironment lang("LANG", "");
    unsetenv("LANG");
    EXPECT_EQ(userCollationLocale(), "C");

    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(userCollationLocale(), "de_DE.UTF-8");
    setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
    EXPECT_EQ(userCollationLocale(), "sv_SE.UTF-8");
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(userCollationLocale(), "C.UTF-8");
}

int sign(int value) { return (value > 0) - (value < 0); }

TEST(UnicodeTextTest, TitlesFollowTheLocalesCollation) {
    struct Case { const char* locale; std::string before; std::string after; };
    const Case cases[] = {
        {"de_DE.UTF-8", "Äpfel", "Birne"},
        {"de_DE", "Zoe", "Zoë"},
        {"de_DE", "Zoë", "Zoey"},
        {"sv_SE.UTF-8", "Zebra", "Ängel"},  // Swedish puts Ä after Z
        {"C", "apple", "Banana"},           // the root order, not the bytes
        {"POSIX", "Äpfel", "Birne"},
        {"", "école", "Ecole2"},
        {"en_US.UTF-8@euro", "a", "B"},
        {"sr_RS@latin", "Czar", "Čas"},   // Latin Serbian: Č is a letter after C
        {"sr_RS", "Čas", "Czar"},
    };
    for (const Case& c : cases) {
        TitleCollator collator(c.locale);
        EXPECT_LT(collator.compare(c.before, c.after), 0) << c.locale << ": " << c.before << " < " << c.after;
        EXPECT_GT(collator.compare(c.after, c.before), 0) << c.locale << ": " << c.after << " > " << c.before;
    }
    // The same words in Swedish and German order differently.
    EXPECT_GT(TitleCollator("sv_SE").compare("Ängel", "Zebra"), 0);
    EXPECT_LT(TitleCollator("de_DE").compare("Ängel", "Zebra"), 0);
}

TEST(UnicodeTextTest, TitleOrderIsTotalWithTiesByCodePoint) {
    TitleCollator collator("de_DE.UTF-8");
    // Pairs the collation finds equal: composed and decomposed é, an ignorable control
    // character, two malformed bytes that both stand for U+FFFD.
    EXPECT_LT(collator.compare("e\xCC\x81", "\xC3\xA9"), 0);
    EXPECT_GT(collator.compare("ab", "a\x01" "b"), 0);
    EXPECT_LT(collator.compare("\xFE", "\xFF"), 0);

    const std::vector<std::string> texts = {
        "", "a", "A", "ab", "a\x01" "b", "Äpfel", "apfel", "Apfel", "e\xCC\x81", "\xC3\xA9", "Zoë",
        "zoe", "李", "😀", "\xFE", "\xFF", "x\xE6\x9D", "x" + kReplacement, "Straße", "STRASSE"};
    for (const std::string& a : texts) {
        EXPECT_EQ(collator.compare(a, a), 0) << a;
        for (const std::string& b : texts) {
            if (a == b) continue;
            const int ab = collator.compare(a, b);
            EXPECT_NE(ab, 0) << a << " vs " << b;
            EXPECT_EQ(sign(ab), -sign(collator.compare(b, a))) << a << " vs " << b;
        }
    }
}

}  // namespace
}  // namespace quiddex::unicode

namespace quiddex::unicode {
namespace {

// The filter's search: case and accents ignored as the locale ignores them, and letters the
// locale makes of two characters (or of a letter and a combining mark) kept whole.
TEST(UnicodeTextTest, LooseFinderMatchesAsTheLocalesLettersDo) {
    struct Case { const char* locale; const char* needle; std::u16string text; bool found; };
    const Case cases[] = {
        {"C.UTF-8", "zoe", u"Zoë Baker", true},
        {"C.UTF-8", "ZOË", u"zoe", true},
        {"C.UTF-8", "zoe", u"Zo\u0308e", true},        // the accent as a combining mark
        {"C.UTF-8", "strasse", u"Große Straße", true},
        {"C.UTF-8", "zoe", u"Zeo", false},
        {"C.UTF-8", "ива", u"Иван Петров", true},
        {"C.UTF-8", "иван", u"Йван", false},            // Й is a letter of its own
        {"C.UTF-8", "иван", u"И\u0306ван", false},      // also made of И and a breve
        {"C.UTF-8", "7", u"Ελένη 00017", true},
        {"C.UTF-8", "😀", u"smile 😀!", true},
        {"C.UTF-8", "x", u"😀", false},
        {"de_DE.UTF-8", "bar", u"Bär", true},
        {"sv_SE.UTF-8", "bar", u"Bär", false},          // Ä is a letter of its own in Swedish
        {"sv_SE.UTF-8", "bar", u"Ba\u0308r", false},
        {"cs_CZ.UTF-8", "c", u"chata", false},          // CH is one letter in Czech
        {"cs_CZ.UTF-8", "ch", u"Chata", true},
        {"de_DE.UTF-8", "c", u"chata", true},
        {"C.UTF-8", "", u"", true},
    };
    for (const Case& c : cases) {
        const LooseFinder finder(c.needle, c.locale);
        EXPECT_EQ(finder.foundIn(c.text), c.found) << c.locale << ": " << c.needle;
        EXPECT_EQ(finder.foundIn(c.text), c.found) << c.locale << ": " << c.needle << ", weighed again";
    }
}

}  // namespace
}  // namespace quiddex::unicode
