/*
 * Browses for *.quidx files, starting at BrowseDir. Both the Open button and a double-click in the
 * file list pass the selected file's full path to FileCommands::openFile and then close the
 * window. Only the button saves the folder shown as the new BrowseDir.
 */
#include "ui/files/quidxFileOpen.h"

#include "app/App.h"
#include "ui/common/FileBrowser.h"
#include "ui/files/DialogSupport.h"
#include "ui/files/FileCommands.h"
#include "ui/main/quidxmain.h"

#include <QPushButton>

namespace quiddex {

quidxFileOpen::quidxFileOpen(App& app, quidxmain& main, QWidget* parent)
    : QWidget(parent), app_(app), main_(main) {
    makeFixedDialog(this, "quidxFileOpen", QStringLiteral("Open File"));

    browser_ = new FileBrowser(this, app_.prompter(), QStringLiteral("*.quidx"));
    File1 = browser_->File1;
    Dir1 = browser_->Dir1;
    Drive1 = browser_->Drive1;
    cmdOpen = layOutOpenDialog(this, *browser_);

    connect(cmdOpen, &QPushButton::clicked, this, &quidxFileOpen::cmdOpen_Click);
    connect(File1, &FileList::fileDoubleClicked, this, &quidxFileOpen::File1_DblClick);
    connect(Dir1, &DirList::escapePressed, this, &QWidget::close);

    main_.hideToolTip();
    browser_->startAt(app_.state().BrowseDir);
}

QString quidxFileOpen::chosenFile() const {
    const QString name = File1->fileName();
    // With no file selected this returns empty, so both handlers return without opening anything
    // or closing the window.
    return name.isEmpty() ? QString() : joinPath(Dir1->path(), name);
}

void quidxFileOpen::cmdOpen_Click() {
    const QString file = chosenFile();
    if (file.isEmpty()) return;  // a folder is no card file
    // The folder is recorded before the open runs, so BrowseDir changes even when the file then
    // fails to open.
    app_.state().BrowseDir = Dir1->path();
    // Out of sight before the titles are read; destroyed only once nothing here runs any more.
    hide();
    main_.fileCommands().openFile(file);
    close();
}

void quidxFileOpen::File1_DblClick() {
    const QString file = chosenFile();
    if (file.isEmpty()) return;
    main_.fileCommands().openFile(file);
    close();
}

}  // namespace quiddex
