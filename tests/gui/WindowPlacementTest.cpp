/*
 * Tests the main window's placement and how the program is left, all through the app fixture. The
 * stored FormTop and FormLeft settings, in twips, decide where the window opens and which
 * positions are written back on leaving. A position that cannot be read stops the rest of the
 * settings load. The leaving tests start on a two-card file, change the shown or a new card, then
 * leave by Exit, by closing, or by a termination signal. They check the card file, the stored
 * settings and the prompts the prompter recorded, and each case that needs a fresh start builds a
 * new App over the same settings, prompter and os before start().
 */
#include "AppFixture.h"

#include "app/TerminationSignals.h"
#include "ui/common/Twips.h"
#include "ui/common/Yield.h"
#include "cardstore/CardFile.h"

#include <csignal>
#include <optional>

#include <QGuiApplication>
#include <QScreen>

namespace quiddex::testing {
namespace {

class WindowPlacementTest : public AppFixture {};

TEST_F(WindowPlacementTest, FirstStartStandsAtTheDefaultPlace) {
    ASSERT_TRUE(start());
    // With no stored position the window stands 1770 twips in from each side, converted to pixels
    // by twips().
    EXPECT_EQ(main().pos(), QPoint(twips(1770), twips(1770)));
}

// One placement case: where the window is moved to, in twips, and the strings expected in FormTop
// and FormLeft once the program has ended.
struct PositionCase {
    int topTwips, leftTwips;
    const char* storedTop;   // after leaving, with "1000" stored before
    const char* storedLeft;
};

class PositionRangeTest : public WindowPlacementTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionRangeTest, OnlyPositionsWithinTheRangesAreKept) {
    // The seeded 1005 is what a rejected position leaves in the settings, so a case expecting
    // "1005" shows that its value was refused.
    setSetting("FormTop", "1005");
    setSetting("FormLeft", "1005");
    ASSERT_TRUE(start());
    // move() takes the left edge first and the top second.
    main().move(GetParam().leftTwips / kTwipsPerPixel, GetParam().topTwips / kTwipsPerPixel);
    main().Exit();
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(setting("FormTop"), GetParam().storedTop);
    EXPECT_EQ(setting("FormLeft"), GetParam().storedLeft);
}

// Top and left are judged apart, and the pairs bracket each range. Tops of 15 and 4890 are kept
// while 0, -150 and 4905 are not. Lefts of 0, -3390 and 10785 are kept while -3405 and 10800 are
// not.
INSTANTIATE_TEST_SUITE_P(
    Positions, PositionRangeTest,
    ::testing::Values(PositionCase{2415, 3000, "2415", "3000"}, PositionCase{0, 0, "1005", "0"},
                      PositionCase{4890, -3390, "4890", "-3390"}, PositionCase{4905, -3405, "1005", "1005"},
                      PositionCase{-150, 10800, "1005", "1005"}, PositionCase{15, 10785, "15", "10785"}));

TEST_F(WindowPlacementTest, TheNextStartPutsTheWindowWhereItWasLeft) {
    setSetting("FormTop", "2415");
    setSetting("FormLeft", "3000");
    ASSERT_TRUE(start());
    // QPoint is x then y, so the left setting gives x and the top gives y.
    EXPECT_EQ(main().pos(), QPoint(twips(3000), twips(2415)));
}

// Each bad string is tried in each key while the other key holds a valid 1005. The skipped load
// shows as no file opened, even though a default file with a card exists.
TEST_F(WindowPlacementTest, APositionThatIsNotANumberSkipsTheRestOfTheLoading) {
    defaultFile({{"Ann", ""}});
    // "nan" and "inf" convert to numbers of a kind, but none that names a place.
    for (const char* stored : {"up high", "nan", "NaN", "inf", "-inf", "infinity"}) {
        for (const char* key : {"FormTop", "FormLeft"}) {
            SCOPED_TRACE(std::string(key) + " = " + stored);
            setSetting("FormTop", "1005");
            setSetting("FormLeft", "1005");
            setSetting(key, stored);
            // A fresh App for each case so that start() reads the settings anew.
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
    // The leading blank shows the colour list is still read with spaces around its numbers.
    setSetting("FormColor", " 10, 20, 30");
    setSetting("FontList", "Arial");
    setSetting("FontListFontSize", "14");
    setSetting("FormTop", "up high");
    ASSERT_TRUE(start());
    EXPECT_EQ(control<QWidget>("client")->palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_NE(List1()->font().family(), "Arial");
    EXPECT_NE(List1()->font().pointSizeF(), 14);

    // Once the position reads, the same font settings take effect. This proves the designed fonts
    // above came from the unreadable position and not from bad font values.
    setSetting("FormTop", "2415");
    app = std::make_unique<App>(*settings, prompter, os);
    ASSERT_TRUE(start());
    EXPECT_EQ(List1()->font().family(), "Arial");
    EXPECT_EQ(List1()->font().pointSizeF(), 14);
}

// Each case lies past some edge of every screen; the last one does so with values far outside the
// int range.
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
        // The whole window must fit on the primary screen, not just its corner.
        EXPECT_TRUE(screen.contains(main().geometry()));
    }
}

// Every test here starts on Ann and Bob, both holding "old", with the first row selected, so card
// 1 is the one shown.
class LeavingTest : public WindowPlacementTest {
protected:
    fs::path file;
    void SetUp() override {
        WindowPlacementTest::SetUp();
        file = defaultFile({{"Ann", "old"}, {"Bob", "old"}});
        ASSERT_TRUE(start());
        main().selectListRow(0);
    }
    // Cards are counted from 1, and trailing blanks are trimmed from the decoded text before it is
    // compared.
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

    // The second half reuses the app that has already ended, so closing it must not end the
    // program a second time.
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

// Leaving while a new card holds typed text asks about it: Yes stores it as Save does, No
// drops it, Cancel stays with it. A card that cannot be stored stays too.
TEST_F(LeavingTest, ANewCardWithTypedTextIsAskedAbout) {
    // In each case, ends tells whether onEndProgram fires, and titles gives the card file's titles
    // afterwards.
    enum class Way { Exit, Close };
    struct Case {
        const char* what;
        PromptAnswer answer;
        bool saveFails;
        bool ends;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"Yes", PromptAnswer::Yes, false, true, {"Ann", "Bob", "Cy"}},
        {"No", PromptAnswer::No, false, true, {"Ann", "Bob"}},
        {"Cancel", PromptAnswer::Cancel, false, false, {"Ann", "Bob"}},
        {"Yes, but the card cannot be stored", PromptAnswer::Yes, true, false, {"Ann", "Bob"}},
    };
    for (Way way : {Way::Exit, Way::Close}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way == Way::Exit ? "Exit, " : "close, ") + c.what);
            // The file is rewritten for each case because a Yes case adds Cy. The new App needs
            // its own onEndProgram, or programEnded would never be set.
            writeCardFile(file, {{"Ann", "old"}, {"Bob", "old"}});
            app = std::make_unique<App>(*settings, prompter, os);
            app->onEndProgram = [this] { programEnded = true; };
            programEnded = false;
            ASSERT_TRUE(start());
            main().AddCard();
            txtName()->setText("Cy");
            txtComments()->setPlainText("typed");
            prompter.answer(c.answer);
            {
                // The size limit is held only inside this block, so storing the larger file fails,
                // and the limit is lifted before the file is read back.
                std::optional<FileSizeLimit> full;
                if (c.saveFails) full.emplace(fs::file_size(file));
                if (way == Way::Exit)
                    action("mnuExit")->trigger();
                else
                    main().close();
            }
            std::vector<Prompt> shown = prompter.take();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front().text, "Save the new card?");
            EXPECT_EQ(shown.front().title, "Quiddex");
            EXPECT_EQ(shown.front().buttons, PromptButtons::YesNoCancel);
            // A failed store is followed by a second box that gives the failure itself.
            EXPECT_EQ(shown.size(), c.saveFails ? 2u : 1u);  // and the failure's own message
            EXPECT_EQ(programEnded, c.ends);
            EXPECT_EQ(titlesOf(file), c.titles);
            if (!c.ends) {
                EXPECT_EQ(main().mode(), EditMode::Adding);
                EXPECT_EQ(txtComments()->toPlainText(), "typed");
            }
        }
    }
}

