#pragma once
// Dialing the number on the shown card: the checks and the question, then, step by step on
// the port's signals and a timer, the modem woken and checked, the number dialed and the
// Dialing window shown. The port (MSComm1) stays open until that window closes.

#include "dialer/DialCommand.h"

#include <QObject>
#include <QPointer>

namespace quiddex {

class App;
class Dialing;
class ModemPort;
class PauseForModem;

class Dial : public QObject {
    Q_OBJECT
public:
    // timing is read at each wait, so a test may shorten it at any time.
    Dial(App& app, const ModemTiming& timing, QObject* parent = nullptr);

    // A click on picModem. A click while a dial is checking the modem is ignored; one while
    // the Dialing window is open brings that window forward.
    void picModem_Click();
    bool isChecking() const { return checking_; }

    ModemPort& port() { return *MSComm1; }
    // The open Dialing window, if any.
    Dialing* dialingWindow() const;

signals:
    // A dial that reached the modem has ended: dialed, modem silent or failed.
    void ended();

private:
    void nextAttempt();
    void modemSilent();
    void dialNumber();
    // Any failure of the port ends the dial without a message; its reason goes to standard
    // error and the port is closed.
    void fail(const QString& reason);
    void showDialing();

    App& app_;
    const ModemTiming& timing_;
    ModemPort* MSComm1;
    PauseForModem* pause_;
    QByteArray command_;
    int attempts_ = 0;
    bool checking_ = false;
    QPointer<Dialing> dialing_;
};

}  // namespace quiddex
