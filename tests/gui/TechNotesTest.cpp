// View > Technical Notes: where the notes are read from, reading them again at every
// activation, an empty and a missing file, and the box following the window's size.

#include "AppFixture.h"

#include "app/DataFiles.h"
#include "ui/help/quidxTextViewer.h"

#include <QDir>
#include <QPointer>
#include <QTest>

#include <fstream>

namespace quiddex::testing {
namespace {

// Creates any missing folders first. Binary mode writes "\r\n" and unended lines exactly as given,
// so the cases control the bytes on disk.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class TechNotesTest : public AppFixture {
protected:
    // The app is started before AppDir is changed, so the notes are looked up under programDir
    // only when the command runs. installedDir is offered as the other data folder.
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(start());
        setSetting("AppDir", programDir.string());
        app->useDataFolders({QString::fromStdString(installedDir.string())});
    }

    // Expects exactly one viewer to exist after the menu command. The function returns null when
    // there is none, so callers assert before using it.
    quidxTextViewer* open() {
        action("mnuTechNotes")->trigger();
        const auto viewers = main().findChildren<quidxTextViewer*>();
        EXPECT_EQ(viewers.size(), 1);
        return viewers.isEmpty() ? nullptr : viewers.front();
    }
    // Sends the event synchronously; the cases here show that the viewer reads the notes file on
    // activation.
    static void activate(QWidget* window) {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activation);
    }

    fs::path programDir = dir / "program";
    fs::path installedDir = dir / "share";
};

struct NotesCase {
    const char* name;
    const char* besideProgram;  // nullptr: no file there
    const char* installed;
    const char* shown;
};

class NotesSourceTest : public TechNotesTest, public ::testing::WithParamInterface<NotesCase> {};

TEST_P(NotesSourceTest, ReadsTheNotesAtActivationLineByLine) {
    const NotesCase& c = GetParam();
    fs::create_directories(programDir);
    if (c.besideProgram) writeText(programDir / "quidxtechnotes.txt", c.besideProgram);
    if (c.installed) writeText(installedDir / "quidxtechnotes.txt", c.installed);
    // Reading the notes must leave the working directory unchanged.
    const QString before = QDir::currentPath();

    quidxTextViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    activate(viewer);
    EXPECT_EQ(viewer->windowTitle(), "Technical Notes");
    EXPECT_EQ(viewer->Text1->toPlainText(), c.shown);
    EXPECT_TRUE(viewer->Text1->isReadOnly());
    EXPECT_EQ(QDir::currentPath(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NotesSourceTest,
    ::testing::Values(NotesCase{"BesideTheProgram", "one\r\ntwo\r\n", nullptr, "one\ntwo\n"},
                      NotesCase{"LastLineUnended", "one\ntwo", nullptr, "one\ntwo\n"},
                      NotesCase{"ProgramFolderFirst", "mine\n", "installed\n", "mine\n"},
                      NotesCase{"InstalledWhenNotBeside", nullptr, "installed\n", "installed\n"},
                      NotesCase{"EmptyFile", "", nullptr, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TechNotesTest, EveryActivationReadsTheFileAgain) {
    writeText(programDir / "quidxtechnotes.txt", "first\n");
    quidxTextViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    activate(viewer);
    EXPECT_EQ(viewer->Text1->toPlainText(), "first\n");
    writeText(programDir / "quidxtechnotes.txt", "second\n");
    activate(viewer);
    EXPECT_EQ(viewer->Text1->toPlainText(), "second\n");
}

TEST_F(TechNotesTest, MissingNotesAreReportedAndTheViewerCloses) {
    for (const char* programFolder : {"program", ""}) {
        SCOPED_TRACE(programFolder);
        // Covers both an AppDir with no notes file and an empty AppDir.
        setSetting("AppDir", *programFolder ? (dir / programFolder).string() : "");
        // QPointer is used because the viewer may be deleted once it reports the missing file.
        QPointer<quidxTextViewer> viewer(open());
        ASSERT_FALSE(viewer.isNull());
        activate(viewer);
        Prompt p = onlyPrompt();
        EXPECT_EQ(p.text, "Could not find quidxTechNotes.txt.");
        EXPECT_EQ(p.title, "Quiddex");
        EXPECT_EQ(p.icon, PromptIcon::Exclamation);
        EXPECT_TRUE(!viewer || !viewer->isVisible());
        // Destroys a viewer that was closed with a deferred delete, so the next pass's open()
        // finds exactly one viewer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TechNotesTest, BoxFillsTheWindowAtEverySizeAndEscapeCloses) {
    writeText(programDir / "quidxtechnotes.txt", "notes\n");
    quidxTextViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    for (QSize size : {QSize(300, 200), QSize(640, 480)}) {
        viewer->resize(size);
        EXPECT_EQ(viewer->Text1->geometry(), viewer->contentsRect());
    }
    QPointer<quidxTextViewer> shown(viewer);
    QTest::keyClick(viewer->Text1, Qt::Key_Escape);
    EXPECT_TRUE(!shown || !shown->isVisible());
}

TEST_F(TechNotesTest, TheNotesThatComeWithTheProgramAreFound) {
    // Points the app at the real installed data folders, so the notes shipped with the program are
    // read.
    app->useDataFolders(installedDataFolders());
    quidxTextViewer* viewer = open();
    ASSERT_NE(viewer, nullptr);
    activate(viewer);
    EXPECT_TRUE(viewer->Text1->toPlainText().contains("PrinterPort"));
    EXPECT_TRUE(viewer->Text1->toPlainText().contains("ComDevice"));
}

}  // namespace
}  // namespace quiddex::testing
