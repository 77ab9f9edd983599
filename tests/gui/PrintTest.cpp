/*
 * Checks the print commands from end to end. Each test sends output to a file or a "|" command in
 * the test folder through the PrinterPort setting, then compares the bytes that arrive with the
 * expected layout built from the constants below. SetUp must run before any print so the port is
 * already redirected. For All Cards, the answer to the file-name question is queued before the
 * menu item is chosen. The status text and the PrintDisplay timer are checked after each print,
 * and the timer's slot is called directly instead of waiting out its interval.
 */
#include "PrintFixture.h"

#include "platform/FileAccess.h"
#include "ui/common/PictureButton.h"
#include "ui/export/PrintCommands.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace quiddex::testing {
namespace {

// The closing sequence every print ends with, whether it sent one card, all cards or none.
const std::string kEject = "\x1b&l0H\r\n";
const std::string kSeparator = std::string(30, '-') + "\r\n";
const std::string kCardEnd = std::string(29, '*') + " \r\n";

// resize pads with spaces or cuts the text to exactly width bytes: "Bob" at 64 gives "Bob" and 61
// spaces, and a longer text is cut at 64.
std::string paddedTo(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The six lines an All Cards print sends for one card.
std::string printedRecord(const Card& card) {
    // An All Cards record pads the title to 64 and the contents to 600, then ends with a card-end
    // line. Current Card (see the first test) sends both texts unpadded and has no card-end line.
    return paddedTo(card.title, 64) + "\r\n" + kSeparator + paddedTo(card.contents, 600) + "\r\n \r\n" +
           kCardEnd + " \r\n";
}

std::string fileBytes(const fs::path& file) {
    // "<missing>" lets a test assert that nothing at all was written to the target.
    return readWholeFile(file).value_or("<missing>");
}

class PrintTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        printed = dir / "printer.out";
        setSetting("PrinterPort", printed.string());
    }

    void printAll(PromptAnswer fileName) {
        prompter.answer(fileName);
        printWith([&] { choose("mnuPrintAll"); });
    }

    void expectPrintingError() {
        auto shown = prompter.take();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, "Printing error");
        EXPECT_EQ(shown.back().title, "Quiddex");
        EXPECT_EQ(shown.back().icon, PromptIcon::Critical);
    }

    fs::path printed;
    const Card bob{"Bob", "line one\r\nline two"};
    const Card alice{"Alice", "555-1234"};
};

TEST_F(PrintTest, CurrentCardSendsTheBoxesUnderThePathThenTheBrowsingTextReturns) {
    fs::path file = launchWith({alice, bob});
    main().showCard(2);
    ASSERT_EQ(main().titleText(), "Bob");

    printWith([&] { choose("mnuPrintCurrentCard"); });

    // Current Card sends the file path and a blank line, then the title, the separator, the
    // contents as stored, a " " line and the eject. Nothing is padded.
    EXPECT_EQ(fileBytes(printed), file.string() + "\r\n\r\nBob\r\n" + kSeparator + "line one\r\nline two\r\n \r\n" + kEject);
    EXPECT_EQ(main().statusText(), "Sending Card to printer");
    ASSERT_TRUE(PrintDisplay()->isActive());
    EXPECT_EQ(PrintDisplay()->interval(), 3000);
    // Calling the slot directly means the test need not wait out the 3000 ms interval.
    commands().PrintDisplay_Timer();
    EXPECT_EQ(main().statusText(), "Viewing  2 of  2");
    EXPECT_FALSE(PrintDisplay()->isActive());
    EXPECT_TRUE(prompter.take().empty());
}

TEST_F(PrintTest, AllCardsAsksWhetherToNameTheFileFirst) {
    const fs::path file = launchWith({alice, bob});
    // Both answers run against one launch. Each pass expects exactly one prompt, so take must
    // drain what earlier passes recorded.
    for (PromptAnswer answer : {PromptAnswer::Yes, PromptAnswer::No}) {
        SCOPED_TRACE(answer == PromptAnswer::Yes ? "Yes" : "No");
        printAll(answer);

        auto shown = prompter.take();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Include File Name On First Page");
        EXPECT_EQ(shown[0].title, "Quiddex");
        EXPECT_EQ(shown[0].icon, PromptIcon::Question);
        // The file path and a blank line head the print only when the answer is Yes.
        const std::string heading = answer == PromptAnswer::Yes ? file.string() + "\r\n\r\n" : "";
        EXPECT_EQ(fileBytes(printed), heading + printedRecord(alice) + printedRecord(bob) + kEject);
        EXPECT_EQ(main().statusText(), "Sending file to printer");
    }
}

TEST_F(PrintTest, AllCardsOfAnEmptyFileSendsOnlyThePageEject) {
    launchWith({});
    printAll(PromptAnswer::No);
    EXPECT_EQ(fileBytes(printed), kEject);
    EXPECT_EQ(prompter.take().size(), 1u);  // the question only
}

