#pragma once
// File > Print > Current Card, the toolbar's print button, File > Print > All Cards, File > Print
// Preview and File > Page Setup.
//
// Where the "PrinterPort" setting names a device, a file or a "|command", the bytes come from
// the core's print writer (the same as `quiddex-cli print`) and go there. Each such print is
// sent on a thread of its own, so a slow printer, a print command or a long file never holds up
// the window; the window hears when the first lines are out, and when the print is over or
// failed.
//
// Where it is empty, prints go through the desktop's print system: the print dialog (with the
// layout among its options), then the cards painted in the layout chosen, a slice at a time.

#include "printing/PrintSettings.h"
#include "printing/PrintedCards.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace quiddex {

class App;
class quidxmain;
class PrintSender;
class PrintPreview;

class PrintCommands : public QObject {
    Q_OBJECT
public:
    PrintCommands(App& app, quidxmain& main);
    ~PrintCommands() override;

    void mnuPrintCurrentCard_Click();
    // Does nothing unless a file is open and the title or the contents box holds text.
    void picPrint_Click();
    void mnuPrintAll_Click();
    // All cards of the open file in a preview window, in any layout; its Print button prints
    // what it shows.
    void mnuPrintPreview_Click();
    void mnuPageSetup_Click();
    // What a desktop print of `file` in `choices`' layout is painted with: the window's fonts,
    // today's date for a phone list, the file's name on the first page when asked.
    PrintOptions desktopOptions(const PrintChoices& choices, const QString& file, bool fileNameOnFirstPage) const;
    // Prints every card of `file` through the desktop, the print dialog offering `choices`'
    // layout (the preview's Print).
    void printPreviewed(const QString& file, const PrintChoices& choices);

    // Puts the browsing text back in the status line three seconds after a print.
    QTimer* PrintDisplay = nullptr;
    void PrintDisplay_Timer();

    // Prints started and not yet over.
    int printsUnderWay() const { return underWay_; }

signals:
    // A print is over, sent whole or failed.
    void printEnded();

private:
    struct Print;
    void printCurrentCard();
    bool printsToDesktop();
    // The desktop's way: the print dialog offering `offered` (the layout last used unless given),
    // then the cards painted; `sending` shows once the printer took the first page.
    void printOnDesktop(const QString& file, std::function<std::unique_ptr<PrintedCards>()> cards,
                        bool fileNameOnFirstPage, const QString& sending,
                        std::optional<PrintChoices> offered = std::nullopt);
    void send(std::shared_ptr<Print> print);
    void onSending(const QString& statusText);
    void onFinished();
    void onFailed(const std::string& reason);

    App& app_;
    quidxmain& main_;
    std::shared_ptr<PrintSender> sender_;
    QPointer<PrintPreview> preview_;
    int underWay_ = 0;
};

}  // namespace quiddex
