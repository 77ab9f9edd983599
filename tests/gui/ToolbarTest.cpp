/*
 * Tests the main window's toolbar and the texts around it: hover tips, pressed buttons, the cursor
 * that shows whether a command can run, matching menu entries, Tab order, Shift+F1 and hint-spot
 * hints, the full-title box and whether each text fits its box. ToolbarTest starts the app on a
 * two-card default file and gives short access to buttons, the tip strip and file commands. Tests
 * call the timer handlers Timer1_Timer and CloseTips_Timer directly instead of waiting, then check
 * which timers run. TextFitTest adds checks that a line edit, label, hint window or whole window
 * shows its text without scrolling or clipping.
 */
#include "AppFixture.h"
#include "DrawnContrast.h"

#include "ui/common/PictureButton.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/files/FileCommands.h"
#include "ui/files/quidxcurrentfile.h"
#include "ui/main/Tips.h"
#include "ui/main/ToolbarButtons.h"
#include "ui/search/quidxClipboard.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quiddex::testing {
namespace {

class ToolbarTest : public AppFixture {
protected:
    // The default file has to be written before start() so the app opens it; a fatal failure here
    // keeps the test body from running.
    void SetUp() override {
        AppFixture::SetUp();
        defaultFile({{"Ann", "Call 555-1234 today"}, {"Bob", "12 Elm Street, flat 3456"}});
        ASSERT_TRUE(start());
    }

