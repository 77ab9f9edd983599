// Dialing the shown card's number through a modem on a pseudo-terminal: the checks before the
// question, the exact bytes the modem receives, the Dialing window, a modem that stays silent
// and a port that cannot be opened; and the Dialer Options window.

#include "AppFixture.h"
#include "FakeModem.h"

#include "ui/dialer/Dial.h"
#include "ui/dialer/DialerCommands.h"
#include "ui/dialer/Dialing.h"
#include "ui/dialer/ModemPort.h"
#include "ui/dialer/PauseForModem.h"
#include "ui/dialer/quidxDialerOptions.h"
#include "ui/common/PictureButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace quiddex::testing {
namespace {

class DialerTest : public AppFixture {
protected:
    // A card file with one card holding contents, shown; the modem on port 1.
    void startWith(const std::string& contents) {
        // One card, titled "Ann"; showCard(1) counts cards from 1.
        defaultFile({{"Ann", contents}});
        ASSERT_TRUE(start());
        main().showCard(1);
        // The settings are written after start; the tests that change them later in a test show
        // the dial reads them when it runs.
        setSetting("ComPort", "1");
        setSetting("ComDevice1", modem.device().toStdString());
        // The modem echoes what it receives; SilentModemIsGivenFiveChancesThenNothingIsDialed sets
        // answer to null so nothing comes back.
        modem.answer = FakeModem::echo;
    }

    // Found by object name on each call rather than kept in a field.
    DialerCommands& dialer() { return *main().findChild<DialerCommands*>(QStringLiteral("DialerCommands")); }
    Dial& dial() { return dialer().dial(); }

    // Clicks the dial button and lets the dial run to its end.
    void clickDial() {
        // The spy is made before the click so that an ended signal emitted during the click is
        // still counted.
        QSignalSpy ended(&dial(), &Dial::ended);
        QTest::mouseClick(main().button(QStringLiteral("picModem")), Qt::LeftButton);
        // Waits only if the click leaves the dial still checking. A click that asks nothing, or is
        // answered No, has already finished.
        if (dial().isChecking()) {
            EXPECT_TRUE(runUntil([&] { return ended.count() > 0; }));
        }
    }

    // What the modem has received, once as much as expected has arrived (or never will).
    QByteArray receivedByModem(const QByteArray& expected) {
        // runUntil compares sizes only and its result is ignored, so a short buffer is returned as
        // it is and the caller's exact comparison shows what did arrive.
        runUntil([&] { return modem.received.size() >= expected.size(); });
        return modem.received;
    }

    // Positions count plain-text characters, with \n as one. In "Office\n555-123-4567", 7 to 19
    // selects the 12 characters "555-123-4567".
    void selectContents(int from, int to) {
        QTextCursor cursor = txtComments()->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        txtComments()->setTextCursor(cursor);
    }

