/*
 * Checks the window that picks the default card file, the notice that shows it, and the
 * three-entry recent-files menu, all driven through the fixture's `files` object. Results are read
 * back from the stored settings. DefaultFileTest opens the picker on the test's own folder and
 * reads back the notice it opens. RecentFilesTest writes PrevFile1..3 before launch, then checks
 * that each setting, the matching field of `state()` and its menu action agree. A parametrized
 * suite opens each entry, or another path, and checks the order the list takes afterwards.
 */
#include "FileWindowsFixture.h"

#include "ui/common/Twips.h"
#include "ui/files/quidxcurrentfile.h"
#include "ui/files/quidxsetDefaultFile.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <array>

namespace quiddex::testing {
namespace {

// ---- The default file ----

class DefaultFileTest : public FileWindowsFixture {
protected:
    // Opens the picker through its menu handler and points Dir1 at the test folder, so File1 lists
    // the files each test writes there.
    quidxsetDefaultFile& setDefaultWindow() {
        files->mnuDefaultFile_Click();
        quidxsetDefaultFile* window = files->setDefaultFileWindow();
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(window->Dir1->setPath(qpath(dir.path())));
        return *window;
    }
    // Looked up on every call, not kept: the notice closes on its timer and a later menu command
    // can open a new one.
    quidxcurrentfile& notice() {
        EXPECT_NE(files->currentFileNotice(), nullptr);
        return *files->currentFileNotice();
    }
};

TEST_F(DefaultFileTest, SetAsDefaultStoresTheChosenFileAndCloses) {
    launch();
    // Only the names matter to the listing checked below, so the files are written empty.
    writeBytes(dir / "old.quodx", "");
    writeBytes(dir / "new.quidx", "");
    writeBytes(dir / "notes.txt", "");
    // Card files of both generations are listed, and nothing else.
    EXPECT_EQ(setDefaultWindow().File1->fileNames(), QStringList({"new.quidx", "old.quodx"}));

    // Each pass starts from a cleared setting, so the value checked after the click can only come
    // from this pass.
    for (const char* chosen : {"new.quidx", "old.quodx"}) {
        SCOPED_TRACE(chosen);
        setSetting("DefaultFile", "");
        // QPointer clears itself if the window is deleted once closed, so isClosed can still be
        // given it afterwards.
        QPointer<quidxsetDefaultFile> window = &setDefaultWindow();

        // Nothing chosen: no folder becomes the default file.
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        EXPECT_EQ(setting("DefaultFile"), "");
        EXPECT_TRUE(window->isVisible());

        // ASSERT rather than EXPECT: if the name cannot be selected, the click below would repeat
        // the nothing-chosen case.
        ASSERT_TRUE(window->File1->selectFile(chosen));
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        // The stored value is the full path, folder joined with the chosen name, not the bare
        // name.
        EXPECT_EQ(setting("DefaultFile"), (dir / chosen).string());
        EXPECT_TRUE(isClosed(window));
    }
}

TEST_F(DefaultFileTest, NoDefaultFileClearsTheSettingAndCloses) {
    // The picker's remove button clears the setting and closes the window in one click.
    launchWith({});
    QPointer<quidxsetDefaultFile> window = &setDefaultWindow();
    QTest::mouseClick(window->cmdRemove, Qt::LeftButton);
    EXPECT_EQ(setting("DefaultFile"), "");
    EXPECT_TRUE(isClosed(window));
}

// The view button in the picker leaves the text box empty and disabled, and keeps the notice at
// its design width converted from twips. The menu command in the next test fills in the text and
// sizes the notice to it.
TEST_F(DefaultFileTest, ViewSettingShowsTheValueAsItIsInTheDesignSize) {
    launch();
    QTest::mouseClick(setDefaultWindow().cmdViewDefault, Qt::LeftButton);
    EXPECT_EQ(notice().windowTitle(), "Default File");
    EXPECT_EQ(notice().txtCurrentFile->text(), "");
    EXPECT_FALSE(notice().txtCurrentFile->isEnabled());
    EXPECT_EQ(notice().width(), twips(quidxcurrentfile::kDesignWidth));
    EXPECT_TRUE(notice().isVisible());
}

// Worked numbers: "No Default File" has 15 characters, 15 × 95 = 1425 twips = 95 px for the window
// and 15 × 79.2 = 1188 twips ≈ 79 px for the box. The 18-character path gives 1710 twips = 114 px
// and 1425.6 twips ≈ 95 px.
TEST_F(DefaultFileTest, ViewDefaultFileSizesTheNoticeToItsText) {
    // 95 twips a character for the window, 79.2 for the text box, 15 twips a pixel; wider only
    // when the text needs more than that in its face (texts of narrow letters do not).
    struct Case {
        std::string stored;
        QString shown;
        int windowWidth, boxWidth;
        // True when the per-character rule alone decides the size, so the widths are checked
        // exactly; otherwise only as lower bounds.
        bool narrow;
    };
    launch();
    for (const Case& c : {Case{"", "No Default File", 95, 79, false},  // 1425 twips
                          Case{"/iii/lil/ill.quidx", "/iii/lil/ill.quidx", 114, 95, true}}) {
        // An empty setting is shown as the text "No Default File", not as a blank box.
        setSetting("DefaultFile", c.stored);
        files->mnuViewDefaultFile_Click();
        EXPECT_EQ(notice().txtCurrentFile->text(), c.shown);
        EXPECT_EQ(notice().windowTitle(), "Default File");
        if (c.narrow) {
            EXPECT_EQ(notice().width(), c.windowWidth);
            EXPECT_EQ(notice().txtCurrentFile->width(), c.boxWidth);
        } else {
            EXPECT_GE(notice().width(), c.windowWidth);
            EXPECT_GE(notice().txtCurrentFile->width(), c.boxWidth);
        }
        // Fires the close handler directly, so the next case opens a fresh notice rather than
        // reusing this one.
        notice().Timer1_Timer();
    }
}

// 3000 wide letters need far more than any screen, so the notice is held to the available width.
// The box stays inside the window, and its cursor sits at 0 so the path is shown from its start.
TEST_F(DefaultFileTest, NoticeForAVeryLongPathIsNoWiderThanTheScreen) {
    launch();
    const std::string path = "/" + std::string(3000, 'W') + ".quidx";
    setSetting("DefaultFile", path);
    files->mnuViewDefaultFile_Click();
    // Read from the notice's own screen, so the expected width follows whatever display runs the
    // test.
    const int screenWidth = notice().screen()->availableGeometry().width();
    EXPECT_EQ(notice().txtCurrentFile->text(), QString::fromStdString(path));
    EXPECT_EQ(notice().width(), screenWidth);
    EXPECT_LE(notice().txtCurrentFile->geometry().right(), notice().width());
    EXPECT_EQ(notice().txtCurrentFile->cursorPosition(), 0);
    notice().Timer1_Timer();
}

// The notice runs a 5000 ms timer. A second menu click reuses the open notice instead of adding
// one, and the fixture forgets the notice only after deferred deletions run.
TEST_F(DefaultFileTest, NoticeClosesItselfWhenItsTimerFiresAndIsNeverDoubled) {
    launch();
    files->mnuViewDefaultFile_Click();
    quidxcurrentfile* first = files->currentFileNotice();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Timer1->isActive());
    EXPECT_EQ(first->Timer1->interval(), 5000);

