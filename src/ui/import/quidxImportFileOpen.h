#pragma once
// File > Import: browse to a Cardfile file (*.crd) and open the import manager window on it.

#include <QWidget>

class QPushButton;

namespace quiddex {

class App;
class FileBrowser;
class DriveList;
class DirList;
class FileList;

class quidxImportFileOpen : public QWidget {
    Q_OBJECT
public:
    quidxImportFileOpen(App& app, QWidget* parent = nullptr);

    // Keeps the chosen file and its folder; opens the import window when the file is a
    // Cardfile file, says it is not one otherwise.
    void cmdOpen_Click();

    FileBrowser& browser() { return *browser_; }

    QPushButton* cmdOpen = nullptr;
    FileList* File1 = nullptr;
    DirList* Dir1 = nullptr;
    DriveList* Drive1 = nullptr;

private:
    App& app_;
    FileBrowser* browser_ = nullptr;
};

// Shows the import file dialog in the folder last browsed (only brought forward when it is
// already open), a child of the main window.
quidxImportFileOpen* showImportFileOpen(App& app);

}  // namespace quiddex
