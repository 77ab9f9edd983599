#include "FileWindowsFixture.h"

#include "ui/common/FileBrowser.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace quiddex::testing {
namespace {

TEST(FileBrowserJoin, AddsOneSeparatorExceptAfterTheRoot) {
    struct Case {
        QString folder, name, joined;
    };
    for (const Case& c : {Case{"/", "a.quidx", "/a.quidx"}, Case{"/cards", "a.quidx", "/cards/a.quidx"},
                          Case{"/cards/sub", "Friends2", "/cards/sub/Friends2"}})
        EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << c.folder.toStdString();
}

class FileBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "sub" / "inner");
        fs::create_directories(dir / "e.quidx");  // a folder, never listed as a file
        for (const char* name : {"a.quidx", "B.quidx", "c.QUIDX", "d.quidx.bak", ".hidden.quidx", "notes.txt"})
            writeBytes(dir / name, "");
        writeBytes(dir / "sub" / "z.quidx", "");
        browser.Dir1->setPath(qpath(dir.path()));
        window.show();
    }

    int rowOf(const QString& folder) {
        for (int row = 0; row < browser.Dir1->count(); ++row)
            if (browser.Dir1->item(row)->data(DirList::kPathRole).toString() == folder) return row;
        return -1;
    }

    TempDir dir;
    ScriptedPrompter prompter;
    QWidget window;
    FileBrowser browser{&window, prompter, QStringLiteral("*.quidx")};
};

TEST_F(FileBrowserTest, ControlsCarryTheirNames) {
    EXPECT_EQ(browser.Drive1->objectName(), "Drive1");
    EXPECT_EQ(browser.Dir1->objectName(), "Dir1");
    EXPECT_EQ(browser.File1->objectName(), "File1");
    EXPECT_TRUE(browser.Drive1->findText("/") >= 0);
}

TEST_F(FileBrowserTest, FileListShowsOnlyVisibleFilesMatchingThePatternInItsCase) {
    EXPECT_EQ(browser.File1->path(), qpath(dir.path()));
    EXPECT_EQ(browser.File1->fileNames(), QStringList({"a.quidx", "B.quidx"}));
    EXPECT_TRUE(browser.File1->fileName().isEmpty());

    browser.File1->setPattern("*.quodx");
    EXPECT_TRUE(browser.File1->fileNames().isEmpty());
}

TEST_F(FileBrowserTest, DirectoryListRefusesWhatItCannotOpen) {
    QSignalSpy changes(browser.Dir1, &DirList::pathChanged);
    for (const fs::path& bad : {dir / "gone", dir / "a.quidx"}) {
        EXPECT_FALSE(browser.Dir1->setPath(qpath(bad)));
        EXPECT_EQ(browser.Dir1->path(), qpath(dir.path()));
    }
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(FileBrowserTest, EnterAndDoubleClickOpenFoldersAndTheFileListFollows) {
    DirList* dirs = browser.Dir1;
    QSignalSpy changes(dirs, &DirList::pathChanged);
    const QString sub = qpath(dir / "sub");

    dirs->setCurrentRow(rowOf(sub));
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_EQ(dirs->path(), sub);
    EXPECT_EQ(browser.File1->fileNames(), QStringList({"z.quidx"}));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toString(), sub);
    EXPECT_GE(rowOf(qpath(dir / "sub" / "inner")), 0);

    // Up again, by double click on the folder above.
    QCoreApplication::processEvents();  // lays the refilled list out
    QListWidgetItem* parent = dirs->item(rowOf(qpath(dir.path())));
    const QPoint at = dirs->visualItemRect(parent).center();
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(dirs->path(), qpath(dir.path()));
    EXPECT_EQ(browser.File1->fileNames(), QStringList({"a.quidx", "B.quidx"}));
}

TEST_F(FileBrowserTest, ClickingAFileSelectsItAndReportsOneClick) {
    QSignalSpy clicks(browser.File1, &FileList::fileClicked);
    QListWidgetItem* b = browser.File1->item(1);
    QTest::mouseClick(browser.File1->viewport(), Qt::LeftButton, {}, browser.File1->visualItemRect(b).center());
    EXPECT_EQ(browser.File1->fileName(), "B.quidx");
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.takeFirst().at(0).toString(), "B.quidx");

    browser.File1->refresh();
    EXPECT_TRUE(browser.File1->fileName().isEmpty());
}

TEST_F(FileBrowserTest, EscapeInEitherListIsReported) {
    QSignalSpy dirEscape(browser.Dir1, &DirList::escapePressed);
    QSignalSpy fileEscape(browser.File1, &FileList::escapePressed);
    QTest::keyClick(browser.Dir1, Qt::Key_Escape);
    QTest::keyClick(browser.File1, Qt::Key_Escape);
    EXPECT_EQ(dirEscape.count(), 1);
    EXPECT_EQ(fileEscape.count(), 1);
}

// A drive that cannot be read is asked about until it can be, or until the user gives up.
TEST_F(FileBrowserTest, DriveNotReadyRetriesUntilTheDriveCanBeRead) {
    const QString drive = qpath(dir / "sub");
    int checks = 0;
    browser.setDriveCheck([&](const QString&) { return ++checks > 2; });
    browser.Drive1->setDrives({"/", drive});
    prompter.answer(PromptAnswer::Retry);
    prompter.answer(PromptAnswer::Retry);

    browser.Drive1->setCurrentIndex(1);

    auto shown = prompter.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Drive not ready");
    EXPECT_EQ(shown[0].title, "Quiddex");
    EXPECT_EQ(shown[0].icon, PromptIcon::Information);
    EXPECT_EQ(shown[0].buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(browser.Dir1->path(), drive);
    EXPECT_EQ(browser.File1->path(), drive);
}

TEST_F(FileBrowserTest, DriveNotReadyCancelGoesBackToTheRoot) {
    browser.Drive1->setDrives({"/", qpath(dir / "unmounted")});
    prompter.answer(PromptAnswer::Cancel);

    browser.Drive1->setCurrentIndex(1);

    EXPECT_EQ(prompter.take().size(), 1u);
    EXPECT_EQ(browser.Drive1->drive(), "/");
    EXPECT_EQ(browser.Dir1->path(), "/");
    EXPECT_EQ(browser.File1->path(), "/");
}

}  // namespace
}  // namespace quiddex::testing
