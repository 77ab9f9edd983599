/*
 * Drives the Save As and Delete File windows through FileWindowsFixture. Each test launches with a
 * card file in a temporary folder, opens the window from the files menu and points its folder list
 * at that folder. It then types or picks a name and clicks, and checks the recorded prompts, file
 * bytes, settings and main-window state. Answers are queued before the click, in the order the
 * questions come. The Delete tests point HOME and XDG_DATA_HOME into the temporary folder so the
 * trash lands under dir/data/Trash. RefusingTrash replaces the desktop trash to reach the paths
 * where no trash takes the file.
 */
#include "FileWindowsFixture.h"

#include "ui/common/DesktopTrash.h"
#include "ui/files/quidxDeleteFile.h"
#include "ui/files/DialogSupport.h"
#include "ui/files/quidxSaveAs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include "platform/FileAccess.h"

namespace quiddex::testing {
namespace {

// A failed stat is recorded as a non-fatal failure and gives the zeroed st_ino. An equal inode
// before and after shows the file was not replaced by a new one.
ino_t inodeOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
}

TEST(FileNameOnly, IsWhatFollowsTheLastSeparatorAfterTheFirstCharacter) {
    struct Case {
        QString path, name;
    };
    // As these cases show, the separator search skips the first character: "/Friends.quidx" comes
    // back whole, while "/cards/" gives an empty name.
    for (const Case& c : {Case{"/cards/Friends.quidx", "Friends.quidx"}, Case{"Friends.quidx", "Friends.quidx"},
                          Case{"", ""}, Case{"/Friends.quidx", "/Friends.quidx"}, Case{"/cards/", ""},
                          Case{"cards/sub/a", "a"}})
        EXPECT_EQ(FileNameOnly(c.path), c.name) << c.path.toStdString();
}

// ---- Save As ----

class SaveAsTest : public FileWindowsFixture {
protected:
    // Opens cards.quidx in the temporary folder; with noDefault the default file is cleared.
    void openCards(bool asDefault) {
        source = launchWith({{"Ann", "1"}, {"Bob", "2"}});
        sourceBytes = readBytes(source);
        // Unless it is cleared here, the launched file stays the default file, and copying it then
        // raises the default-file question that SaveAsDefaultTest answers.
        if (!asDefault) setSetting("DefaultFile", "");
        files->mnuSaveAs_Click();
        window = files->saveAsWindow();
        ASSERT_NE(window, nullptr);
        // Typed names then resolve inside the temporary folder.
        ASSERT_TRUE(window->Dir1->setPath(qpath(dir.path())));
    }
    void saveAs(const QString& name) {
        window->txtFileNameToSave->setText(name);
        QTest::mouseClick(window->cmdSaveAs, Qt::LeftButton);
    }
    void expectBadFileName() {
        Prompt p = onlyPrompt();
        // "\r" separates the lines of a prompt's text.
        EXPECT_EQ(p.text, "Bad File Name\rPlease try again with a different name");
        EXPECT_EQ(p.title, "Save As");
        EXPECT_EQ(p.icon, PromptIcon::Exclamation);
        EXPECT_TRUE(window->SaveAsError);
    }
    // The open file is the copy, listed, with no card shown.
    void expectWorkingOn(const fs::path& file) {
        EXPECT_EQ(state().CurrentFile, qpath(file));
        EXPECT_EQ(lblFileName()->text(), qpath(file));
        EXPECT_EQ(listedTitles(), QStringList({padded("Ann"), padded("Bob")}));
        EXPECT_TRUE(txtName()->text().isEmpty());
        EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
        EXPECT_EQ(state().CurrentCard, 0);
        EXPECT_TRUE(window->isVisible());
    }

