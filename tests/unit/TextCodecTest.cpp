// The contents encoding: a shift of the codes between '!' and '~', with '{', '|' and '}' kept
// in the codes the plain shift never produces, so that every byte comes back and files
// written by the plain shift still read as they always did.

#include "cardstore/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

namespace quiddex {
namespace {

std::string byteText(int b) { return std::string(1, static_cast<char>(b)); }

// Files written by every version hold these bytes: the shift is three, so a contents field
// must encode to exactly them and decode back.
TEST(TextCodecTest, KnownContentsRoundTripThroughTheirStoredBytes) {
    struct Case { std::string plain; std::string stored; };
    const Case cases[] = {
        {"abc\r\n" + std::string(595, ' '), "def\r\n" + std::string(595, ' ')},
        {"Hello, World!", "Khoor/ Zruog!"},
        {"Call 555-0199 {home}", "Fdoo 888034<< \"krph$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncodeText(c.plain), c.stored);
        EXPECT_EQ(DecodeText(c.stored), c.plain);
    }
}

TEST(TextCodecTest, EncodesOneCharacterAtATime) {
    struct Case { int plain; int coded; };
    const Case cases[] = {
        {'"', '%'},  // 34, the first code shifted
        {'#', '&'},
        {'0', '3'},
        {'A', 'D'},
        {'a', 'd'},
        {'w', 'z'},
        {'x', '{'},  // 120..122 land on 123..125
        {'z', '}'},
        {'{', 34},   // the last three below '~' go to the codes nothing else produces
        {'|', 35},
        {'}', 36},
        {' ', ' '},  // the rest stays
        {'!', '!'},
        {'~', '~'},
        {'\r', '\r'},
        {'\n', '\n'},
        {0, 0},
        {0x7F, 0x7F},
        {0x80, 0x80},
        {0xE9, 0xE9},
        {0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncodeText(byteText(c.plain)), byteText(c.coded));
        EXPECT_EQ(DecodeText(byteText(c.coded)), byteText(c.plain));
    }
}

TEST(TextCodecTest, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string coded = EncodeText(all);
    ASSERT_EQ(coded.size(), all.size());
    EXPECT_EQ(DecodeText(coded), all);
    // Bytes outside '"'..'}' are never touched.
    for (int b = 0; b < 256; ++b) {
        if (b >= 34 && b <= 125) continue;
        EXPECT_EQ(static_cast<unsigned char>(coded[b]), b) << b;
        EXPECT_EQ(DecodeText(byteText(b)), byteText(b)) << b;
    }
}

TEST(TextCodecTest, WorksOnEachCharacterAloneWhateverItsNeighbours) {
    const std::string plain = "He said \"{x|y}\"\r\nline two ~!";
    const std::string coded = EncodeText(plain);
    ASSERT_EQ(coded.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(coded[i], EncodeText(plain.substr(i, 1))[0]) << i;
    EXPECT_EQ(DecodeText(coded), plain);
}

// Files written by the plain shift (every code 34..125 moved up by the offset, no special
// case) never hold 34..36; every other byte must decode exactly by the plain rule.
TEST(TextCodecTest, DecodesPlainShiftFilesByThePlainRule) {
    for (int b = 0; b < 256; ++b) {
        if (b >= 34 && b <= 36) continue;
        const int plainDecoded = (b >= 34 && b <= 125) ? b - kContentsOffset : b;
        EXPECT_EQ(DecodeText(byteText(b)), byteText(plainDecoded)) << b;
    }
    // "xyz{}" by the plain shift is "{|}~\x80": x, y, z come back, '{' and '}' as the plain
    // rule gives them ('~' and 0x80 stay).
    EXPECT_EQ(DecodeText("{|}~\x80"), "xyz~\x80");
}

TEST(TextCodecTest, PaddingBlanksAndEmbeddedNulsPassThrough) {
    const std::string padded = std::string("ab\0c", 4) + std::string(596, ' ');
    EXPECT_EQ(DecodeText(EncodeText(padded)), padded);
    EXPECT_EQ(DecodeText(std::string(600, ' ')), std::string(600, ' '));
    EXPECT_EQ(EncodeText(""), "");
}

}  // namespace
}  // namespace quiddex
