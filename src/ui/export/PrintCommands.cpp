#include "ui/export/PrintCommands.h"

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "cardstore/LegacyCardFile.h"
#include "cardstore/TextCodec.h"
#include "export/PrintWriter.h"
#include "export/PrinterTarget.h"
#include "export/TextExport.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/TextBridge.h"
#include "ui/export/DesktopPrint.h"
#include "ui/export/PrintDialogs.h"
#include "ui/export/PrintPreview.h"
#include "ui/main/quidxmain.h"

#include <QDate>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>

#include <functional>
#include <mutex>
#include <thread>

namespace quiddex {
namespace {

const QString kSendingCard = QStringLiteral("Sending Card to printer");
const QString kSendingFile = QStringLiteral("Sending file to printer");
constexpr int kPrintDisplayMs = 3000;

}  // namespace

// Carries a print thread's news to the window's thread. The window may be gone before a slow
// print ends: then the news is dropped.
class PrintSender {
public:
    explicit PrintSender(QObject* receiver) : receiver_(receiver) {}

    void post(std::function<void()> news) {
        std::lock_guard<std::mutex> hold(mutex_);
        if (receiver_) QMetaObject::invokeMethod(receiver_, std::move(news), Qt::QueuedConnection);
    }
    void forgetReceiver() {
        std::lock_guard<std::mutex> hold(mutex_);
        receiver_ = nullptr;
    }

private:
    std::mutex mutex_;
    QObject* receiver_;
};

// One print: what to send, taken from the window when the command ran, so that closing or
// switching files meanwhile changes nothing about it.
struct PrintCommands::Print {
    std::string port;
    std::filesystem::path cardFile;
    std::string cardFilePath;  // as the print names it: the path's own bytes, as the command line prints it
    bool allCards = false;
    bool fileNameOnFirstPage = false;
    std::string title;     // current card: the boxes as shown
    std::string contents;  // with the card's CR LF line breaks
};

namespace {

std::unique_ptr<PrinterTarget> openTarget(const std::string& port, const std::filesystem::path& cardFile) {
    // A printer port naming the card file (or its backup) would replace the cards with the print.
    const std::string& named = port.empty() ? std::string(kDefaultPrinterPort) : port;
    if (named.front() != '|') refuseExportOverCardFile(cardFile, named);
    return PrinterTarget::open(port);
}

}  // namespace

PrintCommands::PrintCommands(App& app, quidxmain& main)
    : QObject(&main), app_(app), main_(main), sender_(std::make_shared<PrintSender>(this)) {
    PrintDisplay = new QTimer(this);
    PrintDisplay->setObjectName(QStringLiteral("PrintDisplay"));
    PrintDisplay->setInterval(kPrintDisplayMs);
    connect(PrintDisplay, &QTimer::timeout, this, &PrintCommands::PrintDisplay_Timer);
}

PrintCommands::~PrintCommands() { sender_->forgetReceiver(); }

void PrintCommands::mnuPrintCurrentCard_Click() {
    main_.dismissToolTip();
    printCurrentCard();
}

void PrintCommands::picPrint_Click() {
    if (app_.state().CurrentFile.isEmpty()) return;
    if (main_.titleText().isEmpty() && main_.contentsText().isEmpty()) return;
    printCurrentCard();
}

bool PrintCommands::printsToDesktop() { return app_.setting(keys::PrinterPort).isEmpty(); }

void PrintCommands::printCurrentCard() {
    if (printsToDesktop()) {
        const QString& file = app_.state().CurrentFile;
        PrintedCard card{main_.titleText(), main_.contentsText()};
        // A card file that has gone fails the print before anything is painted.
        printOnDesktop(
            file,
            [path = toPath(file), card] {
                CountCards(path);
                return oneCard(card);
            },
            true, kSendingCard);
        return;
    }
    auto print = std::make_shared<Print>();
    print->port = app_.setting(keys::PrinterPort).toStdString();
    print->cardFile = toPath(app_.state().CurrentFile);
    print->cardFilePath = print->cardFile.string();
    RecordLayout layout = RecordLayout::Classic;
    try {
        layout = layoutOf(print->cardFile);
    } catch (const std::exception&) {
        // A card file that has gone fails the print on its way, with its reason.
    }
    // A classic file's code-page bytes, or UTF-8 for a Unicode file, as All Cards sends them.
    auto printed = [layout](const QString& text) {
        return layout == RecordLayout::Unicode ? text.toStdString() : toFileBytes(text, layout);
    };
    print->title = printed(main_.titleText());
    print->contents = withCardLineBreaks(printed(main_.contentsText()));
    send(std::move(print));
}

void PrintCommands::mnuPrintAll_Click() {
    main_.dismissToolTip();
    auto print = std::make_shared<Print>();
    print->allCards = true;
    print->fileNameOnFirstPage = app_.prompter().askYesNo(kProgramTitle, QStringLiteral("Include File Name On First Page"));
    if (printsToDesktop()) {
        const QString& file = app_.state().CurrentFile;
        printOnDesktop(file, [path = toPath(file)] { return cardsOfFile(path); }, print->fileNameOnFirstPage,
                       kSendingFile);
        return;
    }
    print->port = app_.setting(keys::PrinterPort).toStdString();
    print->cardFile = toPath(app_.state().CurrentFile);
    print->cardFilePath = print->cardFile.string();
    send(std::move(print));
}

void PrintCommands::mnuPrintPreview_Click() {
    main_.dismissToolTip();
    bringForwardOrOpen(preview_, app_, &main_);
}

void PrintCommands::mnuPageSetup_Click() {
    main_.dismissToolTip();
    PrintChoices choices = app_.printChoices();
    if (!app_.printDialogs().choosePageSetup(choices.pageSetup, &main_)) return;
    app_.storePrintChoices(choices);
    if (preview_) preview_->showChoices(choices);
}

void PrintCommands::printPreviewed(const QString& file, const PrintChoices& choices) {
    printOnDesktop(file, [path = toPath(file)] { return cardsOfFile(path); }, true, kSendingFile, choices);
}

PrintOptions PrintCommands::desktopOptions(const PrintChoices& choices, const QString& file,
                                           bool fileNameOnFirstPage) const {
    PrintOptions options = printOptionsFor(choices);
    options.fileName = file;
    options.fileNameOnFirstPage = fileNameOnFirstPage;
    options.date = QDate::currentDate();
    options.titleFont = main_.titleFont();
    options.textFont = main_.contentsFont();
    return options;
}

void PrintCommands::printOnDesktop(const QString& file, std::function<std::unique_ptr<PrintedCards>()> cards,
                                   bool fileNameOnFirstPage, const QString& sending,
                                   std::optional<PrintChoices> offered) {
    PrintChoices choices = offered ? *offered : app_.printChoices();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QFileInfo(file).fileName());
    printer->setPageLayout(pageLayoutFor(printOptionsFor(choices), choices.pageSetup));
    if (!app_.printDialogs().choosePrinter(*printer, choices, &main_)) return;
    // The layout used is the one offered next time.
    app_.storePrintChoices(choices);
    const PrintOptions chosenOptions = desktopOptions(choices, file, fileNameOnFirstPage);
    // Labels and index cards take their own paper whatever the dialog left.
    printer->setPageLayout(pageLayoutFor(chosenOptions, printer->pageLayout()));

