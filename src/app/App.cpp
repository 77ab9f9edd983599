/*
 * Holds the context every window reaches the others through. It owns the desktop's clipboard, font
 * chooser, trash and print dialogs, and keeps a pointer to each that tests may point elsewhere.
 * Every settings read and write goes through the shared state's scratch fields. The main window is
 * created on its first request. Ending runs along one path: endWithSession either asks the user or
 * falls to endUnattended, which switches prompter() to a box-less one and then runs the main
 * window's leaving steps, or endProgram when there is no main window.
 */
#include "app/App.h"

#include "app/DataFiles.h"
#include "settings/BackupSettings.h"
#include "settings/SettingsStore.h"
#include "ui/common/Clipboard.h"
#include "ui/common/DesktopTrash.h"
#include "ui/export/PrintDialogs.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/looks/FontChooser.h"
#include "ui/main/quidxmain.h"

#include <QApplication>
#include <QSessionManager>
#include <QWidget>

#include <stdexcept>

namespace quiddex {
namespace {

// While the program ends with nobody there to answer: what a box would say goes to standard
// error, and a question gets the answer that changes nothing.
class UnattendedPrompter : public Prompter {
public:
    // Picks the answer from the buttons alone: Ok for Ok, No for YesNo, and Cancel for anything
    // else, so RetryCancel yields Cancel.
    PromptAnswer message(const QString&, const QString& text, PromptIcon, PromptButtons buttons) override {
        writeFailureReason(text.toLocal8Bit().toStdString());
        switch (buttons) {
            case PromptButtons::Ok: return PromptAnswer::Ok;
            case PromptButtons::YesNo: return PromptAnswer::No;
            default: return PromptAnswer::Cancel;
        }
    }
    // An input box answers as if dismissed, with no text.
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

}  // namespace

// Each raw pointer is set from the owning pointer declared just before it in App.h; reordering
// those members would make get() read an unset unique_ptr.
App::App(SettingsStore& settings, Prompter& prompter, const OsVersion& os)
    : settings_(settings),
      prompter_(prompter),
      unattendedPrompter_(std::make_unique<UnattendedPrompter>()),
      os_(os),
      systemClipboard_(std::make_unique<QtClipboard>()),
      clipboard_(systemClipboard_.get()),
      systemFontChooser_(std::make_unique<DialogFontChooser>()),
      fontChooser_(systemFontChooser_.get()),
      desktopTrash_(std::make_unique<DesktopTrash>()),
      trash_(desktopTrash_.get()),
      desktopPrintDialogs_(std::make_unique<DesktopPrintDialogs>()),
      printDialogs_(desktopPrintDialogs_.get()),
      dataFolders_(installedDataFolders()) {}

App::~App() = default;

QString App::dataFile(const QString& name) const { return findDataFile(dataFolders_, name); }

// Reads under whatever SettingApp and SettingSection currently hold, so a caller must have set
// them first, as quidxPWenter::load does.
QString App::setting(Setting key) {
    state_.SettingKey = QString::fromUtf8(key.key);
    state_.SettingValue = QString::fromStdString(settings_.FetchSetting(
        state_.SettingApp.toStdString(), state_.SettingSection.toStdString(), key.key));
    return state_.SettingValue;
}

void App::storeSetting(Setting key, const QString& value) {
    // The scratch fields are filled before the write, so they hold the key and value even when the
    // store throws.
    state_.SettingKey = QString::fromUtf8(key.key);
    state_.SettingValue = value;
    try {
        settings_.StoreSetting(state_.SettingApp.toStdString(), state_.SettingSection.toStdString(), key.key,
                               value.toStdString());
    } catch (const std::exception& e) {
        // Preferences that cannot be kept are worth one warning a run, not one per change.
        if (settingsFailureShown_) return;
        settingsFailureShown_ = true;
        // The warning goes to the prompter given at construction.
        prompter_.inform(kProgramTitle,
                         QStringLiteral("Your settings could not be saved:\r") + reasonWithAdvice(e),
                         PromptIcon::Exclamation);
    }
}

CardTextSettings App::cardTextSettings() { return readCardTextSettings(settings_); }

PrintChoices App::printChoices() { return readPrintChoices(settings_); }

void App::storePrintChoices(const PrintChoices& choices) {
    // Each choice is its own storeSetting, so after one failure the remaining keys are still tried
    // and no further warning appears.
    for (const auto& [key, value] : printChoiceValues(choices)) storeSetting(key, QString::fromStdString(value));
}

void App::endProgram() {
    if (onEndProgram) {
        onEndProgram();
        return;
    }
    // Windows are hidden first so none stays on screen while the event loop winds down.
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    QCoreApplication::quit();
}

void App::endUnattended() {
    // Set before the leaving steps, so any box they raise goes to standard error.
    unattended_ = true;
    if (main_)
        main_->leaveProgram(quidxmain::Leaving::Unattended);
    else
        endProgram();
}

void App::endWithSession(QSessionManager& session) {
    // The session waits while the program asks, so it is asked for leave only when a question
    // is due.
    if (main_ && main_->holdsUnsavedNewCard() && session.allowsInteraction()) {
        const bool left = main_->leaveProgram(quidxmain::Leaving::ByUser);
        // The session is released before any cancel, so its wait ends either way.
        session.release();
        if (!left) session.cancel();
        return;
    }
    endUnattended();
}

quidxmain& App::mainWindow() {
    if (!main_) {
        // The text settings and backup policy are applied before the window exists, so its
        // initialise and load already see them; a backup failure is written to standard error, not
        // shown in a box.
        applyCardTextSettings(cardTextSettings());
        BackupPolicy backups = readBackupPolicy(settings_);
        backups.reportFailure = [](const std::string& reason) { writeFailureReason(reason); };
        setBackupPolicy(std::move(backups));
        main_ = std::make_unique<quidxmain>(*this);
        main_->initialise();
        main_->load();
    }
    return *main_;
}

}  // namespace quiddex
