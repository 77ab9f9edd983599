#pragma once
// File > Backups...: the earlier versions kept of the open card file, newest first, with the
// titles of the one chosen. A version is put back in the file's place (the file as it is now
// kept as a backup in turn), or copied to a new file. The window is application-modal, so the
// card file is not edited in the main window meanwhile; every file access goes through the
// core, and the main window changes only through its verbs.

#include "cardstore/CardFileBackups.h"
#include "ui/files/NewFileChooser.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QTableWidget;

namespace quiddex {

class App;
class TitleListModel;
class quidxmain;

class BackupsWindow : public QDialog {
    Q_OBJECT
public:
    // For the open card file, which must be named.
    BackupsWindow(App& app, quidxmain& main, QWidget* parent = nullptr);

    // Lists the backups again, newest first, and chooses the newest.
    void showBackups();
    // The backup chosen in the list; null when none is.
    const Backup* chosenBackup() const;

    // Asks for a new file's folder and name, copies the chosen version there (never over a
    // file) and offers to open the copy.
    void cmdRestoreAsNew_Click();
    // Asks, then puts the chosen version in the open file's place and shows it.
    void cmdRestoreOver_Click();
    // The window asking for the new file's name, while it is open.
    NewFileChooser* newFileChooser() const { return chooser_; }

    QLabel* lblBackupsNone = nullptr;
    QTableWidget* tblBackups = nullptr;
    QLabel* lblBackupTitles = nullptr;
    QListView* lstBackupTitles = nullptr;
    QLabel* lblBackupsStatus = nullptr;
    QPushButton* cmdRestoreAsNew = nullptr;
    QPushButton* cmdRestoreOver = nullptr;
    QPushButton* cmdBackupsClose = nullptr;

private:
    void showChosenTitles();
    // Copies the version to `path` and offers to open the copy; false, the user told why, when
    // it could not be made.
    bool restoreAsNewFile(const Backup& version, const QString& path);
    QString fileName() const;

    App& app_;
    quidxmain& main_;
    const QString file_;           // the open card file
    std::vector<Backup> backups_;  // newest first, as listed
    TitleListModel* titles_ = nullptr;
    QPointer<NewFileChooser> chooser_;
};

// File > Backups...: opens the window for the open card file, or tells that none is open.
void showBackupsWindow(App& app, quidxmain& main);

}  // namespace quiddex
