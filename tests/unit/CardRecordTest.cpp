// The 670-byte record: fields cut or blank-padded to their widths, laid out with no gaps,
// tagged "ver103".

#include "cardstore/CardRecord.h"
#include "cardstore/TextCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quiddex {
namespace {

// The comparisons below against 670-byte strings hold only while sizeof(CardRecord) is 670, with
// the fields lying back to back and no padding between them.
std::string bytesOf(const CardRecord& r) { return {reinterpret_cast<const char*>(&r), sizeof r}; }

// Text longer than the width is cut and shorter text gets blanks on the right. Leading blanks
// survive, and a width of 0 gives an empty string.
TEST(CardRecordTest, FitFieldCutsOrPads) {
    struct Case { std::string text; std::size_t width; std::string expected; };
    const std::string seventy(70, 'T');
    const Case cases[] = {
        {seventy, 64, std::string(64, 'T')},
        {"abc", 64, "abc" + std::string(61, ' ')},
        {"", 6, "      "},
        {"exact", 5, "exact"},
        {"  lead", 8, "  lead  "},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fitField(c.text, c.width), c.expected) << c.text;
}

// Only spaces count as blanks, so a trailing tab stays. A blank inside the text, as in "a b  ",
// ends the trim only at the last non-blank.
TEST(CardRecordTest, TrimTrailingBlanksRemovesOnlyTrailingBlanks) {
    struct Case { std::string text; std::string expected; };
    const Case cases[] = {
        {"abc   ", "abc"}, {"   ", ""}, {"", ""}, {"a b  ", "a b"}, {"  a", "  a"}, {"a\t", "a\t"},
        // Padding of a whole field, the last character at every place within eight bytes.
        {std::string(64, ' '), ""}, {"x" + std::string(63, ' '), "x"},
        {std::string(56, 'x') + std::string(8, ' '), std::string(56, 'x')},
        {std::string(55, 'x') + std::string(9, ' '), std::string(55, 'x')},
        {std::string(57, 'x') + std::string(7, ' '), std::string(57, 'x')},
        {std::string(63, 'x') + " ", std::string(63, 'x')},
        {"x" + std::string(15, ' ') + "y" + std::string(47, ' '), "x" + std::string(15, ' ') + "y"},
    };
    for (const Case& c : cases) EXPECT_EQ(trimTrailingBlanks(c.text), c.expected) << '"' << c.text << '"';
}

// Offsets are 0–63 for the title, 64–663 for the contents and 664–669 for the tag. The encoded
// "abc\r\n" takes 5 bytes, so 600 − 5 = 595 blanks follow it.
TEST(CardRecordTest, MakeLaysOutTitleContentsAndTag) {
    const std::string title(70, 'T');
    const CardRecord r = CardRecord::make(title, EncodeText("abc\r\n"));
    const std::string bytes = bytesOf(r);

    EXPECT_EQ(bytes.substr(0, 64), std::string(64, 'T'));  // a 70-character title keeps 64
    EXPECT_EQ(bytes.substr(64, 5), "def\r\n");               // three shifted letters, CR LF
    EXPECT_EQ(bytes.substr(69, 595), std::string(595, ' '));
    EXPECT_EQ(bytes.substr(664), "ver103");
    EXPECT_TRUE(r.hasCurrentTag());
    EXPECT_EQ(DecodeText(r.contents()), "abc\r\n" + std::string(595, ' '));
}

TEST(CardRecordTest, MakePadsShortTitleAndCutsLongContents) {
    // The contents are stored as given, without encoding, and cut from 700 to 600 bytes.
    const CardRecord r = CardRecord::make("abc", std::string(700, 'x'));
    EXPECT_EQ(r.title(), "abc" + std::string(61, ' '));
    EXPECT_EQ(r.contents(), std::string(600, 'x'));
    EXPECT_EQ(r.versionTag(), "ver103");
}

TEST(CardRecordTest, BlankRecordHasNoTagUntilSet) {
    // A blank record has blanks in its tag field too, so it has no current tag. setCurrentTag
    // changes only the last six bytes, leaving the other 664 blank.
    CardRecord r = CardRecord::blank();
    EXPECT_EQ(bytesOf(r), std::string(670, ' '));
    EXPECT_FALSE(r.hasCurrentTag());
    r.setCurrentTag();
    EXPECT_TRUE(r.hasCurrentTag());
    EXPECT_EQ(bytesOf(r), std::string(664, ' ') + "ver103");
}

}  // namespace
}  // namespace quiddex
