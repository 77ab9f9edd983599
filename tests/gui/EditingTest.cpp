/*
 * Drives the main window through its three edit modes, Browsing, Adding and Retitling, on a file
 * of cards A, B and C. After each command, key or list click, the tests check the mode, the titles
 * the file holds, the status label and the warning. The fixture shows card B; enter() puts the
 * window into one of the two edit modes, and run() turns an Event into the matching command. While
 * a title is being edited, card B is out of the file (BrowseRetitle leaves A and C) until the edit
 * is saved or the card is put back. Further tests cover the length limits of both boxes, emptied
 * text, and disk failures made with FileSizeLimit.
 */
#include "AppFixture.h"

#include "cardstore/CardFile.h"
#include "ui/common/PictureButton.h"

#include <QTest>

#include <optional>

namespace quiddex::testing {
namespace {

using Start = EditMode;
// Each value is turned into one call by run(); the Save and Cancel values differ only in the form
// passed to the command.
enum class Event { AddCard, SaveToolbar, SaveMenu, EditTitle, CancelToolbar, Escape, DeleteMenu };

// A file of A, B, C with card B shown; Adding has "Bb" typed, Retitling has B's title changed
// to "Zz".
class EditingTest : public AppFixture {
protected:
    // The card file made by defaultFile; the tests read its records back through this path.
    fs::path file;

    void SetUp() override {
        AppFixture::SetUp();
        file = defaultFile({{"A", "a"}, {"B", "b"}, {"C", "c"}});
        ASSERT_TRUE(start());
        // Row 1 (counted from 0) is card B, so every test starts at "Viewing  2 of  3".
        main().selectListRow(1);
    }

    // Browsing needs no step. Adding types both a title and contents; Retitling changes only the
    // title, so B's contents stay in the box.
    void enter(Start state) {
        if (state == Start::Adding) {
            main().AddCard();
            txtName()->setText("Bb");
            txtComments()->setPlainText("new");
        } else if (state == Start::Retitling) {
            main().EditTitle();
            txtName()->setText("Zz");
        }
    }

    // From Browsing, the toolbar save asks before making a duplicate, but the menu save stores one
    // without asking (BrowseSaveMenu queues no answer).
    void run(Event e) {
        switch (e) {
            case Event::AddCard: main().AddCard(); break;
            case Event::SaveToolbar: main().SaveCard(quidxmain::SaveForm::Toolbar); break;
            case Event::SaveMenu: main().SaveCard(quidxmain::SaveForm::Menu); break;
            case Event::EditTitle: main().EditTitle(); break;
            case Event::CancelToolbar: main().CancelEdit(quidxmain::CancelForm::Toolbar); break;
            case Event::Escape: main().CancelEdit(quidxmain::CancelForm::Escape); break;
            case Event::DeleteMenu: main().DeleteCard(); break;
        }
    }

    // Hides AppFixture::state(), which is why the tests that need the program's state call
    // AppFixture::state() by its full name.
    Start state() {
        return main().mode();
    }

