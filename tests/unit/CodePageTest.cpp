// The code pages of classic card files: every byte of every page survives a round trip,
// Windows-1252 agrees with the program's own table, characters a page cannot hold become '?'
// and are reported, and the user's locale picks the page its system would have used.

#include "cardstore/CodePage.h"
#include "cardstore/Cp1252.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace quiddex {
namespace {

using testing::ScopedEnvironment;

std::string everyByte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(CodePageTest, SupportedPagesAndTheirNames) {
    const std::vector<int> expected = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
    EXPECT_EQ(CodePage::supported(), expected);
    EXPECT_EQ(CodePage::get(1251).displayName(), "Windows-1251 (Cyrillic)");
    EXPECT_EQ(CodePage::get(874).displayName(), "Windows-874 (Thai)");
    EXPECT_EQ(CodePage::get(1250).displayName(), "Windows-1250 (Central European)");
    EXPECT_EQ(CodePage::get(1258).number(), 1258);
    EXPECT_EQ(&CodePage::get(1253), &CodePage::get(1253));  // built once

    for (int number : {0, 437, 850, 1249, 1259, 65001}) {
        EXPECT_FALSE(CodePage::isSupported(number)) << number;
        EXPECT_THROW(CodePage::get(number), std::invalid_argument) << number;
    }
}

TEST(CodePageTest, LettersOfEachPageBothWays) {
    struct Case { int page; unsigned char byte; char32_t character; };
    const Case cases[] = {
        {874, 0xA1, U'\u0E01'},   // ก
        {1250, 0xA3, U'Ł'},
        {1250, 0x8A, U'Š'},
        {1251, 0xC0, U'А'},
        {1251, 0xFF, U'я'},
        {1252, 0x80, U'€'},
        {1253, 0xC4, U'Δ'},
        {1253, 0xF2, U'ς'},
        {1254, 0xD0, U'Ğ'},
        {1254, 0xFD, U'ı'},
        {1255, 0xE0, U'א'},
        {1256, 0xC7, U'\u0627'},  // alef
        {1257, 0xC0, U'Ą'},
        {1258, 0xD0, U'Đ'},
        {1258, 0xFE, U'₫'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.page << " byte " << int(c.byte));
        const CodePage& page = CodePage::get(c.page);
        EXPECT_EQ(page.toUnicode(c.byte), c.character);
        EXPECT_EQ(page.byteOf(c.character), c.byte);
    }
    // Characters the page has no byte for.
    EXPECT_EQ(CodePage::get(1251).byteOf(U'é'), std::nullopt);
    EXPECT_EQ(CodePage::get(1252).byteOf(U'А'), std::nullopt);
    EXPECT_EQ(CodePage::get(1250).byteOf(U'😀'), std::nullopt);
    EXPECT_EQ(CodePage::get(1255).byteOf(0x110000), std::nullopt);
}

TEST(CodePageTest, EveryByteOfEveryPageRoundTrips) {
    const std::string bytes = everyByte();
    for (int number : CodePage::supported()) {
        SCOPED_TRACE(number);
        const CodePage& page = CodePage::get(number);
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            EXPECT_EQ(page.byteOf(page.toUnicode(byte)), byte) << "byte " << b;
            if (b < 0x80) {
                EXPECT_EQ(page.toUnicode(byte), char32_t(b)) << "byte " << b;
            }
        }
        std::u32string lost;
        EXPECT_EQ(page.fromUtf8(page.toUtf8(bytes), &lost), bytes);
        EXPECT_TRUE(lost.empty());
    }
}

TEST(CodePageTest, Windows1252AgreesWithTheProgramsOwnTable) {
    // The stored title order of existing files depends on toUpper: it must not move.
    const CodePage& page = CodePage::get(1252);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        SCOPED_TRACE(b);
        EXPECT_EQ(page.toUnicode(byte), char32_t(cp1252::toUnicode(byte)));
        EXPECT_EQ(page.toUpper(byte), cp1252::toUpper(byte));
        EXPECT_EQ(page.isControl(byte), cp1252::isControl(byte));
    }
    EXPECT_EQ(page.toUtf8(everyByte()), cp1252::toUtf8(everyByte()));
}