    fs::path source;
    std::string sourceBytes;
    quidxSaveAs* window = nullptr;
};

TEST_F(SaveAsTest, CopiesToANewNameAsTypedAndWorksOnTheCopy) {
    openCards(false);
    EXPECT_EQ(window->txtFileNameToSave->text(), "?.quidx");
    // A row is selected first so that expectWorkingOn shows Save As leaves no card shown.
    main().selectListRow(1);

    saveAs("Friends2");

    const fs::path copy = dir / "Friends2";
    EXPECT_EQ(readBytes(copy), sourceBytes);
    EXPECT_EQ(readBytes(source), sourceBytes);
    expectWorkingOn(copy);
    // The file list shows only card files, so a copy named without an extension is made but not
    // listed.
    EXPECT_EQ(window->File1->fileNames(), QStringList({"cards.quidx"}));  // no extension, not listed
    // "program" and "settings.ini" belong to the fixture and appear in every listing.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"Friends2", "cards.quidx", "program", "settings.ini"}));
}

TEST_F(SaveAsTest, PresetOrEmptyNameDoesNothing) {
    openCards(false);
    // Both the preset "?.quidx" and an empty name are ignored: no file is made and the open file
    // stays.
    for (const QString& name : {QString("?.quidx"), QString()}) {
        saveAs(name);
        EXPECT_EQ(state().CurrentFile, qpath(source));
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"cards.quidx", "program", "settings.ini"}));
    }
}

class SaveAsOverTest : public SaveAsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveAsOverTest, ExistingFileIsReplacedOnlyOnYes) {
    const bool replace = GetParam();
    openCards(false);
    const fs::path other = dir / "other.quidx";
    writeCardFile(other, {{"Zed", "z"}});
    const std::string otherBytes = readBytes(other);
    window->File1->refresh();
    // Picking a file in the list fills the name box, as the next line checks.
    ASSERT_TRUE(window->File1->selectFile("other.quidx"));
    EXPECT_EQ(window->txtFileNameToSave->text(), "other.quidx");
    prompter.answer(replace ? PromptAnswer::Yes : PromptAnswer::No);

    QTest::mouseClick(window->cmdSaveAs, Qt::LeftButton);

    Prompt p = onlyPrompt();
    // The prompt shows the name in capitals, and its title "Save as" differs in case from the
    // bad-name prompt's title.
    EXPECT_EQ(p.text, "OTHER.QUIDX already exists\rDo you want to replace this file");
    EXPECT_EQ(p.title, "Save as");
    EXPECT_EQ(p.icon, PromptIcon::Question);
    EXPECT_EQ(p.buttons, PromptButtons::YesNo);
    EXPECT_EQ(readBytes(other), replace ? sourceBytes : otherBytes);
    EXPECT_EQ(readBytes(source), sourceBytes);
    // On No, nothing is copied and the source stays the open file.
    expectWorkingOn(replace ? other : source);
    EXPECT_EQ(filesIn(dir.path()),
              (std::vector<std::string>{"cards.quidx", "other.quidx", "program", "settings.ini"}));
}