    // A hidden warning label counts as no warning, even if it still holds text.
    QString warning() { return txtWarning()->isVisible() ? txtWarning()->text() : QString(); }
    // A real click on the centre of the row in the viewport, so the list's own handling runs
    // rather than selectListRow.
    void clickRow(int row) {
        QRect rect = List1()->visualRect(List1()->model()->index(row, 0));
        QTest::mouseClick(List1()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // A card's contents as the file holds them, without their padding, line breaks as LF.
    QString storedContents(int card) {
        // Cards are numbered from 1 here, so storedContents(2) is B. Trailing blanks are the
        // record's padding, and CRLF becomes LF to match the box.
        std::string text = DecodeText(readRecord(file, card).contents());
        return QString::fromLatin1(trimTrailingBlanks(text)).replace("\r\n", "\n");
    }
};

struct Transition {
    const char* name;
    Start from;
    Event event;
    std::vector<PromptAnswer> answers;
    Start to;
    std::vector<std::string> titles;
    const char* status;
    const char* warning;
};

class TransitionTest : public EditingTest, public ::testing::WithParamInterface<Transition> {};

// The window is shown because warning() depends on the label being visible.
TEST_P(TransitionTest, MovesBetweenStatesAndKeepsEveryCard) {
    const Transition& t = GetParam();
    main().show();
    enter(t.from);
    // Answers are queued before the event so any question it asks finds one; take() then drops the
    // prompts, which these cases do not check.
    for (PromptAnswer a : t.answers) prompter.answer(a);
    run(t.event);
    prompter.take();

    EXPECT_EQ(state(), t.to);
    EXPECT_EQ(titlesOf(file), t.titles);
    EXPECT_EQ(lblViewing()->text(), QString::fromUtf8(t.status));
    EXPECT_EQ(warning(), QString::fromUtf8(t.warning));
    // The title box is enabled in both edit modes and only disabled while browsing.
    EXPECT_EQ(txtName()->isEnabled(), t.to != Start::Browsing);
}

using PA = PromptAnswer;
using Titles = std::vector<std::string>;

// Titles stay sorted: Bb goes between B and C ("Viewing  3 of  4"), and Zz goes last. Adding
// ignores the retitle and delete commands. Escape while retitling stores the new title, but the
// toolbar cancel puts B back as it was. Each status number follows a space, as in "Viewing  2 of
// 4".
INSTANTIATE_TEST_SUITE_P(
    States, TransitionTest,
    ::testing::Values(
        Transition{"BrowseAdd", Start::Browsing, Event::AddCard, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"BrowseRetitle", Start::Browsing, Event::EditTitle, {}, Start::Retitling, Titles{"A", "C"}, "Editing Title", " Title Edit Not Saved"},
        Transition{"BrowseSaveDuplicate", Start::Browsing, Event::SaveToolbar, {PA::Yes}, Start::Browsing, Titles{"A", "B", "B", "C"}, "Viewing  2 of  4", ""},
        Transition{"BrowseSaveMenu", Start::Browsing, Event::SaveMenu, {}, Start::Browsing, Titles{"A", "B", "B", "C"}, "Viewing  2 of  4", ""},
        Transition{"BrowseDelete", Start::Browsing, Event::DeleteMenu, {PA::Yes}, Start::Browsing, Titles{"A", "C"}, "Viewing  2 of  2", ""},
        Transition{"AddSave", Start::Adding, Event::SaveToolbar, {}, Start::Browsing, Titles{"A", "B", "Bb", "C"}, "Viewing  3 of  4", ""},
        Transition{"AddCancel", Start::Adding, Event::CancelToolbar, {}, Start::Browsing, Titles{"A", "B", "C"}, "Viewing  2 of  3", ""},
        Transition{"AddEscape", Start::Adding, Event::Escape, {}, Start::Browsing, Titles{"A", "B", "C"}, "Viewing  2 of  3", ""},
        Transition{"AddAgain", Start::Adding, Event::AddCard, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"AddEditTitleIgnored", Start::Adding, Event::EditTitle, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"AddDeleteIgnored", Start::Adding, Event::DeleteMenu, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"RetitleSave", Start::Retitling, Event::SaveToolbar, {}, Start::Browsing, Titles{"A", "C", "Zz"}, "Viewing  3 of  3", ""},
        Transition{"RetitleCancel", Start::Retitling, Event::CancelToolbar, {}, Start::Browsing, Titles{"A", "B", "C"}, "Viewing  2 of  3", ""},
        Transition{"RetitleEscape", Start::Retitling, Event::Escape, {}, Start::Browsing, Titles{"A", "C", "Zz"}, "Viewing  3 of  3", ""},
        Transition{"RetitleEditAgain", Start::Retitling, Event::EditTitle, {}, Start::Retitling, Titles{"A", "C"}, "Editing Title", " Title Edit Not Saved"},
        Transition{"RetitleAddPutsBack", Start::Retitling, Event::AddCard, {}, Start::Adding, Titles{"A", "B", "C"}, "Adding Card", " New Card Not Saved"},
        Transition{"RetitleDeletePutsBack", Start::Retitling, Event::DeleteMenu, {PA::Yes}, Start::Browsing, Titles{"A", "C"}, "Viewing  2 of  2", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingTest, DuplicateQuestionAnsweredNoStoresNothing) {
    prompter.answer(PromptAnswer::No);
    main().SaveCard(quidxmain::SaveForm::Toolbar);
    Prompt p = onlyPrompt();
    // The question breaks its line with a bare \r.
    EXPECT_EQ(p.text, "You Are Not Adding A New Card Or Editing A Title,\r    Would You Like To Make A Duplicate Card.");
    EXPECT_EQ(p.icon, PromptIcon::Question);
    EXPECT_EQ(p.buttons, PromptButtons::YesNo);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
}

// Retitling A to D moves the card to the end. CurrentCard counts from 1 (3), the list row from 0
// (2), and the contents "a" go with the card.
TEST_F(EditingTest, RetitledCardMovesToItsNewPlace) {
    main().selectListRow(0);
    main().EditTitle();
    txtName()->setText("D");
    main().SaveCard(quidxmain::SaveForm::Menu);
    EXPECT_EQ(titlesOf(file), (Titles{"B", "C", "D"}));
    EXPECT_EQ(AppFixture::state().CurrentCard, 3);
    EXPECT_EQ(List1()->currentIndex().row(), 2);
    EXPECT_EQ(txtComments()->toPlainText(), "a");
}

TEST_F(EditingTest, RetitlingTheLastCardThenCancelLeavesTheFileAsItWas) {
    const std::string original = readBytes(file);
    main().selectListRow(2);
    main().EditTitle();
    // With card 3 out of the file, CurrentCard falls back to 2; cancelling puts it back at 3 and
    // the file byte for byte as it was.
    EXPECT_EQ(AppFixture::state().CurrentCard, 2);  // stepped back while the card is out
    txtName()->setText("Other");
    main().CancelEdit(quidxmain::CancelForm::Toolbar);
    EXPECT_EQ(readBytes(file), original);
    EXPECT_EQ(txtName()->text(), "C");
    EXPECT_EQ(AppFixture::state().CurrentCard, 3);
}

TEST_F(EditingTest, CancelOfANewCardWithNoCardShownBeforeLeavesTheBoxesEmpty) {
    // CurrentCard 0 stands for no card shown, so the cancel has nothing to show again and the
    // status label stays empty.
    AppFixture::state().CurrentCard = 0;
    txtName()->clear();
    txtComments()->clear();
    main().AddCard();
    txtName()->setText("New");
    main().CancelEdit(quidxmain::CancelForm::Toolbar);
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
    EXPECT_TRUE(lblViewing()->text().isEmpty());
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
}

TEST_F(EditingTest, DeleteQuestionsNameTheCard) {
    prompter.answer(PromptAnswer::No);
    main().DeleteCard();
    // The menu command quotes the plain title after a \r. The Delete key on the list asks with
    // \r\n and the padded title instead.
    EXPECT_EQ(onlyPrompt().text, "Are you sure you want to delete \r'B'");

    List1()->setFocus();
    prompter.answer(PromptAnswer::Yes);
    QTest::keyClick(List1(), Qt::Key_Delete);
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "Are you sure you want to delete\r\n" + padded("B"));
    EXPECT_EQ(p.title, "Quiddex");
    EXPECT_EQ(titlesOf(file), (Titles{"A", "C"}));
    // After B is deleted, the card that took its place, C, is shown.
    EXPECT_EQ(txtName()->text(), "C");
}

TEST_F(EditingTest, DeletingTheLastCardShowsTheNewLastCard) {
    main().selectListRow(2);
    prompter.answer(PromptAnswer::Yes);
    main().DeleteCard();
    prompter.take();
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B"}));
    EXPECT_EQ(txtName()->text(), "B");
    // Deleting the last card shows the card before it, which is now last.
    EXPECT_EQ(lblViewing()->text(), "Viewing  2 of  2");
}

TEST_F(EditingTest, DeleteWithNoFileOpenSaysSo) {
    // An empty CurrentFile means no file is open; the message has the lowercase "quiddex" title,
    // unlike the question prompts.
    AppFixture::state().CurrentFile.clear();
    main().DeleteCard();
    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, "No file open");
    EXPECT_EQ(p.title, "quiddex");
}

TEST_F(EditingTest, AddCardWithNoFileOffersANewOne) {
    AppFixture::state().CurrentFile.clear();
    bool offered = false;
    // The hook is replaced so that a Yes only records the offer instead of opening a window. The
    // mode stays Browsing.
    main().openNewFileWindow = [&] { offered = true; };
    prompter.answer(PromptAnswer::Yes);
    main().AddCard();
    EXPECT_EQ(onlyPrompt().text, "A card file isn't open\rWould you like to create one?");
    EXPECT_TRUE(offered);
    EXPECT_EQ(state(), Start::Browsing);
}

TEST_F(EditingTest, KeysInTheTitleBoxSaveAndCancel) {
    main().show();
    main().AddCard();
    QTest::keyClicks(txtName(), "Dee");
    // Return in the title box saves the new card, which sorts last as "Dee".
    QTest::keyClick(txtName(), Qt::Key_Return);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C", "Dee"}));

    main().EditTitle();
    txtName()->setText("Aa");
    // Escape while retitling stores the new title, as in RetitleEscape, so "Aa" sorts right after
    // A.
    QTest::keyClick(txtName(), Qt::Key_Escape);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "Aa", "B", "C"}));
    EXPECT_EQ(state(), Start::Browsing);
}

TEST_F(EditingTest, ChoosingAnotherCardWhileRetitlingPutsTheCardBackFirst) {
    main().EditTitle();
    txtName()->setText("Typed");
    QRect third = List1()->visualRect(List1()->model()->index(2, 0));
    QTest::mouseClick(List1()->viewport(), Qt::LeftButton, {}, third.center());
    // A click on another row puts B back under its old title, and the typed "Typed" is lost.
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
    EXPECT_EQ(state(), Start::Browsing);
    EXPECT_EQ(txtName()->text(), "C");
}

TEST_F(EditingTest, TextTypedAfterTheLastCharacterIsKept) {
    // The caret goes where a click right of the text, End or Ctrl+End puts it.
    QTest::keyClick(txtComments(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(txtComments(), " more");
    main().EditTitle();
    QTest::keyClick(txtName(), Qt::Key_End);
    QTest::keyClicks(txtName(), "x");
    main().SaveCard(quidxmain::SaveForm::Menu);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "Bx", "C"}));
    EXPECT_EQ(storedContents(2), "b more");

