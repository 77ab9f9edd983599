#pragma once
// The main window's file commands: New, Open, Close, Save As, Delete, the default file and the
// recent files. Each menu item or toolbar button calls one method here; the windows they open
// are created on demand and destroyed when closed.

#include "ui/files/RecentFiles.h"

#include <QObject>
#include <QPointer>

namespace quiddex {

class App;
class quidxmain;
class quidxNewFile;
class quidxFileOpen;
class quidxSaveAs;
class quidxDeleteFile;
class quidxsetDefaultFile;
class quidxcurrentfile;

class FileCommands : public QObject {
    Q_OBJECT
public:
    FileCommands(App& app, quidxmain& main, QObject* parent = nullptr);
    // Closes the windows it opened.
    ~FileCommands() override;

    void mnuNewFile_Click();
    // Also the toolbar's picOpenFile.
    void mnuOpenFile_Click();
    // Also the toolbar's picCloseFile.
    void mnuClose_Click();
    // The File menu drops down: enables the print entries that can be used now.
    void mnuFile_Click();
    void mnuSaveAs_Click();
    void mnuDeleteFile_Click();
    void mnuDefaultFile_Click();
    void mnuViewDefaultFile_Click();
    // The recent entry n (1 to 3) of the File menu; an empty entry does nothing. The shown
    // card is not saved first.
    void mnuPrevFile_Click(int n);
    // Makes the path the open file (the Open window and the recent entries) and puts it at
    // the head of the recent files.
    void openFile(const QString& path);

    void DisplayFileList();
    void SetFileList();

    // The open windows; null when not open.
    quidxNewFile* newFileWindow() const;
    quidxFileOpen* fileOpenWindow() const;
    quidxSaveAs* saveAsWindow() const;
    quidxDeleteFile* deleteFileWindow() const;
    quidxsetDefaultFile* setDefaultFileWindow() const;
    quidxcurrentfile* currentFileNotice() const;

private:
    // Writes the shown card back when a title is shown. False when its edits stay out of the
    // file (text the file cannot hold, kept from a conversion): a command that would put
    // another card or file in the boxes stops, so they are not lost.
    bool saveShownCardIfTitled();
    // The default-file notice: the open one, or a new one at its design size.
    quidxcurrentfile* notice();

    App& app_;
    quidxmain& main_;
    RecentFiles recent_;
    QPointer<quidxNewFile> newFile_;
    QPointer<quidxFileOpen> fileOpen_;
    QPointer<quidxSaveAs> saveAs_;
    QPointer<quidxDeleteFile> deleteFile_;
    QPointer<quidxsetDefaultFile> setDefault_;
    QPointer<quidxcurrentfile> notice_;
};

}  // namespace quiddex
