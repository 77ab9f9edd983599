// Reading card files of either layout without changing them: the strict check that tells an
// older-layout file from bytes that only have its length, and the reader that hands out its
// records as the conversion would write them.

#include "cardstore/LegacyCardFile.h"

#include "cardstore/TextCodec.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quiddex {
namespace {

using namespace quiddex::testing;

// A seeded `mt19937` makes each case's random file the same on every run, while seeds 1, 2 and 3
// give the three cases different contents.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(byte(generator));
    return bytes;
}

// The cards are numbered from 1. Each card's contents hold a CR LF, braces and a bar, so
// converting or reading must carry those bytes through unchanged. A count of 0 gives an empty
// vector.
std::vector<Card> numberedCards(int count) {
    std::vector<Card> cards;
    for (int i = 1; i <= count; ++i)
        cards.push_back({"Card " + std::to_string(i), "text " + std::to_string(i) + "\r\n{x|y}"});
    return cards;
}

// An older-layout file whose card n (1-based) has a title holding byte b.
std::string legacyWithTitleByte(int count, int n, char b) {
    std::string bytes = legacyFileBytes(numberedCards(count));
    // Card n's record starts at (n - 1) * `kLegacyRecordSize`; for card 3 that is 2 *
    // `kLegacyRecordSize`. The byte 20 places past that start is overwritten.
    bytes[static_cast<std::size_t>(n - 1) * kLegacyRecordSize + 20] = b;
    return bytes;
}

// Each case writes its bytes to a fresh folder and then either expects the layout and record count
// or the exact refusal message. Either way, the file must stay byte for byte the same and be alone
// in its folder, so the check writes nothing and leaves no side file.
TEST(LegacyCardFileTest, CheckTellsTheLayoutAndRefusesWhatIsNotACardFile) {
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
        CardFileLayout layout;
        int count;
    };
    // Two current records plus 400 stray bytes count as 3, so a partial tail counts as a record
    // there. Two older records plus "abc" are refused. The random cases are multiples of 332 bytes
    // and must be refused for their content. A NUL, an escape in card 513, a line feed in the last
    // card or 0x9D in any title refuses the whole file, so every title is examined, not only the
    // first block's.
    const Case cases[] = {
        {"empty", "", true, CardFileLayout::Current, 0},
        {"current layout", cardFileBytes(numberedCards(3)), true, CardFileLayout::Current, 3},
        {"current layout, partial last record", cardFileBytes(numberedCards(2)) + std::string(400, 'x'),
         true, CardFileLayout::Current, 3},
        {"older layout", legacyFileBytes(numberedCards(2)), true, CardFileLayout::Legacy, 2},
        {"older layout, code-page letters in titles",
         legacyFileBytes({{"Caf\xE9 \x80 \x9F", "x"}, {std::string(32, '\xFF'), ""}}), true,
         CardFileLayout::Legacy, 2},
        {"older layout, many blocks", legacyFileBytes(numberedCards(1100)), true, CardFileLayout::Legacy, 1100},
        {"random bytes, one record", randomBytes(332, 1), false, {}, 0},
        {"random bytes, two records", randomBytes(664, 2), false, {}, 0},
        {"random bytes, many records", randomBytes(332 * 600, 3), false, {}, 0},
        {"text of no record length", "hello world\n", false, {}, 0},
        {"untagged, not whole older records", std::string(700, 'x'), false, {}, 0},
        {"older layout with a partial record", legacyFileBytes(numberedCards(2)) + "abc", false, {}, 0},
        {"NUL-padded title", legacyWithTitleByte(2, 1, '\0'), false, {}, 0},
        {"escape in a title past the first block", legacyWithTitleByte(600, 513, '\x1B'), false, {}, 0},
        {"line feed in the last title", legacyWithTitleByte(3, 3, '\n'), false, {}, 0},
        {"undefined code-page byte in a title", legacyWithTitleByte(2, 2, '\x9D'), false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path file = dir / "cards.quidx";
        writeBytes(file, c.bytes);

        if (c.accepted) {
            const CardFileCheck check = checkCardFile(file);
            EXPECT_EQ(check.layout, c.layout);
            EXPECT_EQ(check.count, c.count);
        } else {
            try {
                checkCardFile(file);
                ADD_FAILURE() << "accepted";
            } catch (const CardFileError& e) {
                // The message must be exactly the file's path followed by ": not a card file".
                EXPECT_EQ(std::string(e.what()), file.string() + ": not a card file");
            }
        }
        EXPECT_TRUE(readBytes(file) == c.bytes);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"cards.quidx"});
    }
}

// Only a part of each message is compared. /dev/null exists and is not a folder, so it gets the
// same refusal as unreadable content.
TEST(LegacyCardFileTest, CheckNamesMissingFilesAndFolders) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    const std::pair<fs::path, std::string> cases[] = {
        {dir / "missing.quidx", "no such file"},
        {dir / "folder", "is a folder"},
        {"/dev/null", "not a card file"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.string());
        try {
            checkCardFile(path);
            ADD_FAILURE() << "accepted";
        } catch (const CardFileError& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
}

// What a reader hands out must be, byte for byte, what the conversion writes: across block
// boundaries, and one record at a time too.
TEST(LegacyCardFileTest, ReaderHandsOutWhatTheConversionWrites) {
    // 1100 cards fill two blocks of 512 and leave 76 for a third, so the reader must cross two
    // block boundaries.
    TempDir dir;
    const fs::path file = dir / "old.quidx";
    const std::vector<Card> cards = numberedCards(1100);
    const std::string legacy = legacyFileBytes(cards);
    writeBytes(file, legacy);
    const CardFileCheck check = checkCardFile(file);
    ASSERT_TRUE(check.isLegacy());

    std::string read;
    AnyLayoutReader reader(file, check);
    EXPECT_EQ(reader.count(), 1100);
    // `next()` returns an empty block once the records run out, and the blocks joined in order
    // make up the whole converted file.
    for (auto block = reader.next(); !block.empty(); block = reader.next())
        read.append(block.bytes());
    // Record numbers are 1-based: 1100 is the last record and 513 the first of the second block,
    // while 1101 and 0 lie outside and must throw.
    const StoredCard last = readAnyLayoutRecord(file, check, 1100);
    const StoredCard afterFirstBlock = readAnyLayoutRecord(file, check, 513);
    EXPECT_THROW(readAnyLayoutRecord(file, check, 1101), CardFileError);
    EXPECT_THROW(readAnyLayoutRecord(file, check, 0), CardFileError);
    // Every read happens before the conversion, so this proves that the reader and the
    // single-record reads left the older bytes untouched.
    EXPECT_TRUE(readBytes(file) == legacy) << "reading changed the file";

    // After the in-place conversion, record 513 lies at offset 512 * `kRecordSize` and record 1100
    // is the tail from 1099 * `kRecordSize`.
    convertLegacyFile(file);
    const std::string converted = readBytes(file);
    EXPECT_TRUE(read == converted);
    EXPECT_EQ(std::string(afterFirstBlock.bytes()),
              converted.substr(512 * kRecordSize, kRecordSize));
    EXPECT_EQ(std::string(last.bytes()),
              converted.substr(1099 * kRecordSize));
}

}  // namespace
}  // namespace quiddex