    FakeModem modem;
};

// prompt is the question the user is asked, command is what follows the two setup strings, and
// label is the Dialing window's text.
struct DialCase {
    const char* name;
    const char* contents;
    int selectFrom, selectTo;  // nothing selected when equal
    bool prefixesSaved;        // 9 and 1, else never saved
    const char* prompt;
    const char* command;
    const char* label;
};

class DialCommandTest : public DialerTest, public ::testing::WithParamInterface<DialCase> {};

TEST_P(DialCommandTest, ModemReceivesTheCommandTheUserConfirmed) {
    const DialCase& c = GetParam();
    startWith(c.contents);
    // With no selection, the number is taken from the card's contents.
    if (c.selectFrom != c.selectTo) selectContents(c.selectFrom, c.selectTo);
    if (c.prefixesSaved) {
        setSetting("OutLine", "9");
        setSetting("LongAccess", "1");
    }
    prompter.answer(PromptAnswer::Yes);
    clickDial();

    Prompt p = onlyPrompt();
    EXPECT_EQ(p.text, c.prompt);
    EXPECT_EQ(p.title, "Quiddex");
    EXPECT_EQ(p.icon, PromptIcon::Question);
    EXPECT_EQ(p.buttons, PromptButtons::YesNo);
    // Two setup strings, then the dial command, each ended by a carriage return.
    const QByteArray expected = QByteArray("X0\rH1\r") + c.command + '\r';
    EXPECT_EQ(receivedByModem(expected), expected);

    Dialing* window = dial().dialingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Dialing");
    EXPECT_EQ(window->lblDialing->text(), c.label);
    EXPECT_TRUE(dial().port().isOpen());  // until the user has picked up the handset
}

// The question is "Dial ", the outside-line prefix, a space, the long-distance prefix (only for
// the ten and eleven digit cases here), a space and the digits. The command runs the same pieces
// together after ATDT, for example "Dial 9 1 5551234567" and "ATDT915551234567". The label formats
// seven and ten digits with dashes, shows eight digits as written, and shows no number for eleven.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DialCommandTest,
    ::testing::Values(
        DialCase{"TenDigitSelection", "Office\n555-123-4567", 7, 19, true, "Dial 9 1 5551234567",
                 "ATDT915551234567", "Dialing  555-123-4567"},
        DialCase{"SevenDigitsNoLongDistance", "Call 555-1234 now", 5, 13, true, "Dial 9  5551234", "ATDT95551234",
                 "Dialing  555-1234"},
        DialCase{"EightDigitsShownWhole", "Fax 5551-2345", 0, 0, true, "Dial 9  55512345", "ATDT955512345",
                 "Dialing  5551-2345"},
        DialCase{"ElevenDigits", "1 555 1234567", 0, 0, true, "Dial 9 1 15551234567", "ATDT9115551234567",
                 "Dialing"},
        DialCase{"PrefixesNeverSaved", "555-123-4567", 0, 0, false, "Dial   5551234567", "ATDT5551234567",
                 "Dialing  555-123-4567"},
        // The whole number, however long it is written.
        DialCase{"NumberWrittenInGroups", "Tel. 555 234 5678", 0, 0, true, "Dial 9 1 5552345678",
                 "ATDT915552345678", "Dialing  555-234-5678"},
        DialCase{"AreaCodeInBrackets", "(555) 123-4567 home", 0, 0, true, "Dial 9 1 5551234567", "ATDT915551234567",
                 "Dialing  555-123-4567"},
        // The first number of the first line: a second number never joins it.
        DialCase{"FirstNumberOnly", "555-1234, fax 555-9876\nWork 555-1111", 0, 0, true, "Dial 9  5551234",
                 "ATDT95551234", "Dialing  555-1234"}),
    [](const auto& info) { return std::string(info.param.name); });

// Hovering over the button shows the available cursor only for a dialable first number on the
// first line. "Flat 12" offers 12 first, "Ext. 1234" is too short, and "Tel\n555-1234" has its
// number on the second line.
TEST_F(DialerTest, CursorPromisesWhatTheClickDials) {
    struct Case {
        const char* contents;
        const char* digits;  // empty: the cursor says no and the click asks nothing
    } cases[] = {
        {"Tel. 555 234 5678", "5552345678"},
        {"Phone number 5551234", "5551234"},
        {"Flat 12, tel. 5551234", ""},
        {"Tel\n555-1234", ""},
        {"Ext. 1234", ""},
    };
    // The one card stays shown; each case replaces its text. No prefixes are saved, hence "Dial
    // " with two empty prefixes.
    startWith("");
    for (const Case& c : cases) {
        txtComments()->setPlainText(QString::fromUtf8(c.contents));
        PictureButton* picModem = main().button(QStringLiteral("picModem"));
        // A mouse move with no button down, sent straight to the button so it updates its cursor
        // without a real pointer.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), picModem->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picModem, &move);
        const bool dialable = *c.digits != '\0';
        EXPECT_EQ(main().showsAvailableCursor(QStringLiteral("picModem")), dialable) << c.contents;

        // An answer is queued only when a question is expected; take() then drops every prompt so
        // each case starts with none.
        if (dialable) prompter.answer(PromptAnswer::No);
        clickDial();
        auto shown = prompter.take();
        ASSERT_EQ(shown.size(), dialable ? 1u : 0u) << c.contents;
        if (dialable) {
            EXPECT_EQ(shown[0].text, QString("Dial   ") + c.digits) << c.contents;
        }
    }
}

