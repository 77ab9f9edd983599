#pragma once
// The small window shown while the modem dials: the number, and after a few seconds the
// button the user clicks once the handset is picked up. Closing the window, by that button or
// by its close box, hangs the modem up by closing the port.

#include "dialer/DialCommand.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace quiddex {

class App;

class Dialing : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 4200;
    static constexpr int kDesignHeight = 1380;

    Dialing(App& app, const ModemTiming& timing, QWidget* parent);

    // Hides the main window's hover tip, shows the number the dial left in PhoneNumber and
    // starts the button's timer with the button hidden.
    void load();
    void ClosePortButtonTimer_Timer();
    void cmdClosePort_Click();

    QLabel* lblDialing = nullptr;
    QPushButton* cmdClosePort = nullptr;
    QTimer* ClosePortButtonTimer = nullptr;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    App& app_;
    const ModemTiming& timing_;
};

}  // namespace quiddex
