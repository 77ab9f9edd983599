// Printing through the desktop (no "PrinterPort"): the print dialog with the layout among its
// options, the cards painted as the layout lays them out, the preview and the page set-up. The
// dialogs are answered by the fixture, printing to a PDF that is read back.

#include "PrintFixture.h"
#include "PdfText.h"

#include "ui/export/PrintCommands.h"
#include "ui/export/PrintLayoutChooser.h"
#include "ui/export/PrintPreview.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace quiddex::testing {
namespace {

// Every check reads the printed PDF back as text, so without pdftotext the tests are skipped
// rather than failed.
class DesktopPrintTest : public PrintFixture {
protected:
    void SetUp() override {
        PrintFixture::SetUp();
        if (!havePoppler()) {
            GTEST_SKIP() << "pdftotext is not installed (scripts/install-deps.sh brings it)";
        }
        // The fixture answers each print dialog by printing to this file.
        printDialogs.pdf = dir / "printed.pdf";
    }
    // Text as pdftotext gives it: lines of words, blanks between them squeezed.
    static QString words(QString text) { return text.simplified(); }

    const Card alice{"Alice", "555-1234"};
    // Bob's contents hold two lines split by CR LF, which lets the tests tell whether the second
    // line is printed.
    const Card bob{"Bob", "line one\r\nline two"};
};

// Prints card 2 (Bob): the PDF holds the file's path, then the title, then both lines. The status
// text keeps its printing message until the PrintDisplay timer's handler restores the viewing
// text.
TEST_F(DesktopPrintTest, CurrentCardGoesThroughThePrintDialogWithThePathAboveTheCard) {
    const fs::path file = launchWith({alice, bob});
    main().showCard(2);
    printWith([&] { choose("mnuPrintCurrentCard"); });

    EXPECT_EQ(printDialogs.printDialogsShown, 1);
    EXPECT_EQ(pdfPages(printDialogs.pdf), 1);
    EXPECT_EQ(words(pdfText(printDialogs.pdf)), words(QString::fromStdString(file.string()) + " Bob line one line two"));
    EXPECT_EQ(main().statusText(), "Sending Card to printer");
    ASSERT_TRUE(PrintDisplay()->isActive());
    // Calls the timer's handler directly instead of waiting for it to fire.
    commands().PrintDisplay_Timer();
    EXPECT_EQ(main().statusText(), "Viewing  2 of  2");

    // Cancelled: nothing printed, nothing said.
    fs::remove(printDialogs.pdf);
    // An empty PDF path is what makes the fixture cancel the dialog.
    printDialogs.pdf.clear();
    choose("mnuPrintCurrentCard");
    EXPECT_EQ(printDialogs.printDialogsShown, 2);
    // A cancelled print leaves no print counted as under way.
    EXPECT_EQ(commands().printsUnderWay(), 0);
    EXPECT_FALSE(fs::exists(dir / "printed.pdf"));
}

// Chooses the phone list in the dialog and answers No to the file-name question. The phone list
// still names the file on each page and shows each card by title and first line only. The choice
// is stored as "phone-list" and offered first next time.
TEST_F(DesktopPrintTest, AllCardsAsksTheQuestionPrintsTheLayoutChosenAndRemembersIt) {
    const fs::path file = launchWith({alice, bob});
    printDialogs.layout = PrintLayout::PhoneList;
    prompter.answer(PromptAnswer::No);
    printWith([&] { choose("mnuPrintAll"); });
    EXPECT_EQ(onlyPrompt().text, "Include File Name On First Page");
    EXPECT_EQ(main().statusText(), "Sending file to printer");
    // A phone list names the file on every page, and each card by its title and first line.
    const QString text = words(pdfText(printDialogs.pdf));
    EXPECT_TRUE(text.contains(QString::fromStdString(file.string()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Alice 555-1234"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bob line one"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("line two"))) << text.toStdString();
    EXPECT_EQ(setting("PrintLayout"), "phone-list");

    // The next print offers the layout last used.
    printDialogs.layout.reset();
    prompter.answer(PromptAnswer::Yes);
    printWith([&] { choose("mnuPrintAll"); });
    // This print asks the file-name question again; its prompt is taken off the prompter.
    prompter.take();
    EXPECT_EQ(printDialogs.shownLayout, PrintLayout::PhoneList);
}

// 60 cards of three lines each fill at least four pages. Printing pages 2 and 3 must give the same
// text as pages 2 and 3 of the whole print, so a range is cut from the full pagination, not laid
// out afresh from the first card.
TEST_F(DesktopPrintTest, APageRangePrintsThosePagesAsTheWholePrintHasThem) {
    std::vector<Card> cards;
    for (int i = 0; i < 60; ++i)
        cards.push_back({"Card " + std::to_string(100 + i), "first line\r\nsecond line\r\nthird line " + std::to_string(i)});
    launchWith(cards);
    prompter.answer(PromptAnswer::No);
    printWith([&] { choose("mnuPrintAll"); });
    const int pages = pdfPages(printDialogs.pdf);
    ASSERT_GE(pages, 4);
    const fs::path whole = dir / "whole.pdf";
    fs::rename(printDialogs.pdf, whole);

    printDialogs.pages = {2, 3};
    prompter.answer(PromptAnswer::No);
    printWith([&] { choose("mnuPrintAll"); });
    prompter.take();
    EXPECT_EQ(pdfPages(printDialogs.pdf), 2);
    // pdfText's second argument is a page number counted from 1.
    EXPECT_EQ(pdfText(printDialogs.pdf, 1), pdfText(whole, 2));
    EXPECT_EQ(pdfText(printDialogs.pdf, 2), pdfText(whole, 3));
}

// Choosing the card file itself as the PDF gives the "Printing error" prompt and leaves its bytes
// as they were.
TEST_F(DesktopPrintTest, PrintToFileOverTheCardFileIsRefusedAndTheCardsStay) {
    const fs::path file = launchWith({bob});
    main().showCard(1);
    printDialogs.pdf = file;
    printWith([&] { choose("mnuPrintCurrentCard"); });
    EXPECT_EQ(onlyPrompt().text, "Printing error");
    EXPECT_EQ(readBytes(file), cardFileBytes({bob}));
}

TEST_F(DesktopPrintTest, ThePreviewCountsThePagesOfEachLayoutAndPrintsWhatItShows) {
    std::vector<Card> cards;
    for (int i = 0; i < 25; ++i) cards.push_back({"Card " + std::to_string(100 + i), "text " + std::to_string(i)});
    launchWith(cards);
    // A sheet of 3 × 7 = 21 labels, so 25 cards take two sheets (21 + 4).
    setSetting("PrintLabelSheet", "a4-3x7");
    choose("mnuPrintPreview");
    auto* preview = main().findChild<PrintPreview*>();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->isVisible());
    const int cardsPages = preview->pageCount();
    EXPECT_GE(cardsPages, 1);
    EXPECT_EQ(preview->lblPreviewPages->text(), QStringLiteral("Page 1 of %1").arg(cardsPages));

    struct Step {
        PrintLayout layout;
        int pages;
    };
    // 21 labels a sheet; one index card a page.
    for (const Step& step : {Step{PrintLayout::Labels, 2}, Step{PrintLayout::IndexCards, 25}}) {
        QComboBox* layouts = preview->layoutChooser->cboPrintLayout;
        // Each combo item carries its layout as int data, so findData gives the index to select.
        layouts->setCurrentIndex(layouts->findData(static_cast<int>(step.layout)));
        EXPECT_EQ(preview->pageCount(), step.pages) << captionOf(step.layout).toStdString();
        EXPECT_TRUE(preview->layoutChooser->cboPrintSize->isVisible());
    }
    // Zoom goes both ways.
    const qreal before = preview->picPreview->zoomFactor();
    preview->cmdZoomIn->click();
    EXPECT_GT(preview->picPreview->zoomFactor(), before);

    // Print offers the index cards shown in the print dialog, and prints them.
    printWith([&] { preview->cmdPreviewPrint->click(); });
    EXPECT_EQ(printDialogs.printDialogsShown, 1);
    EXPECT_EQ(printDialogs.shownLayout, PrintLayout::IndexCards);
    EXPECT_EQ(pdfPages(printDialogs.pdf), 25);
    // Card numbers start at 100 with one index card a page, so card 102 is the third card, on page
    // 3.
    EXPECT_TRUE(words(pdfText(printDialogs.pdf, 3)).contains(QStringLiteral("Card 102 text 2")));
    preview->close();
}

TEST_F(DesktopPrintTest, PageSetupIsKeptAndThePrintTakesIt) {
    launchWith({alice, bob});
    QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(20, 10, 20, 10),
                       QPageLayout::Millimeter);
    // The fixture answers the page set-up dialog with Letter, landscape, margins in millimetres.
    printDialogs.pageSetupAnswer = letter;
    choose("mnuPageSetup");
    EXPECT_EQ(setting("PrintPaper"), "Letter");
    EXPECT_EQ(setting("PrintOrientation"), "Landscape");
    EXPECT_EQ(setting("PrintMargins"), "20, 10, 20, 10");