TEST_F(DialerTest, DialingAgainWhileTheLineIsHeldBringsTheDialingWindowForward) {
    startWith("555-123-4567");
    prompter.answer(PromptAnswer::Yes);
    clickDial();
    onlyPrompt();
    const QByteArray dialed = "X0\rH1\rATDT5551234567\r";
    EXPECT_EQ(receivedByModem(dialed), dialed);
    Dialing* window = dial().dialingWindow();
    ASSERT_NE(window, nullptr);
    // Lowered so that the second click has a window to bring forward.
    window->lower();

    // Another card's number: nothing is asked or sent, and the call under way keeps its line.
    txtComments()->setPlainText("555-9876");
    clickDial();
    EXPECT_TRUE(prompter.take().empty());
    EXPECT_EQ(dial().dialingWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->lblDialing->text(), "Dialing  555-123-4567");
    // The held call keeps its own number, not the number now in the box.
    EXPECT_EQ(state().PhoneNumber, "5551234567");
    EXPECT_TRUE(dial().port().isOpen());
    // Gives any late bytes time to arrive before checking that nothing more was sent.
    QTest::qWait(20);
    EXPECT_EQ(modem.received, dialed);

    // Once the user has hung up, the next click dials.
    window->cmdClosePort_Click();
    modem.received.clear();
    prompter.answer(PromptAnswer::Yes);
    clickDial();
    EXPECT_EQ(onlyPrompt().text, "Dial   5559876");
    EXPECT_EQ(receivedByModem("X0\rH1\rATDT5559876\r"), "X0\rH1\rATDT5559876\r");
    ASSERT_NE(dial().dialingWindow(), nullptr);
    EXPECT_EQ(dial().dialingWindow()->lblDialing->text(), "Dialing  555-9876");
}

TEST_F(DialerTest, DialingWindowOffersItsButtonLaterAndClosingItHangsUp) {
    startWith("555-123-4567");
    // Two dials check that hanging up either way leaves the next dial able to open the port again.
    for (int dialNumber = 1; dialNumber <= 2; ++dialNumber) {
        modem.received.clear();
        prompter.answer(PromptAnswer::Yes);
        clickDial();
        onlyPrompt();
        EXPECT_EQ(receivedByModem("X0\rH1\rATDT5551234567\r"), "X0\rH1\rATDT5551234567\r") << "dial " << dialNumber;
        Dialing* window = dial().dialingWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->cmdClosePort->isVisible());
        EXPECT_TRUE(window->ClosePortButtonTimer->isActive());
        EXPECT_EQ(window->ClosePortButtonTimer->interval(), 3000);
        // The slot is called directly instead of waiting out the 3000 interval.
        window->ClosePortButtonTimer_Timer();
        EXPECT_TRUE(window->cmdClosePort->isVisible());
        EXPECT_EQ(window->cmdClosePort->text(), "Pick up your phone THEN click here");
        // The button on the first dial, the close box on the second: either hangs up, and the
        // next dial opens the port again.
        if (dialNumber == 1) QTest::mouseClick(window->cmdClosePort, Qt::LeftButton);
        else window->close();
        EXPECT_EQ(dial().dialingWindow(), nullptr);
        EXPECT_FALSE(dial().port().isOpen());
    }
}

TEST_F(DialerTest, SilentModemIsGivenFiveChancesThenNothingIsDialed) {
    startWith("555-123-4567");
    modem.answer = nullptr;
    // Shortened so the five waits pass quickly.
    dialer().timing.pauseForModem = 20;
    // The spy is attached before the click to count every wait that ends in silence.
    QSignalSpy silent(dial().findChild<PauseForModem*>(), &PauseForModem::silent);
    prompter.answer(PromptAnswer::Yes);
    clickDial();

    auto shown = prompter.take();
    // The dial question, then the message after the fifth silent wait.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "Please make sure your modem is on");
    EXPECT_EQ(shown[1].title, "quiddex");
    EXPECT_EQ(shown[1].icon, PromptIcon::None);
    EXPECT_EQ(silent.count(), 5);
    // Only the two setup strings were sent; the dial command never was.
    EXPECT_EQ(modem.received, "X0\rH1\r");
    EXPECT_FALSE(dial().port().isOpen());
    EXPECT_EQ(dial().dialingWindow(), nullptr);
}

TEST_F(DialerTest, PortThatCannotBeOpenedEndsTheDialWithoutAWord) {
    startWith("555-123-4567");
    // A path in the test's directory where no device exists.
    setSetting("ComDevice1", (dir / "no-such-port").string());
    prompter.answer(PromptAnswer::Yes);
    clickDial();
    // The question is still asked; the failure to open the port is only seen after the Yes.
    EXPECT_EQ(onlyPrompt().text, "Dial   5551234567");
    EXPECT_FALSE(dial().port().isOpen());
    EXPECT_EQ(dial().dialingWindow(), nullptr);
}