INSTANTIATE_TEST_SUITE_P(YesOrNo, SaveAsOverTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

// Replacing an existing file that the user may not write, or whose copy fails half-way: the
// old file stays whole and the user hears of it.
TEST_F(SaveAsTest, AReplacementThatCannotBeWrittenLeavesTheOldFileWhole) {
    struct Case {
        const char* name;
        FileCall call;
        int error;
    };
    // EACCES is raised only when the target itself is opened. ENOSPC fails every write, so the
    // copy breaks part way through.
    for (const Case& c : {Case{"may not write it", FileCall::Open, EACCES}, Case{"disk full", FileCall::Write, ENOSPC}}) {
        SCOPED_TRACE(c.name);
        openCards(false);
        const fs::path other = dir / "other.quidx";
        writeCardFile(other, {{"Zed", "z"}});
        const std::string otherBytes = readBytes(other);
        // Only the target itself is refused; a full disk fails the copy's writes.
        setFaultHook([&](FileCall call, const fs::path& path) {
            bool hit = c.call == FileCall::Open ? path == other : true;
            return call == c.call && hit ? c.error : 0;
        });
        // The failure is over once reported; the settings are written afterwards.
        prompter.onMessage = [](const Prompt& p) {
            if (p.text.startsWith("Bad File Name")) setFaultHook({});
        };
        prompter.answer(PromptAnswer::Yes);
        saveAs("other.quidx");
        prompter.onMessage = {};
        auto shown = prompter.take();
        // Two prompts are expected: first the replace question, then the bad-name report.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, "Bad File Name\rPlease try again with a different name");
        EXPECT_EQ(readBytes(other), otherBytes);
        EXPECT_NE(state().CurrentFile, qpath(other));
        EXPECT_EQ(filesIn(dir.path()),
                  (std::vector<std::string>{"cards.quidx", "other.quidx", "program", "settings.ini"}));
        // Closing the window lets the next pass's openCards open a fresh one.
        window->close();
    }
}

TEST_F(SaveAsTest, OntoTheOpenFileItselfCopiesNothingAndReloads) {
    openCards(false);
    const ino_t before = inodeOf(source);
    prompter.answer(PromptAnswer::Yes);

    saveAs("cards.quidx");

    EXPECT_EQ(onlyPrompt().text, "CARDS.QUIDX already exists\rDo you want to replace this file");
    // The same inode and bytes show that saving onto the open file copied nothing over it.
    EXPECT_EQ(inodeOf(source), before);
    EXPECT_EQ(readBytes(source), sourceBytes);
    expectWorkingOn(source);
}

TEST_F(SaveAsTest, OtherLetterCaseIsAnotherFileOnThisFileSystem) {
    openCards(false);
    // On a case-sensitive file system the capitalised name is a separate file, so a real copy is
    // made.
    saveAs("CARDS.QUIDX");
    const fs::path copy = dir / "CARDS.QUIDX";
    EXPECT_EQ(readBytes(copy), sourceBytes);
    EXPECT_EQ(readBytes(source), sourceBytes);
    expectWorkingOn(copy);
}

class SaveAsDefaultTest : public SaveAsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveAsDefaultTest, CopyingTheDefaultFileAsksWhichIsTheDefault) {
    const bool makeNew = GetParam();
    openCards(true);
    prompter.answer(makeNew ? PromptAnswer::Yes : PromptAnswer::No);

    saveAs("Friends2");

    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "You are changing the name of the default file\rDo you want to make FRIENDS2 your default file");
    EXPECT_EQ(p.title, "Save as");
    EXPECT_EQ(p.icon, PromptIcon::Question);
    // Yes makes the copy the default and No keeps the source, but either way work moves to the
    // copy.
    EXPECT_EQ(setting("DefaultFile"), makeNew ? (dir / "Friends2").string() : source.string());
    expectWorkingOn(dir / "Friends2");
}

