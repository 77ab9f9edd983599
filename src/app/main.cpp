#include "app/App.h"
#include "app/TerminationSignals.h"
#include "platform/OsVersion.h"
#include "settings/SettingsStore.h"
#include "app/quidxPWenter.h"
#include "import/ImportRecords.h"
#include "platform/FileAccess.h"
#include "ui/common/Prompter.h"
#include "ui/files/StartFile.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char** argv) {
    // A rewrite interrupted by a termination signal leaves the card file whole; this also takes
    // its half-written temporary file away. (Until the window is up; then SIGTERM and SIGHUP
    // leave the program as closing its window does, and only SIGINT ends it at once.)
    quiddex::TempFileRegistry::removeOnTerminationSignals();
    // An import whose program was killed left its temporary card file behind: clear it now.
    quiddex::removeKilledImportFiles(quiddex::importFolderPath());
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quiddex"));

    quiddex::IniSettingsStore settings(quiddex::IniSettingsStore::defaultPath());
    quiddex::QtPrompter prompter;
    quiddex::SystemOsVersion os;
    quiddex::App app(settings, prompter, os);
    // quiddex FILE: a file manager's double-click, or the user's own choice.
    app.setStartFile(quiddex::startFileArgument(QApplication::arguments()));

    // The system or the desktop ending the session: the window's closing steps, then the
    // ordinary end below, in which every window is destroyed.
    quiddex::TerminationSignals endOnSignals([&app] { app.endUnattended(); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest,
                     [&app](QSessionManager& session) { app.endWithSession(session); });

    quiddex::quidxPWenter prompt(app);
    if (!prompt.load()) return 1;
    return application.exec();
}