    // The title box takes no more than the title field holds.
    main().AddCard();
    // Of 70 characters typed, the title box keeps 64.
    QTest::keyClicks(txtName(), QString(70, 'T'));
    EXPECT_EQ(txtName()->text(), QString(64, 'T'));
}

struct ContentsLimitCase {
    const char* name;
    QString before;
    // Enter is sent as Key_Return; every other character is typed on its own.
    QString typed;  // "\n" is the Enter key
    QString after;
};

class ContentsLimitTest : public EditingTest, public ::testing::WithParamInterface<ContentsLimitCase> {};

TEST_P(ContentsLimitTest, TheContentsBoxRefusesWhatTheFieldCannotHold) {
    const ContentsLimitCase& c = GetParam();
    QPlainTextEdit* box = txtComments();
    box->setPlainText(c.before);
    box->moveCursor(QTextCursor::End);
    // Characters are typed one at a time, so the limit is tested at each key press rather than on
    // a single insertion.
    for (QChar ch : c.typed) {
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::keyClicks(box, QString(ch));
    }
    EXPECT_EQ(box->toPlainText(), c.after);
    // Leaving the box writes the text back, and the file must hold what the box kept.
    leaveContentsBox();
    EXPECT_EQ(storedContents(2), c.after);
}

// 599 characters: one short of the 600 the cases show the field holds.
const QString k599 = QString(599, 'a');
// Each line break is stored as two characters, so 200 × (1 + 2) = 600 and the field is already
// full.
const QString k200Lines = QString("x\n").repeated(200);  // 600 characters stored

