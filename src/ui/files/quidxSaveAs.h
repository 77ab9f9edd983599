#pragma once
// File > Save As: copies the open card file to a new path and carries on with the copy.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quiddex {

class App;
class quidxmain;
class FileBrowser;
class DriveList;
class DirList;
class FileList;

class quidxSaveAs : public QWidget {
    Q_OBJECT
public:
    quidxSaveAs(App& app, quidxmain& main, QWidget* parent = nullptr);

    // Copies the open file to the folder shown joined with the typed name, then lists the
    // copy. The window stays open.
    void cmdSaveAs_Click();
    // Copies CurrentFile to FullFileName, asking first when a file of that name exists and
    // when the default file is being copied. Sets SaveAsError when it fails.
    void CheckFileExistsSave(const QString& FullFileName, const QString& ShortFileName);

    bool SaveAsError = false;

    FileBrowser& browser() { return *browser_; }

    QLabel* Label1 = nullptr;
    QLineEdit* txtFileNameToSave = nullptr;
    QPushButton* cmdSaveAs = nullptr;
    QPushButton* cmdCancel = nullptr;
    FileList* File1 = nullptr;
    DirList* Dir1 = nullptr;
    DriveList* Drive1 = nullptr;

private:
    // The question asked when the file copied is the default file; stores the answer.
    void askAboutDefaultFile(const QString& compared, const QString& target, const QString& oldDefault);

    App& app_;
    quidxmain& main_;
    FileBrowser* browser_ = nullptr;
};

}  // namespace quiddex
