// The splash screen at start-up and its switch in the Options menu, and the About window.

#include "AppFixture.h"

#include "cardstore/CardFile.h"
#include "ui/help/quidxAbout.h"
#include "ui/help/quidxIntro.h"

#include <QMenu>
#include <QPointer>
#include <QTest>

#include <chrono>

namespace quiddex::testing {
namespace {

using namespace std::chrono_literals;

// Builds its own quidxPWenter instead of calling start(), so splashTime can be set before load().
class SplashTest : public AppFixture {
protected:
    // Runs the start-up with a splash that stays until the test ends its time.
    void loadWithLongSplash() {
        prompt = std::make_unique<quidxPWenter>(*app);
        // An hour keeps Timer1 from firing during the test; tests end the splash by calling
        // Timer1_Timer directly.
        prompt->splashTime = 1h;
        ASSERT_TRUE(prompt->load());
    }
    // Null when start-up showed no splash.
    quidxIntro* splash() { return prompt->findChild<quidxIntro*>(); }

    // Opens the Options menu, which reads "NoSplash" and sets the check mark from it.
    void openOptionsMenu() { emit main().menu("mnuOptions")->aboutToShow(); }
};

TEST_F(SplashTest, SplashStaysThreeSecondsByDefault) {
    // Checked on an instance that is never loaded.
    EXPECT_EQ(quidxPWenter(*app).splashTime, 3000ms);
}

TEST_F(SplashTest, FirstStartStoresFalseAndShowsTheSplashBeforeTheMainWindow) {
    loadWithLongSplash();
    EXPECT_EQ(setting("NoSplash"), "False");
    QPointer<quidxIntro> intro = splash();
    ASSERT_FALSE(intro.isNull());
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(intro->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(intro->windowTitle(), "Quiddex");
    EXPECT_TRUE(intro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(intro->size(), QSize(350, 263));
    EXPECT_EQ(intro->Image1->geometry(), intro->rect());
    EXPECT_FALSE(intro->Image1->pixmap().isNull());
    EXPECT_TRUE(intro->Timer1->isActive());
    // Start-up waits for it, and it cannot be closed away.
    EXPECT_FALSE(app->hasMainWindow());
    // close() leaves it up; only its timer ends it.
    intro->close();
    EXPECT_TRUE(intro->isVisible());
    EXPECT_FALSE(app->hasMainWindow());

    intro->Timer1_Timer();
    // Flushing deferred deletes destroys the splash; only then is the main window present.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(intro.isNull());
    ASSERT_TRUE(app->hasMainWindow());
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(mnuSplashScreen()->isChecked());
}

// One case: the value stored before start-up (empty: none is written), whether the splash shows,
// and the stored value afterwards.
struct StoredCase {
    const char* stored;
    bool splashShown;
    const char* storedAfter;
};

class SplashSettingTest : public SplashTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SplashSettingTest, StoredValueDecidesTheSplashAndTheCheckMark) {
    const StoredCase& c = GetParam();
    if (*c.stored) setSetting("NoSplash", c.stored);
    loadWithLongSplash();
    EXPECT_EQ(splash() != nullptr, c.splashShown);
    // Ends a shown splash so start-up can create the main window.
    if (splash()) splash()->Timer1_Timer();
    ASSERT_TRUE(app->hasMainWindow());
    EXPECT_EQ(mnuSplashScreen()->isChecked(), !c.splashShown);
    EXPECT_EQ(setting("NoSplash"), c.storedAfter);
    openOptionsMenu();
    EXPECT_EQ(mnuSplashScreen()->isChecked(), !c.splashShown);
}

// Only "True" and "true" hide the splash; a missing value is written as "False", other values stay
// as they were.
INSTANTIATE_TEST_SUITE_P(Values, SplashSettingTest,
                         ::testing::Values(StoredCase{"", true, "False"}, StoredCase{"False", true, "False"},
                                           StoredCase{"True", false, "True"}, StoredCase{"true", false, "true"},
                                           // No truth value: the splash shows, nothing is rewritten.
                                           StoredCase{"Maybe", true, "Maybe"}, StoredCase{"1", true, "1"}));

// Each trigger stores the opposite of the stored value, "Maybe" counting as not true; the mark
// only follows on the next menu opening.
TEST_F(SplashTest, NoSplashScreenFlipsTheStoredValueAndTheNextMenuShowsIt) {
    ASSERT_TRUE(start());
    struct Step {
        const char* before;
        const char* after;
    };
    for (Step step : {Step{"False", "True"}, Step{"True", "False"}, Step{"Maybe", "True"}}) {
        SCOPED_TRACE(step.before);
        setSetting("NoSplash", step.before);
        openOptionsMenu();
        // Read before the trigger so the mark can be shown unchanged by the click.
        const bool ticked = mnuSplashScreen()->isChecked();
        mnuSplashScreen()->trigger();
        EXPECT_EQ(setting("NoSplash"), step.after);
        // The click itself leaves the mark as it was.
        EXPECT_EQ(mnuSplashScreen()->isChecked(), ticked);
        openOptionsMenu();
        EXPECT_EQ(mnuSplashScreen()->isChecked(), std::string(step.after) == "True");
    }
}

class AboutTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(start());
    }
    quidxAbout* openAbout() {
        action("mnuAbout")->trigger();
        // Counting About children of the main window catches a second window opened instead of the
        // first being reused.
        const auto windows = main().findChildren<quidxAbout*>();
        EXPECT_EQ(windows.size(), 1);
        return windows.isEmpty() ? nullptr : windows.front();
    }
};

TEST_F(AboutTest, CaptionNamesTheVersionOnItsBackgroundAndEscapeCloses) {
    quidxAbout* about = openAbout();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), "Quiddex   Version 1.03");
    EXPECT_EQ(about->palette().color(QPalette::Window), QColor(66, 132, 108));
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(about->Image1->geometry(), about->rect());
    // Drawn at the screen's scale: sharp at 150% and 200% too.
    EXPECT_EQ(about->Image1->pixmap().devicePixelRatio(), about->devicePixelRatioF());
    // The pixmap's logical size equals the label's, so it is drawn without scaling.
    EXPECT_EQ(about->Image1->pixmap().deviceIndependentSize().toSize(), about->Image1->size());
    // A second choice brings the same window forward.
    EXPECT_EQ(openAbout(), about);

    QPointer<quidxAbout> shown(about);
    QTest::keyClick(about, Qt::Key_Escape);
    // A deleted window and a hidden one both count as closed.
    EXPECT_TRUE(!shown || !shown->isVisible());
}

TEST_F(AboutTest, ContentsAndAboutWriteTheShownCardBackFirst) {
    for (const char* command : {"mnuHelpContents", "mnuAbout"}) {
        SCOPED_TRACE(command);
        fs::path file = dir / "cards.quidx";
        // Rewritten on every pass so each command starts from "old" in record 1.
        writeCardFile(file, {{"Ann", "old"}});
        main().showOpenedFile(QString::fromStdString(file.string()));
        main().showCard(1);
        txtComments()->setPlainText("new");
        action(command)->trigger();
        // The edited text is read back from record 1, padded to the contents width, so the command
        // saved the shown card before running.
        EXPECT_EQ(DecodeText(readRecord(file, 1).contents()), fitField("new", kContentsWidth));
    }
}

}  // namespace
}  // namespace quiddex::testing
