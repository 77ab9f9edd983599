/*
 * Tests the bytes sent to a printer. The one-card print joins `cardPrintHeading` and
 * `cardPrintBody`. The all-cards print streams each card of a file through a callback in file
 * order, with an optional file-name heading and a closing eject sequence.
 */
#include "export/PrintWriter.h"

#include "cardstore/CardFile.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quiddex {
namespace {

using namespace quiddex::testing;

// The thirty hyphens part each title from its contents, and `kEject` closes every print, even one
// for an empty card file.
const std::string kHyphens(30, '-');
const std::string kEject = "\x1b&l0H\r\n";

// Gathers into one string each chunk that `writeAllCardsPrint` passes to its sink, in the order
// the chunks are sent.
std::string allCardsPrint(const fs::path& cardFile, const std::optional<std::string>& fileName) {
    RecordReader reader(cardFile);
    std::string sent;
    writeAllCardsPrint(reader, fileName, [&](std::string_view bytes) { sent += bytes; });
    return sent;
}

TEST(PrintWriter, CurrentCardSendsPathTitleSeparatorLinesBlankAndEject) {
    std::string sent = cardPrintHeading("/home/u/cards.quidx") + cardPrintBody("Bob", "line one\r\nline two");
    EXPECT_EQ(sent, "/home/u/cards.quidx\r\n\r\nBob\r\n" + kHyphens +
                        "\r\nline one\r\nline two\r\n \r\n" + kEject);
}

TEST(PrintWriter, AllCardsSendsStoredFieldsInFileOrderWithFileNameOnlyWhenAsked) {
    TempDir dir;
    // Out of title order: the print follows the file. Braces decode back as typed.
    writeCardFile(dir / "cards.quidx", {{"Bob", "line one\r\nline two"}, {"Alice", "{x} | y"}});
    // Unlike the one-card print, the all-cards print sends the stored fields padded to 64 and 600
    // characters and follows each card with a line of asterisks.
    std::string cards = padded("Bob", 64) + "\r\n" + kHyphens + "\r\n" +
                        padded("line one\r\nline two", 600) + "\r\n \r\n" +
                        "***************************** \r\n \r\n" + padded("Alice", 64) + "\r\n" +
                        kHyphens + "\r\n" + padded("{x} | y", 600) + "\r\n \r\n" +
                        "***************************** \r\n \r\n";
    std::string path = (dir / "cards.quidx").string();

    // The path and a blank line come first only when a name is passed.
    EXPECT_EQ(allCardsPrint(dir / "cards.quidx", std::nullopt), cards + kEject);
    EXPECT_EQ(allCardsPrint(dir / "cards.quidx", path), path + "\r\n\r\n" + cards + kEject);
}

TEST(PrintWriter, EmptyCardFileSendsOnlyTheFileNameLinesAndTheEject) {
    TempDir dir;
    writeCardFile(dir / "empty.quidx", {});
    EXPECT_EQ(allCardsPrint(dir / "empty.quidx", std::nullopt), kEject);
    EXPECT_EQ(allCardsPrint(dir / "empty.quidx", std::string("/x.quidx")), "/x.quidx\r\n\r\n" + kEject);
}

}  // namespace
}  // namespace quiddex
