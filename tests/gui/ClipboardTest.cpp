// Cut, Copy and Paste on the contents box, from the Edit menu and the toolbar, and the
// clipboard viewer.

#include "AppFixture.h"

#include "ui/common/PictureButton.h"
#include "ui/main/quidxmain.h"
#include "ui/search/quidxClipboard.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextCursor>

namespace quiddex::testing {
namespace {

// Every test starts on the first listed card, whose contents box reads "Call 555-1234 today": 19
// characters, so the positions used below run from 0 to 19.
class ClipboardTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        defaultFile({{"Ann", "Call 555-1234 today"}, {"Bob", "12 Elm Street"}});
        ASSERT_TRUE(start());
        // Row 0 must be Ann's card, since every test below expects her contents text in the box.
        main().selectListRow(0);
    }

    // Selects characters from..to of the contents box (from == to: only the caret there).
    void selectContents(int from, int to) {
        // The anchor is set first and the position second, so that from > to gives a backward
        // selection. Setting the cursor on the box makes it the selection that Cut, Copy and Paste
        // read.
        QTextCursor c(txtComments()->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        txtComments()->setTextCursor(c);
    }
    QString selectedContents() { return txtComments()->textCursor().selectedText(); }

    // Finds the button by its object name on the main window and clicks it with the left button.
    void clickButton(const char* name) { QTest::mouseClick(main().button(QLatin1String(name)), Qt::LeftButton); }

    quidxClipboard* viewer() { return main().clipboardViewer(); }
    // Opens the viewer from its toolbar button. EXPECT_NE records a failure but goes on, so this
    // can return nullptr; callers ASSERT_NE on the result.
    quidxClipboard* openViewer() {
        clickButton("picClipboardContents");
        EXPECT_NE(viewer(), nullptr);
        return viewer();
    }
};

// Each command runs from its Edit menu entry and from its toolbar button, alike.
enum class Via { Menu, Toolbar };

// Each TEST_P below runs twice, once through the Edit menu entries and once through the toolbar
// buttons.
class ClipboardCommandTest : public ClipboardTest, public ::testing::WithParamInterface<Via> {
protected:
    void run(const char* command) {
        // Maps a command to the object names of its menu action and its toolbar button. at()
        // throws std::out_of_range for any other command name.
        static const std::map<std::string, std::pair<const char*, const char*>> routes = {
            {"Cut", {"mnuCut", "picCut"}}, {"Copy", {"mnuCopy", "picCopy"}}, {"Paste", {"mnuPaste", "picPaste"}}};
        const auto& [menuItem, button] = routes.at(command);
        if (GetParam() == Via::Menu)
            action(menuItem)->trigger();
        else
            clickButton(button);
    }
};

// Names the two runs with a Menu or Toolbar suffix.
INSTANTIATE_TEST_SUITE_P(MenuAndToolbar, ClipboardCommandTest, ::testing::Values(Via::Menu, Via::Toolbar),
                         [](const auto& info) { return info.param == Via::Menu ? "Menu" : "Toolbar"; });

TEST_P(ClipboardCommandTest, CopyAndCutTakeTheContentsSelection) {
    clipboard.holdsPicture = true;
    // "Call " takes positions 0 to 4, so 5..13 selects the 8 characters "555-1234".
    selectContents(5, 13);
    run("Copy");
    EXPECT_EQ(clipboard.text(), "555-1234");  // the picture is gone too
    EXPECT_EQ(txtComments()->toPlainText(), "Call 555-1234 today");

    clipboard.setText("older");
    // "Call 555-1234 " is 14 characters, so 14..19 is "today". The old clipboard text "older" must
    // be replaced, not kept beside it.
    selectContents(14, 19);
    run("Cut");
    EXPECT_EQ(clipboard.text(), "today");
    EXPECT_EQ(txtComments()->toPlainText(), "Call 555-1234 ");
}

TEST_P(ClipboardCommandTest, CopyingALineBreakGivesItToOtherProgramsAsOne) {
    // Seven characters in all, so 0..7 spans the line break. QTextCursor::selectedText gives a
    // line break as U+2029, and the clipboard is expected to get '\n' instead.
    txtComments()->setPlainText("one\ntwo");
    selectContents(0, 7);
    run("Copy");
    EXPECT_EQ(clipboard.text(), "one\ntwo");
}

TEST_P(ClipboardCommandTest, WithNothingSelectedTheClipboardAndTheBoxStayAsTheyWere) {
    clipboard.setText("kept");
    // With from equal to to there is only a caret at 4 and no selection, so both commands have
    // nothing to take.
    selectContents(4, 4);
    run("Copy");
    run("Cut");
    EXPECT_EQ(clipboard.text(), "kept");
    // clears counts how often the clipboard was emptied. Zero shows that neither command emptied
    // it before finding nothing to put there.
    EXPECT_EQ(clipboard.clears, 0);
    EXPECT_EQ(txtComments()->toPlainText(), "Call 555-1234 today");
}

TEST_P(ClipboardCommandTest, PasteReplacesTheSelectionOrGoesInAtTheCaret) {
    clipboard.setText("Ring");
    // Positions 0..4 are "Call", which "Ring" replaces.
    selectContents(0, 4);
    run("Paste");
    EXPECT_EQ(txtComments()->toPlainText(), "Ring 555-1234 today");

    // Other programs' line ends become the box's own.
    clipboard.setText("\r\nA\rB");
    // A caret at 19 is the end of the text. "\r\n" becomes one '\n' and the lone "\r" another,
    // which gives "\nA\nB".
    selectContents(19, 19);
    run("Paste");
    EXPECT_EQ(txtComments()->toPlainText(), "Ring 555-1234 today\nA\nB");
}

TEST_P(ClipboardCommandTest, PasteWithNothingToPasteKeepsTheSelection) {
    for (bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "only a picture" : "empty clipboard");
        // With a picture the clipboard still holds text in held, but holdsPicture marks the
        // clipboard as holding a picture, and the paste must leave both the text and the selection
        // alone.
        clipboard.held = picture ? "hidden behind a picture" : "";
        clipboard.holdsPicture = picture;
        selectContents(5, 13);
        run("Paste");
        EXPECT_EQ(txtComments()->toPlainText(), "Call 555-1234 today");
        EXPECT_EQ(selectedContents(), "555-1234");
    }
}

