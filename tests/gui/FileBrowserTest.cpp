/*
 * Drives the file browser, a set of three lists found by object name in one window, through a
 * temporary folder. The tests cover path joining, which files match a pattern, folders that cannot
 * be opened, opening folders by key or mouse while the file list follows, file clicks, Escape, and
 * the drive-not-ready prompt loop. That loop is answered by a scripted prompter. The temporary
 * folder holds matching, mis-cased, hidden, suffixed and folder entries, so one listing checks
 * several filters at once.
 */
#include "FileWindowsFixture.h"

#include "ui/common/FileBrowser.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace quiddex::testing {
namespace {

// The root already ends in a separator, so joining there must not add a second one. The other two
// cases put exactly one '/' between folder and name, with or without an extension.
TEST(FileBrowserJoin, AddsOneSeparatorExceptAfterTheRoot) {
    struct Case {
        QString folder, name, joined;
    };
    for (const Case& c : {Case{"/", "a.quidx", "/a.quidx"}, Case{"/cards", "a.quidx", "/cards/a.quidx"},
                          Case{"/cards/sub", "Friends2", "/cards/sub/Friends2"}})
        EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << c.folder.toStdString();
}

// Members are built in declaration order, and browser is handed &window, so window must stay
// declared above browser.
class FileBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The inner folder gives sub a child, so entering sub has a folder to list below it.
        fs::create_directories(dir / "sub" / "inner");
        fs::create_directories(dir / "e.quidx");  // a folder, never listed as a file
        // Each name tests one filter: a.quidx and B.quidx match; c.QUIDX differs only in case;
        // d.quidx.bak has an extra suffix; .hidden.quidx is hidden; notes.txt has another
        // extension. Their contents do not matter, so they are empty.
        for (const char* name : {"a.quidx", "B.quidx", "c.QUIDX", "d.quidx.bak", ".hidden.quidx", "notes.txt"})
            writeBytes(dir / name, "");
        // This is the only match inside sub, so entering sub must change the file list to just
        // this name.
        writeBytes(dir / "sub" / "z.quidx", "");
        // The tests reach the lists as the window holds them, by their names.
        drives = window.findChild<DriveList*>("Drive1");
        dirs = window.findChild<DirList*>("Dir1");
        files = window.findChild<FileList*>("File1");
        // A fatal failure in SetUp makes gtest skip the test body, so no test dereferences a
        // missing list.
        ASSERT_TRUE(drives && dirs && files);
        // Only the folder list is pointed at the folder; the first test expects the file list's
        // path to have followed it.
        dirs->setPath(qpath(dir.path()));
        // The window is shown so that key clicks reach the lists and item rectangles used for
        // mouse clicks come from a laid-out view.
        window.show();
    }

    // Matches rows by the full path stored under kPathRole, not by the displayed text, and returns
    // -1 when the folder is not listed.
    int rowOf(const QString& folder) {
        for (int row = 0; row < dirs->count(); ++row)
            if (dirs->item(row)->data(DirList::kPathRole).toString() == folder) return row;
        return -1;
    }

    TempDir dir;
    ScriptedPrompter prompter;
    QWidget window;
    // The file list starts with this pattern; the first test later swaps it for one that matches
    // nothing.
    FileBrowser browser{&window, prompter, QStringLiteral("*.quidx")};
    DriveList* drives = nullptr;
    DirList* dirs = nullptr;
    FileList* files = nullptr;
};

// Of the six files, only a.quidx and B.quidx are shown. Their order, a before B, is not plain
// character order, where 'B' sorts before 'a'.
TEST_F(FileBrowserTest, FileListShowsOnlyVisibleFilesMatchingThePatternInItsCase) {
    EXPECT_EQ(files->path(), qpath(dir.path()));
    EXPECT_EQ(files->fileNames(), QStringList({"a.quidx", "B.quidx"}));
    // No file counts as chosen until the user clicks one.
    EXPECT_TRUE(files->fileName().isEmpty());

    // A pattern with no matches empties the list rather than keeping the earlier names.
    files->setPattern("*.quodx");
    EXPECT_TRUE(files->fileNames().isEmpty());
}