INSTANTIATE_TEST_SUITE_P(YesOrNo, SaveAsDefaultTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Yes" : "No"; });

TEST_F(SaveAsTest, ABadFileNameWritesWhyToStandardError) {
    openCards(false);
    ::testing::internal::CaptureStderr();
    // The folder "missing" does not exist, so the copy cannot be written.
    saveAs("missing/Friends2");
    const std::string written = ::testing::internal::GetCapturedStderr();
    expectBadFileName();
    EXPECT_NE(written.find("quiddex: "), std::string::npos) << written;
    // The message on standard error starts with the program's prefix and names the folder that
    // could not be used.
    EXPECT_NE(written.find((dir / "missing").string()), std::string::npos) << written;
}

TEST_F(SaveAsTest, FailedCopyPutsTheOldDefaultBack) {
    openCards(true);
    prompter.answer(PromptAnswer::Yes);  // make the copy the default file
    saveAs("missing/Friends2");
    auto shown = prompter.take();
    // First the default-file question, answered Yes, then the bad-name report. The default setting
    // is put back to the source even after that Yes.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Bad File Name\rPlease try again with a different name");
    EXPECT_TRUE(window->SaveAsError);
    EXPECT_EQ(setting("DefaultFile"), source.string());
    // The new-name path keeps the old file open, and shows it again with its count.
    expectWorkingOn(source);
    EXPECT_EQ(lblViewing()->text(), " 2 Cards");
}

TEST_F(SaveAsTest, AFailedCopyToANewNameKeepsShowingTheOpenFile) {
    openCards(false);
    main().selectListRow(1);
    saveAs("missing/Friends2");
    expectBadFileName();
    expectWorkingOn(source);
    EXPECT_EQ(lblViewing()->text(), " 2 Cards");

    // Later commands act on the file shown: a card added goes into it.
    main().AddCard();
    txtName()->setText("Cid");
    txtComments()->setPlainText("3");
    // The card is saved into the source file, proving the failed copy did not leave the commands
    // pointed at the copy's name.
    main().SaveCard(quidxmain::SaveForm::Toolbar);
    EXPECT_EQ(titlesOf(source), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
    EXPECT_EQ(listedTitles(), QStringList({padded("Ann"), padded("Bob"), padded("Cid")}));
}

TEST_F(SaveAsTest, WithNoFileOpenNothingIsCopiedAndNothingIsLost) {
    openCards(false);
    // The window stays open after the file is closed, so Save As now runs with no file open.
    files->mnuClose_Click();
    const fs::path other = dir / "other.quidx";
    writeCardFile(other, {{"Zed", "z"}});
    const std::string otherBytes = readBytes(other);

    prompter.answer(PromptAnswer::Yes);
    saveAs("other.quidx");
    EXPECT_EQ(prompter.take().size(), 2u);  // the replace question, then the failure
    EXPECT_TRUE(window->SaveAsError);
    EXPECT_EQ(readBytes(other), otherBytes);
    EXPECT_TRUE(state().CurrentFile.isEmpty());

    // "fresh" does not exist, so no replace question is asked, only the bad-name report, and no
    // file is created.
    saveAs("fresh");
    expectBadFileName();
    EXPECT_EQ(filesIn(dir.path()),
              (std::vector<std::string>{"cards.quidx", "other.quidx", "program", "settings.ini"}));
}

TEST_F(SaveAsTest, CloseButtonAndEscapeInTheFolderListClose) {
    openCards(false);
    // A QPointer becomes null once the window is deleted, which is what isClosed relies on.
    QPointer<quidxSaveAs> first = window;
    QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(isClosed(first));

    files->mnuSaveAs_Click();
    QPointer<quidxSaveAs> again = files->saveAsWindow();
    QTest::keyClick(again->Dir1, Qt::Key_Escape);
    EXPECT_TRUE(isClosed(again));
}

// ---- Delete ----

// A trash that takes nothing: known before the question, or only once the file is sent.
class RefusingTrash : public Trash {
public:
    // saysItTakes picks which refusal is tested. When it is false the window knows before asking;
    // when it is true the move fails only once tried, and every attempted path is recorded in
    // sent.
    bool canTake(const QString&) const override { return saysItTakes; }
    bool moveToTrash(const QString& path) override {
        sent << path;
        return false;
    }

    bool saysItTakes = false;
    QStringList sent;
};

class DeleteTest : public FileWindowsFixture {
protected:
    // The environment is changed after the fixture's setup and before launch, so the program sees
    // the temporary home and data folder from the start.
    void SetUp() override {
        FileWindowsFixture::SetUp();
        // The trash is the temporary folder's, and so is the home: the files are the home's.
        fs::create_directories(dir / "data");
        home_.emplace("HOME", dir.path().string());
        dataHome_.emplace("XDG_DATA_HOME", (dir / "data").string());
        open = launchWith({{"Ann", "1"}});
        files->mnuDeleteFile_Click();
        window = files->deleteFileWindow();
        ASSERT_NE(window, nullptr);
        // The window opens in the program's folder and is then moved to the temporary one.
        EXPECT_EQ(window->Dir1->path(), state().ProgramDir);
        ASSERT_TRUE(window->Dir1->setPath(qpath(dir.path())));
    }
    void deleteNamed(const QString& name) {
        window->txtFileDelete->setText(name);
        QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    }

    // The environment is restored only after the fixture has torn down, and in the reverse order
    // of SetUp.
    void TearDown() override {
        FileWindowsFixture::TearDown();
        dataHome_.reset();
        home_.reset();
    }

    fs::path open;
    quidxDeleteFile* window = nullptr;
    // XDG_DATA_HOME/Trash with files and info folders is the freedesktop home trash layout.
    const fs::path trashFiles = dir / "data" / "Trash" / "files";
    const fs::path trashInfo = dir / "data" / "Trash" / "info";

private:
    // These are optional so SetUp can create them and TearDown can end them in a chosen order.
    std::optional<ScopedEnvironment> home_, dataHome_;
};

// The names are typed in the program's folder, beside the folder that holds the files.
TEST_F(DeleteTest, TheOpenAndTheDefaultFileAreKnownHoweverTheyAreNamed) {
    const fs::path other = dir / "other.quidx";
    writeCardFile(other, {});
    setSetting("DefaultFile", other.string());
    // The links in the program's folder reach both files by a second name.
    fs::create_symlink(open, programDir / "cards-link.quidx");
    fs::create_symlink(other, programDir / "other-link.quidx");
    ASSERT_TRUE(window->Dir1->setPath(qpath(programDir)));

    // Relative forms, a doubled slash, a link and trailing spaces all name the open file, and each
    // one is refused.
    for (const char* name : {"../cards.quidx", "./../cards.quidx", "..//cards.quidx", "cards-link.quidx",
                             "../program/../cards.quidx  "}) {
        deleteNamed(name);
        Prompt p = onlyPrompt();
        EXPECT_EQ(p.text, "Cannot delete current file\rFirst close the file") << name;
        EXPECT_EQ(p.icon, PromptIcon::Exclamation);
        EXPECT_EQ(p.title, "Quiddex");
    }
    for (const char* name : {"../other.quidx", "./../other.quidx", "other-link.quidx"}) {
        // Each default-file question is answered No, so neither file is deleted and the setting
        // keeps its value.
        prompter.answer(PromptAnswer::No);
        deleteNamed(name);
        EXPECT_EQ(onlyPrompt().text, "This is the default file.\rAre you sure you want to delete this?") << name;
    }
    EXPECT_TRUE(fs::exists(open));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(setting("DefaultFile"), other.string());
}

TEST_F(DeleteTest, AFileNamedInAnotherLetterCaseIsAnotherFile) {
    // With no default file, only the plain confirmation is asked.
    setSetting("DefaultFile", "");
    const fs::path upper = dir / "CARDS.quidx";
    writeCardFile(upper, {});
    prompter.answer(PromptAnswer::Yes);
    deleteNamed("CARDS.quidx");
    EXPECT_EQ(onlyPrompt().text, "Are you sure you want to delete\r" + qpath(upper));
    EXPECT_FALSE(fs::exists(upper));
    EXPECT_TRUE(fs::exists(open));
}

TEST_F(DeleteTest, FileChosenInTheListIsDeletedAfterAsking) {
    const fs::path old = dir / "old.quodx";
    writeBytes(old, "x");
    writeCardFile(dir / "friends.quidx", {});
    writeBytes(dir / "notes.txt", "");
    window->File1->refresh();
    // Card files of both generations are listed, the open one too (deleting it is refused).
    EXPECT_EQ(window->File1->fileNames(), QStringList({"cards.quidx", "friends.quidx", "old.quodx"}));
    ASSERT_TRUE(window->File1->selectFile("friends.quidx"));
    EXPECT_EQ(window->txtFileDelete->text(), "friends.quidx");
    ASSERT_TRUE(window->File1->selectFile("old.quodx"));
    EXPECT_EQ(window->txtFileDelete->text(), "old.quodx");

    prompter.answer(PromptAnswer::No);
    QTest::mouseClick(window->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(onlyPrompt().text, "Are you sure you want to delete\r" + qpath(old));
    EXPECT_TRUE(fs::exists(old));

    prompter.answer(PromptAnswer::Yes);
    // A double-click deletes after the same Yes/No question. Afterwards the name box is cleared,
    // the list drops the file and the window stays open.
    window->File1->selectFile("old.quodx");
    emit window->File1->fileDoubleClicked("old.quodx");
    EXPECT_EQ(onlyPrompt().buttons, PromptButtons::YesNo);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(window->txtFileDelete->text().isEmpty());
    EXPECT_EQ(window->File1->fileNames(), QStringList({"cards.quidx", "friends.quidx"}));
    EXPECT_TRUE(window->isVisible());
}

// The answers fed to the prompts for one run, and whether the default setting is cleared and the
// file deleted.
struct DefaultDeleteCase {
    std::vector<PromptAnswer> answers;
    bool defaultCleared;
    bool deleted;
};

// The answers in order: the default-file question, the notice, the final question.
class DeleteDefaultTest : public DeleteTest, public ::testing::WithParamInterface<DefaultDeleteCase> {};

TEST_P(DeleteDefaultTest, DefaultFileIsClearedOnceTheUserAgrees) {
    const fs::path other = dir / "other.quidx";
    writeCardFile(other, {});
    setSetting("DefaultFile", other.string());
    // Answers are queued before the click. With Yes, Ok, No, the default is already cleared when
    // the final No keeps the file.
    for (PromptAnswer a : GetParam().answers) prompter.answer(a);

    deleteNamed("other.quidx");

    auto shown = prompter.take();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, "This is the default file.\rAre you sure you want to delete this?");
    EXPECT_EQ(shown[0].icon, PromptIcon::Question);
    if (GetParam().defaultCleared) {
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1].text, "You will need to reset your default file");
        EXPECT_EQ(shown[1].icon, PromptIcon::Information);
    }
    EXPECT_EQ(setting("DefaultFile"), GetParam().defaultCleared ? "" : other.string());
    EXPECT_EQ(fs::exists(other), !GetParam().deleted);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteDefaultTest,
    ::testing::Values(DefaultDeleteCase{{PromptAnswer::No}, false, false},
                      DefaultDeleteCase{{PromptAnswer::Yes, PromptAnswer::Ok, PromptAnswer::No}, true, false},
                      DefaultDeleteCase{{PromptAnswer::Yes, PromptAnswer::Ok, PromptAnswer::Yes}, true, true}));

