#pragma once
// File > Open: browse to a card file and make it the open file.

#include <QWidget>

class QPushButton;

namespace quiddex {

class App;
class quidxmain;
class FileBrowser;
class DriveList;
class DirList;
class FileList;

class quidxFileOpen : public QWidget {
    Q_OBJECT
public:
    quidxFileOpen(App& app, quidxmain& main, QWidget* parent = nullptr);

    // Opens the selected file and keeps its folder as where the next file window starts.
    void cmdOpen_Click();
    // Opens the selected file; the next file window still starts where it did.
    void File1_DblClick();

    FileBrowser& browser() { return *browser_; }

    QPushButton* cmdOpen = nullptr;
    FileList* File1 = nullptr;
    DirList* Dir1 = nullptr;
    DriveList* Drive1 = nullptr;

private:
    // The selected file's full path; empty when no file is selected.
    QString chosenFile() const;

    App& app_;
    quidxmain& main_;
    FileBrowser* browser_ = nullptr;
};

}  // namespace quiddex
