/*
 * Builds the File > Import dialog from a shared file browser filtered to *.crd and opens it in the
 * folder last browsed. On Open, the chosen path and its folder go into the app state, the file's
 * Cardfile signature is checked, and a new Import window takes over while this dialog closes.
 * showImportFileOpen keeps one visible dialog under the main window: a hidden one left over is
 * scheduled for deletion and replaced, and a visible one only has its file list refreshed before
 * being brought to the front.
 */
#include "ui/import/quidxImportFileOpen.h"

#include "app/App.h"
#include "import/CardfileReader.h"
#include "ui/common/FileBrowser.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/TextBridge.h"
#include "ui/files/DialogSupport.h"
#include "ui/import/Import.h"
#include "ui/main/quidxmain.h"

#include <QPushButton>

namespace quiddex {

quidxImportFileOpen::quidxImportFileOpen(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    makeFixedDialog(this, "quidxImportFileOpen", QStringLiteral("Open *.crd File to Import"));
    browser_ = new FileBrowser(this, app_.prompter(), QStringLiteral("*.crd"));
    File1 = browser_->File1;
    Dir1 = browser_->Dir1;
    Drive1 = browser_->Drive1;
    cmdOpen = layOutOpenDialog(this, *browser_);

    connect(cmdOpen, &QPushButton::clicked, this, &quidxImportFileOpen::cmdOpen_Click);
    // A double click on a file does nothing; Escape in either list closes the dialog.
    connect(Dir1, &DirList::escapePressed, this, &QWidget::close);
    connect(File1, &FileList::escapePressed, this, &QWidget::close);

    browser_->startAt(app_.state().BrowseDir);
}

void quidxImportFileOpen::cmdOpen_Click() {
    const QString fileName = File1->fileName();
    // The path and folder are stored before the empty-name check, so even an empty choice moves
    // BrowseDir to the folder shown.
    app_.state().ImportSource = joinPath(Dir1->path(), fileName);
    app_.state().BrowseDir = Dir1->path();
    if (fileName.isEmpty()) return;
    if (!CheckCardfileSignature(toPath(app_.state().ImportSource))) {
        app_.prompter().inform(QStringLiteral("Quiddex Import"), QStringLiteral("Not a Windows 3.1 cardfile"));
        return;
    }
    // The import window is parented to the main window, not to this dialog, because
    // showImportFileOpen later deletes a hidden dialog, and that would take a child import window
    // with it.
    auto* import = new Import(app_, parentWidget());
    import->load();
    close();
}

quidxImportFileOpen* showImportFileOpen(App& app) {
    quidxmain& main = app.mainWindow();
    auto* dialog = main.findChild<quidxImportFileOpen*>(QStringLiteral("quidxImportFileOpen"));
    // A dialog that is found but hidden was closed earlier; it is replaced rather than shown
    // again, so the new dialog starts afresh in BrowseDir.
    if (!dialog || !dialog->isVisible()) {
        if (dialog) dialog->deleteLater();
        dialog = new quidxImportFileOpen(app, &main);
        main.hideToolTip();
    } else {
        dialog->File1->refresh();  // files may have come or gone since it was filled
    }
    showInFront(dialog);
    return dialog;
}

}  // namespace quiddex
