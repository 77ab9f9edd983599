#pragma once
// The drive, directory and file lists every file window browses with (`Drive1`, `Dir1`,
// `File1`), and the wiring between them: choosing a drive moves the directory list there,
// and the file list always shows the directory list's folder.

#include <QComboBox>
#include <QListWidget>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace quiddex {

class Prompter;

// A folder and a file name inside it: one separator between them, none added after a folder
// that already ends in one (the file-system root "/").
QString joinPath(const QString& folder, const QString& fileName);

// The roots of the file systems the user may choose (on this system "/").
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    QString drive() const { return currentText(); }
    // Shows the root without announcing it as the user's choice.
    void setDrive(const QString& root);
    // Replaces the roots offered.
    void setDrives(const QStringList& roots);

signals:
    // The user chose another root.
    void driveChanged(const QString& root);
};

// The open folder with the folders above it and the folders inside it. Double click or
// Enter on an entry opens it.
class DirList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kPathRole = Qt::UserRole;

    // Starts at the process's current directory.
    explicit DirList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Opens the folder. False, with nothing changed, when it is not a folder that can be read.
    bool setPath(const QString& folder);
    // Reads the open folder again.
    void refresh();

signals:
    void pathChanged(const QString& folder);
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    void openRow(int row);

    QString path_;
};

// The files of one folder whose names match a pattern such as "*.quidx" (several patterns are
// separated by ";", as "*.quidx;*.quodx"), matched with letter case as the file system does.
// Hidden files are not shown.
class FileList : public QListWidget {
    Q_OBJECT
public:
    // Starts at the process's current directory.
    explicit FileList(const QString& pattern, QWidget* parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString& folder);
    QString pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    // Reads the folder again; no file is selected afterwards.
    void refresh();

    // The selected file's name; empty when none is selected.
    QString fileName() const;
    QStringList fileNames() const;
    // Selects a listed file the way a click does (false when it is not listed).
    bool selectFile(const QString& name);

signals:
    void fileClicked(const QString& name);
    void fileDoubleClicked(const QString& name);
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString path_;
    QString pattern_;
    bool filling_ = false;
    bool pressChangedRow_ = false;
};

// The three lists of one window, made as children of that window and wired together.
class FileBrowser : public QObject {
    Q_OBJECT
public:
    // Whether a chosen root can be read now.
    using DriveCheck = std::function<bool(const QString& root)>;

    FileBrowser(QWidget* window, Prompter& prompter, const QString& pattern);

    // Opens the folder in the directory list; when it cannot be shown the list stays where
    // it is, without a message.
    void startAt(const QString& folder);
    // Moves the directory list to a chosen root, asking "Drive not ready" while it cannot
    // be read: Retry tries again, Cancel goes back to the root "/".
    void chooseDrive(const QString& root);
    void setDriveCheck(DriveCheck check) { driveCheck_ = std::move(check); }

    DriveList* const Drive1;
    DirList* const Dir1;
    FileList* const File1;

private:
    Prompter& prompter_;
    DriveCheck driveCheck_;
};

}  // namespace quiddex
