#include "app/quidxPWenter.h"

#include "app/App.h"
#include "settings/SettingKeys.h"
#include "platform/OsVersion.h"
#include "ui/common/Prompter.h"
#include "ui/help/SplashSetting.h"
#include "ui/help/quidxIntro.h"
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

    // Start-up goes on in afterSplash once the splash screen, if any, has closed.
    SplashScreen();
    return true;
}

void quidxPWenter::afterSplash(bool splashSkipped) {
    // The first reference to the main window creates and loads it.
    app_.mainWindow().showSplashSkipped(splashSkipped);

    // With the lock off the main window comes up at once and this window never appears.
    app_.mainWindow().show();
    close();
}

bool quidxPWenter::WindowsVersion() {
    if (roundedVersion(app_.os().query()) >= kRequiredVersion) return true;
    app_.prompter().inform(kProgramTitle, QStringLiteral("Quiddex requires Windows 95"));
    return false;
}

void quidxPWenter::SplashScreen() {
    QString noSplash = app_.setting(keys::NoSplash);
    if (noSplash.isEmpty()) {
        noSplash = QStringLiteral("False");
        app_.storeSetting(keys::NoSplash, noSplash);
    }
    if (splashSwitchedOff(noSplash)) {
        afterSplash(true);
        return;
    }
    // The splash is modal; nothing waits for it: its closing carries start-up on.
    auto* intro = new quidxIntro(splashTime, this);
    connect(intro, &quidxIntro::unloaded, this, [this] { afterSplash(false); });
    intro->load();
}

}  // namespace quiddex
