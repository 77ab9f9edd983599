// Finding the modem's port against a modem on a pseudo-terminal: a modem that answers late, one
// that never answers, a port that cannot be opened, the waiting display, and setting the port
// by hand.

#include "AppFixture.h"
#include "FakeModem.h"

#include "ui/common/PictureButton.h"
#include "ui/dialer/ComPortSearch.h"
#include "ui/dialer/DialerCommands.h"
#include "ui/dialer/ManualComPortSet.h"
#include "ui/dialer/ModemPort.h"
#include "ui/dialer/PauseForModem.h"
#include "ui/dialer/TestingModem.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace quiddex::testing {
namespace {

// Each test starts the app; the short pauseForModem keeps repeated tries quick, and one test
// raises it.
class ComPortTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ASSERT_TRUE(start());
        dialer().timing.pauseForModem = 20;
    }

    // Finds the dialer by object name and dereferences it without a check, so a missing
    // DialerCommands crashes the test.
    DialerCommands& dialer() { return *main().findChild<DialerCommands*>(QStringLiteral("DialerCommands")); }

    ComPortSearch* open() {
        action("mnuComPort")->trigger();
        // Records a failure but returns the pointer anyway; callers ASSERT_NE on it.
        EXPECT_NE(dialer().comPortSearch(), nullptr);
        return dialer().comPortSearch();
    }

    // Clicks the port's number and lets the test run to its end.
    void testPort(ComPortSearch* w, int port) {
        // The spy is made before the click, so a testEnded sent during the click is counted as
        // well.
        QSignalSpy ended(w, &ComPortSearch::testEnded);
        // portLabels is indexed from 0 while port numbers start at 1: port 1 is portLabels[0].
        QTest::mouseClick(w->portLabels[static_cast<std::size_t>(port - 1)], Qt::LeftButton);
        EXPECT_TRUE(w->isTesting());
        EXPECT_TRUE(runUntil([&] { return ended.count() > 0; }));
    }

    static QColor colour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

    // Its device() path, stored as a ComDeviceN setting, makes port N open this fake modem; answer
    // decides what it replies to each command.
    FakeModem modem;
};

TEST_F(ComPortTest, APortNumberIsTestedFromTheKeyboardToo) {
    // Port 2 points at a path that does not exist, so its test ends without a modem.
    setSetting("ComDevice2", (dir / "no-such-port").string());
    ComPortSearch* w = open();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QLabel* two = w->portLabels[1];
    // The label must take tab focus, and Space on it starts the port's test just as a click does.
    ASSERT_TRUE(two->focusPolicy() & Qt::TabFocus);
    two->setFocus(Qt::TabFocusReason);
    QSignalSpy ended(w, &ComPortSearch::testEnded);
    QTest::keyClick(two, Qt::Key_Space);
    EXPECT_TRUE(runUntil([&] { return ended.count() > 0; }));
    ASSERT_NE(w->testingModem(), nullptr);
    EXPECT_EQ(w->testingModem()->Label1->text(), "No modem found on Com Port 2");
}

TEST_F(ComPortTest, ModemAnsweringTheThirdTimeIsFoundAndSaved) {
    setSetting("ComDevice1", modem.device().toStdString());
    // modem.count("AT&F") includes the command being answered, so the first and second tries get
    // no reply and the third gets "OK".
    modem.answer = [this](const QByteArray& command) {
        return command == "AT&F" && modem.count("AT&F") == 3 ? QByteArray("AT&F\r\nOK\r\n") : QByteArray();
    };
    ComPortSearch* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Com Port Selection");
    QStringList captionsAfterSilence;
    // Records the caption each time a pause ends without a reply; two silences before the answer
    // give two entries.
    QObject::connect(w->findChild<PauseForModem*>(), &PauseForModem::silent, w, [&] {
        captionsAfterSilence << w->testingModem()->Label1->text();
    });
    testPort(w, 1);

    EXPECT_EQ(captionsAfterSilence, QStringList({"Waiting For Reply...", "Waiting For Reply..."}));
    EXPECT_EQ(modem.received, "AT&F\rAT&F\rAT&F\r");
    TestingModem* result = w->testingModem();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->windowTitle(), "Com Port Search Results");
    EXPECT_EQ(result->Label1->text(), "Modem Found on Com Port 1");
    EXPECT_EQ(colour(result->Label1), QColor(43, 149, 64));
    EXPECT_TRUE(result->cmdSaveComPort->isVisible());
    EXPECT_FALSE(result->TimerDisplay->isActive());
    EXPECT_FALSE(w->MSCommTest->isOpen());

    // Saving stores the port number and closes the finder.
    QTest::mouseClick(result->cmdSaveComPort, Qt::LeftButton);
    EXPECT_EQ(setting("ComPort"), "1");
    EXPECT_EQ(dialer().comPortSearch(), nullptr);
    // qWait(0) lets the deferred deletion run, after which no TestingModem is left.
    QTest::qWait(0);
    EXPECT_EQ(main().findChild<TestingModem*>(), nullptr);
}