TEST_P(ClipboardCommandTest, WhatCutAndPasteChangeIsKeptWhenAnotherCardIsChosen) {
    clipboard.setText("Write to ");
    // "Call " (0..5) becomes "Write to ", so the text reads "Write to 555-1234 today".
    selectContents(0, 5);
    run("Paste");
    // "Write to " is 9 characters, so 9..18 is "555-1234 " including its space. Cutting it leaves
    // "Write to today".
    selectContents(9, 18);
    run("Cut");
    // Choosing another card and coming back shows the card's text anew, so the edits must have
    // been kept.
    main().selectListRow(1);
    main().selectListRow(0);
    EXPECT_EQ(txtComments()->toPlainText(), "Write to today");
}

// What does not fit is left out, and the user is told how much: the clipboard still holds it.
TEST_F(ClipboardTest, PasteStopsAtTheContentsLimitAndSaysWhatWasLeftOut) {
    // The field holds 600 characters, a line break counting two, and so does an emoji.
    struct Case {
        // The name is passed to SCOPED_TRACE, so a failure shows which case it came from.
        const char* name;
        int before;  // characters in the box before the paste
        // The clipboard text; with \r\n it is two characters that fold into one line break.
        QString pasted;
        // What is expected at position 5 afterwards; empty when nothing fits.
        QString goesIn;
        QString told;  // how much was left out, as the message says it
        bool byKey;    // Ctrl+V in the box rather than Edit > Paste
    };
    // Worked limits, with 10 units free after 590 characters: "0123"=4, then the line break=2,
    // then "4567"=4 makes 10, leaving "89" out. "012345"=6 plus two emoji of 2 each makes 10, so
    // the third emoji is left out and counted as 2. "012345678"=9 leaves 1 unit, too few for the
    // emoji, which is left out whole.
    const Case cases[] = {
        {"fits exactly", 590, "0123456789", "0123456789", "", false},
        {"cut at the limit", 590, "0123456789ABCDEF", "0123456789", "the last 6 characters of the pasted text were", false},
        {"a line break counts two", 590, "0123\r\n456789", "0123\n4567", "the last 2 characters of the pasted text were", false},
        {"full box", 600, "X", "", "the last character of the pasted text was", false},
        // A character beyond U+FFFF takes two units of the field (and counts two), never cut in two.
        {"an emoji counts two", 590, "012345😀😀😀", "012345😀😀", "the last 2 characters of the pasted text were", false},
        {"an emoji that does not fit whole", 590, "012345678😀", "012345678", "the last 2 characters of the pasted text were",
         false},
        {"Ctrl+V in the box", 590, "0123456789ABCDEF", "0123456789", "the last 6 characters of the pasted text were", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is filled with before copies of 'a', so the room left is 600 - before.
        const QString was(c.before, 'a');
        txtComments()->setPlainText(was);
        // The caret sits at 5, inside the 'a's, so the paste is an insertion and the expected text
        // is built with insert(5, ...).
        selectContents(5, 5);
        clipboard.setText(c.pasted);
        // The key press goes to the box itself, to show that its own Ctrl+V keeps the same limit
        // as the Edit menu command.
        if (c.byKey)
            QTest::keyClick(txtComments(), Qt::Key_V, Qt::ControlModifier);
        else
            main().Paste();
        QCoreApplication::processEvents();  // the message comes once the paste is through
        QString expected = was;
        expected.insert(5, c.goesIn);
        EXPECT_EQ(txtComments()->toPlainText(), expected);
        EXPECT_EQ(clipboard.text(), c.pasted);  // nothing of it is lost there
        // take() hands over the prompts shown so far and empties the prompter, so each case sees
        // only its own message.
        std::vector<Prompt> shown = prompter.take();
        if (c.told.isEmpty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "Quiddex");
            // The message text uses '\r' between its two lines.
            EXPECT_EQ(shown[0].text, "A card holds at most 600 characters of text (a line break counts two), so " +
                                         c.told + " left out.\rThe clipboard still holds the whole text.");
        }
        txtComments()->undo();  // the paste and its cut are one step
        EXPECT_EQ(txtComments()->toPlainText(), was);
    }
}

