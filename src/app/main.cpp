#include "app/App.h"
#include "platform/OsVersion.h"
#include "settings/SettingsStore.h"
#include "app/quidxPWenter.h"
#include "platform/FileAccess.h"
#include "ui/common/Prompter.h"
#include "ui/files/StartFile.h"

#include <QApplication>

int main(int argc, char** argv) {
    // A rewrite interrupted by a termination signal leaves the card file whole; this also takes
    // its half-written temporary file away.
    quiddex::TempFileRegistry::removeOnTerminationSignals();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quiddex"));

    quiddex::IniSettingsStore settings(quiddex::IniSettingsStore::defaultPath());
    quiddex::QtPrompter prompter;
    quiddex::SystemOsVersion os;
    quiddex::App app(settings, prompter, os);
    // quiddex FILE: a file manager's double-click, or the user's own choice.
    app.setStartFile(quiddex::startFileArgument(QApplication::arguments()));

    quiddex::quidxPWenter prompt(app);
    if (!prompt.load()) return 1;
    return application.exec();
}