// A missing folder and a plain file both fail. The path stays on the old folder, and neither
// attempt emits pathChanged.
TEST_F(FileBrowserTest, DirectoryListRefusesWhatItCannotOpen) {
    QSignalSpy changes(dirs, &DirList::pathChanged);
    for (const fs::path& bad : {dir / "gone", dir / "a.quidx"}) {
        EXPECT_FALSE(dirs->setPath(qpath(bad)));
        EXPECT_EQ(dirs->path(), qpath(dir.path()));
    }
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(FileBrowserTest, EnterAndDoubleClickOpenFoldersAndTheFileListFollows) {
    QSignalSpy changes(dirs, &DirList::pathChanged);
    const QString sub = qpath(dir / "sub");

    // The row is selected first; Enter then opens it, and the signal's first argument carries the
    // new path.
    dirs->setCurrentRow(rowOf(sub));
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_EQ(dirs->path(), sub);
    EXPECT_EQ(files->fileNames(), QStringList({"z.quidx"}));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toString(), sub);
    // After moving into sub, its child is listed, and so is the folder above, which the double
    // click below finds by rowOf.
    EXPECT_GE(rowOf(qpath(dir / "sub" / "inner")), 0);

    // Up again, by double click on the folder above.
    QCoreApplication::processEvents();  // lays the refilled list out
    QListWidgetItem* parent = dirs->item(rowOf(qpath(dir.path())));
    const QPoint at = dirs->visualItemRect(parent).center();
    // A single click selects the row, and the double click at the same point opens it; the
    // following processEvents lets a queued refill finish before the checks.
    QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(dirs->path(), qpath(dir.path()));
    EXPECT_EQ(files->fileNames(), QStringList({"a.quidx", "B.quidx"}));
}

TEST_F(FileBrowserTest, ClickingAFileSelectsItAndReportsOneClick) {
    QSignalSpy clicks(files, &FileList::fileClicked);
    // Row 1 is B.quidx under the a, B order shown above.
    QListWidgetItem* b = files->item(1);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(b).center());
    EXPECT_EQ(files->fileName(), "B.quidx");
    ASSERT_EQ(clicks.count(), 1);
    // fileClicked carries the bare file name, without its folder.
    EXPECT_EQ(clicks.takeFirst().at(0).toString(), "B.quidx");

    // Re-reading the folder drops the selection, so the chosen name is empty again.
    files->refresh();
    EXPECT_TRUE(files->fileName().isEmpty());
}

TEST_F(FileBrowserTest, EscapeInEitherListIsReported) {
    QSignalSpy dirEscape(dirs, &DirList::escapePressed);
    QSignalSpy fileEscape(files, &FileList::escapePressed);
    QTest::keyClick(dirs, Qt::Key_Escape);
    QTest::keyClick(files, Qt::Key_Escape);
    // Each list reports Escape through its own signal, once for one key press.
    EXPECT_EQ(dirEscape.count(), 1);
    EXPECT_EQ(fileEscape.count(), 1);
}

// A drive that cannot be read is asked about until it can be, or until the user gives up.
TEST_F(FileBrowserTest, DriveNotReadyRetriesUntilTheDriveCanBeRead) {
    // The drive is a real folder, so once the check passes, both lists can move into it.
    const QString drive = qpath(dir / "sub");
    int checks = 0;
    // The check passes from its third call on. Calls 1 and 2 fail, and each failure shows a prompt
    // answered Retry; call 3 succeeds, which makes exactly two prompts.
    browser.setDriveCheck([&](const QString&) { return ++checks > 2; });
    drives->setDrives({"/", drive});
    prompter.answer(PromptAnswer::Retry);
    prompter.answer(PromptAnswer::Retry);

    // Choosing index 1 runs the whole check-and-retry loop inside this call.
    drives->setCurrentIndex(1);

    auto shown = prompter.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Drive not ready");
    EXPECT_EQ(shown[0].title, "Quiddex");
    EXPECT_EQ(shown[0].icon, PromptIcon::Information);
    EXPECT_EQ(shown[0].buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(dirs->path(), drive);
    EXPECT_EQ(files->path(), drive);
}

TEST_F(FileBrowserTest, DriveNotReadyCancelGoesBackToTheRoot) {
    EXPECT_GE(drives->findText("/"), 0);  // the root is offered from the start
    // The second drive names a folder that was never made. One prompt answered Cancel sends the
    // drive, folder and file lists back to "/".
    drives->setDrives({"/", qpath(dir / "unmounted")});
    prompter.answer(PromptAnswer::Cancel);

    drives->setCurrentIndex(1);

    EXPECT_EQ(prompter.take().size(), 1u);
    EXPECT_EQ(drives->drive(), "/");
    EXPECT_EQ(dirs->path(), "/");
    EXPECT_EQ(files->path(), "/");
}

}  // namespace
}  // namespace quiddex::testing
