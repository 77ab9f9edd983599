#include "AppFixture.h"

#include "ui/common/Twips.h"
#include "cardstore/CardFile.h"

#include <QGuiApplication>
#include <QScreen>

namespace quiddex::testing {
namespace {

class WindowPlacementTest : public AppFixture {};

TEST_F(WindowPlacementTest, FirstStartStandsAtTheDefaultPlace) {
    ASSERT_TRUE(start());
    EXPECT_EQ(main().pos(), QPoint(twips(1770), twips(1770)));
}

struct PositionCase {
    int topTwips, leftTwips;
    const char* storedTop;   // after leaving, with "1000" stored before
    const char* storedLeft;
};

class PositionRangeTest : public WindowPlacementTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionRangeTest, OnlyPositionsWithinTheRangesAreKept) {
    setSetting("FormTop", "1005");
    setSetting("FormLeft", "1005");
    ASSERT_TRUE(start());
    main().move(GetParam().leftTwips / kTwipsPerPixel, GetParam().topTwips / kTwipsPerPixel);
    main().Exit();
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(setting("FormTop"), GetParam().storedTop);
    EXPECT_EQ(setting("FormLeft"), GetParam().storedLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PositionRangeTest,
    ::testing::Values(PositionCase{2415, 3000, "2415", "3000"}, PositionCase{0, 0, "1005", "0"},
                      PositionCase{4890, -3390, "4890", "-3390"}, PositionCase{4905, -3405, "1005", "1005"},
                      PositionCase{-150, 10800, "1005", "1005"}, PositionCase{15, 10785, "15", "10785"}));

TEST_F(WindowPlacementTest, TheNextStartPutsTheWindowWhereItWasLeft) {
    setSetting("FormTop", "2415");
    setSetting("FormLeft", "3000");
    ASSERT_TRUE(start());
    EXPECT_EQ(main().pos(), QPoint(twips(3000), twips(2415)));
}

TEST_F(WindowPlacementTest, APositionThatIsNotANumberSkipsTheRestOfTheLoading) {
    defaultFile({{"Ann", ""}});
    // "nan" and "inf" convert to numbers of a kind, but none that names a place.
    for (const char* stored : {"up high", "nan", "NaN", "inf", "-inf", "infinity"}) {
        for (const char* key : {"FormTop", "FormLeft"}) {
            SCOPED_TRACE(std::string(key) + " = " + stored);
            setSetting("FormTop", "1005");
            setSetting("FormLeft", "1005");
            setSetting(key, stored);
            app = std::make_unique<App>(*settings, prompter, os);
            ASSERT_TRUE(start());
            EXPECT_TRUE(state().CurrentFile.isEmpty());
            EXPECT_EQ(main().titleList().count(), 0);
        }
    }
}

// The load reads the colours, then the position, then the fonts: a position that cannot be
// read leaves the colours applied and the fonts as designed.
TEST_F(WindowPlacementTest, ThePositionIsReadAfterTheColoursAndBeforeTheFonts) {
    setSetting("FormColor", " 10, 20, 30");
    setSetting("FontList", "Arial");
    setSetting("FontListFontSize", "14");
    setSetting("FormTop", "up high");
    ASSERT_TRUE(start());
    EXPECT_EQ(control<QWidget>("client")->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_NE(List1()->font().family(), "Arial");
    EXPECT_NE(List1()->font().pointSizeF(), 14);

    setSetting("FormTop", "2415");
    app = std::make_unique<App>(*settings, prompter, os);
    ASSERT_TRUE(start());
    EXPECT_EQ(List1()->font().family(), "Arial");
    EXPECT_EQ(List1()->font().pointSizeF(), 14);
}

TEST_F(WindowPlacementTest, APlaceOffEveryScreenComesUpOnThePrimaryScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint fallback = screen.topLeft() + QPoint(twips(1770), twips(1770));
    struct Case {
        const char *top, *left;
    };
    for (const Case& c : {Case{"1770", "100000"}, Case{"100000", "1770"}, Case{"-100000", "1770"},
                          Case{"1770", "-9000"}, Case{"1e300", "-1e300"}}) {
        SCOPED_TRACE(std::string(c.top) + ", " + c.left);
        setSetting("FormTop", c.top);
        setSetting("FormLeft", c.left);
        app = std::make_unique<App>(*settings, prompter, os);
        ASSERT_TRUE(start());
        EXPECT_EQ(main().pos(), fallback);
        EXPECT_TRUE(screen.contains(main().geometry()));
    }
}

class LeavingTest : public WindowPlacementTest {
protected:
    fs::path file;
    void SetUp() override {
        WindowPlacementTest::SetUp();
        file = defaultFile({{"Ann", "old"}, {"Bob", "old"}});
        ASSERT_TRUE(start());
        main().selectListRow(0);
    }
    std::string contentsOf(int card) {
        const std::string decoded = DecodeText(readRecord(file, card).contents());
        return std::string(trimTrailingBlanks(decoded));
    }
};

TEST_F(LeavingTest, ExitAndClosingWriteTheShownCardBack) {
    txtComments()->setPlainText("changed");
    main().Exit();
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(contentsOf(1), "changed");

    programEnded = false;
    main().selectListRow(1);
    txtComments()->setPlainText("closed");
    main().close();
    EXPECT_FALSE(programEnded);  // the program was already on its way out
}

TEST_F(LeavingTest, ClosingTheWindowWritesTheShownCardBack) {
    txtComments()->setPlainText("closed");
    main().close();
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(contentsOf(1), "closed");
}

TEST_F(LeavingTest, ANewCardNotYetSavedIsNotWritten) {
    const std::string before = readBytes(file);
    main().AddCard();
    txtName()->setText("Cy");
    txtComments()->setPlainText("typed");
    main().Exit();
    EXPECT_EQ(readBytes(file), before);
}

TEST_F(LeavingTest, ACardBeingRetitledGoesBackUnderItsOldTitle) {
    main().EditTitle();
    txtName()->setText("Zed");
    main().close();
    EXPECT_EQ(titlesOf(file), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(contentsOf(1), "old");
}

}  // namespace
}  // namespace quiddex::testing