// At 599 characters, "b" fills the 600th place and "c" is refused. A break would need 601, so it
// is refused. At 598, a break fits exactly and the "b" after it is refused. A full field refuses
// both "y" and a break.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ContentsLimitTest,
    ::testing::Values(ContentsLimitCase{"The600thIsTaken", k599, "bc", k599 + "b"},
                      ContentsLimitCase{"ALineBreakCountsTwo", k599, "\n", k599},
                      ContentsLimitCase{"ALineBreakFitsIntoTwo", k599.left(598), "\nb", k599.left(598) + "\n"},
                      ContentsLimitCase{"BreaksAlreadyThere", k200Lines, "y\n", k200Lines}),
    [](const auto& info) { return std::string(info.param.name); });

// A card's text emptied (everything selected, then Delete or Cut) is an edit like any other: it
// is written back, and the card keeps no text.
TEST_F(EditingTest, AnEmptiedTextIsWrittenBack) {
    main().show();
    main().activateWindow();
    // The window must be active so that focus really moves and leaving the box writes it back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    for (const char* how : {"Delete, then the focus leaves", "toolbar Cut"}) {
        SCOPED_TRACE(how);
        main().selectListRow(1);
        txtComments()->setPlainText("b");
        // Each pass first stores "b" again so that emptying it is a real change.
        leaveContentsBox();
        ASSERT_EQ(storedContents(2), "b");
        txtComments()->setFocus();
        txtComments()->selectAll();
        if (std::string(how) == "toolbar Cut") {
            QTest::mouseClick(main().button(QStringLiteral("picCut")), Qt::LeftButton);
        } else {
            QTest::keyClick(txtComments(), Qt::Key_Delete);
            // Moving the focus to the list is what writes the emptied text back; the toolbar Cut
            // needs no such step.
            List1()->setFocus();
        }
        EXPECT_EQ(storedContents(2), "");
        EXPECT_EQ(titlesOf(file), (std::vector<std::string>{"A", "B", "C"}));
        // Choosing another card and coming back reloads B from the file, which shows the empty
        // text was stored.
        main().selectListRow(0);
        main().selectListRow(1);
        EXPECT_EQ(txtComments()->toPlainText(), "") << "the text does not come back";
    }
}