TEST_F(DeleteTest, FailedDeletionNamesTheFileAndTheReason) {
    setSetting("DefaultFile", "");
    fs::create_directories(dir / "folder");
    writeBytes(dir / "folder" / "inside.quidx", "x");
    struct Case {
        QString name, reason;
    };
    // The reasons are the system's own error texts: one file does not exist and the other name is
    // a folder.
    for (const Case& c : {Case{"missing.quidx", "No such file or directory"}, Case{"folder", "Is a directory"}}) {
        prompter.answer(PromptAnswer::Yes);
        deleteNamed(c.name);
        auto shown = prompter.take();
        ASSERT_EQ(shown.size(), 2u);
        // What is no file gets the plain question: nothing goes for good.
        EXPECT_EQ(shown[0].text, "Are you sure you want to delete\r" + joinPath(qpath(dir.path()), c.name));
        EXPECT_EQ(shown[1].text, "Cannot delete " + joinPath(qpath(dir.path()), c.name) + "\r" + c.reason);
        EXPECT_EQ(shown[1].icon, PromptIcon::Exclamation);
        EXPECT_EQ(shown[1].title, "Quiddex");
        // After a failure the typed name stays in the box for another try.
        EXPECT_EQ(window->txtFileDelete->text(), c.name);
    }
    // Naming a folder never removes what is in it.
    EXPECT_TRUE(fs::exists(dir / "folder" / "inside.quidx"));
    EXPECT_EQ(state().CurrentFile, qpath(open));
}

