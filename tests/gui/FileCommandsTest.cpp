/*
 * Runs the File menu commands on a started program. The tests call the commands object's menu
 * handlers directly, or click the windows those handlers open, then check program state, the main
 * window's boxes, stored settings and the bytes on disk. Prompts come from a scripted prompter and
 * are read back after each action, except in one test that uses the real message and input boxes.
 * Parameterised suites hold the name rules for New, the save-first rule of each command, the two
 * ways to open a file, and the File menu's Print states.
 */
#include "FileWindowsFixture.h"

#include "cardstore/CardFile.h"
#include "ui/files/quidxFileOpen.h"
#include "ui/files/quidxNewFile.h"
#include "ui/files/quidxSaveAs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace quiddex::testing {
namespace {

class FileCommandsTest : public FileWindowsFixture {
protected:
    // The helper returns a value, and ASSERT macros only work in void functions, so a missing
    // window is only recorded with EXPECT.
    quidxNewFile& newFileWindow() {
        files->mnuNewFile_Click();
        EXPECT_NE(files->newFileWindow(), nullptr);
        return *files->newFileWindow();
    }
    // The name is typed and OK is clicked as a user would, so the button's handler reads the text
    // box itself.
    void createNamed(const QString& name) {
        quidxNewFile& window = newFileWindow();
        window.txtNewFileName->setText(name);
        QTest::mouseClick(window.cmdOkay, Qt::LeftButton);
    }
    quidxFileOpen& openWindow() {
        files->mnuOpenFile_Click();
        EXPECT_NE(files->fileOpenWindow(), nullptr);
        return *files->fileOpenWindow();
    }
    // Leaving the box is simulated by sending the focus-out straight to it, without moving real
    // focus. Focus-out is when typed contents would be written back to the shown card.
    void leaveContentsBox() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(txtComments(), &out);
    }
    // Card n's contents field is stored padded with blanks, so it is decoded and trailing blanks
    // are cut; "red" plus padding comes back as "red". For an all-blank field, find_last_not_of
    // gives npos, npos + 1 wraps to 0, and the result is empty.
    std::string contentsOfCard(const fs::path& file, int n) {
        std::string field = DecodeText(readRecord(file, n).contents());
        return field.substr(0, field.find_last_not_of(' ') + 1);
    }
};

// ---- New ----

struct RefusedName {
    QString typed;
    QString message;
};

class NewFileRefusesTest : public FileCommandsTest, public ::testing::WithParamInterface<RefusedName> {};

// A refused name shows one information prompt and keeps the New window open. The file that was
// open before is no longer current, the boxes are blank, and nothing is written to the program
// folder.
TEST_P(NewFileRefusesTest, NameIsRefusedAndNoFileIsLeftOpen) {
    launchWith({{"Apple", "red"}});
    main().selectListRow(0);
    createNamed(GetParam().typed);

    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, GetParam().message);
    EXPECT_EQ(p.title, "Quiddex");
    EXPECT_EQ(p.icon, PromptIcon::Information);
    EXPECT_TRUE(files->newFileWindow()->isVisible());
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
    EXPECT_TRUE(fs::is_empty(programDir));
}

// The carriage return and following blanks are part of the expected text, and the prompt is
// compared character for character.
const QString kDotMessage = "Please Do Not Use A '.' In Your File Name.\r        '.quidx' Is Automatically Added.";

// A dot is refused at the middle, start or end, and blanks around the name do not hide it. The
// empty name has its own message.
INSTANTIATE_TEST_SUITE_P(Names, NewFileRefusesTest,
                         ::testing::Values(RefusedName{"my.cards", kDotMessage}, RefusedName{".x", kDotMessage},
                                           RefusedName{"x.", kDotMessage}, RefusedName{"  a.b  ", kDotMessage},
                                           RefusedName{"", "Please enter a new file name"}));

