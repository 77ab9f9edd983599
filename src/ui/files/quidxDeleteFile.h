#pragma once
// File > Delete: moves a file to the desktop's trash (a card file with the copy a conversion kept
// of it), or removes it for good where no trash takes it, saying so first; never the open file.
// Clears the default-file setting when the default file goes.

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

class quidxDeleteFile : public QWidget {
    Q_OBJECT
public:
    quidxDeleteFile(App& app, quidxmain& main, QWidget* parent = nullptr);

    // Deletes the file named in txtFileDelete inside the folder shown, after asking: to the trash,
    // or for good when the question said so.
    void cmdDelete_Click();

    // The DefaultFile setting; empty when there is none.
    QString GetDefaultFile();
    // Stores an empty DefaultFile.
    void WriteDefaultFileToRegistry();

    FileBrowser& browser() { return *browser_; }

    FileList* File1 = nullptr;
    DirList* Dir1 = nullptr;
    DriveList* Drive1 = nullptr;
    QLineEdit* txtFileDelete = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLabel* Image1 = nullptr;

private:
    App& app_;
    quidxmain& main_;
    FileBrowser* browser_ = nullptr;
};

}  // namespace quiddex
