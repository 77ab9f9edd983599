#pragma once
// Finding the modem's port: a click on one of the numbers 1 to 4 tests that port, sending the
// modem's factory-settings command up to 20 times and waiting each time for "OK". The
// progress and the result show in TestingModem, whose "Save Setting" stores the port that
// answered. One test runs at a time; closing either window ends it and closes the port.

#include "dialer/DialCommand.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;

namespace quiddex {

class App;
class ModemPort;
class PauseForModem;
class PictureButton;
class TestingModem;

class ComPortSearch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 5280;
    static constexpr int kDesignHeight = 3120;

    // timing is read at each wait, so a test may shorten it at any time.
    ComPortSearch(App& app, const ModemTiming& timing, QWidget* parent = nullptr);

    // Hides the main window's hover tip.
    void load();
    // A click on Label1 to Label4: the test of that port. Ignored while a test runs.
    void testPort(int port);
    bool isTesting() const { return testing_; }
    void imgManualPortSet_Click();
    void cmdSaveComPort_Click();

    // Shows the window for setting the port by hand (this window has closed by then).
    std::function<void()> showManualComPortSet;

    // The open TestingModem window, if any.
    TestingModem* testingModem() const;

    std::array<QLabel*, 4> portLabels{};
    PictureButton* imgManualPortSet = nullptr;
    ModemPort* MSCommTest = nullptr;

signals:
    // A test has ended, with a result shown or cancelled.
    void testEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void prepareTestingModem();
    void nextAttempt();
    void modemSilent();
    void modemFound();
    void noModemFound();
    // A port that cannot be opened or used: the same result as no modem; the reason goes to
    // standard error.
    void fail(const QString& reason);
    void endTest();
    void cancelTest();

    App& app_;
    const ModemTiming& timing_;
    PauseForModem* pause_ = nullptr;
    QPointer<TestingModem> testingModem_;
    bool testing_ = false;
    int attempts_ = 0;
};

}  // namespace quiddex