    prompter.answer(PromptAnswer::No);
    printWith([&] { choose("mnuPrintAll"); });
    prompter.take();
    // Landscape Letter is 11 × 8.5 inches, 792 × 612 points at 72 a inch. Only the part up to the
    // opening parenthesis is compared.
    EXPECT_EQ(pdfInfo(printDialogs.pdf, QStringLiteral("Page size")).left(15), QStringLiteral("792 x 612 pts ("));

    // Cancelled: the set-up stays.
    printDialogs.pageSetupAnswer.reset();
    choose("mnuPageSetup");
    EXPECT_EQ(setting("PrintPaper"), "Letter");
}

}  // namespace
}  // namespace quiddex::testing

namespace quiddex::testing {
namespace {

// quiddex-cli print --pdf, run as a user runs it, with the program's settings in a folder of
// the test's own.
class PdfCommandTest : public ::testing::Test {
protected:
    // Writes 31 cards of two lines each, titled Card 100 to Card 130.
    void SetUp() override {
        if (!havePoppler()) {
            GTEST_SKIP() << "pdftotext is not installed (scripts/install-deps.sh brings it)";
        }
        std::vector<Card> cards;
        for (int i = 0; i < 31; ++i) cards.push_back({"Card " + std::to_string(100 + i), "12 Elm Street\r\nFloor " + std::to_string(i)});
        writeCardFile(file, cards);
    }
    struct Run {
        int status;
        QString errors;
    };
    // Runs the built command line program with its config and data folders under the test's
    // folder. The user's own settings are neither read nor changed, and a run longer than 60
    // seconds fails.
    Run cli(QStringList args) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((dir / "config").string()));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((dir / "data").string()));
        // A language that measures in millimetres: the page set-up starts on A4.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUIDDEX_CLI), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        // The exit status and the standard error text are what the tests check.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }
    QString q(const fs::path& path) { return QString::fromStdString(path.string()); }