TEST(CodePageTest, UpperCaseStaysInsideThePage) {
    struct Case { int page; unsigned char byte; unsigned char upper; };
    const Case cases[] = {
        {1250, 0xB3, 0xA3},  // ł -> Ł
        {1250, 0x9A, 0x8A},  // š -> Š
        {1250, 0xDF, 0xDF},  // ß has no single upper-case letter
        {1251, 0xE0, 0xC0},  // а -> А
        {1251, 0xB8, 0xA8},  // ё -> Ё
        {1253, 0xF2, 0xD3},  // final ς -> Σ
        {1253, 0xDC, 0xA2},  // ά -> Ά
        {1254, 0x69, 0x49},  // i -> I: simple case mapping, not Turkish rules
        {1254, 0xFD, 0x49},  // ı -> I
        {1255, 0xE0, 0xE0},  // Hebrew has no case
        {1257, 0xE0, 0xC0},  // ą -> Ą
        {1252, 0xB5, 0xB5},  // µ: its upper case, Greek Μ, is not in the page
        {1252, 0xFF, 0x9F},  // ÿ -> Ÿ
        {874, 0xA1, 0xA1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePage::get(c.page).toUpper(c.byte), c.upper) << c.page << " byte " << int(c.byte);
}

TEST(CodePageTest, UndefinedBytesStandForThemselvesAsControls) {
    struct Case { int page; unsigned char byte; };
    // Bytes the pages leave undefined, inside 0x80..0x9F (C1 controls) and above.
    const Case cases[] = {{1252, 0x81}, {1251, 0x98}, {1253, 0xD2}, {1253, 0xFF},
                          {1255, 0xD9}, {1255, 0xFC}, {1257, 0xA1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.page << " byte " << int(c.byte));
        const CodePage& page = CodePage::get(c.page);
        EXPECT_EQ(page.toUnicode(c.byte), char32_t(c.byte));
        EXPECT_TRUE(page.isControl(c.byte));
        EXPECT_EQ(page.toUpper(c.byte), c.byte);  // no letter: 1255 0xFC is not ü, nor 0xDC Ü
    }
    EXPECT_FALSE(CodePage::get(1251).isControl(0xC0));
    EXPECT_FALSE(CodePage::get(1252).isControl(0xD2));  // Ò, defined here
    EXPECT_TRUE(CodePage::get(1251).isControl(0x7F));
    EXPECT_TRUE(CodePage::get(1251).isControl('\n'));
}

TEST(CodePageTest, CharactersThePageCannotHoldBecomeQuestionMarksAndAreReported) {
    const CodePage& western = CodePage::get(1252);
    std::u32string lost;
    EXPECT_EQ(western.fromUtf8("Łódź 李 😀", &lost), "?\xF3" "d? ? ?");  // "?ód? ? ?"
    EXPECT_EQ(lost, U"Łź李😀");

    // Each once, also across calls that gather into one list.
    EXPECT_EQ(western.fromUtf8("źŁ 李李", &lost), "?? ??");
    EXPECT_EQ(lost, U"Łź李😀");

    // A malformed part is one '?' and is reported as U+FFFD: a cut sequence, an overlong form,
    // a surrogate, a stray continuation byte.
    struct Case { std::string utf8; std::string bytes; };
    const Case malformed[] = {
        {"a\xE6\x9D", "a?"},
        {"\xE6\x9D" "b", "?b"},
        {"\xC0\xAF", "??"},
        {"\xED\xA0\x80", "???"},
        {"x\x80y", "x?y"},
    };
    for (const Case& c : malformed) {
        std::u32string lostHere;
        EXPECT_EQ(western.fromUtf8(c.utf8, &lostHere), c.bytes) << c.utf8;
        EXPECT_EQ(lostHere, U"\uFFFD") << c.utf8;
    }

    // Without a list, the text still comes out; in another page the same text keeps more.
    EXPECT_EQ(western.fromUtf8("Łódź"), "?\xF3" "d?");
    EXPECT_EQ(CodePage::get(1250).fromUtf8("Łódź"), "\xA3\xF3\x64\x9F");
    EXPECT_EQ(CodePage::get(1250).toUtf8("\xA3\xF3\x64\x9F"), "Łódź");
}

TEST(CodePageTest, ManyDifferentLostCharactersAreEachReportedOnce) {
    // Past a few dozen, the list of lost characters is searched through a set: same result.
    std::string text;
    std::u32string expected;
    for (char32_t cp = U'一'; cp < U'一' + 100; ++cp) expected += cp;
    for (int round = 0; round < 2; ++round)
        for (char32_t cp : expected) {
            text += "\xE4";  // U+4E00..U+4E63 are E4 B8 80..E4 B9 A3
            text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (cp & 0x3F));
        }
    std::u32string lost;
    EXPECT_EQ(CodePage::get(1251).fromUtf8(text, &lost), std::string(200, '?'));
    EXPECT_EQ(lost, expected);
}

