#pragma once
// Gives the imported card file its name and folder: the temporary file is moved there, never
// over an existing file. A name already taken is "File already exists"; any other failure says
// what failed and what to do.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quiddex {

class App;
class FileBrowser;
class FileError;
class DriveList;
class DirList;
class Import;

class quidxImportFileSave : public QWidget {
    Q_OBJECT
public:
    quidxImportFileSave(App& app, Import& import);

    // The folder list opens in the folder last browsed; shows the window.
    void load();
    void cmdOkay_Click();

    QLabel* Label3 = nullptr;
    QLineEdit* txtFileDelete = nullptr;
    QPushButton* cmdOkay = nullptr;
    QLabel* Label1 = nullptr;
    DirList* Dir1 = nullptr;
    QLabel* Label2 = nullptr;
    DriveList* Drive1 = nullptr;

private:
    QString saveFailureText(const FileError& failure) const;

    App& app_;
    Import& import_;
    FileBrowser* browser_ = nullptr;
};

}  // namespace quiddex
