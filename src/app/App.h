#pragma once
// The context every window reaches the others through: the shared state, the settings store,
// the prompter, the operating-system, clipboard and trash seams, and the main window once it
// exists.

#include "settings/SettingKeys.h"
#include "app/SharedState.h"
#include "settings/CardTextSettings.h"
#include "printing/PrintSettings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quiddex {

class SettingsStore;
class Prompter;
class OsVersion;
class Clipboard;
class Trash;
class PrintDialogs;
class FontChooser;
class quidxmain;

}  // namespace quiddex

class QSessionManager;

namespace quiddex {

class App {
public:
    App(SettingsStore& settings, Prompter& prompter, const OsVersion& os);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    SharedState& state() { return state_; }
    // The prompter every box goes through; while the program ends unattended, one that shows
    // nothing (see endUnattended).
    Prompter& prompter() { return unattended_ ? *unattendedPrompter_ : prompter_; }
    const OsVersion& os() const { return os_; }
    // The system clipboard unless another was put in its place.
    Clipboard& clipboard() { return *clipboard_; }
    // Puts another clipboard in place of the system's (tests); it must outlive the App.
    void useClipboard(Clipboard& clipboard) { clipboard_ = &clipboard; }
    // The desktop's font dialog unless another was put in its place (tests); it must outlive
    // the App.
    FontChooser& fontChooser() { return *fontChooser_; }
    void useFontChooser(FontChooser& chooser) { fontChooser_ = &chooser; }
    // The desktop's trash unless another was put in its place (tests); that one must stay as
    // long as the windows may use it.
    Trash& trash() { return *trash_; }
    void useTrash(Trash& trash) { trash_ = &trash; }
    // The desktop's print and page set-up dialogs unless others were put in their place (tests);
    // those must outlive the App.
    PrintDialogs& printDialogs() { return *printDialogs_; }
    void usePrintDialogs(PrintDialogs& dialogs) { printDialogs_ = &dialogs; }

    // The one way to the settings store. Both use the application and section named in
    // SettingApp and SettingSection and leave the key and the value in SettingKey and
    // SettingValue, as the program's steps expect of every read and write. A value that cannot
    // be stored is reported once a run and otherwise ignored.
    QString setting(Setting key);
    void storeSetting(Setting key, const QString& value);
    // How card files hold text: the classic code page and whether new files are Unicode.
    CardTextSettings cardTextSettings();
    // The desktop print's layout last used and the page set-up.
    PrintChoices printChoices();
    void storePrintChoices(const PrintChoices& choices);

    // The folders searched for the files that come with the program (read-me, technical notes,
    // installed defaults), and the path of one of them: empty when no folder holds it.
    const QStringList& dataFolders() const { return dataFolders_; }
    // Tests put folders of their own in place of the installed ones.
    void useDataFolders(QStringList folders) { dataFolders_ = std::move(folders); }
    QString dataFile(const QString& name) const;

    // Ends the program: every window closes at once and no further window events run.
    void endProgram();
    // Tests replace what ending the program does.
    std::function<void()> onEndProgram;

    // A termination signal, or a session that does not let the program ask, ends it: the main
    // window's closing steps run as closing it does, and the program ends whatever they meet.
    // Nobody may be there to answer, so from now on no box waits for an answer: what one would
    // say goes to standard error.
    void endUnattended();
    // The desktop's session ends (its request to commit data): the closing steps, asking about
    // a new card being typed only where the session lets the program ask; an answer of Cancel
    // cancels the session's end and the program stays.
    void endWithSession(QSessionManager& session);

    // The card file named on the command line: it opens in place of the default file once
    // start-up is through. Empty when none was named.
    void setStartFile(const QString& path) { startFile_ = path; }
    const QString& startFile() const { return startFile_; }

    // The main window. The first reference creates it and runs its initialisation and load.
    quidxmain& mainWindow();
    bool hasMainWindow() const { return main_ != nullptr; }

private:
    SharedState state_;
    SettingsStore& settings_;
    Prompter& prompter_;
    std::unique_ptr<Prompter> unattendedPrompter_;
    bool unattended_ = false;
    const OsVersion& os_;
    std::unique_ptr<Clipboard> systemClipboard_;
    Clipboard* clipboard_;
    std::unique_ptr<FontChooser> systemFontChooser_;
    FontChooser* fontChooser_;
    std::unique_ptr<Trash> desktopTrash_;
    Trash* trash_;
    std::unique_ptr<PrintDialogs> desktopPrintDialogs_;
    PrintDialogs* printDialogs_;
    std::unique_ptr<quidxmain> main_;
    bool settingsFailureShown_ = false;
    QStringList dataFolders_;
    QString startFile_;
};

}  // namespace quiddex
