/*
 * Runs one dial as a chain of callbacks. picModem_Click checks the card's text, the port setting
 * and the number, then asks the user. It opens the port, sends the wake-up lines, and nextAttempt
 * starts a PauseForModem wait for kDialEcho. An answer leads to dialNumber, which sends the stored
 * command and shows the Dialing window; silence retries up to kDialAttempts times and then tells
 * the user to check the modem; a port failure goes to fail. checking_ stays true from just before
 * the port opens until one of these ends, and each end emits ended; after a successful dial the
 * port closes with the Dialing window.
 */
#include "ui/dialer/Dial.h"

#include "app/App.h"
#include "dialer/PhoneNumber.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/dialer/CardNumber.h"
#include "ui/dialer/Dialing.h"
#include "ui/dialer/ModemPort.h"
#include "ui/dialer/PauseForModem.h"
#include "ui/main/quidxmain.h"

namespace quiddex {

namespace {

QByteArray line(std::string_view command) { return QByteArray::fromStdString(modemLine(command)); }

}  // namespace

// MSComm1 is declared before pause_, so it is built first; pause_ listens to that port and needs
// it to exist.
Dial::Dial(App& app, const ModemTiming& timing, QObject* parent)
    : QObject(parent), app_(app), timing_(timing), MSComm1(new ModemPort(app, this)),
      pause_(new PauseForModem(*MSComm1, this)) {
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    connect(pause_, &PauseForModem::answered, this, &Dial::dialNumber);
    connect(pause_, &PauseForModem::silent, this, &Dial::modemSilent);
    // Port failures matter only while the modem is being checked; once the number is dialed, the
    // port belongs to the Dialing window until that window closes.
    connect(MSComm1, &ModemPort::failed, this, [this] {
        if (checking_) fail(MSComm1->failure());
    });
}

Dialing* Dial::dialingWindow() const { return dialing_ && dialing_->isVisible() ? dialing_.data() : nullptr; }

void Dial::picModem_Click() {
    if (checking_) return;
    // The line is still held for the number last dialed: its window comes forward, and the
    // port stays with that call until the user closes the window.
    if (Dialing* open = dialingWindow()) return showInFront(open);
    quidxmain& main = app_.mainWindow();
    if (main.contentsText().isEmpty()) return;
    SharedState& s = app_.state();
    s.SettingSection = QString::fromUtf8(kSettingsSection.data(), kSettingsSection.size());
    const QString comPort = app_.setting(keys::ComPort);
    if (comPort.isEmpty()) {
        app_.prompter().inform(kApplicationTitle, QStringLiteral("Please setup your Com Port"), PromptIcon::None);
        return;
    }
    MSComm1->setPortNumber(comPortNumber(comPort.toStdString()));
    s.PhoneNumber = phoneNumberIn(main.selectedOrWholeContents());
    if (!isDialable(s.PhoneNumber.toStdString())) return;
    const QString outLine = app_.setting(keys::OutLine);
    const QString longAccess = app_.setting(keys::LongAccess);
    const DialPlan plan = planDial(s.PhoneNumber.toStdString(), outLine.toStdString(), longAccess.toStdString());
    if (!app_.prompter().askYesNo(kProgramTitle, QString::fromStdString(plan.prompt))) return;

    // Kept until the modem answers; dialNumber sends it then.
    command_ = line(plan.command);
    // Set before opening, so fail() can clear it on any later failure and repeated clicks are
    // ignored meanwhile.
    checking_ = true;
    if (!MSComm1->open()) return fail(MSComm1->failure());
    if (!MSComm1->write(line(kNoDialToneWait) + line(kOffHook))) return fail(MSComm1->failure());
    attempts_ = 0;
    nextAttempt();
}

void Dial::nextAttempt() {
    ++attempts_;
    pause_->start(QByteArray(kDialEcho.data(), kDialEcho.size()), timing_.pauseForModem);
}

void Dial::modemSilent() {
    // attempts_ counts the waits started, so the message comes only after kDialAttempts silent
    // waits.
    if (attempts_ < kDialAttempts) return nextAttempt();
    checking_ = false;
    app_.prompter().inform(kApplicationTitle, QStringLiteral("Please make sure your modem is on"), PromptIcon::None);
    MSComm1->close();
    emit ended();
}

void Dial::dialNumber() {
    checking_ = false;
    if (!MSComm1->write(command_)) return fail(MSComm1->failure());
    showDialing();
    emit ended();
}

void Dial::fail(const QString& reason) {
    checking_ = false;
    // Stopped first, so no answered or silent signal follows the failure.
    pause_->stop();
    writeFailureReason("dialing: " + reason.toStdString());
    MSComm1->close();
    emit ended();
}

void Dial::showDialing() {
    // A Dialing window still open from an earlier dial shows this one.
    if (!dialing_) {
        dialing_ = new Dialing(app_, timing_, &app_.mainWindow());
        // However the window closes, the port closes with it.
        connect(dialing_, &Dialing::closed, MSComm1, &ModemPort::close);
    }
    dialing_->load();
    showInFront(dialing_);
}

}  // namespace quiddex
