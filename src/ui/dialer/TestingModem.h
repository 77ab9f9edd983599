#pragma once
// The port test's progress and result, and "Save Setting" once a modem answered. While a test
// runs, a display tick every half second counts how long the user has waited.

#include "dialer/DialCommand.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace quiddex {

class App;

class TestingModem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 5040;
    static constexpr int kDesignHeight = 1740;
    // Ticks after which the waiting is counted aloud (a little over five seconds).
    static constexpr int kQuietTicks = 10;

    TestingModem(App& app, const ModemTiming& timing, QWidget* parent);

    // Hides the main window's hover tip, says the modem is being reached and starts counting.
    void load();
    void TimerDisplay_Timer();
    void setLabelColour(const QColor& colour);

    QLabel* Label1 = nullptr;
    QPushButton* cmdSaveComPort = nullptr;
    QTimer* TimerDisplay = nullptr;
    // Display ticks since the window last loaded or became active.
    qint16 WaitCount = 0;

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    App& app_;
};

}  // namespace quiddex
