#include "app/quidxPWenter.h"

#include "app/App.h"
#include "settings/SettingKeys.h"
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
    s.SettingApp = QString::fromUtf8(kSettingsApplication);
    s.SettingSection = QString::fromUtf8(kSettingsSection);

    s.ProgramDir = QDir::currentPath();
    app_.storeSetting(keys::AppDir, s.ProgramDir);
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
    QString noSplash = app_.setting(keys::NoSplash);
    if (noSplash.isEmpty()) {
        noSplash = QStringLiteral("False");
        app_.storeSetting(keys::NoSplash, noSplash);
    }
    return noSplash.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

}  // namespace quiddex