// Emptying the boxes is no edit: a new card or a title edit cancelled while the contents box
// has the focus writes nothing over the card shown before.
TEST_F(EditingTest, BoxesEmptiedByACommandWriteNothingBack) {
    main().show();
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    const std::string before = readBytes(file);
    for (Start edit : {Start::Adding, Start::Retitling}) {
        SCOPED_TRACE(edit == Start::Adding ? "Adding" : "Retitling");
        main().selectListRow(1);
        enter(edit);
        // The focus is put in the contents box so that the cancel, which empties the boxes, would
        // write back if emptying counted as an edit.
        txtComments()->setFocus();
        ASSERT_TRUE(txtComments()->hasFocus());
        main().CancelEdit(quidxmain::CancelForm::Toolbar);
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(txtName()->text(), "B");
        EXPECT_EQ(txtComments()->toPlainText(), "b");
    }
}

TEST_F(EditingTest, APasteTakesWhatFitsAndUndoTakesItBack) {
    QPlainTextEdit* box = txtComments();
    // 590 + 2 for the stored line break + 3 for "end" = 595, leaving room for 5.
    const QString before = QString(590, 'a') + "\nend";  // 595 characters stored
    box->setPlainText(before);
    QTextCursor at = box->textCursor();
    at.setPosition(590);
    box->setTextCursor(at);
    box->insertPlainText("12\n345678");
    // Of "12\n345678", only "12", the break (2) and "3" fit: 2 + 2 + 1 = 5. The rest is dropped.
    EXPECT_EQ(box->toPlainText(), QString(590, 'a') + "12\n3" + "\nend");
    box->undo();
    // A single undo removes the whole shortened paste.
    EXPECT_EQ(box->toPlainText(), before);
}

TEST_F(EditingTest, ARetitleThatCannotBeStoredPutsTheCardBackAsItWas) {
    const std::string original = readBytes(file);
    main().show();
    main().EditTitle();
    txtName()->setText("Zz");
    txtComments()->setPlainText("typed while retitling");
    {
        // Storing under the new title fails; by the time the failure is read the disk is fine.
        std::optional<FileSizeLimit> limit(std::in_place, fs::file_size(file));
        // The limit is lifted as soon as the failure is reported, so putting B back under its old
        // title succeeds.
        prompter.onMessage = [&](const Prompt&) { limit.reset(); };
        main().SaveCard(quidxmain::SaveForm::Menu);
    }
    // The failed store is reported as "No File Specified".
    EXPECT_EQ(onlyPrompt().text, "No File Specified");
    EXPECT_EQ(readBytes(file), original);
    EXPECT_EQ(state(), Start::Browsing);
    EXPECT_EQ(txtName()->text(), "B");
    EXPECT_EQ(txtComments()->toPlainText(), "b");
    EXPECT_EQ(lblViewing()->text(), "Viewing  2 of  3");
    // After B is put back the edit is over: the typed contents are discarded and the warning is
    // gone.
    EXPECT_EQ(warning(), "");
}