struct AcceptedName {
    QString typed;
    // The expected name of the new file inside the program folder.
    std::string fileName;
};

class NewFileCreatesTest : public FileCommandsTest, public ::testing::WithParamInterface<AcceptedName> {};

// The file is made in the program folder even while the current directory is elsewhere, and New
// leaves the current directory as it found it.
TEST_P(NewFileCreatesTest, FileIsMadeInTheProgramFolderWhateverFolderIsCurrent) {
    launchWith({{"Apple", "red"}});
    main().selectListRow(0);
    TempDir elsewhere;
    QDir::setCurrent(qpath(elsewhere.path()));

    createNamed(GetParam().typed);

    const fs::path made = programDir / GetParam().fileName;
    EXPECT_EQ(state().CurrentFile, qpath(made));
    EXPECT_TRUE(fs::exists(made));
    // A new file starts with zero bytes, shows its full path in the label, lists no titles and
    // shows card 0, meaning no card.
    EXPECT_EQ(fs::file_size(made), 0u);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    EXPECT_EQ(QDir::currentPath(), qpath(elsewhere.path()));
    EXPECT_EQ(lblFileName()->text(), qpath(made));
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_EQ(state().CurrentCard, 0);
    // Once deferred deletes have run, the commands object no longer hands out the closed New
    // window.
    runDeletes();
    EXPECT_EQ(files->newFileWindow(), nullptr);
}

// Blanks are kept as typed: leading blanks stay in the name, and a name of only blanks is
// accepted, unlike the empty name refused above.
INSTANTIATE_TEST_SUITE_P(Names, NewFileCreatesTest,
                         ::testing::Values(AcceptedName{"Friends", "Friends.quidx"},
                                           AcceptedName{"  Bob", "  Bob.quidx"},  // blanks in front stay
                                           AcceptedName{"   ", "   .quidx"}));    // blanks are a name

// Naming a file that already exists opens it instead of emptying it: its bytes are unchanged and
// its two titles are listed.
TEST_F(FileCommandsTest, NewWithAnExistingNameOpensThatFileUntouched) {
    const fs::path existing = programDir / "Friends.quidx";
    writeCardFile(existing, {{"Ann", "1"}, {"Bob", "2"}});
    const std::string before = readBytes(existing);
    launch();

    createNamed("Friends");

    EXPECT_EQ(readBytes(existing), before);
    EXPECT_EQ(listedTitles(), QStringList({padded("Ann"), padded("Bob")}));
}

TEST_F(FileCommandsTest, EscapeInTheNameBoxClosesTheWindowAndChangesNothing) {
    const fs::path file = launchWith({{"Apple", "red"}});
    // A QPointer turns null if the window is destroyed, so isClosed holds whether the window was
    // hidden or deleted.
    QPointer<quidxNewFile> window = &newFileWindow();
    window->txtNewFileName->setText("Friends");
    QTest::keyClick(window->txtNewFileName, Qt::Key_Escape);
    EXPECT_TRUE(isClosed(window));
    EXPECT_EQ(state().CurrentFile, qpath(file));
    EXPECT_TRUE(fs::is_empty(programDir));
}

// What each command writes back first: New when both boxes hold text, Open when a title is
// shown, Close when the contents box holds anything.
struct SaveFirstCase {
    const char* command;
    QString title;
    QString contents;
    // If true, card 1's contents on disk must equal the typed contents; otherwise they must still
    // be "red".
    bool written;
};

class SaveFirstTest : public FileCommandsTest, public ::testing::WithParamInterface<SaveFirstCase> {};

