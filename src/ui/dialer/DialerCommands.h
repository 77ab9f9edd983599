#pragma once
// The dialer's commands on the main window: the toolbar's dial button, Options > Com Port (the
// port finder) and Options > Phone Dialer (the prefixes). Owns the dial and its port.

#include "dialer/DialCommand.h"

#include <QObject>
#include <QPointer>

namespace quiddex {

class App;
class ComPortSearch;
class Dial;
class ManualComPortSet;
class quidxDialerOptions;

class DialerCommands : public QObject {
    Q_OBJECT
public:
    DialerCommands(App& app, QObject* parent);

    void picModem_Click();
    void mnuComPort_Click();
    void mnuPhoneDialer_Click();
    void showManualComPortSet();

    Dial& dial() { return *dial_; }
    // The open windows, if any.
    ComPortSearch* comPortSearch() const;
    ManualComPortSet* manualComPortSet() const;
    quidxDialerOptions* dialerOptions() const;

    // How long the modem and the windows wait; tests shorten it.
    ModemTiming timing;

private:
    App& app_;
    Dial* dial_;
    QPointer<ComPortSearch> comPortSearch_;
    QPointer<ManualComPortSet> manualComPortSet_;
    QPointer<quidxDialerOptions> dialerOptions_;
};

}  // namespace quiddex