TEST_F(EditingTest, ARetitledCardThatCannotGoBackStaysInTheBoxes) {
    main().show();
    main().EditTitle();
    txtName()->setText("Zz");
    {
        // Held for the whole block, so each attempt to put the card back fails too.
        FileSizeLimit limit(fs::file_size(file));  // the file without the card: nothing can grow it
        main().SaveCard(quidxmain::SaveForm::Menu);
        // Choosing another card or leaving the program tries to put it back, and fails again.
        clickRow(2);
        main().Exit();
    }
    // Three messages: the save, the row click and Exit. Exit stops when it cannot put the card
    // back, so the program keeps running.
    EXPECT_EQ(prompter.texts(), QStringList({"No File Specified", "No File Specified", "No File Specified"}));
    EXPECT_FALSE(programEnded);
    prompter.take();
    EXPECT_EQ(titlesOf(file), (Titles{"A", "C"}));
    EXPECT_EQ(state(), Start::Retitling);
    // The boxes show B's old title and contents, and the window stays in Retitling with its
    // warning.
    EXPECT_EQ(txtName()->text(), "B");
    EXPECT_EQ(txtComments()->toPlainText(), "b");
    EXPECT_EQ(lblViewing()->text(), "Editing Title");
    EXPECT_EQ(warning(), " Title Edit Not Saved");

    // With the limit gone, the cancel can put B back.
    main().CancelEdit(quidxmain::CancelForm::Toolbar);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
    EXPECT_EQ(state(), Start::Browsing);
}

TEST_F(EditingTest, SaveWithAnEmptyTitleKeepsTheEditAndItsWarning) {
    main().show();
    for (Start edit : {Start::Adding, Start::Retitling}) {
        enter(edit);
        const QString shownWarning = warning();
        txtName()->clear();
        // A save with an empty title is refused, and the mode and warning stay as they were before
        // the save.
        main().SaveCard(quidxmain::SaveForm::Toolbar);
        EXPECT_EQ(state(), edit);
        EXPECT_EQ(warning(), shownWarning);
        EXPECT_FALSE(shownWarning.isEmpty());
        // Each pass is cancelled so the next one starts from Browsing.
        main().CancelEdit(quidxmain::CancelForm::Toolbar);
    }
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
}

TEST_F(EditingTest, ChoosingACardWhileAddingEndsTheAddingFirst) {
    main().show();
    enter(Start::Adding);
    // Clicking a row while adding drops the new card unsaved and shows the card clicked, C.
    clickRow(2);
    EXPECT_EQ(state(), Start::Browsing);
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B", "C"}));
    EXPECT_EQ(txtName()->text(), "C");
    EXPECT_EQ(lblViewing()->text(), "Viewing  3 of  3");
    EXPECT_EQ(warning(), "");

    // The card shown is the current card: its edits are written back, and Delete deletes it.
    txtComments()->setPlainText("edited");
    // C is now the current card, so leaving the box stores its edit into record 3.
    leaveContentsBox();
    EXPECT_EQ(storedContents(3), "edited");
    prompter.answer(PromptAnswer::Yes);
    QTest::keyClick(List1(), Qt::Key_Delete);
    prompter.take();
    EXPECT_EQ(titlesOf(file), (Titles{"A", "B"}));
}

// Runs once for each cancel form, on a two-card file where no card is chosen after start.
class CancelWithNoCardShownTest : public AppFixture, public ::testing::WithParamInterface<quidxmain::CancelForm> {};

TEST_P(CancelWithNoCardShownTest, TheBoxesStayEmptyAndNoTitleIsChosen) {
    defaultFile({{"A", "a"}, {"B", "b"}});
    ASSERT_TRUE(start());
    main().show();
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    main().AddCard();
    QTest::keyClicks(txtName(), "New");
    // Escape is sent to the title box as a key; the toolbar form calls the command directly.
    if (GetParam() == quidxmain::CancelForm::Escape)
        QTest::keyClick(txtName(), Qt::Key_Escape);
    else
        main().CancelEdit(quidxmain::CancelForm::Toolbar);

    // The focus goes to the list, but no row becomes current and CurrentCard stays 0.
    EXPECT_TRUE(List1()->hasFocus());
    EXPECT_TRUE(txtName()->text().isEmpty());
    EXPECT_TRUE(txtComments()->toPlainText().isEmpty());
    EXPECT_EQ(state().CurrentCard, 0);
    EXPECT_FALSE(List1()->currentIndex().isValid());
}

INSTANTIATE_TEST_SUITE_P(Forms, CancelWithNoCardShownTest,
                         ::testing::Values(quidxmain::CancelForm::Toolbar, quidxmain::CancelForm::Escape));

}  // namespace
}  // namespace quiddex::testing
