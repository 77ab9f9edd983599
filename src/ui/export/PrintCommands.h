#pragma once
// File > Print > Current Card, the toolbar's print button and File > Print > All Cards. The
// bytes come from the core's print writer (the same as `quiddex-cli print`) and go to the
// printer target named by the "PrinterPort" setting. Each print is sent on a thread of its own,
// so a slow printer, a print command or a long file never holds up the window; the window hears
// when the first lines are out, and when the print is over or failed.

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace quiddex {

class App;
class quidxmain;
class PrintSender;

class PrintCommands : public QObject {
    Q_OBJECT
public:
    PrintCommands(App& app, quidxmain& main);
    ~PrintCommands() override;

    void mnuPrintCurrentCard_Click();
    // Does nothing unless a file is open and the title or the contents box holds text.
    void picPrint_Click();
    void mnuPrintAll_Click();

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
    void send(std::shared_ptr<Print> print);
    void onSending(const QString& statusText);
    void onFinished();
    void onFailed(const std::string& reason);

    App& app_;
    quidxmain& main_;
    std::shared_ptr<PrintSender> sender_;
    int underWay_ = 0;
};

}  // namespace quiddex
