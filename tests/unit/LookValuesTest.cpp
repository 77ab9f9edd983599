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

TEST(ColorValue, ContrastFollowsRelativeLuminance) {
    EXPECT_DOUBLE_EQ(relativeLuminance({0, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(relativeLuminance({255, 255, 255}), 1.0);
    EXPECT_DOUBLE_EQ(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);  // either order
    EXPECT_DOUBLE_EQ(contrastRatio({12, 34, 56}, {12, 34, 56}), 1.0);
    // Navy titles on the dark blue swatch: hardly to be told apart.
    EXPECT_NEAR(contrastRatio({0, 0, 128}, {0, 64, 128}), 1.56, 0.01);
    // Mid grey: the linear part of the curve must not be mistaken for the straight one.
    EXPECT_NEAR(relativeLuminance({128, 128, 128}), 0.2159, 0.0001);
}

// Every swatch of the colour window as the background of each of the main window's texts: the
// list's navy titles, the title box's black and the contents box's dark grey. The text keeps
// its colour where it reads and becomes black or white where it does not.
TEST(ColorValue, TextOnEverySwatchReads) {
    constexpr Rgb navy{0, 0, 128}, black{0, 0, 0}, grey{64, 64, 64}, white{255, 255, 255};
    struct Case {
        const char* swatch;
        Rgb background;
        Rgb listText, titleText, contentsText;
    } cases[] = {
        {"picSilver", {192, 192, 192}, navy, black, grey},
        {"PicWhite", {255, 255, 255}, navy, black, grey},
        {"PicLtYellow", {255, 255, 192}, navy, black, grey},
        {"picLtGreen", {128, 255, 128}, navy, black, grey},
        {"picLtRed", {255, 128, 192}, navy, black, black},  // grey reaches only 4.49
        {"picLtPurple", {255, 0, 255}, navy, black, black},
        {"picLtBlue", {0, 128, 255}, black, black, black},
        {"picPlBlue", {0, 128, 192}, black, black, black},
        {"picDkGrey", {128, 128, 128}, black, black, black},
        {"picBlack", {0, 0, 0}, white, white, white},
        {"picYellow", {255, 255, 0}, navy, black, grey},
        {"picDkGreen", {0, 128, 128}, white, white, white},  // black reaches only 4.4
        {"picDkRed", {128, 0, 64}, white, white, white},
        {"picDkPurple", {153, 0, 204}, white, white, white},
        {"picDkBlue", {0, 64, 128}, white, white, white},
        {"picOrange", {255, 128, 0}, navy, black, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swatch);
        EXPECT_EQ(readableTextColor(c.background, navy), c.listText);
        EXPECT_EQ(readableTextColor(c.background, black), c.titleText);
        EXPECT_EQ(readableTextColor(c.background, grey), c.contentsText);
        for (Rgb text : {c.listText, c.titleText, c.contentsText})
            EXPECT_GE(contrastRatio(c.background, text), kReadableContrast);
    }
    // The grey where black and white read about equally well still gets one that reads.
    for (int level = 100; level <= 130; ++level)
        EXPECT_GE(contrastRatio({level, level, level}, readableTextColor({level, level, level}, {level, level, level})),
                  kReadableContrast)
            << level;
    EXPECT_EQ(readableTextColor({255, 255, 255}, white), black);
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
