#include "AppFixture.h"

#include "ui/common/PictureButton.h"
#include "ui/common/Twips.h"
#include "ui/main/Tips.h"

#include <QMenu>

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace quiddex::testing {
namespace {

class ToolbarTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        defaultFile({{"Ann", "Call 555-1234 today"}, {"Bob", "12 Elm Street, flat 3456"}});
        ASSERT_TRUE(start());
    }

    void moveOver(QWidget* w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    PictureButton* button(const char* name) { return main().button(QLatin1String(name)); }
    QLineEdit* tip() { return main().txtToolTip; }
};

TEST_F(ToolbarTest, TipShowsAfterASecondAtRestAndGoesOnTheStrip) {
    moveOver(button("picCopy"));
    EXPECT_FALSE(tip()->isVisible());
    EXPECT_TRUE(main().Timer1->isActive());
    EXPECT_EQ(main().PendingTip, 9);

    main().Timer1_Timer();  // one second at rest
    EXPECT_TRUE(tip()->isVisible());
    EXPECT_EQ(tip()->text(), " Copy Text");
    EXPECT_EQ(tip()->geometry(), QRect(twips(3280), twips(10), twips(875), tip()->height()));

    moveOver(main().Picture3);
    EXPECT_FALSE(tip()->isVisible());
    // The tip timer still fires, but the closing timer takes the tip away again at once.
    main().Timer1_Timer();
    EXPECT_TRUE(main().CloseTips->isActive());
    main().CloseTips_Timer();
    EXPECT_FALSE(tip()->isVisible());
    EXPECT_FALSE(main().Timer1->isActive());
}

TEST_F(ToolbarTest, MovingAcrossButtonsKeepsRestartingTheWait) {
    moveOver(button("picAddCard"));
    QTest::qWait(200);
    moveOver(button("picOpenFile"));
    EXPECT_GT(main().Timer1->remainingTime(), 850);
    EXPECT_FALSE(tip()->isVisible());
    EXPECT_FALSE(main().closeTipsRunning());
    EXPECT_EQ(main().PendingTip, 5);
}

TEST_F(ToolbarTest, ButtonsInvertWhilePressedAndRunTheirCommandOnClick) {
    PictureButton* add = button("picAddCard");
    QTest::mousePress(add, Qt::LeftButton);
    EXPECT_TRUE(add->isInverted());
    QTest::mouseRelease(add, Qt::LeftButton);
    EXPECT_FALSE(add->isInverted());
    EXPECT_EQ(main().lblViewing->text(), "Adding Card");
}

struct CursorCase {
    const char* name;
    const char* button;
    bool fileOpen;
    QString title;
    QString contents;
    bool available;
    bool adding = false;  // a new card is being typed
};

class CursorTest : public ToolbarTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorTest, CursorTellsWhetherTheCommandCanRun) {
    const CursorCase& c = GetParam();
    if (!c.fileOpen) state().CurrentFile.clear();
    if (c.adding) main().AddCard();
    main().txtName->setText(c.title);
    main().txtComments->setPlainText(c.contents);
    moveOver(button(c.button));
    EXPECT_EQ(main().showsAvailableCursor(QLatin1String(c.button)), c.available);
}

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
                      CursorCase{"ModemTwoDigits", "picModem", true, "Ann", "Flat 12, no phone 5551234", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolbarTest, DialNumberComesFromTheSelectionWhenThereIsOne) {
    main().txtComments->setPlainText("Home 12\nWork 555-0199");
    QTextCursor cursor = main().txtComments->textCursor();
    cursor.setPosition(8);
    cursor.setPosition(21, QTextCursor::KeepAnchor);
    main().txtComments->setTextCursor(cursor);
    moveOver(button("picModem"));
    EXPECT_EQ(state().PhoneNumber, "5550199");
}

TEST_F(ToolbarTest, HintSpotsShowTheirHints) {
    main().show();
    moveOver(main().lblListTip);
    auto* tips = static_cast<Tips*>(main().tipsWindow());
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_TRUE(tips->hint().startsWith("If you press a letter key while the card list box has the focus,"));
    EXPECT_EQ(tips->height(), twips(900));

    moveOver(main().lblContentsTip);
    EXPECT_TRUE(tips->hint().startsWith("When you enter or change information in the contents box, it's automatically saved."));
    EXPECT_TRUE(tip()->isVisible());
    EXPECT_EQ(tip()->text(), " Save New/Edit");
    EXPECT_FALSE(main().Timer1->isActive());

    moveOver(main().List1->viewport());
    EXPECT_FALSE(tips->isVisible());
}

struct FullTitleCase {
    int length;
    int width;
};

class FullTitleTest : public ToolbarTest, public ::testing::WithParamInterface<FullTitleCase> {};

TEST_P(FullTitleTest, WidthFollowsTheTitleLength) {
    main().txtName->setText(padded(QString(GetParam().length, 'T')));
    moveOver(main().Image7);
    EXPECT_TRUE(main().txtFullTitle->isVisible());
    EXPECT_EQ(main().txtFullTitle->text(), QString(GetParam().length, 'T'));
    EXPECT_EQ(main().txtFullTitle->width(), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FullTitleTest,
                         ::testing::Values(FullTitleCase{8, 62}, FullTitleCase{10, 78},
                                           FullTitleCase{11, 69}, FullTitleCase{50, 312},
                                           FullTitleCase{51, 325}, FullTitleCase{64, 325}));

TEST_F(ToolbarTest, OpeningTheOptionsMenuShowsTheSplashSetting) {
    setSetting("NoSplash", "True");
    emit main().menu("mnuOptions")->aboutToShow();
    EXPECT_TRUE(main().mnuSplashScreen->isChecked());
    EXPECT_EQ(state().SettingValue, "True");
    EXPECT_TRUE(main().closeTipsRunning());
}

}  // namespace
}  // namespace quiddex::testing