TEST(CodePageTest, LocaleChoosesThePageItsSystemWouldHave) {
    struct Case { const char* locale; int page; };
    const Case cases[] = {
        {"pl_PL.UTF-8", 1250}, {"cs_CZ", 1250}, {"hu_HU.UTF-8", 1250}, {"hr_HR", 1250},
        {"sr_RS@latin", 1250}, {"sr_RS.UTF-8@latin", 1250},
        {"ru_RU.UTF-8", 1251}, {"uk_UA", 1251}, {"bg_BG.UTF-8", 1251}, {"sr_RS", 1251},
        {"uz_UZ@cyrillic", 1251}, {"kk_KZ", 1251},
        {"el_GR.UTF-8", 1253},
        {"tr_TR", 1254}, {"az_AZ", 1254}, {"uz_UZ.UTF-8", 1254},
        {"he_IL.UTF-8", 1255}, {"yi_US", 1255},
        {"ar_EG.UTF-8", 1256}, {"fa_IR", 1256},
        {"lt_LT", 1257}, {"lv_LV.UTF-8", 1257}, {"et_EE", 1257},
        {"vi_VN", 1258},
        {"th_TH.UTF-8", 874},
        {"zh_CN.UTF-8", 1252}, {"ja_JP.UTF-8", 1252}, {"ko_KR", 1252},
        {"C", 1252}, {"C.UTF-8", 1252}, {"POSIX", 1252}, {"", 1252},
        {"en_US", 1252}, {"de_DE@euro", 1252}, {"fr", 1252},
    };
    for (const Case& c : cases) EXPECT_EQ(codePageForLocale(c.locale), c.page) << c.locale;
}

TEST(CodePageTest, UserLocaleIsTheFirstOfLcAllLcCtypeAndLang) {
    ScopedEnvironment all("LC_ALL", "");
    ScopedEnvironment ctype("LC_CTYPE", "");
    ScopedEnvironment lang("LANG", "");
    unsetenv("LANG");
    EXPECT_EQ(userCtypeLocale(), "C");  // none set, or set empty
    EXPECT_EQ(userCodePage(), 1252);

    setenv("LANG", "pl_PL.UTF-8", 1);
    EXPECT_EQ(userCtypeLocale(), "pl_PL.UTF-8");
    EXPECT_EQ(userCodePage(), 1250);

    setenv("LC_CTYPE", "ru_RU.UTF-8", 1);
    EXPECT_EQ(userCtypeLocale(), "ru_RU.UTF-8");

    setenv("LC_ALL", "el_GR.UTF-8", 1);
    EXPECT_EQ(userCtypeLocale(), "el_GR.UTF-8");
    EXPECT_EQ(userCodePage(), 1253);
}

}  // namespace
}  // namespace quiddex
