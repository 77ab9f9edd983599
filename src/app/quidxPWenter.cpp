#include "app/quidxPWenter.h"

#include "app/App.h"
#include "platform/OsVersion.h"
#include "ui/common/Prompter.h"
#include "ui/main/quidxmain.h"

#include <QAction>
#include <QDir>

namespace quiddex {

quidxPWenter::quidxPWenter(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("quidxPWenter"));
    setWindowTitle(QStringLiteral("Password Protect"));
}

bool quidxPWenter::load() {
    SharedState& s = app_.state();
    s.SettingApp = QStringLiteral("Penwick");
    s.SettingSection = QStringLiteral("quidxOptions");

    s.ProgramDir = QDir::currentPath();
    s.SettingKey = QStringLiteral("AppDir");
    s.SettingValue = s.ProgramDir;
    app_.StoreSetting(s.SettingApp, s.SettingSection, s.SettingKey, s.SettingValue);
    QDir::setCurrent(s.ProgramDir);

    s.VersionText = QStringLiteral("1.03");

    if (!WindowsVersion()) return false;

    bool splashSkipped = SplashScreen();
    // The first reference to the main window creates and loads it.
    app_.mainWindow().showSplashSkipped(splashSkipped);

    // With the lock off the main window comes up at once and this window never appears.
    app_.mainWindow().show();
    close();
    return true;
}

bool quidxPWenter::WindowsVersion() {
    if (roundedVersion(app_.os().query()) >= kRequiredVersion) return true;
    app_.prompter().inform(kProgramTitle, QStringLiteral("Quiddex requires Windows 95"));
    return false;
}

// Returns whether the splash screen was skipped.
bool quidxPWenter::SplashScreen() {
    SharedState& s = app_.state();
    s.SettingKey = QStringLiteral("NoSplash");
    s.SettingValue = app_.FetchSetting(s.SettingApp, s.SettingSection, s.SettingKey);
    if (s.SettingValue.isEmpty()) {
        s.SettingValue = QStringLiteral("False");
        app_.StoreSetting(s.SettingApp, s.SettingSection, s.SettingKey, s.SettingValue);
    }
    return s.SettingValue.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

}  // namespace quiddex