TEST_F(DeleteTest, TheTrashTakesTheCardFileWithTheCopyItsConversionKept) {
    struct Case {
        std::vector<std::string> beside;
        std::string deleted;
        bool backupGoes;
    };
    // A ".bak" goes to the trash with its card file only when no other card file shares its base
    // name. With three.quidx still there, three.bak stays.
    const std::vector<Case> cases = {
        {{"one.quidx", "one.bak"}, "one.quidx", true},
        {{"two.quodx", "two.bak"}, "two.quodx", true},
        // Either card file may be the one the copy was kept of: it stays with the one left.
        {{"three.quidx", "three.quodx", "three.bak"}, "three.quodx", false},
        // A file of another kind is no card file that was converted.
        {{"four.txt", "four.bak"}, "four.txt", false},
    };
    for (const Case& c : cases) {
        for (const std::string& name : c.beside) writeBytes(dir / name, name);
        prompter.answer(PromptAnswer::Yes);
        deleteNamed(QString::fromStdString(c.deleted));
        EXPECT_EQ(onlyPrompt().text, "Are you sure you want to delete\r" + qpath(dir / c.deleted));
        for (const std::string& name : c.beside) {
            // A file goes if it is the one deleted, or if it is the ".bak" in a case whose copy
            // goes too.
            const bool goes = name == c.deleted || (name.ends_with(".bak") && c.backupGoes);
            EXPECT_EQ(fs::exists(dir / name), !goes) << name;
            EXPECT_EQ(fs::exists(trashFiles / name), goes) << name;
            if (!goes) continue;
            EXPECT_EQ(readBytes(trashFiles / name), name);
            // Where it came from, for the desktop to put it back.
            const std::string info = readBytes(trashInfo / (name + ".trashinfo"));
            // The info file's Path= line records the original location.
            EXPECT_NE(info.find("\nPath=" + (dir / name).string() + "\n"), std::string::npos) << name << ": " << info;
        }
    }
    EXPECT_TRUE(window->txtFileDelete->text().isEmpty());
    // After all the cases, only the open file and three.quidx are still listed; ".bak" and ".txt"
    // files never are.
    EXPECT_EQ(window->File1->fileNames(), QStringList({"cards.quidx", "three.quidx"}));
}

