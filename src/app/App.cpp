#include "app/App.h"

#include "app/DataFiles.h"
#include "platform/FailureAdvice.h"
#include "settings/SettingsStore.h"
#include "ui/common/Clipboard.h"
#include "ui/common/Prompter.h"
#include "ui/looks/FontChooser.h"
#include "ui/main/quidxmain.h"

#include <QApplication>
#include <QWidget>

#include <stdexcept>

namespace quiddex {

App::App(SettingsStore& settings, Prompter& prompter, const OsVersion& os)
    : settings_(settings),
      prompter_(prompter),
      os_(os),
      systemClipboard_(std::make_unique<QtClipboard>()),
      clipboard_(systemClipboard_.get()),
      systemFontChooser_(std::make_unique<DialogFontChooser>()),
      fontChooser_(systemFontChooser_.get()),
      dataFolders_(installedDataFolders()) {}

App::~App() = default;

QString App::dataFile(const QString& name) const { return findDataFile(dataFolders_, name); }

QString App::setting(Setting key) {
    state_.SettingKey = QString::fromUtf8(key.key);
    state_.SettingValue = QString::fromStdString(settings_.FetchSetting(
        state_.SettingApp.toStdString(), state_.SettingSection.toStdString(), key.key));
    return state_.SettingValue;
}

namespace {

// The reason, and for a failure of the system what the user can do about it.
QString settingsFailureText(const std::exception& failure) {
    const auto* fileFailure = dynamic_cast<const FileError*>(&failure);
    return QString::fromLocal8Bit(fileFailure ? failureWithAdvice(*fileFailure, "\r") : std::string(failure.what()));
}

}  // namespace

void App::storeSetting(Setting key, const QString& value) {
    state_.SettingKey = QString::fromUtf8(key.key);
    state_.SettingValue = value;
    try {
        settings_.StoreSetting(state_.SettingApp.toStdString(), state_.SettingSection.toStdString(), key.key,
                               value.toStdString());
    } catch (const std::exception& e) {
        // Preferences that cannot be kept are worth one warning a run, not one per change.
        if (settingsFailureShown_) return;
        settingsFailureShown_ = true;
        prompter_.inform(kProgramTitle,
                         QStringLiteral("Your settings could not be saved:\r") + settingsFailureText(e),
                         PromptIcon::Exclamation);
    }
}

void App::endProgram() {
    if (onEndProgram) {
        onEndProgram();
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    QCoreApplication::quit();
}

quidxmain& App::mainWindow() {
    if (!main_) {
        main_ = std::make_unique<quidxmain>(*this);
        main_->initialise();
        main_->load();
    }
    return *main_;
}

}  // namespace quiddex