    files->mnuViewDefaultFile_Click();
    EXPECT_EQ(files->currentFileNotice(), first);

    QPointer<QWidget> shown = first;
    first->Timer1_Timer();
    EXPECT_TRUE(isClosed(shown));
    // Until deleteLater is processed the notice still exists, so currentFileNotice would not yet
    // return null.
    runDeletes();
    EXPECT_EQ(files->currentFileNotice(), nullptr);
}

// ---- Recent files ----

class RecentFilesTest : public FileWindowsFixture {
protected:
    // Recent files live one level down, so a case can name a path beside this folder through
    // "../other".
    fs::path cardsDir() { return dir / "cards"; }
    std::string path(const std::string& name) { return (cardsDir() / name).string(); }

    // The settings are written before launch, and DisplayFileList then builds the menu from them.
    void launchWithRecent(const std::array<std::string, 3>& recent) {
        fs::create_directories(cardsDir());
        for (int i = 0; i < 3; ++i) setSetting("PrevFile" + std::to_string(i + 1), recent[i]);
        launch();
        files->DisplayFileList();
    }

    // Checks that the three copies of each entry match: setting, in-memory field and menu action.
    // An empty entry hides its action, and a filled one is labelled "n. " plus the file name
    // without its folder. The separator shows exactly when entry 1 is filled.
    void expectList(const std::array<std::string, 3>& expected) {
        const std::array<QString*, 3> memory{&state().RecentFile1, &state().RecentFile2, &state().RecentFile3};
        const std::array<QAction*, 3> entries{mnuPrevFile1(), mnuPrevFile2(), mnuPrevFile3()};
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            EXPECT_EQ(setting("PrevFile" + n), expected[i]) << "entry " << n;
            EXPECT_EQ(memory[i]->toStdString(), expected[i]) << "entry " << n;
            EXPECT_EQ(entries[i]->isVisible(), !expected[i].empty()) << "entry " << n;
            if (!expected[i].empty()) {
                EXPECT_EQ(entries[i]->text().toStdString(), n + ". " + fs::path(expected[i]).filename().string());
            }
        }
        EXPECT_EQ(mnuSeperater9()->isVisible(), !expected[0].empty());
    }
};

