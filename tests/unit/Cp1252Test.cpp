// Windows-1252 conversion: every byte maps to one Unicode character and back, and what the
// code page cannot hold becomes '?'.

#include "cardstore/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace quiddex {
namespace {

// The code page's characters for 0x80..0x9F; every other byte is the Unicode character of the
// same value. The five undefined bytes map to the control characters of the same value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t expectedUnicode(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char16_t(byte);
}

std::string everyByte() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(Cp1252Test, EveryByteMapsToItsCharacterAndBack) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        SCOPED_TRACE(b);
        EXPECT_EQ(int(cp1252::toUnicode(byte)), int(expectedUnicode(byte)));
        EXPECT_EQ(static_cast<unsigned char>(cp1252::fromCodePoint(expectedUnicode(byte))), byte);
    }
}

TEST(Cp1252Test, WholeCodePageSurvivesUtf16AndUtf8) {
    const std::string bytes = everyByte();

    std::u16string expected;
    for (unsigned char b : bytes) expected += expectedUnicode(b);
    const std::u16string utf16 = cp1252::toUtf16(bytes);
    EXPECT_EQ(utf16, expected);
    EXPECT_EQ(cp1252::fromUtf16(utf16), bytes);

    const std::string utf8 = cp1252::toUtf8(bytes);
    EXPECT_EQ(cp1252::fromUtf8(utf8), bytes);
}

TEST(Cp1252Test, Utf8OfKnownCharacters) {
    struct Case { std::string bytes; std::string utf8; };
    const Case cases[] = {
        {"A", "A"},
        {std::string(1, '\0'), std::string(1, '\0')},  // an embedded NUL is a character too
        {"\x80", "\xE2\x82\xAC"},                     // euro sign
        {"\x81", "\xC2\x81"},                         // undefined byte -> U+0081
        {"\x99", "\xE2\x84\xA2"},                     // trade mark sign
        {"caf\xE9", "caf\xC3\xA9"},
        {"\xFF", "\xC3\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp1252::toUtf8(c.bytes), c.utf8);
        EXPECT_EQ(cp1252::fromUtf8(c.utf8), c.bytes);
    }
}

TEST(Cp1252Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    struct Case { char32_t codePoint; char byte; };
    const Case cases[] = {
        {0x0080, '?'},  // a C1 control whose byte holds the euro sign
        {0x009F, '?'},
        {0x0100, '?'},
        {0x4E2D, '?'},
        {0xFFFD, '?'},
        {0x1F600, '?'},
        {0x20AC, '\x80'},
        {0x00A0, '\xA0'},
        {0x00FF, '\xFF'},
        {0x008D, '\x8D'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        EXPECT_EQ(cp1252::fromCodePoint(c.codePoint), c.byte);
    }

    EXPECT_EQ(cp1252::fromUtf16(u"a\u0100b"), "a?b");
    EXPECT_EQ(cp1252::fromUtf16(u"x\U0001F600y"), "x?y");  // one character, one '?'
    EXPECT_EQ(cp1252::fromUtf16(std::u16string{u'a', char16_t(0xD800), u'b'}), "a?b");
    EXPECT_EQ(cp1252::fromUtf16(std::u16string{char16_t(0xDC00)}), "?");

    EXPECT_EQ(cp1252::fromUtf8("x\xF0\x9F\x98\x80y"), "x?y");
    EXPECT_EQ(cp1252::fromUtf8("\xC4\x80"), "?");
}

TEST(Cp1252Test, MalformedUtf8BecomesQuestionMarks) {
    EXPECT_EQ(cp1252::fromUtf8("a\xFF" "b"), "a?b");
    EXPECT_EQ(cp1252::fromUtf8("ab\xC3"), "ab?");  // cut short at the end
    // An overlong form of '/' must not turn into '/'.
    const std::string overlong = cp1252::fromUtf8("\xC0\xAF");
    EXPECT_EQ(overlong.find('/'), std::string::npos);
    EXPECT_NE(overlong.find('?'), std::string::npos);
}

// Upper-case byte expected for every byte: a-z, the accented letters of 0xE0-0xFE (not the
// division sign), and the letters of 0x80-0x9F whose capitals the code page holds.
unsigned char expectedUpper(unsigned char b) {
    if (b >= 'a' && b <= 'z') return b - 32;
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return b - 32;
    switch (b) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return b;       // includes sharp s and micro sign: no single-byte capital
    }
}

TEST(Cp1252Test, UpperCaseOfEveryByte) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(int(cp1252::toUpper(static_cast<unsigned char>(b))),
                  int(expectedUpper(static_cast<unsigned char>(b))));
    }
}

// Control bytes are what a terminal or a title must never get raw: C0, DEL, and the five
// undefined bytes, which stand for C1 controls. The code page's own characters in 0x80-0x9F
// are text.
TEST(Cp1252Test, ControlBytesAreC0DelAndTheUndefinedBytes) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const bool expected = b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F ||
                              b == 0x90 || b == 0x9D;
        EXPECT_EQ(cp1252::isControl(static_cast<unsigned char>(b)), expected);
    }
}

}  // namespace
}  // namespace quiddex
