// Undo and Redo of the window's card changes: each change undone and redone in order, named in
// the menu, the card it restores shown; a file another program changed refuses; Ctrl+Z goes to a
// text box's own typing where one has the focus.

#include "AppFixture.h"

#include "cardstore/CardFile.h"
#include "cardstore/TextCodec.h"

#include <QTest>
#include <QUndoStack>

namespace quiddex::testing {
namespace {

using Titles = std::vector<std::string>;

class UndoTest : public AppFixture {
protected:
    fs::path open() {
        fs::path file = defaultFile({{"Apple", "green"}, {"Banana", "yellow"}, {"Cherry", "red"}});
        EXPECT_TRUE(start());
        main().show();
        main().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
        return file;
    }
    QAction* mnuUndo() { return action("mnuUndo"); }
    QAction* mnuRedo() { return action("mnuRedo"); }
};

TEST_F(UndoTest, EveryChangeUndoesAndRedoesInOrder) {
    const fs::path file = open();
    const std::string original = readBytes(file);
    EXPECT_FALSE(mnuUndo()->isEnabled());

    main().selectListRow(1);  // Banana, deleted with the list's key
    List1()->setFocus();
    prompter.answer(PromptAnswer::Yes);
    QTest::keyClick(List1(), Qt::Key_Delete);
    onlyPrompt();
    EXPECT_EQ(mnuUndo()->text(), "&Undo Delete Card \"Banana\"");

    main().AddCard();
    txtName()->setText("Date & Fig");
    txtComments()->setPlainText("brown");
    main().SaveCard(quidxmain::SaveForm::Menu);
    EXPECT_EQ(mnuUndo()->text(), "&Undo Add Card \"Date && Fig\"");

    main().selectListRow(0);  // Apple, retitled
    main().EditTitle();
    txtName()->setText("Avocado");
    main().SaveCard(quidxmain::SaveForm::Menu);
    EXPECT_EQ(mnuUndo()->text(), "&Undo Edit Title \"Avocado\"");

    main().selectListRow(1);  // Cherry, its text written back
    ASSERT_EQ(txtName()->text(), "Cherry");
    txtComments()->setPlainText("very red");
    leaveContentsBox();
    EXPECT_EQ(mnuUndo()->text(), "&Undo Change Card \"Cherry\"");
    EXPECT_EQ(titlesOf(file), (Titles{"Avocado", "Cherry", "Date & Fig"}));
    const std::string changed = readBytes(file);

    struct Step {
        Titles titles;
        QString shown;
    };
    const Step undone[] = {
        {{"Avocado", "Cherry", "Date & Fig"}, "Cherry"},  // its text is "red" again
        {{"Apple", "Cherry", "Date & Fig"}, "Apple"},
        {{"Apple", "Cherry"}, ""},
        {{"Apple", "Banana", "Cherry"}, "Banana"},
    };
    for (const Step& step : undone) {
        SCOPED_TRACE(mnuUndo()->text().toStdString());
        mnuUndo()->trigger();
        EXPECT_EQ(titlesOf(file), step.titles);
        EXPECT_EQ(txtName()->text(), step.shown);
    }
    EXPECT_EQ(readBytes(file), original);
    EXPECT_FALSE(mnuUndo()->isEnabled());
    EXPECT_EQ(mnuRedo()->text(), "&Redo Delete Card \"Banana\"");

    for (int i = 0; i < 4; ++i) mnuRedo()->trigger();
    EXPECT_EQ(readBytes(file), changed);
    EXPECT_EQ(txtName()->text(), "Cherry");
    EXPECT_EQ(txtComments()->toPlainText(), "very red");
    EXPECT_FALSE(mnuRedo()->isEnabled());
    EXPECT_TRUE(prompter.prompts.empty());
}

TEST_F(UndoTest, AFileAnotherProgramChangedRefusesAndLosesNothing) {
    const fs::path file = open();
    main().AddCard();
    txtName()->setText("Date");
    main().SaveCard(quidxmain::SaveForm::Menu);
    main().selectListRow(0);
    // Another program takes the card away (and adds one of its own).
    removeRecord(file, 4);
    insertRecord(file, CardRecord::make("Elder", EncodeText("e")));
    const std::string before = readBytes(file);

    mnuUndo()->trigger();
    EXPECT_EQ(onlyPrompt().text,
              "This card file was changed by another program, so the change was not undone.\r"
              "The list now shows the file as it is.");
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(listedTitles().size(), 4);
    EXPECT_FALSE(mnuUndo()->isEnabled());
    EXPECT_FALSE(mnuRedo()->isEnabled());
}

TEST_F(UndoTest, CtrlZUndoesInTheListAndTypesInATextBox) {
    const fs::path file = open();
    main().selectListRow(0);
    List1()->setFocus();
    prompter.answer(PromptAnswer::Yes);
    QTest::keyClick(List1(), Qt::Key_Delete);
    onlyPrompt();
    ASSERT_EQ(titlesOf(file), (Titles{"Banana", "Cherry"}));

    // In the contents box the keys are its own: the typing is undone, not the deletion.
    txtComments()->setFocus();
    QTest::keyClicks(txtComments(), "!");
    QTest::keyClick(txtComments(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(txtComments()->toPlainText(), "yellow");
    EXPECT_EQ(titlesOf(file), (Titles{"Banana", "Cherry"}));

    List1()->setFocus();
    QTest::keyClick(List1(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(titlesOf(file), (Titles{"Apple", "Banana", "Cherry"}));
    EXPECT_EQ(txtName()->text(), "Apple");
    QTest::keyClick(List1(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(titlesOf(file), (Titles{"Banana", "Cherry"}));

    // Another file: nothing of this one to undo there.
    const fs::path other = dir / "other.quidx";
    writeCardFile(other, {{"Bread", ""}});
    main().showOpenedFile(QString::fromStdString(other.string()));
    EXPECT_FALSE(mnuUndo()->isEnabled());
}

}  // namespace
}  // namespace quiddex::testing