TEST_F(DeleteTest, WhereNoTrashTakesTheFileTheQuestionSaysItGoesForGood) {
    RefusingTrash trash;
    // canTake here answers false, so the first question already warns that the file goes for good.
    app->useTrash(trash);
    const fs::path file = dir / "gone.quidx";
    writeBytes(file, "x");
    writeBytes(dir / "gone.bak", "copy");
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
        prompter.answer(answer);
        deleteNamed("gone.quidx");
        EXPECT_EQ(onlyPrompt().text, "Are you sure you want to delete\r" + qpath(file) +
                                         "\rThere is no trash for this file: it will be deleted for good.");
        // Only No keeps the file. The ".bak" beside it stays either way.
        EXPECT_EQ(fs::exists(file), answer == PromptAnswer::No);
    }
    // The file alone goes, as it always did; the trash is never sent it.
    EXPECT_TRUE(fs::exists(dir / "gone.bak"));
    EXPECT_TRUE(trash.sent.isEmpty());
    EXPECT_TRUE(window->txtFileDelete->text().isEmpty());
}

TEST_F(DeleteTest, AFileTheTrashTurnsAwayGoesForGoodOnlyWhenTheUserAgreesAgain) {
    RefusingTrash trash;
    trash.saysItTakes = true;
    app->useTrash(trash);
    const fs::path file = dir / "kept.quidx";
    writeBytes(file, "x");
    for (PromptAnswer again : {PromptAnswer::No, PromptAnswer::Yes}) {
        prompter.answer(PromptAnswer::Yes);
        // The first Yes tries the trash, which refuses, and the second answer decides on deleting
        // for good.
        prompter.answer(again);
        deleteNamed("kept.quidx");
        auto shown = prompter.take();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].text, "Are you sure you want to delete\r" + qpath(file));
        EXPECT_EQ(shown[1].text, shown[0].text + "\rThe trash did not take this file: it will be deleted for good.");
        EXPECT_EQ(shown[1].buttons, PromptButtons::YesNo);
        EXPECT_EQ(fs::exists(file), again == PromptAnswer::No);
        // The box clears only when the file is really gone.
        EXPECT_EQ(window->txtFileDelete->text().isEmpty(), again == PromptAnswer::Yes);
    }
    // One refused attempt is recorded for each pass.
    EXPECT_EQ(trash.sent, QStringList({qpath(file), qpath(file)}));
}