TEST_P(SaveFirstTest, ShownCardIsWrittenBackOnlyWhenTheCommandSaysSo) {
    const fs::path file = launchWith({{"Apple", "red"}});
    main().selectListRow(0);
    // The title and contents stand for what the user typed over card 1, which started as Apple /
    // red.
    txtName()->setText(GetParam().title);
    txtComments()->setPlainText(GetParam().contents);

    const std::string command = GetParam().command;
    if (command == "New") files->mnuNewFile_Click();
    if (command == "Open") files->mnuOpenFile_Click();
    if (command == "Close") files->mnuClose_Click();

    // The comparison strips trailing blanks from the stored field, so "red" is checked against the
    // field with its padding removed.
    const std::string expected = GetParam().written ? GetParam().contents.toStdString() : "red";
    EXPECT_EQ(contentsOfCard(file, 1), expected);
}

// New treats three blanks in either box as empty, so neither of those cases writes. Open with an
// empty title keeps "red" even though "green" was typed.
INSTANTIATE_TEST_SUITE_P(
    Commands, SaveFirstTest,
    ::testing::Values(SaveFirstCase{"New", padded("Apple"), "green", true},
                      SaveFirstCase{"New", padded("Apple"), "   ", false},
                      SaveFirstCase{"New", "   ", "green", false},
                      SaveFirstCase{"Open", padded("Apple"), "green", true},
                      SaveFirstCase{"Open", "", "green", false},
                      SaveFirstCase{"Close", padded("Apple"), "green", true},
                      SaveFirstCase{"Close", padded("Apple"), "", false}));

// ---- Open ----

class OpenPathTest : public FileCommandsTest, public ::testing::WithParamInterface<bool> {};

// Both ways open the chosen file and store it as PrevFile1. Only the button sets BrowseDir to the
// folder browsed to; after a double click, BrowseDir stays the program folder.
TEST_P(OpenPathTest, OpensTheSelectedFileAndRecordsIt) {
    const bool byButton = GetParam();
    const fs::path folder = dir / "cards";
    fs::create_directories(folder);
    const fs::path chosen = folder / "a.quidx";
    writeCardFile(chosen, {{"Ann", "1"}, {"Bob", "2"}});
    launchWith({{"Apple", "red"}, {"Pear", "green"}});
    main().selectListRow(1);
    // Row 1 is the second card, and its number is 2, so CurrentCard counts from 1.
    ASSERT_EQ(state().CurrentCard, 2);

    QPointer<quidxFileOpen> window = &openWindow();
    // The Open window's folder list starts at the program folder.
    EXPECT_EQ(window->Dir1->path(), state().ProgramDir);
    ASSERT_TRUE(window->Dir1->setPath(qpath(folder)));
    ASSERT_TRUE(window->File1->selectFile("a.quidx"));
    if (byButton)
        QTest::mouseClick(window->cmdOpen, Qt::LeftButton);
    else
        window->File1_DblClick();

    EXPECT_EQ(state().CurrentFile, qpath(chosen));
    EXPECT_EQ(state().BrowseDir, byButton ? qpath(folder) : state().ProgramDir);
    EXPECT_EQ(listedTitles(), QStringList({padded("Ann"), padded("Bob")}));
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
    EXPECT_TRUE(lblViewing()->text().isEmpty());
    EXPECT_EQ(lblFileName()->text(), qpath(chosen));
    EXPECT_EQ(setting("PrevFile1"), chosen.string());
    EXPECT_TRUE(isClosed(window));

    // No card of the new file is shown, so text typed into the empty box goes nowhere.
    const std::string before = readBytes(chosen);
    txtComments()->setPlainText("typed before choosing a title");
    leaveContentsBox();
    EXPECT_EQ(readBytes(chosen), before);
}

// With no file selected, neither way changes anything: the old file stays current, PrevFile1 stays
// empty, and the window stays up.
TEST_P(OpenPathTest, NothingSelectedDoesNothing) {
    const fs::path file = launchWith({{"Apple", "red"}});
    quidxFileOpen& window = openWindow();
    if (GetParam())
        QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    else
        window.File1_DblClick();
    EXPECT_EQ(state().CurrentFile, qpath(file));
    EXPECT_EQ(listedTitles(), QStringList({padded("Apple")}));
    EXPECT_EQ(setting("PrevFile1"), "");
    EXPECT_TRUE(window.isVisible());
}