TEST_F(PrintTest, AllCardsKeepsPrintingTheFileItStartedOnWhenAnotherIsOpened) {
    const fs::path other = dir / "other.quidx";
    writeCardFile(other, {bob});
    launchWith({alice});
    // The print command holds its input until the other file is open, so the print is
    // still under way when the window switches files.
    const fs::path gate = dir / "gate";
    const fs::path script = dir / "gate.sh";
    {
        std::ofstream s(script);
        // The script loops until the gate file exists and only then copies its input to the
        // printer file, so nothing is written before the switch below.
        s << "while [ ! -e '" << gate.string() << "' ]; do sleep 0.01; done\ncat > '" << printed.string() << "'\n";
    }
    setSetting("PrinterPort", "|sh " + script.string());
    QSignalSpy ended(&commands(), &PrintCommands::printEnded);
    prompter.answer(PromptAnswer::No);
    choose("mnuPrintAll");

    // The file is switched before the gate is made. The print therefore cannot finish first, and
    // getting only alice's card shows it kept its own file.
    main().showOpenedFile(qpath(other));
    std::ofstream{gate};
    // The print ends asynchronously, so the test waits up to ten seconds for printEnded.
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(fileBytes(printed), printedRecord(alice) + kEject);
    EXPECT_TRUE(prompter.take().size() == 1u);  // the question only
}

TEST_F(PrintTest, ToolbarButtonNeedsAnOpenFileAndTextInABox) {
    const fs::path file = dir / "cards.quidx";
    writeCardFile(file, {bob});
    launch();
    emit main().button(QStringLiteral("picPrint"))->clicked();  // no file open
    main().showOpenedFile(qpath(file));
    emit main().button(QStringLiteral("picPrint"))->clicked();  // a file open, no card shown
    // Lets any queued work run before the test checks that no print began.
    QTest::qWait(50);
    EXPECT_EQ(commands().printsUnderWay(), 0);
    EXPECT_EQ(fileBytes(printed), "<missing>");
    EXPECT_TRUE(prompter.take().empty());
}

// One way a print can fail, run by PrintFailureTest.
struct FailureCase {
    const char* name;
    std::string port;          // the printer target ("$DIR": the test's folder); empty: the card file itself
    bool allCards;             // All Cards, answered No; otherwise Current Card
    bool sendingShown;         // the failure came after the first lines were sent
};

class PrintFailureTest : public PrintTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintFailureTest, EveryFailureSaysPrintingErrorAndTheStatusReturnsOnlyOnceSendingShowed) {
    const FailureCase& c = GetParam();
    const fs::path file = launchWith({bob});
    main().showCard(1);
    const QString before = main().statusText();
    // Commands that read the whole print before failing, so the failure never races the first
    // lines: one exits with a failure, one ends by a signal rather than an exit of its own.
    writeBytes(dir / "fails.sh", "cat >/dev/null; exit 1\n");
    writeBytes(dir / "killed.sh", "cat >/dev/null; kill -KILL $$\n");
    // An empty port prints to the open card file itself. Only the first "$DIR" is replaced.
    std::string port = c.port.empty() ? file.string() : c.port;
    if (auto at = port.find("$DIR"); at != std::string::npos) port.replace(at, 4, dir.path().string());
    setSetting("PrinterPort", port);

    if (c.allCards) {
        prompter.answer(PromptAnswer::No);
        printWith([&] { choose("mnuPrintAll"); });
    } else {
        printWith([&] { choose("mnuPrintCurrentCard"); });
    }

    expectPrintingError();
    const QString sending = c.allCards ? QStringLiteral("Sending file to printer") : QStringLiteral("Sending Card to printer");
    // Without sendingShown the status bar keeps the text it had before the print.
    EXPECT_EQ(main().statusText(), c.sendingShown ? sending : before);
    EXPECT_EQ(PrintDisplay()->isActive(), c.sendingShown);
    if (c.sendingShown) {
        // Three seconds later the browsing text is back, as after a print that went through.
        commands().PrintDisplay_Timer();
        EXPECT_EQ(main().statusText(), "Viewing  1 of  1");
    }
    // The card file is unchanged even in the case where it was the print target.
    EXPECT_EQ(fileBytes(file), cardFileBytes({bob}));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PrintFailureTest,
    ::testing::Values(FailureCase{"FolderMissing", "/nonexistent-folder/printer", false, false},
                      FailureCase{"CommandMissing", "|no-such-printer-command-here", false, false},
                      FailureCase{"CommandFails", "|sh $DIR/fails.sh", false, true},
                      FailureCase{"TheCardFileItself", "", false, false},
                      FailureCase{"AllCardsFolderMissing", "/nonexistent-folder/printer", true, false},
                      FailureCase{"AllCardsCommandFails", "|sh $DIR/fails.sh", true, true},
                      FailureCase{"AllCardsCommandKilled", "|sh $DIR/killed.sh", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintTest, ACardFileThatHasGoneFailsBeforeAnythingIsSent) {
    fs::path file = launchWith({bob});
    main().showCard(1);
    // The file is removed after its card is shown, so the print fails before any line is sent and
    // the timer never starts.
    fs::remove(file);
    printWith([&] { choose("mnuPrintCurrentCard"); });
    expectPrintingError();
    EXPECT_EQ(fileBytes(printed), "<missing>");
    EXPECT_FALSE(PrintDisplay()->isActive());
}

TEST_F(PrintTest, PrintDisplayAfterCloseKeepsTheStatusText) {
    launchWith({bob});
    main().showCard(1);
    printWith([&] { choose("mnuPrintCurrentCard"); });
    main().showNoFile();
    main().showStatus(QStringLiteral("kept"));
    // After the file is closed, the timer stops without writing the browsing text over the status.
    commands().PrintDisplay_Timer();
    EXPECT_EQ(main().statusText(), "kept");
    EXPECT_FALSE(PrintDisplay()->isActive());
}

}  // namespace
}  // namespace quiddex::testing