TEST_F(DialerTest, NothingIsSentWithoutANumberAPortOrAYes) {
    struct Case {
        const char* contents;
        const char* comPort;
        bool asked;
        const char* message;
    } cases[] = {
        {"", "1", false, nullptr},
        {"555-123-4567", "", false, "Please setup your Com Port"},
        {"Ext. 1234", "1", false, nullptr},
        {"Flat 12, tel. 5551234", "1", false, nullptr},
        {"555-123-4567", "1", true, nullptr},  // the user answers No
    };
    startWith("");
    for (const Case& c : cases) {
        txtComments()->setPlainText(QString::fromUtf8(c.contents));
        // ComDevice1 from startWith is kept; only the port number changes per case.
        setSetting("ComPort", c.comPort);
        if (c.asked) prompter.answer(PromptAnswer::No);
        clickDial();
        auto shown = prompter.take();
        ASSERT_EQ(shown.size(), (c.asked || c.message) ? 1u : 0u) << c.contents;
        if (c.message) {
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].title, "quiddex");
            EXPECT_EQ(shown[0].icon, PromptIcon::None);
        }
        EXPECT_FALSE(dial().port().isOpen()) << c.contents;
    }
    // After every case has run, the modem must still have received nothing.
    QTest::qWait(20);
    EXPECT_TRUE(modem.received.isEmpty());
}

TEST_F(DialerTest, OptionsShowTheStoredPrefixesAndStoreExactlyWhatIsTyped) {
    startWith("");
    auto openOptions = [this] {
        action("mnuPhoneDialer")->trigger();
        return dialer().dialerOptions();
    };
    // Never saved: the usual prefixes are suggested.
    quidxDialerOptions* w = openOptions();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Dialer Options");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->txtOutLine->text(), "9");
    EXPECT_EQ(w->txtLongAccess->text(), "1");

    w->txtOutLine->setText(" 8,");
    w->txtLongAccess->clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // The leading space, the comma and the empty value are all stored exactly as typed.
    EXPECT_EQ(setting("OutLine"), " 8,");
    EXPECT_EQ(setting("LongAccess"), "");
    EXPECT_EQ(dialer().dialerOptions(), w);  // stays open

    // Opened again, the window shows what is stored, an empty prefix included.
    w->close();
    // Reopened, the window shows the stored values again, not the suggestions.
    w = openOptions();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtOutLine->text(), " 8,");
    EXPECT_EQ(w->txtLongAccess->text(), "");
    w->close();
    // Written straight into the settings while the window is closed; the next opening reads them.
    setSetting("OutLine", "7");
    setSetting("LongAccess", "0");
    w = openOptions();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtOutLine->text(), "7");
    EXPECT_EQ(w->txtLongAccess->text(), "0");

    // The next dial uses them as stored.
    setSetting("OutLine", " 8,");
    setSetting("LongAccess", "");
    txtComments()->setPlainText("555-123-4567");
    prompter.answer(PromptAnswer::Yes);
    clickDial();
    // " 8," and "" give the question "Dial  8,  5551234567" and the command "ATDT 8,5551234567".
    EXPECT_EQ(onlyPrompt().text, "Dial  8,  5551234567");
    EXPECT_EQ(receivedByModem("X0\rH1\rATDT 8,5551234567\r"), "X0\rH1\rATDT 8,5551234567\r");
}

// Suggestions appear only when a setting is absent; stored values, even an empty one, are shown as
// stored.
TEST_F(DialerTest, PrefixesStoredBeforeTheOptionsWereEverSavedAreShown) {
    startWith("");
    setSetting("OutLine", "");
    setSetting("LongAccess", "0");
    action("mnuPhoneDialer")->trigger();
    quidxDialerOptions* w = dialer().dialerOptions();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtOutLine->text(), "");
    EXPECT_EQ(w->txtLongAccess->text(), "0");
}

TEST_F(DialerTest, EscapeInEitherPrefixBoxClosesTheOptions) {
    startWith("");
    for (const char* box : {"txtOutLine", "txtLongAccess"}) {
        action("mnuPhoneDialer")->trigger();
        quidxDialerOptions* w = dialer().dialerOptions();
        ASSERT_NE(w, nullptr);
        // The Escape key goes to the named box itself.
        QTest::keyClick(w->findChild<QLineEdit*>(QLatin1String(box)), Qt::Key_Escape);
        EXPECT_EQ(dialer().dialerOptions(), nullptr) << box;
    }
    // Escape stores nothing, so the suggested 9 never became the stored OutLine.
    EXPECT_EQ(setting("OutLine"), "");
}

}  // namespace
}  // namespace quiddex::testing