TEST_F(ComPortTest, NoModemAfterTwentyTriesOrWhenThePortCannotBeOpened) {
    struct Case {
        int port;
        bool deviceExists;
        int tries;
    } cases[] = {{2, true, 20}, {3, false, 0}};
    modem.answer = nullptr;
    ComPortSearch* w = open();
    ASSERT_NE(w, nullptr);
    // One spy for the whole finder window, cleared before each case so that its count covers only
    // that case.
    QSignalSpy silent(w->findChild<PauseForModem*>(), &PauseForModem::silent);
    for (const Case& c : cases) {
        setSetting("ComDevice" + std::to_string(c.port),
                   c.deviceExists ? modem.device().toStdString() : (dir / "no-such-port").string());
        modem.received.clear();
        silent.clear();
        testPort(w, c.port);
        TestingModem* result = w->testingModem();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->Label1->text(), QString("No modem found on Com Port %1").arg(c.port));
        EXPECT_EQ(colour(result->Label1), QColor(255, 0, 0));
        EXPECT_FALSE(result->cmdSaveComPort->isVisible());
        EXPECT_FALSE(result->TimerDisplay->isActive());
        EXPECT_EQ(silent.count(), c.tries);
        // Twenty tries give "AT&F\r" twenty times; a port that never opened gives an empty array.
        EXPECT_EQ(modem.received, QByteArray("AT&F\r").repeated(c.tries));
        EXPECT_FALSE(w->MSCommTest->isOpen());
    }
    EXPECT_EQ(setting("ComPort"), "");
}

TEST_F(ComPortTest, WaitingIsCountedAloudAfterTenTicks) {
    setSetting("ComDevice1", modem.device().toStdString());
    ComPortSearch* w = open();
    ASSERT_NE(w, nullptr);
    // Raised after the finder opens and before the click, so the first pause outlasts the checks
    // below.
    dialer().timing.pauseForModem = 60000;  // the modem stays silent while the test looks
    QTest::mouseClick(w->portLabels[0], Qt::LeftButton);
    TestingModem* result = w->testingModem();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Label1->text(), "Requesting Modem Communication");
    EXPECT_EQ(colour(result->Label1), QColor(0, 0, 0));
    EXPECT_EQ(result->TimerDisplay->interval(), 500);
    EXPECT_TRUE(result->TimerDisplay->isActive());
    // WaitCount is reset and the timer handler is called by hand: ticks 1 to 10 keep the first
    // caption, and tick 11 shows the count, after two spaces.
    result->WaitCount = 0;
    for (int tick = 1; tick <= 10; ++tick) result->TimerDisplay_Timer();
    EXPECT_EQ(result->Label1->text(), "Requesting Modem Communication");
    result->TimerDisplay_Timer();
    EXPECT_EQ(result->Label1->text(), "Waiting for modem to answer  11");
    result->TimerDisplay_Timer();
    EXPECT_EQ(result->Label1->text(), "Waiting for modem to answer  12");

    EXPECT_TRUE(runUntil([&] { return w->MSCommTest->isOpen(); }));
    // A second click waits for the test under way; closing the results ends it.
    QTest::mouseClick(w->portLabels[1], Qt::LeftButton);
    EXPECT_EQ(w->MSCommTest->portNumber(), 1);
    result->close();
    EXPECT_FALSE(w->isTesting());
    EXPECT_FALSE(w->MSCommTest->isOpen());
}

TEST_F(ComPortTest, EscapeClosesTheFinder) {
    ComPortSearch* w = open();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(dialer().comPortSearch(), nullptr);
}

TEST_F(ComPortTest, EscapeInThePortBoxClosesTheManualWindow) {
    ComPortSearch* finder = open();
    ASSERT_NE(finder, nullptr);
    QTest::mouseClick(finder->imgManualPortSet, Qt::LeftButton);
    ManualComPortSet* w = dialer().manualComPortSet();
    ASSERT_NE(w, nullptr);
    // Something is typed first, so Escape must close the window without storing what is in the
    // box.
    QTest::keyClicks(w->txtComPort, "2");
    QTest::keyClick(w->txtComPort, Qt::Key_Escape);
    EXPECT_EQ(dialer().manualComPortSet(), nullptr);
    EXPECT_EQ(setting("ComPort"), "");
}

TEST_F(ComPortTest, PortTypedByHandIsStoredAsTypedWhenItsValueIsOneToFour) {
    struct Case {
        const char* typed;
        bool taken;
    } cases[] = {{"3", true}, {"3 (modem)", true}, {"0", false}, {"5", false},
                 {"-1", false}, {"2.5", false}, {"", false}};
    for (const Case& c : cases) {
        // The stored port is emptied before each case, so a saved value can only come from that
        // case.
        settings->StoreSetting("Penwick", "quidxOptions", "ComPort", "");
        ComPortSearch* finder = open();
        ASSERT_NE(finder, nullptr);
        QTest::mouseClick(finder->imgManualPortSet, Qt::LeftButton);
        // Opening the manual window closes the finder.
        EXPECT_EQ(dialer().comPortSearch(), nullptr);
        ManualComPortSet* w = dialer().manualComPortSet();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Manually Set Your Com Port");
        EXPECT_TRUE(w->txtComPort->text().isEmpty());
        w->txtComPort->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        if (c.taken) {
            EXPECT_EQ(setting("ComPort"), c.typed);
            EXPECT_EQ(dialer().manualComPortSet(), nullptr) << c.typed;
            continue;
        }
        Prompt p = onlyPrompt();
        EXPECT_EQ(p.text, "Invalid Com Port\rChoose 1, 2, 3 or 4") << c.typed;
        EXPECT_EQ(p.title, "Quiddex");
        EXPECT_EQ(p.icon, PromptIcon::Critical);
        EXPECT_EQ(setting("ComPort"), "") << c.typed;
        // A rejected entry is cleared and the manual window stays open.
        EXPECT_TRUE(w->txtComPort->text().isEmpty()) << c.typed;
        ASSERT_EQ(dialer().manualComPortSet(), w);
        // Back to the finder.
        QTest::mouseClick(w->cmdBack, Qt::LeftButton);
        EXPECT_EQ(dialer().manualComPortSet(), nullptr);
        ASSERT_NE(dialer().comPortSearch(), nullptr);
        dialer().comPortSearch()->close();
    }
}

}  // namespace
}  // namespace quiddex::testing