TEST_F(LeavingTest, ANewCardWithNothingTypedIsDroppedWithoutAQuestion) {
    const std::string before = readBytes(file);
    main().AddCard();
    main().Exit();
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(readBytes(file), before);
}

// SIGTERM and SIGHUP leave the program as closing its window does: the position is kept, the
// shown card written back, a new card stored, and the program ends through its ordinary end.
// Nobody may be there to answer, so nothing is asked and no box waits.
TEST_F(LeavingTest, ATerminationSignalLeavesAsClosingDoes) {
    struct Case {
        const char* what;
        int signal;
        bool adding;
        bool fileDeleted;
    };
    const Case cases[] = {
        {"SIGTERM, a card shown", SIGTERM, false, false},
        {"SIGHUP, a card shown", SIGHUP, false, false},
        {"SIGTERM, a new card typed", SIGTERM, true, false},
        {"SIGTERM, the card file deleted", SIGTERM, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeCardFile(file, {{"Ann", "old"}, {"Bob", "old"}});
        setSetting("FormTop", "1005");
        app = std::make_unique<App>(*settings, prompter, os);
        app->onEndProgram = [this] { programEnded = true; };
        programEnded = false;
        ASSERT_TRUE(start());
        // Signals reach endUnattended only while endOnSignals lives, which is from after start()
        // to the end of this pass of the loop.
        TerminationSignals endOnSignals([this] { app->endUnattended(); });
        // Only the top changes. FormTop reading 2415 afterwards, where 1005 was stored, shows the
        // position was kept on the signal.
        main().move(main().x(), 2415 / kTwipsPerPixel);
        main().selectListRow(0);
        if (c.adding) {
            main().AddCard();
            txtName()->setText("Cy");
        }
        txtComments()->setPlainText("typed");
        // With the file gone, leaving must not bring it back.
        if (c.fileDeleted) fs::remove(file);

        ASSERT_EQ(::raise(c.signal), 0);
        // raise() only marks the signal; the program ends while qWaitFor turns the event loop.
        EXPECT_TRUE(QTest::qWaitFor([this] { return programEnded; }));
        EXPECT_EQ(setting("FormTop"), "2415");
        if (c.fileDeleted) {
            EXPECT_FALSE(fs::exists(file));
        } else if (c.adding) {
            EXPECT_EQ(titlesOf(file), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
            // Ann keeps "old" because the typed text went to the new card Cy, stored as card 3.
            EXPECT_EQ(contentsOf(1), "old");
            EXPECT_EQ(contentsOf(3), "typed");
        } else {
            EXPECT_EQ(contentsOf(1), "typed");
        }
        EXPECT_TRUE(prompter.take().empty()) << "a box was shown";
    }
}

// A signal that arrives while a command runs (a long rewrite lets the screen repaint) waits
// until the command is done.
TEST_F(LeavingTest, ATerminationSignalWaitsForTheCommandUnderWay) {
    TerminationSignals endOnSignals([this] { app->endUnattended(); });
    ASSERT_EQ(::raise(SIGTERM), 0);
    // The program has not ended right after the repaint, so the signal was held back until the
    // command under way finished.
    repaintDuringWorkNow();  // as a rewrite does between its blocks; the signal is heard here
    EXPECT_FALSE(programEnded);
    EXPECT_TRUE(QTest::qWaitFor([this] { return programEnded; }));
}

// The title typed during a retitle is dropped on closing, and the card keeps its old title and
// contents.
TEST_F(LeavingTest, ACardBeingRetitledGoesBackUnderItsOldTitle) {
    main().EditTitle();
    txtName()->setText("Zed");
    main().close();
    EXPECT_EQ(titlesOf(file), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(contentsOf(1), "old");
}

}  // namespace
}  // namespace quiddex::testing
