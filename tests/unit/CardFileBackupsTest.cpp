// Earlier versions of card files: each rewrite keeps the version it replaces (a second name for
// it, no copy), at most the number kept, in a private folder of the card file's own; writes in
// place keep none; a rewrite that fails keeps none; a restore puts a version back and keeps the
// one it replaces.

#include "cardstore/CardFile.h"
#include "cardstore/CardFileBackups.h"
#include "cardstore/TextCodec.h"
#include "platform/FileAccess.h"
#include "settings/BackupSettings.h"
#include "fixtures/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace quiddex {
namespace {

using testing::TempDir;
using testing::titlesOf;
using testing::writeCardFile;

class CardFileBackupsTest : public ::testing::Test {
protected:
    void SetUp() override { keep(3); }
    void TearDown() override { setBackupPolicy({}); }
    void keep(int kept, const fs::path& root = {}) {
        BackupPolicy policy{root.empty() ? dir / "backups" : root, kept,
                            [this](const std::string& reason) { failures.push_back(reason); }};
        setBackupPolicy(policy);
    }
    std::vector<std::vector<std::string>> backedUpTitles() {
        std::vector<std::vector<std::string>> titles;
        for (const Backup& b : listBackups(cards)) titles.push_back(titlesOf(b.path));
        return titles;
    }
    static CardRecord card(const std::string& title) { return CardRecord::make(title, EncodeText("text")); }

    TempDir dir;
    fs::path cards = dir / "cards.quidx";
    std::vector<std::string> failures;
};

TEST_F(CardFileBackupsTest, EachRewriteKeepsTheVersionItReplacesUpToTheNumberKept) {
    writeCardFile(cards, {{"B", "b"}, {"D", "d"}});
    const ino_t firstVersion = fileStatus(cards)->st_ino;
    insertRecord(cards, card("A"));  // a rewrite
    ASSERT_EQ(backedUpTitles(), (std::vector<std::vector<std::string>>{{"B", "D"}}));
    // The version kept is the replaced file itself under a second name.
    EXPECT_EQ(fileStatus(listBackups(cards).front().path)->st_ino, firstVersion);

    insertRecord(cards, card("Z"));  // added at the end, in place
    writeRecord(cards, 1, card("A2"));  // written back in place
    EXPECT_EQ(listBackups(cards).size(), 1u);

    // What a writer killed while keeping a version left goes with the next one kept.
    const fs::path left = listBackups(cards).front().path.parent_path() / ".qdx-0123456789abcdef-abcdef";
    testing::writeBytes(left, "part");
    insertRecord(cards, card("C"));
    EXPECT_FALSE(fs::exists(left));
    removeRecord(cards, 1);
    insertRecord(cards, card("E"));
    EXPECT_EQ(backedUpTitles(), (std::vector<std::vector<std::string>>{
                                    {"A2", "B", "D", "Z"}, {"A2", "B", "C", "D", "Z"}, {"B", "C", "D", "Z"}}));
    EXPECT_EQ(titlesOf(cards), (std::vector<std::string>{"B", "C", "D", "E", "Z"}));

    // Private to the user; the folder names the card file.
    const fs::path folder = listBackups(cards).front().path.parent_path();
    EXPECT_EQ(fileStatus(dir / "backups")->st_mode & 0777, 0700u);
    EXPECT_EQ(fileStatus(folder)->st_mode & 0777, 0700u);
    EXPECT_EQ(folder.filename().string().rfind("cards.quidx-", 0), 0u);
    EXPECT_TRUE(failures.empty());

    keep(0);
    insertRecord(cards, card("A"));
    EXPECT_EQ(listBackups(cards).size(), 3u);  // none kept, none removed
}

TEST_F(CardFileBackupsTest, FilesOfOneNameInTwoFoldersKeepApart) {
    fs::create_directories(dir / "other");
    const fs::path other = dir / "other" / "cards.quidx";
    writeCardFile(cards, {{"B", "b"}});
    writeCardFile(other, {{"Y", "y"}});
    insertRecord(cards, card("A"));
    insertRecord(other, card("X"));
    EXPECT_NE(backupFolderOf(cards, dir / "backups"), backupFolderOf(other, dir / "backups"));
    EXPECT_EQ(backedUpTitles(), (std::vector<std::vector<std::string>>{{"B"}}));
    ASSERT_EQ(listBackups(other).size(), 1u);
    EXPECT_EQ(titlesOf(listBackups(other).front().path), std::vector<std::string>{"Y"});
}

TEST_F(CardFileBackupsTest, ARewriteThatFailsKeepsNoneAndOneThatCannotKeepItGoesAhead) {
    writeCardFile(cards, {{"B", "b"}, {"D", "d"}});
    // The new file cannot take the card file's name: the card file stays, and no backup names it.
    setFaultHook([&](FileCall call, const fs::path& path) { return call == FileCall::Rename && path == cards ? EIO : 0; });
    EXPECT_THROW(insertRecord(cards, card("A")), std::exception);
    setFaultHook({});
    EXPECT_EQ(titlesOf(cards), (std::vector<std::string>{"B", "D"}));
    EXPECT_TRUE(listBackups(cards).empty());

    // A backups folder that cannot be made: the card goes in, and the reason is told.
    testing::writeBytes(dir / "blocked", "x");  // a file where the folder would be
    keep(3, dir / "blocked");
    insertRecord(cards, card("A"));
    EXPECT_EQ(titlesOf(cards), (std::vector<std::string>{"A", "B", "D"}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures.front().find("no backup of"), std::string::npos) << failures.front();
}

TEST_F(CardFileBackupsTest, ARestorePutsAVersionBackAndKeepsTheOneItReplaces) {
    writeCardFile(cards, {{"B", "b"}});
    insertRecord(cards, card("A"));
    const fs::path first = listBackups(cards).front().path;
    restoreCardFile(cards, first);
    EXPECT_EQ(titlesOf(cards), std::vector<std::string>{"B"});
    EXPECT_EQ(backedUpTitles(), (std::vector<std::vector<std::string>>{{"B"}, {"A", "B"}}));

    testing::writeBytes(dir / "notes.txt", "not a card file");
    EXPECT_THROW(restoreCardFile(cards, dir / "notes.txt"), CardFileError);
    EXPECT_EQ(titlesOf(cards), std::vector<std::string>{"B"});
}

TEST(BackupSettingsTest, TheNumberKeptIsReadSafely) {
    const std::pair<const char*, int> cases[] = {
        {"", kDefaultBackupsKept}, {"  5 ", 5}, {"0", 0}, {"-3", 0}, {"abc", kDefaultBackupsKept},
        {"7x", kDefaultBackupsKept}, {"5000", 1000}, {"99999999999999999999", 1000}, {"-99999999999999999999", 0}};
    for (const auto& [stored, kept] : cases) EXPECT_EQ(readBackupsKeptSetting(stored), kept) << '"' << stored << '"';
}

}  // namespace
}  // namespace quiddex