// The desktop's trash is asked before the question; QFile::moveToTrash is never let loose on a
// trash that cannot take the file (it would fill the current folder or try names without end).
TEST(DesktopTrash, TakesOnlyFilesItCanRenameIntoATrash) {
    TempDir dir;
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "folder");
    const fs::path file = dir / "a.quidx";
    writeBytes(file, "x");
    ScopedEnvironment home("HOME", dir.path().string());
    ScopedEnvironment dataHome("XDG_DATA_HOME", (dir / "data").string());
    DesktopTrash trash;
    // Only an existing regular file can be taken; a folder or a missing name cannot.
    EXPECT_TRUE(trash.canTake(qpath(file)));
    EXPECT_FALSE(trash.canTake(qpath(dir / "folder")));
    EXPECT_FALSE(trash.canTake(qpath(dir / "missing.quidx")));

    // Home trashes that cannot take it: one that cannot be made, its parent folder missing, and
    // one on another file system than the file (where the machine has one to try).
    std::vector<fs::path> homeTrashes = {dir / "no" / "data"};
    // /dev/shm is used as a second file system only when its device differs from the temporary
    // folder's.
    std::optional<TempDir> otherDisk;
    if (fs::is_directory("/dev/shm")) {
        // TMPDIR is set only while otherDisk is created inside this block, so the temporary folder
        // lands on /dev/shm.
        ScopedEnvironment tmp("TMPDIR", "/dev/shm");
        otherDisk.emplace();
        if (fileStatus(otherDisk->path())->st_dev != fileStatus(dir.path())->st_dev)
            homeTrashes.push_back(otherDisk->path());
    }
    for (const fs::path& dataHomeNow : homeTrashes) {
        ScopedEnvironment elsewhere("XDG_DATA_HOME", dataHomeNow.string());
        EXPECT_FALSE(trash.canTake(qpath(file))) << dataHomeNow;
        EXPECT_FALSE(trash.moveToTrash(qpath(file))) << dataHomeNow;
        // Every refusal leaves the file where it was.
        EXPECT_TRUE(fs::exists(file));
    }

    // Once the data folder is restored, the same file moves into the home trash.
    ASSERT_TRUE(trash.moveToTrash(qpath(file)));
    EXPECT_TRUE(fs::exists(dir / "data" / "Trash" / "files" / "a.quidx"));
}

TEST_F(DeleteTest, EscapeInEitherListCloses) {
    QPointer<quidxDeleteFile> first = window;
    // Escape in the file list closes the window, and the reopened window closes on Escape in its
    // folder list.
    QTest::keyClick(window->File1, Qt::Key_Escape);
    EXPECT_TRUE(isClosed(first));
    files->mnuDeleteFile_Click();
    QPointer<quidxDeleteFile> again = files->deleteFileWindow();
    QTest::keyClick(again->Dir1, Qt::Key_Escape);
    EXPECT_TRUE(isClosed(again));
}

}  // namespace
}  // namespace quiddex::testing