TEST_F(ClipboardTest, CutWithTheCaretInTheTitleBoxNeverTakesTheTitle) {
    // Title editing is switched on, and focus and a full selection go to the title box, so the Cut
    // that follows has a selection in each box.
    main().EditTitle();
    ASSERT_TRUE(txtName()->isEnabled());
    const QString title = txtName()->text();
    txtName()->setFocus();
    txtName()->selectAll();

    selectContents(14, 19);
    main().Cut();
    EXPECT_EQ(clipboard.text(), "today");
    EXPECT_EQ(txtName()->text(), title);
    EXPECT_EQ(txtComments()->toPlainText(), "Call 555-1234 ");

    // Nothing selected in the contents box: the title's selection is still not cut.
    main().Cut();
    EXPECT_EQ(txtName()->text(), title);
    EXPECT_EQ(clipboard.text(), "today");
    // Leaves title editing through the cancel path, as the toolbar would.
    main().CancelEdit(quidxmain::CancelForm::Toolbar);
}

TEST_F(ClipboardTest, ViewerShowsTheTextItLoadedWithUntilItIsOpenedAgain) {
    // Markup and a line break: the viewer must show the markup characters as text and keep the
    // break.
    clipboard.setText("<b>first</b>\nline");
    quidxClipboard* shown = openViewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Clipboard Contents");
    EXPECT_EQ(shown->txtContents->toPlainText(), "<b>first</b>\nline");  // literally, never markup
    EXPECT_TRUE(shown->txtContents->isReadOnly());

    selectContents(0, 4);
    // The copy changes the clipboard to "Call" while the viewer is open; the viewer keeps the text
    // it loaded.
    main().Copy();
    EXPECT_EQ(shown->txtContents->toPlainText(), "<b>first</b>\nline");
    clickButton("picClipboardContents");  // only brings it forward
    EXPECT_EQ(viewer(), shown);
    EXPECT_EQ(shown->txtContents->toPlainText(), "<b>first</b>\nline");

    // Closing clears the main window's pointer at once, but the window itself is deleted later.
    QTest::mouseClick(shown->cmdClose, Qt::LeftButton);
    EXPECT_EQ(viewer(), nullptr);
    // Runs the pending deleteLater deletions, so the old viewer is gone before a new one opens and
    // loads the clipboard's text now, "Call".
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openViewer()->txtContents->toPlainText(), "Call");
}

TEST_F(ClipboardTest, ClearEmptiesTheClipboardAndTheViewer) {
    clipboard.setText("to go");
    quidxClipboard* shown = openViewer();
    ASSERT_NE(shown, nullptr);
    QTest::mouseClick(shown->cmdClear, Qt::LeftButton);
    EXPECT_EQ(clipboard.clears, 1);
    EXPECT_EQ(clipboard.text(), "");
    EXPECT_EQ(shown->txtContents->toPlainText(), "");
    EXPECT_EQ(viewer(), shown);  // it stays open
}

TEST_F(ClipboardTest, ViewerHidesTheHoverTipAndEscapeClosesIt) {
    main().show();
    // A synthetic mouse move at (2,2) over the Copy button, followed by a direct call to the
    // timer's handler, shows the hover tip without waiting for the timer.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(main().button(QStringLiteral("picCopy")), &move);
    main().Timer1_Timer();
    ASSERT_TRUE(txtToolTip()->isVisible());

    quidxClipboard* shown = openViewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(txtToolTip()->isVisible());
    // Escape goes to the text box inside the viewer and must still close the whole window.
    QTest::keyClick(shown->txtContents, Qt::Key_Escape);
    EXPECT_EQ(viewer(), nullptr);
}

TEST_F(ClipboardTest, ViewerIsAFixedWindowWhoseButtonCaptionsShowWhole) {
    quidxClipboard* shown = openViewer();
    ASSERT_NE(shown, nullptr);
    // No minimise or maximise button, and equal minimum and maximum sizes, make the window a fixed
    // size.
    EXPECT_FALSE(shown->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(shown->minimumSize(), shown->maximumSize());
    for (QPushButton* button : {shown->cmdClear, shown->cmdClose}) {
        SCOPED_TRACE(button->text().toStdString());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // Asks the style for the rectangle a button leaves its caption, with the button's own
        // state and text.
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QFontMetricsF metrics(button->font());
        // Removing '&' measures the caption without its access-key mark. It works on a copy, so
        // the button keeps its text.
        EXPECT_LE(metrics.horizontalAdvance(button->text().remove('&')), room.width());
        EXPECT_LE(metrics.height(), room.height());
        EXPECT_TRUE(shown->rect().contains(button->geometry()));
    }
    EXPECT_TRUE(shown->rect().contains(shown->txtContents->geometry()));
}

}  // namespace
}  // namespace quiddex::testing
