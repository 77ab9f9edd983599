/*
 * Tests for writeTextExport, which writes a card file out as plain text, and
 * refuseExportOverCardFile, which rejects an output path that is the card file or its .bak backup.
 * Each test builds its files in a TempDir using the shared fixtures and runs the call under test.
 * It then compares the output byte for byte with text built from padded(): for each card, a
 * 64-wide title, CRLF, the contents padded to 600, then two CRLFs. Failure tests snapshot the
 * folder with filesIn to show that nothing was added, removed or changed.
 */
#include "export/TextExport.h"

#include "cardstore/CardFile.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quiddex {
namespace {

using namespace quiddex::testing;

// Collects every path under folder, recursively, into a sorted set, so two snapshots compare equal
// only if exactly the same paths exist.
std::set<fs::path> filesIn(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.insert(entry.path());
    return names;
}

TEST(TextExport, WritesTitleDecodedContentsAndEmptyLinePerCardInFileOrder) {
    TempDir dir;
    // Out of title order on purpose: the export follows the file. The braces decode back as
    // typed, and the last record is only partly present (more than half), so it still counts.
    std::string cards = cardFileBytes({{"Bob", "line one\r\nline two"},
                                       {"Alice", "{curly} | bar ~!"}});
    // Keeps only the first 400 bytes of Carl's record, yet the expected text still lists Carl with
    // his contents padded out in full.
    std::string partial = recordBytes({"Carl", "short"}).substr(0, 400);
    writeBytes(dir / "cards.quidx", cards + partial);

    writeTextExport(dir / "cards.quidx", dir / "out.txt");

    // "Bob" plus 61 spaces is the same 64-wide title that padded("Bob", 64) would give.
    std::string expected = "Bob" + std::string(61, ' ') + "\r\n" +
                           padded("line one\r\nline two", 600) + "\r\n\r\n" +
                           padded("Alice", 64) + "\r\n" + padded("{curly} | bar ~!", 600) +
                           "\r\n\r\n" + padded("Carl", 64) + "\r\n" + padded("short", 600) +
                           "\r\n\r\n";
    EXPECT_EQ(readBytes(dir / "out.txt"), expected);
}

TEST(TextExport, EmptyCardFileGivesEmptyTextAndReplacesAnOldOne) {
    TempDir dir;
    writeCardFile(dir / "empty.quidx", {});
    writeBytes(dir / "out.txt", "old text");

    writeTextExport(dir / "empty.quidx", dir / "out.txt");

    ASSERT_TRUE(fs::exists(dir / "out.txt"));
    EXPECT_EQ(fs::file_size(dir / "out.txt"), 0u);
}

TEST(TextExport, ManyRecordsComeOutWholeAndInOrder) {
    TempDir dir;
    std::vector<Card> cards;
    // Each card yields 64+2+600+4 = 670 bytes, so 5000 cards come to 3,350,000 bytes.
    for (int i = 0; i < 5000; ++i) {
        cards.push_back({"Card " + std::to_string(i), "n=" + std::to_string(i)});
    }
    writeCardFile(dir / "big.quidx", cards);

    writeTextExport(dir / "big.quidx", dir / "out.txt");

    std::string expected;
    for (const Card& c : cards) {
        expected += padded(c.title, 64) + "\r\n" + padded(c.contents, 600) + "\r\n\r\n";
    }
    EXPECT_TRUE(readBytes(dir / "out.txt") == expected);  // not printed: 3 MB
}

TEST(TextExport, FailureThrowsAndLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        const char* cardFile;
        const char* out;
    };
    // Each case breaks either the input path or the output path, never both.
    const Case cases[] = {
        {"missing card file", "missing.quidx", "out.txt"},
        {"card file is a folder", "folder", "out.txt"},
        {"output in a missing folder", "cards.quidx", "nofolder/out.txt"},
        {"output is a folder", "cards.quidx", "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeCardFile(dir / "cards.quidx", {{"Bob", "text"}});
        writeBytes(dir / "out.txt", "existing export");
        fs::create_directory(dir / "folder");
        // Taken after out.txt and folder exist, so any leftover temporary file shows up as a
        // difference.
        auto before = filesIn(dir.path());

        EXPECT_THROW(writeTextExport(dir / c.cardFile, dir / c.out), CardFileError);

        EXPECT_EQ(readBytes(dir / "out.txt"), "existing export");
        EXPECT_EQ(filesIn(dir.path()), before);  // no temporary file left behind
    }
}

TEST(TextExport, TargetThatIsTheCardFileOrItsBackupIsRefused) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    writeCardFile(dir / "cards.txt", {{"Bob", "text"}});
    writeBytes(dir / "cards.bak", "older layout copy");
    fs::create_symlink(dir / "cards.txt", dir / "link.txt");

    // Other spellings and a link lead to the same files; a backup not made yet is refused too.
    for (const fs::path& out : {dir / "cards.txt", dir / "sub" / ".." / "cards.txt", dir / "link.txt",
                                dir / "cards.bak"}) {
        SCOPED_TRACE(out.string());
        EXPECT_THROW(refuseExportOverCardFile(dir / "cards.txt", out), CardFileError);
    }
    // Refused although neither file exists: other.bak is the backup name that other.quidx would
    // get.
    EXPECT_THROW(refuseExportOverCardFile(dir / "other.quidx", dir / "other.bak"), CardFileError);
    // A name that only begins with the card file's name is neither the card file nor its backup,
    // so it passes.
    EXPECT_NO_THROW(refuseExportOverCardFile(dir / "cards.txt", dir / "cards.txt.txt"));
}

}  // namespace
}  // namespace quiddex