// The name generator gives the two cases readable names instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(ButtonOrDoubleClick, OpenPathTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Button" : "DoubleClick"; });

// BrowseDir sets the starting folder when it exists. When it is missing, the folder list stays
// where it was, here the current directory that the fixture set to the program folder.
TEST_F(FileCommandsTest, OpenWindowStartsAtBrowseDirOrStaysWhereItIsWhenThatIsGone) {
    launch();
    state().BrowseDir = qpath(dir.path());
    EXPECT_EQ(openWindow().Dir1->path(), qpath(dir.path()));
    openWindow().close();

    state().BrowseDir = qpath(dir / "gone");
    EXPECT_EQ(openWindow().Dir1->path(), QDir::currentPath());
}

TEST_F(FileCommandsTest, EscapeInTheFolderListClosesTheOpenWindow) {
    launch();
    QPointer<quidxFileOpen> window = &openWindow();
    // Escape is pressed in the folder list, not in a button, yet the whole Open window must close.
    QTest::keyClick(window->Dir1, Qt::Key_Escape);
    EXPECT_TRUE(isClosed(window));
}

// ---- Hover tips ----

TEST_F(FileCommandsTest, FileWindowsHideTheHoverTipOnLoadAndUnderTheMouse) {
    launch();
    auto tipShowing = [this] { txtToolTip()->show(); };
    // A buttonless mouse move at (2, 2), sent straight to the control so no real pointer is
    // needed.
    auto hover = [](QWidget* control) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(control, &move);
    };

    struct Loading {
        const char* window;
        std::function<void()> open;
    };
    // The tip is shown again before each window opens, so each load must hide it on its own.
    for (const Loading& load : {Loading{"New", [this] { files->mnuNewFile_Click(); }},
                                Loading{"Open", [this] { files->mnuOpenFile_Click(); }},
                                Loading{"Save As", [this] { files->mnuSaveAs_Click(); }},
                                Loading{"Delete", [this] { files->mnuDeleteFile_Click(); }},
                                Loading{"Set Default", [this] { files->mnuDefaultFile_Click(); }},
                                Loading{"Default File notice", [this] { files->mnuViewDefaultFile_Click(); }}}) {
        tipShowing();
        load.open();
        EXPECT_TRUE(txtToolTip()->isHidden()) << load.window;
    }

    // These are the New and Save As windows that the loop left open, reused for the hover checks.
    quidxNewFile& newFile = *files->newFileWindow();
    quidxSaveAs* saveAs = files->saveAsWindow();
    // List widgets take mouse events on their viewport, so the hover goes to the viewport rather
    // than the list.
    for (QWidget* control : {static_cast<QWidget*>(newFile.cmdOkay), saveAs->File1->viewport(), saveAs->Dir1->viewport()}) {
        tipShowing();
        hover(control);
        EXPECT_TRUE(txtToolTip()->isHidden()) << control->objectName().toStdString();
    }
}

// ---- Outside text ----

struct ShownLabel {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

// Reads the label holding `containing` of the modal box that comes up next, then closes the
// box with result.
void readNextBox(ShownLabel& seen, const QString& containing, int result) {
    // singleShot(0) queues the lambda to run once the modal box's event loop is running, because
    // the call that shows the box blocks until the box closes. seen is captured by reference, so
    // the caller's ShownLabel must outlive that call.
    QTimer::singleShot(0, [&seen, containing, result] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text().contains(containing)) seen = {label->text(), label->textFormat()};
        // done ends the modal loop with this result, and the box's caller then acts on it.
        box->done(result);
    });
}