TEST_F(RecentFilesTest, FirstFileOpenedShowsTheSeparatorAndOneEntry) {
    launchWithRecent({"", "", ""});
    expectList({"", "", ""});
    // Setting CurrentFile and calling SetFileList stands in for opening a file.
    state().CurrentFile = QString::fromStdString(path("Friends.quidx"));
    files->SetFileList();
    expectList({path("Friends.quidx"), "", ""});
}

// Qt reads a single "&" in an action's text as a mnemonic marker, so the label must double it.
TEST_F(RecentFilesTest, AnAmpersandInAFileNameIsShownAsItself) {
    launchWithRecent({path("Tom & Ann.quidx"), "", ""});
    EXPECT_EQ(mnuPrevFile1()->text(), "1. Tom && Ann.quidx");  // "&&" draws one "&"
}

// The separator depends on entry 1 alone, so a filled entry 2 under an empty entry 1 leaves it
// hidden.
TEST_F(RecentFilesTest, SeparatorFollowsTheFirstEntryOnly) {
    launchWithRecent({"", path("Work.quidx"), ""});
    expectList({"", path("Work.quidx"), ""});
}

struct RecentCase {
    const char* name;
    int entry;              // the menu entry chosen, or 0 to open `other` instead
    std::string other;      // relative to the folder of the recent files
    // File names relative to the cards folder, joined through path() into the expected list.
    std::array<const char*, 3> after;
};

class RecentListTest : public RecentFilesTest, public ::testing::WithParamInterface<RecentCase> {};

// Traced cases: opening the file already first changes nothing. Opening anything else puts it
// first and moves the old first and second down, dropping the old third. Choosing entry 2 (Work)
// gives Work, Friends, Work, and choosing entry 3 gives Club, Friends, Work.
TEST_P(RecentListTest, ListMovesAsTheEntriesAreOpened) {
    launchWithRecent({path("Friends.quidx"), path("Work.quidx"), path("Club.quidx")});
    if (GetParam().entry > 0) {
        files->mnuPrevFile_Click(GetParam().entry);
    } else {
        // Creates only the folder (for "../other" a sibling of cards); the card file itself is not
        // written.
        fs::create_directories((cardsDir() / GetParam().other).parent_path());
        state().CurrentFile = qpath(cardsDir() / GetParam().other);
        files->SetFileList();
    }
    std::array<std::string, 3> expected;
    // path() joins without normalizing, so the other-folder case expects its "../other" spelling
    // stored as given.
    for (int i = 0; i < 3; ++i) expected[i] = path(GetParam().after[i]);
    expectList(expected);
}

// The last argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Entries, RecentListTest,
    ::testing::Values(RecentCase{"First", 1, "", {"Friends.quidx", "Work.quidx", "Club.quidx"}},
                      RecentCase{"Second", 2, "", {"Work.quidx", "Friends.quidx", "Work.quidx"}},
                      RecentCase{"Third", 3, "", {"Club.quidx", "Friends.quidx", "Work.quidx"}},
                      RecentCase{"SameFileOtherSpelling", 0, "./../cards//Friends.quidx", {"Friends.quidx", "Work.quidx", "Club.quidx"}},
                      RecentCase{"SameNameElsewhere", 0, "../other/Friends.quidx", {"../other/Friends.quidx", "Friends.quidx", "Work.quidx"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening through a recent entry loads the cards and clears the shown card and CurrentCard.
// Starting from "", Work, "", entry 2 gives Work, "", Work by the same shift traced above.
TEST_F(RecentFilesTest, RecentEntryOpensItsFileWithNoCardShown) {
    launchWithRecent({"", "", ""});
    writeCardFile(cardsDir() / "Work.quidx", {{"Ann", "1"}, {"Bob", "2"}});
    setSetting("PrevFile2", path("Work.quidx"));
    files->DisplayFileList();
    // Leftover text and card number are set first, so the clearing checked below is observable.
    txtName()->setText("leftover");
    state().CurrentCard = 2;

    files->mnuPrevFile_Click(2);

    EXPECT_EQ(state().CurrentFile.toStdString(), path("Work.quidx"));
    EXPECT_EQ(listedTitles(), QStringList({padded("Ann"), padded("Bob")}));
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
    EXPECT_TRUE(lblViewing()->text().isEmpty());
    EXPECT_EQ(state().CurrentCard, 0);
    expectList({path("Work.quidx"), "", path("Work.quidx")});
}

}  // namespace
}  // namespace quiddex::testing