    // Sends the move straight to the widget with sendEvent, so it is handled at once, before the
    // next line, and no real pointer moves; (2, 2) is just inside the widget's top-left corner.
    void moveOver(QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    // Finds a toolbar button by its object name, such as "picCopy".
    PictureButton* button(const char* name) { return main().button(QLatin1String(name)); }
    QLineEdit* tip() { return txtToolTip(); }
    FileCommands& files() { return main().fileCommands(); }
};

// A move only arms Timer1 and records which tip is waiting; the strip stays hidden until the
// handler runs.
TEST_F(ToolbarTest, TipShowsAfterASecondAtRestAndGoesOnTheStrip) {
    moveOver(button("picCopy"));
    EXPECT_FALSE(tip()->isVisible());
    EXPECT_TRUE(Timer1()->isActive());
    EXPECT_EQ(main().PendingTip, 9);

    main().Timer1_Timer();  // one second at rest
    EXPECT_TRUE(tip()->isVisible());
    EXPECT_EQ(tip()->text(), " Copy Text");
    // Positions here are given in twips and converted by twips() to pixels, so the check holds at
    // any screen density.
    EXPECT_EQ(tip()->pos(), QPoint(twips(3280), twips(10)));
    EXPECT_GE(tip()->width(), twips(875));  // wider only as far as its text needs

    // Moving off the buttons onto their strip hides the tip straight away, without waiting for a
    // timer.
    moveOver(Picture3());
    EXPECT_FALSE(tip()->isVisible());
    // The tip timer still fires, but the closing timer takes the tip away again at once.
    main().Timer1_Timer();
    // A pending tip whose pointer has left is not shown again; the handler starts CloseTips
    // instead, and that handler stops Timer1 as well.
    EXPECT_TRUE(CloseTips()->isActive());
    main().CloseTips_Timer();
    EXPECT_FALSE(tip()->isVisible());
    EXPECT_FALSE(Timer1()->isActive());
}

TEST_F(ToolbarTest, MovingAcrossButtonsKeepsRestartingTheWait) {
    moveOver(button("picAddCard"));
    // Waits for real time to pass so that restarting can be told apart from not restarting.
    QTest::qWait(200);
    moveOver(button("picOpenFile"));
    // If the wait had gone on from the first button, about 1000 - 200 = 800 ms would be left; more
    // than 850 shows Timer1 started over.
    EXPECT_GT(Timer1()->remainingTime(), 850);
    EXPECT_FALSE(tip()->isVisible());
    EXPECT_FALSE(main().closeTipsRunning());
    EXPECT_EQ(main().PendingTip, 5);
}

TEST_F(ToolbarTest, ButtonsInvertWhilePressedAndRunTheirCommandOnClick) {
    PictureButton* add = button("picAddCard");
    // The press alone inverts the picture; the command runs only when the release completes a
    // click.
    QTest::mousePress(add, Qt::LeftButton);
    EXPECT_TRUE(add->isInverted());
    QTest::mouseRelease(add, Qt::LeftButton);
    EXPECT_FALSE(add->isInverted());
    EXPECT_EQ(lblViewing()->text(), "Adding Card");
}

// One row of the cursor table; name becomes the test's suffix through the lambda of the
// instantiation.
struct CursorCase {
    const char* name;
    const char* button;
    // False clears CurrentFile, so the case runs as if no file were open.
    bool fileOpen;
    QString title;
    QString contents;
    // The expected result of showsAvailableCursor for the button.
    bool available;
    bool adding = false;  // a new card is being typed
};

class CursorTest : public ToolbarTest, public ::testing::WithParamInterface<CursorCase> {};

// AddCard runs before the boxes are filled, so the case's title and contents are what the button
// is judged on; the move over the button is what brings the cursor up to date.
TEST_P(CursorTest, CursorTellsWhetherTheCommandCanRun) {
    const CursorCase& c = GetParam();
    if (!c.fileOpen) state().CurrentFile.clear();
    if (c.adding) main().AddCard();
    txtName()->setText(c.title);
    txtComments()->setPlainText(c.contents);
    moveOver(button(c.button));
    EXPECT_EQ(main().showsAvailableCursor(QLatin1String(c.button)), c.available);
}

// The modem cases show that only some first lines count as a number: "Call 555-1234 today" does,
// "Flat 12, no phone 5551234" and a number on the third line do not. While adding, Save stays
// available but Edit Title and Delete do not.
INSTANTIATE_TEST_SUITE_P(
    Buttons, CursorTest,
    ::testing::Values(CursorCase{"SaveNoFile", "picSave", false, "Ann", "", false},
                      CursorCase{"DeleteNoFile", "picDeleteCard", false, "Ann", "", false},
                      CursorCase{"SaveWithTitle", "picSave", true, "Ann", "", true},
                      CursorCase{"SaveNoTitle", "picSave", true, "", "x", false},
                      CursorCase{"EditTitle", "picEditTitle", true, "Ann", "", true},
                      CursorCase{"EditTitleWhileAdding", "picEditTitle", true, "Ann", "", false, true},
                      CursorCase{"DeleteWhileAdding", "picDeleteCard", true, "Ann", "", false, true},
                      CursorCase{"SaveWhileAdding", "picSave", true, "Ann", "", true, true},
                      CursorCase{"CancelBrowsing", "picCancel", true, "Ann", "", false},
                      CursorCase{"PrintNeedsContents", "picPrint", true, "Ann", "", false},
                      CursorCase{"Print", "picPrint", true, "Ann", "x", true},
                      CursorCase{"ModemSevenDigits", "picModem", true, "Ann", "Call 555-1234 today", true},
                      CursorCase{"ModemTwoDigits", "picModem", true, "Ann", "Flat 12, no phone 5551234", false},
                      // Only the first line holds the number to dial.
                      CursorCase{"ModemNumberOnALaterLine", "picModem", true, "Ann", "Tel\n\n555-1234", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The table must name an entry for every button in kToolbarButtons; a button it lacks stops the
// loop there, and SCOPED_TRACE names that button.
TEST_F(ToolbarTest, EveryButtonsCommandHasAMenuEntry) {
    const QHash<QString, QString> entryOf{
        {"picAddCard", "mnuAddCard"},   {"picOpenFile", "mnuOpenFile"},     {"picCloseFile", "mnuClose"},
        {"picDeleteCard", "mnuDeleteCard"}, {"picCancel", "mnuCancelEdit"}, {"picSave", "mnuSaveCard"},
        {"picEditTitle", "mnuEditTitle"}, {"picCut", "mnuCut"},             {"picCopy", "mnuCopy"},
        {"picPaste", "mnuPaste"},         {"picClipboardContents", "mnuClipboardContents"},
        {"picModem", "mnuDial"},          {"picPrint", "mnuPrintCurrentCard"}};
    for (const ToolbarButton& b : kToolbarButtons) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(entryOf.contains(QLatin1String(b.name)));
        EXPECT_NE(action(entryOf.value(QLatin1String(b.name)).toLatin1().constData()), nullptr);
    }

    // The entries new for this run what their buttons run.
    main().AddCard();
    // Cancel is checked in Adding mode, since the earlier Browsing case shows it has nothing to
    // cancel there.
    ASSERT_EQ(main().mode(), EditMode::Adding);
    action("mnuCancelEdit")->trigger();
    EXPECT_EQ(main().mode(), EditMode::Browsing);
    action("mnuClipboardContents")->trigger();
    EXPECT_NE(main().clipboardViewer(), nullptr);
    // With no modem set up, the entry says what the button says.
    txtComments()->setPlainText("555-1234");
    action("mnuDial")->trigger();
    // The prompt from the menu is kept so the button's prompt can be compared with it afterwards.
    const Prompt fromMenu = onlyPrompt();
    QTest::mouseClick(button("picModem"), Qt::LeftButton);
    EXPECT_EQ(onlyPrompt().text, fromMenu.text);
}

// Focus and key clicks reach widgets only in a shown, active window, hence the wait before any key
// is sent.
TEST_F(ToolbarTest, TabGoesRoundTheListAndTheBoxes) {
    main().show();
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    List1()->setFocus();
    // Browsing, the title box takes no typing and is passed over.
    QTest::keyClick(List1(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), txtComments());
    // A card's text does not keep Tab: it goes on, round to the list.
    QTest::keyClick(txtComments(), Qt::Key_Tab);
    // On failure the message names the widget that took the focus instead.
    EXPECT_EQ(QApplication::focusWidget(), List1()) << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_FALSE(txtComments()->toPlainText().contains(QLatin1Char('\t')));
    QTest::keyClick(List1(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), txtComments()) << QApplication::focusWidget()->objectName().toStdString();
}

TEST_F(ToolbarTest, ShiftF1ShowsTheKeyboardTheHintOfTheListOrTheBox) {
    main().show();
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    struct Case {
        QWidget* control;
        const char* hint;
    };
    // Each case pairs a control with the first words of the hint Shift+F1 shows for it.
    for (const Case& c : {Case{List1(), "If you press a letter key"}, Case{txtComments(), "When you enter or change"}}) {
        SCOPED_TRACE(c.hint);
        c.control->setFocus();
        QTest::keyClick(c.control, Qt::Key_F1, Qt::ShiftModifier);
        // The cast relies on tipsWindow returning the Tips window; a null result fails the next
        // assertion.
        auto* tips = static_cast<Tips*>(main().tipsWindow());
        ASSERT_NE(tips, nullptr);
        EXPECT_TRUE(tips->isVisible());
        EXPECT_TRUE(tips->hint().startsWith(QLatin1String(c.hint)));
        // Any further key, here Down, closes the hint window again.
        QTest::keyClick(c.control, Qt::Key_Down);
        EXPECT_FALSE(tips->isVisible());
    }
}

TEST_F(ToolbarTest, DialNumberComesFromTheSelectionWhenThereIsOne) {
    txtComments()->setPlainText("Home 12\nWork 555-0199");
    QTextCursor cursor = txtComments()->textCursor();
    // Positions 8 to 21 select "Work 555-0199", the whole second line; without the selection the
    // first line "Home 12" would be read, so 5550199 proves the selection was used.
    cursor.setPosition(8);
    cursor.setPosition(21, QTextCursor::KeepAnchor);
    txtComments()->setTextCursor(cursor);
    moveOver(button("picModem"));
    EXPECT_EQ(state().PhoneNumber, "5550199");
}

// Hovering a hint spot opens the hint window at once, with no timer involved.
TEST_F(ToolbarTest, HintSpotsShowTheirHints) {
    main().show();
    moveOver(lblListTip());
    auto* tips = static_cast<Tips*>(main().tipsWindow());
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_TRUE(tips->hint().startsWith("If you press a letter key while the card list box has the focus,"));
    // The hint window's height is fixed in twips, not grown to fit the hint.
    EXPECT_EQ(tips->height(), twips(900));

    moveOver(lblContentsTip());
    EXPECT_TRUE(tips->hint().startsWith("When you enter or change information in the contents box, it's automatically saved."));
    // The contents spot also puts the Save tip on the strip straight away, which is why Timer1 is
    // not running.
    EXPECT_TRUE(tip()->isVisible());
    EXPECT_EQ(tip()->text(), " Save New/Edit");
    EXPECT_FALSE(Timer1()->isActive());

    moveOver(List1()->viewport());
    EXPECT_FALSE(tips->isVisible());
}

// A title length in letters and the full-title box's expected width in pixels.
struct FullTitleCase {
    int length;
    int width;
};

class FullTitleTest : public ToolbarTest, public ::testing::WithParamInterface<FullTitleCase> {};

// Titles of a narrow letter fit the width the length gives; wide letters widen the box (below).
TEST_P(FullTitleTest, WidthFollowsTheTitleLength) {
    // The title goes in padded, as titles are listed, but the box must show it without its blanks.
    txtName()->setText(padded(QString(GetParam().length, 'i')));
    moveOver(Image7());
    EXPECT_TRUE(txtFullTitle()->isVisible());
    EXPECT_EQ(txtFullTitle()->text(), QString(GetParam().length, 'i'));
    EXPECT_EQ(txtFullTitle()->width(), GetParam().width);
}

// Widths stop at 325 from 51 letters on, so 64 letters give the same width as 51.
INSTANTIATE_TEST_SUITE_P(NarrowLetters, FullTitleTest,
                         ::testing::Values(FullTitleCase{8, 62}, FullTitleCase{10, 78},
                                           FullTitleCase{11, 69}, FullTitleCase{50, 312},
                                           FullTitleCase{51, 325}, FullTitleCase{64, 325}));

TEST_F(ToolbarTest, OpeningTheOptionsMenuShowsTheSplashSetting) {
    setSetting("NoSplash", "True");
    // Emitting aboutToShow runs the menu's refresh without opening the menu on screen.
    emit main().menu("mnuOptions")->aboutToShow();
    EXPECT_TRUE(mnuSplashScreen()->isChecked());
    EXPECT_EQ(state().SettingValue, "True");
    // Opening a menu also starts the timer that takes any tip away.
    EXPECT_TRUE(main().closeTipsRunning());
}

// ---- Texts shown whole ----

// WCAG's contrast ratio of two colours: 1 for the same colour, 21 for black on white.
class TextFitTest : public ToolbarTest {
protected:
    // The whole text shows: with the cursor at its end, its start is still at the box's left
    // edge and its end at the right, so nothing was scrolled out of sight.
    void expectWhole(QLineEdit* box, const QString& text) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_EQ(box->text(), text);
        // Putting the cursor at the end makes the line edit scroll to show it; a text that is too
        // wide then loses its start off the left edge.
        box->setCursorPosition(static_cast<int>(text.size()));
        // grab() paints the box, so the scroll offset is worked out before the positions are read.
        box->grab();  // lays the text out as it is drawn
        // Left edge must map to position 0 and the last pixel column to the text's length, e.g. 11
        // for " Copy Text".
        EXPECT_EQ(box->cursorPositionAt(QPoint(0, box->height() / 2)), 0);
        EXPECT_EQ(box->cursorPositionAt(QPoint(box->width() - 1, box->height() / 2)), text.size());
        expectInsideItsParent(box);
    }
    void expectWhole(QLabel* label, const QString& text) {
        SCOPED_TRACE(text.toStdString());
        label->setText(text);
        QFontMetricsF metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(text), label->contentsRect().width());
        // One pixel of slack allows for the fractional font height being rounded to whole pixels
        // in the rect.
        EXPECT_LE(metrics.height(), label->contentsRect().height() + 1);
        expectInsideItsParent(label);
    }
    // The hint's last line ends inside the box, with nothing scrolled away above.
    void expectWhole(Tips* tips, const QString& start) {
        SCOPED_TRACE(start.toStdString());
        ASSERT_TRUE(tips->hint().startsWith(start));
        QPlainTextEdit* box = tips->Text1;
        // Painting lays the document out, so the scroll bar and cursor rectangle describe what is
        // drawn.
        tips->grab();
        QTextCursor end(box->document());
        end.movePosition(QTextCursor::End);
        EXPECT_EQ(box->verticalScrollBar()->value(), 0);
        EXPECT_LE(box->cursorRect(end).bottom(), box->viewport()->height());
    }
    // A control is cut by what holds it; a window by the screen.
    void expectInsideItsParent(QWidget* w) {
        // geometry() is in the parent's coordinates, so it is compared with the parent's own rect,
        // which starts at (0, 0); a window is compared with its screen.
        const QRect room = w->isWindow() ? w->screen()->geometry() : w->parentWidget()->rect();
        EXPECT_TRUE(room.contains(w->geometry())) << w->objectName().toStdString();
    }
};

// QFontInfo reports the face actually used, which shows whether the requested faces were found or
// substituted.
TEST_F(TextFitTest, DesignFacesAreTheirMetricTwins) {
    EXPECT_EQ(QFontInfo(main().font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(txtComments()->font()).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(txtWarning()->font()).family(), "Liberation Serif");
}

// Each button's tip is brought up by a move and a direct Timer1_Timer call, then checked against
// its text in kToolbarButtons.
TEST_F(TextFitTest, EveryTextShowsWhole) {
    main().show();
    for (const ToolbarButton& b : kToolbarButtons) {
        moveOver(button(b.name));
        main().Timer1_Timer();
        expectWhole(tip(), QLatin1String(b.tip));
    }

    // Adding, then retitling, shows both warning texts and the hints that go with each mode.
    main().AddCard();
    expectWhole(txtWarning(), " New Card Not Saved");
    moveOver(lblContentsTip());
    auto* tips = static_cast<Tips*>(main().tipsWindow());
    expectWhole(tips, "To save a new card");
    main().CancelEdit(quidxmain::CancelForm::Escape);
    main().selectListRow(0);
    main().EditTitle();
    expectWhole(txtWarning(), " Title Edit Not Saved");
    main().CancelEdit(quidxmain::CancelForm::Toolbar);
    moveOver(lblContentsTip());
    expectWhole(tips, "When you enter or change");
    moveOver(lblListTip());
    expectWhole(tips, "If you press a letter key");

    // The largest card count gives the longest status texts the label must hold.
    const QString most = signedNumber(kMaxCards);
    for (const QString& status : {"Viewing " + most + " of " + most, most + " Cards", QString("Adding Card"),
                                  QString("Editing Title")})
        expectWhole(lblViewing(), status);
    expectWhole(lblLoading(), "Refreshing");

    // A title of the widest letter is wider than the window itself.
    txtName()->setText(QString(64, 'W'));
    // The full-title box must widen past the narrow-letter widths and still stay within the
    // screen.
    moveOver(Image7());
    expectWhole(txtFullTitle(), QString(64, 'W'));

    // An empty DefaultFile setting makes the notice say there is none.
    setSetting("DefaultFile", "");
    files().mnuViewDefaultFile_Click();
    expectWhole(files().currentFileNotice()->txtCurrentFile, "No Default File");
    const QString longPath = "/home/" + QString(40, 'm') + "/Wide Friends and Family.quidx";
    setSetting("DefaultFile", longPath.toStdString());
    files().mnuViewDefaultFile_Click();
    expectWhole(files().currentFileNotice()->txtCurrentFile, longPath);
    expectInsideItsParent(files().currentFileNotice()->txtCurrentFile);
}

TEST_F(TextFitTest, ALongPathIsShortenedInItsFoldersNeverInItsFileName) {
    const QString name = "/Wide Friends and Family.quidx";
    // Folders of 40 'm' and 30 'W' make the path far wider than the label.
    state().CurrentFile = "/home/" + QString(40, 'm') + "/" + QString(30, 'W') + name;
    main().RefreshFileNameBox();
    const QString shown = lblFileName()->text();
    EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
    // The shortened text keeps the head of the path and the whole file name, with "..." in place
    // of the folders between.
    EXPECT_TRUE(shown.endsWith("..." + name)) << shown.toStdString();
    EXPECT_LE(QFontMetricsF(lblFileName()->font()).horizontalAdvance(shown),
              lblFileName()->contentsRect().width());
}

TEST_F(TextFitTest, TextsNobodyMayChangeAreEasyToRead) {
    main().show();
    main().selectListRow(0);
    QLineEdit* title = txtName();
    QTest::keyClicks(title, "x");
    EXPECT_EQ(title->text(), "Ann");  // nothing can be typed into the shown title
    EXPECT_FALSE(title->isEnabled());
    // 4.5 is the WCAG minimum contrast for normal-sized text, checked here on a disabled box.
    EXPECT_GE(drawnContrast(title), 4.5);

    files().mnuViewDefaultFile_Click();
    EXPECT_GE(drawnContrast(files().currentFileNotice()->txtCurrentFile), 4.5);
}

TEST_F(ToolbarTest, AShownTipLetsTheMouseThroughToTheButtonsBeneath) {
    main().show();
    // The window must be exposed so that events sent to its window handle are routed to the widget
    // under the point.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    moveOver(button("picAddCard"));
    main().Timer1_Timer();
    PictureButton* beneath = button("picCloseFile");
    // The button's centre in Picture3's coordinates, the same coordinates the tip's geometry is
    // compared in.
    const QPoint onIt = beneath->geometry().center();
    ASSERT_TRUE(tip()->isVisible());
    ASSERT_TRUE(tip()->geometry().contains(onIt));

    // The point is mapped into the main window, because mouseMove and mouseClick on the window
    // handle take window coordinates.
    const QPoint at = Picture3()->mapTo(&main(), onIt);
    // Sending to the window, not to a widget, lets Qt pick the widget under the point, so it tests
    // that the shown tip lets the mouse through.
    QTest::mouseMove(main().windowHandle(), at);
    EXPECT_EQ(main().PendingTip, 12);  // the tip of the button beneath is on its way
    QTest::mouseClick(main().windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(state().CurrentFile.isEmpty());  // and its click closed the file
}

}  // namespace
}  // namespace quiddex::testing