// A file name holding markup is shown literally: the label is plain text, so "<b>" is not read as
// bold.
TEST_F(FileCommandsTest, AFileNameWithMarkupIsShownAsItIs) {
    const fs::path odd = dir / "<b>Big.quidx";
    writeCardFile(odd, {{"Ann", "1"}});
    launch();
    quidxFileOpen& window = openWindow();
    ASSERT_TRUE(window.Dir1->setPath(qpath(dir.path())));
    ASSERT_TRUE(window.File1->selectFile("<b>Big.quidx"));
    QTest::mouseClick(window.cmdOpen, Qt::LeftButton);
    EXPECT_EQ(lblFileName()->text(), qpath(odd));
    EXPECT_EQ(lblFileName()->textFormat(), Qt::PlainText);

    // The program's real message and input boxes, with a line break in them.
    QtPrompter real;
    ShownLabel message;
    readNextBox(message, "Big.quidx", QMessageBox::No);
    // The \r in the message must reach the label as \n, as the next check shows.
    real.askYesNo("Quiddex", "Are you sure you want to delete\r" + qpath(odd));
    EXPECT_EQ(message.text, "Are you sure you want to delete\n" + qpath(odd));
    EXPECT_EQ(message.format, Qt::PlainText);

    ShownLabel input;
    readNextBox(input, "Big.quidx", QDialog::Rejected);
    // Rejecting the input box makes input return no value.
    EXPECT_FALSE(real.input("Quiddex", "Copy <b>Big.quidx\rto", "").has_value());
    EXPECT_EQ(input.text, "Copy <b>Big.quidx\nto");
    EXPECT_EQ(input.format, Qt::PlainText);
}

// ---- Close and the File menu ----

TEST_F(FileCommandsTest, CloseLeavesABlankWindowAndNoCard) {
    // Close leaves no file, card 0, no titles and all boxes and labels blank, even though a card
    // was shown.
    launchWith({{"Apple", "red"}, {"Pear", "green"}});
    main().selectListRow(1);
    files->mnuClose_Click();
    EXPECT_TRUE(state().CurrentFile.isEmpty());
    EXPECT_EQ(state().CurrentCard, 0);
    EXPECT_EQ(main().titleList().count(), 0);
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
    EXPECT_TRUE(lblFileName()->text().isEmpty());
    EXPECT_TRUE(lblViewing()->text().isEmpty());
}

struct MenuCase {
    bool fileOpen;
    QString title;
    QString contents;
    // Whether Print is expected to be enabled after the menu opens.
    bool print;
    // Whether Print Current Card is expected to be enabled after the menu opens.
    bool printCurrentCard;
};

class FileMenuTest : public FileCommandsTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(FileMenuTest, PrintEntriesFollowTheOpenFileAndTheBoxes) {
    launchWith({{"Apple", "red"}});
    if (!GetParam().fileOpen) files->mnuClose_Click();
    txtName()->setText(GetParam().title);
    txtComments()->setPlainText(GetParam().contents);
    // Each entry is first set to the opposite of its expected state, so the check proves that
    // opening the menu set it.
    mnuPrint()->setEnabled(!GetParam().print);
    mnuPrintCurrentCard()->setEnabled(!GetParam().printCurrentCard);

    files->mnuFile_Click();

    EXPECT_EQ(mnuPrint()->isEnabled(), GetParam().print);
    EXPECT_EQ(mnuPrintCurrentCard()->isEnabled(), GetParam().printCurrentCard);
    // Opening the File menu also starts the CloseTips timer.
    EXPECT_TRUE(CloseTips()->isActive());
}

// Print follows whether a file is open. Print Current Card follows whether either box holds text,
// even with no file open, as the last case shows.
INSTANTIATE_TEST_SUITE_P(States, FileMenuTest,
                         ::testing::Values(MenuCase{false, "", "", false, false},
                                           MenuCase{true, "", "", true, false},
                                           MenuCase{true, "Apple", "", true, true},
                                           MenuCase{true, "", "text", true, true},
                                           MenuCase{false, "Apple", "", false, true}));

}  // namespace
}  // namespace quiddex::testing
