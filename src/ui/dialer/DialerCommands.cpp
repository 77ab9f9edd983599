/*
 * Opens the dialer's windows, one of each at a time. A QPointer per window remembers it, and a
 * command that finds its window shown just brings it forward. Otherwise the command makes a new
 * one, parented to the main window. The windows share one ModemTiming, and the dial button goes
 * straight to Dial.
 */
#include "ui/dialer/DialerCommands.h"

#include "app/App.h"
#include "ui/common/SingleWindow.h"
#include "ui/dialer/ComPortSearch.h"
#include "ui/dialer/Dial.h"
#include "ui/dialer/ManualComPortSet.h"
#include "ui/dialer/quidxDialerOptions.h"
#include "ui/main/quidxmain.h"

namespace quiddex {

namespace {

// A window that has been deleted (the pointer is then null) or is hidden counts as not open, and a
// new one is made.
template <typename Window>
Window* openWindow(const QPointer<Window>& window) {
    return window && window->isVisible() ? window.data() : nullptr;
}

}  // namespace

DialerCommands::DialerCommands(App& app, QObject* parent)
    : QObject(parent), app_(app), dial_(new Dial(app, timing, this)) {
    setObjectName(QStringLiteral("DialerCommands"));
}

void DialerCommands::picModem_Click() { dial_->picModem_Click(); }

void DialerCommands::mnuComPort_Click() {
    if (!openWindow(comPortSearch_)) {
        comPortSearch_ = new ComPortSearch(app_, timing, &app_.mainWindow());
        // The two port windows reach each other only through these callbacks: the search's manual
        // link opens ManualComPortSet, whose Back reopens the search.
        comPortSearch_->showManualComPortSet = [this] { showManualComPortSet(); };
        // load runs only for a new window, so a window brought forward keeps its state.
        comPortSearch_->load();
    }
    showInFront(comPortSearch_);
}

void DialerCommands::showManualComPortSet() {
    if (!openWindow(manualComPortSet_)) {
        manualComPortSet_ = new ManualComPortSet(app_, &app_.mainWindow());
        manualComPortSet_->showComPortSearch = [this] { mnuComPort_Click(); };
    }
    showInFront(manualComPortSet_);
}

void DialerCommands::mnuPhoneDialer_Click() {
    if (!openWindow(dialerOptions_)) {
        dialerOptions_ = new quidxDialerOptions(app_, &app_.mainWindow());
        dialerOptions_->load();
    }
    showInFront(dialerOptions_);
}

ComPortSearch* DialerCommands::comPortSearch() const { return openWindow(comPortSearch_); }
ManualComPortSet* DialerCommands::manualComPortSet() const { return openWindow(manualComPortSet_); }
quidxDialerOptions* DialerCommands::dialerOptions() const { return openWindow(dialerOptions_); }

}  // namespace quiddex
