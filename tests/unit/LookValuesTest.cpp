// Colours and fonts as the settings keep them: the text written, and what the reader makes of
// texts the program wrote and of texts edited by hand.

#include "settings/ColorValue.h"
#include "settings/FontValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace quiddex {

void PrintTo(const Rgb& c, std::ostream* out) { *out << '(' << c.red << ", " << c.green << ", " << c.blue << ')'; }

namespace {

TEST(ColorValue, WritesEachComponentWithOneBlankInFront) {
    EXPECT_EQ(formatColorValue({0, 128, 255}), " 0, 128, 255");
    EXPECT_EQ(formatColorValue({127, 127, 127}), " 127, 127, 127");
}

TEST(ColorValue, ReadsWhatItWroteAndWhatWasEditedByHand) {
    struct Case {
        const char* stored;
        Rgb read;
    } cases[] = {
        {" 0, 128, 255", {0, 128, 255}},
        {"12,34,56", {12, 34, 56}},
        {" 200", {200, 0, 0}},              // one number and no comma: red only
        {"10, 20", {10, 20, 0}},            // no second comma: no blue
        {", , 7", {0, 0, 7}},               // empty parts read as 0
        {"1, 2, 3, 4", {1, 2, 3}},          // blue is the number at the start of all the rest
        {" 9abc, x5, 6 7", {9, 0, 6}},      // only the number at the start of each part counts
        {" 12.5, 13.5, 99.6", {12, 14, 100}},  // rounded, halves to even
        {" 300, -4, 1e9", {255, 0, 255}},   // kept within 0 to 255
        {"   ", {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(readColorValue(c.stored), c.read) << '"' << c.stored << '"';
}

TEST(ColorValue, TypedNumbersBecomeComponents) {
    struct Case {
        const char* typed;
        double number;
        int component;
    } cases[] = {
        {"300", 300, 255}, {"  42", 42, 42}, {"7 apples", 7, 7}, {"", 0, 0},     {"abc", 0, 0},
        {"-5", -5, 0},     {"+8", 8, 8},     {".5", 0.5, 0},     {"2.5e1", 25, 25}, {"3e", 3, 3},
        {"-", 0, 0},       {"1e999", HUGE_VAL, 255}, {"-1e999", -HUGE_VAL, 0}, {"1e-400", 0, 0},
        {"4e-320", 4e-320, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(c.typed), c.number) << '"' << c.typed << '"';
        EXPECT_EQ(colorComponent(leadingNumber(c.typed)), c.component) << '"' << c.typed << '"';
    }
}

TEST(ColorValue, TargetsKeysAndTheirTwoDefaults) {
    struct Case {
        ColorTarget target;
        const char* key;
        Rgb atStartup;
        Rgb inColorWindow;
    } cases[] = {
        {ColorTarget::Window, "FormColor", {127, 127, 127}, {128, 128, 128}},
        {ColorTarget::List, "ListColor", {255, 255, 200}, {255, 255, 192}},
        {ColorTarget::Text, "TextColor", {255, 255, 255}, {255, 255, 255}},
        {ColorTarget::None, "", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colorKey(c.target).key, c.key);
        EXPECT_EQ(startupDefaultColor(c.target), c.atStartup) << c.key;
        EXPECT_EQ(colorWindowDefault(c.target), c.inColorWindow) << c.key;
    }
    EXPECT_TRUE(isBlankValue(""));
    EXPECT_TRUE(isBlankValue("   "));
    EXPECT_FALSE(isBlankValue(" 0"));
}

TEST(FontValue, TruthValues) {
    struct Case {
        const char* stored;
        std::optional<bool> read;
    } cases[] = {
        {"True", true}, {"False", false}, {"true", true}, {" FALSE ", false}, {"-1", true},
        {"0", false},   {"Yes", std::nullopt}, {"Truly", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(readTruthValue(c.stored), c.read) << '"' << c.stored << '"';
    EXPECT_EQ(formatTruthValue(true), "True");
    EXPECT_EQ(formatTruthValue(false), "False");
}

TEST(FontValue, SizesReadAndWritten) {
    struct Case {
        const char* stored;
        std::optional<double> read;
    } cases[] = {
        {"9.75", 9.75},         {" 12 ", 12},           {"8.25", 8.25},          {"0", std::nullopt},
        {"-3", std::nullopt},   {"big", std::nullopt},  {"12pt", std::nullopt},  {"nan", std::nullopt},
        {"inf", std::nullopt},  {"1e9", std::nullopt},  {"512", 512},            {"9,75", std::nullopt},
        // Too small for the single-precision size a font keeps: it would be written as "0".
        {"1e-176", std::nullopt}, {"1e-40", 1e-40},
    };
    for (const Case& c : cases) EXPECT_EQ(readFontSize(c.stored), c.read) << '"' << c.stored << '"';
    EXPECT_EQ(formatFontSize(9.75), "9.75");
    EXPECT_EQ(formatFontSize(12), "12");
    EXPECT_EQ(formatFontSize(8.25), "8.25");
    // What a point size of single precision reads back as, not the double it came from.
    EXPECT_EQ(formatFontSize(10.1), "10.1");
}

TEST(FontValue, EachTargetHasItsFourKeys) {
    EXPECT_EQ(fontKeys(FontTarget::Title).face.key, "FontName");
    EXPECT_EQ(fontKeys(FontTarget::Title).size.key, "FontNameFontSize");
    EXPECT_EQ(fontKeys(FontTarget::Comments).bold.key, "FontCommentsBold");
    EXPECT_EQ(fontKeys(FontTarget::List).italic.key, "FontListItalic");
}

}  // namespace
}  // namespace quiddex
