#include "app/App.h"

#include "settings/SettingsStore.h"
#include "ui/common/Prompter.h"
#include "ui/main/quidxmain.h"

#include <QApplication>
#include <QWidget>

#include <stdexcept>

namespace quiddex {

App::App(SettingsStore& settings, Prompter& prompter, const OsVersion& os)
    : settings_(settings), prompter_(prompter), os_(os) {}

App::~App() = default;

QString App::FetchSetting(const QString& app, const QString& section, const QString& key) {
    return QString::fromStdString(
        settings_.FetchSetting(app.toStdString(), section.toStdString(), key.toStdString()));
}

void App::StoreSetting(const QString& app, const QString& section, const QString& key,
                       const QString& value) {
    try {
        settings_.StoreSetting(app.toStdString(), section.toStdString(), key.toStdString(),
                               value.toStdString());
    } catch (const std::exception& e) {
        // Preferences that cannot be kept are worth one warning a run, not one per change.
        if (settingsFailureShown_) return;
        settingsFailureShown_ = true;
        prompter_.inform(kProgramTitle,
                         QStringLiteral("Your settings could not be saved:\r") +
                             QString::fromLocal8Bit(e.what()),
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