    TempDir dir;
    fs::path file = dir / "cards.quidx";
    fs::path pdf = dir / "cards.pdf";
};

// 31 cards: 3 × 10 Letter labels hold 30 a sheet, so two sheets; index cards give one a page, 31
// pages, card 102 on page 3. The phone list fits on one A5 page, and --card 3 prints card 3 (Card
// 102) alone on the A4 the locale starts with. 4 × 6 index cards are 432 × 288 points, landscape.
TEST_F(PdfCommandTest, EachLayoutOnItsPaperWithTheCardsOnTheirPages) {
    struct Case {
        QStringList options;
        int pages;
        QString pageSize;  // as pdfinfo starts it
        int page;          // where card 102 is
    };
    const Case cases[] = {
        {{"--layout", "labels", "--paper", "letter", "--sheet", "3x10"}, 2, "612 x 792 pts", 1},
        {{"--layout", "labels", "--paper", "a4"}, 2, "595 x 842 pts", 1},
        {{"--layout", "index-cards", "--paper", "4x6"}, 31, "432 x 288 pts", 3},
        {{"--layout", "phone-list", "--paper", "a5"}, 1, "420 x 595 pts", 1},
        {{"--card", "3"}, 1, "595 x 842 pts", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        // Removed first, so each case's page count comes from its own run.
        fs::remove(pdf);
        const Run run = cli(QStringList{"print", q(file), "--pdf", q(pdf)} + c.options);
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
        EXPECT_EQ(pdfPages(pdf), c.pages);
        EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size")).startsWith(c.pageSize));
        EXPECT_TRUE(pdfText(pdf, c.page).contains(QStringLiteral("Card 102")));
    }
}

// Wrong options exit with 2 and a card number past the 31 cards with 1, each naming the problem
// and leaving no PDF. Writing over the card file or into a missing folder exits with 1, and the
// card file's bytes stay the same throughout.
TEST_F(PdfCommandTest, MistakesAreToldAndLeaveNoPdfAndTheCardsAsTheyWere) {
    const std::string cards = readBytes(file);
    struct Case {
        QStringList args;
        int status;
        QString says;
    };
    const Case cases[] = {
        {{"--layout", "poster"}, 2, "'poster' is no layout"},
        {{"--paper", "napkin"}, 2, "'napkin' is no paper"},
        {{"--layout", "index-cards", "--paper", "a4"}, 2, "no index card paper"},
        {{"--sheet", "3x7"}, 2, "--sheet goes with --layout labels"},
        {{"--card", "99"}, 1, "99"},
        {{"--layout", "cards", "extra"}, 2, "takes one card file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Run run = cli(QStringList{"print", q(file), "--pdf", q(pdf)} + c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.toStdString();
        EXPECT_FALSE(fs::exists(pdf));
    }
    // Over the card file itself, or into a folder that is not there.
    for (const fs::path& out : {file, dir / "missing" / "cards.pdf"}) {
        const Run run = cli({"print", q(file), "--pdf", q(out)});
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_FALSE(run.errors.isEmpty());
    }
    EXPECT_EQ(readBytes(file), cards);
    // Without --pdf, the PDF path becomes a second file argument, which the command refuses.
    EXPECT_FALSE(cli({"print", q(file), q(pdf), "--layout", "labels"}).errors.isEmpty());
}

}  // namespace
}  // namespace quiddex::testing