    ++underWay_;
    std::unique_ptr<PrintedCards> source;
    try {
        // "Print to File" over the card file (or its backup) would replace the cards with the print.
        if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
            refuseExportOverCardFile(toPath(file), toPath(printer->outputFileName()));
        source = cards();
    } catch (const std::exception& e) {
        onFailed(e.what());
        return;
    }
    auto* print = new DesktopPrint(std::move(printer), std::move(source), chosenOptions, this);
    connect(print, &DesktopPrint::started, this, [this, sending] { onSending(sending); });
    connect(print, &DesktopPrint::finished, this, [this, print] {
        print->deleteLater();
        onFinished();
    });
    connect(print, &DesktopPrint::failed, this, [this, print](const std::string& reason) {
        print->deleteLater();
        onFailed(reason);
    });
    print->start();
}

void PrintCommands::send(std::shared_ptr<Print> print) {
    ++underWay_;
    // News runs on this object's thread, and only while this object lives (see PrintSender).
    auto news = [sender = sender_, self = this](auto step) { sender->post([self, step] { step(*self); }); };
    std::thread([print, news] {
        try {
            std::unique_ptr<PrinterTarget> target = openTarget(print->port, print->cardFile);
            if (print->allCards) {
                // Its own handle on the card file: the window may close or switch files meanwhile.
                CardFileCheck check = checkCardFile(print->cardFile);
                AnyLayoutReader records(print->cardFile, check);
                if (print->fileNameOnFirstPage) target->write(fileNamePrintHeading(print->cardFilePath));
                news([](PrintCommands& c) { c.onSending(kSendingFile); });
                writeAllCardsPrint(records, std::nullopt,
                                   [&target](std::string_view bytes) { target->write(bytes); });
            } else {
                // A card file that has gone fails the print here, before anything is sent.
                CountCards(print->cardFile);
                target->write(cardPrintHeading(print->cardFilePath));
                news([](PrintCommands& c) { c.onSending(kSendingCard); });
                target->write(cardPrintBody(print->title, print->contents));
            }
            target->close();
            news([](PrintCommands& c) { c.onFinished(); });
        } catch (const std::exception& e) {
            std::string reason = e.what();
            news([reason](PrintCommands& c) { c.onFailed(reason); });
        }
    }).detach();
}

void PrintCommands::onSending(const QString& statusText) { main_.showStatus(statusText); }

void PrintCommands::onFinished() {
    PrintDisplay->start();
    --underWay_;
    emit printEnded();
}

void PrintCommands::onFailed(const std::string& reason) {
    writeFailureReason(reason);
    // Once the sending text shows, the status line goes back to browsing as after a print.
    const QString status = main_.statusText();
    if (status == kSendingCard || status == kSendingFile) PrintDisplay->start();
    --underWay_;
    app_.prompter().inform(kProgramTitle, QStringLiteral("Printing error"), PromptIcon::Critical);
    emit printEnded();
}

void PrintCommands::PrintDisplay_Timer() {
    PrintDisplay->stop();
    const QString& file = app_.state().CurrentFile;
    // Closed within the three seconds: the status line keeps its text.
    if (file.isEmpty()) return;
    try {
        main_.showStatus(main_.viewingText(CountCards(toPath(file))));
    } catch (const std::exception& e) {
        // Gone meanwhile: the status line keeps its text.
        writeFailureReason(e);
    }
}

}  // namespace quiddex
