/*
 * Carries out the File menu and toolbar commands of the main window. Most first write the shown
 * card back and stop when its edits cannot go into the file, then show a single instance of their
 * window, kept in a QPointer that turns null when the window is destroyed. The recent-file list is
 * held in recent_, and openFile both shows a file and records it there.
 */
#include "ui/files/FileCommands.h"

#include "app/App.h"
#include "settings/SettingKeys.h"
#include "ui/common/SingleWindow.h"
#include "ui/files/DialogSupport.h"
#include "ui/files/quidxDeleteFile.h"
#include "ui/files/quidxFileOpen.h"
#include "ui/files/quidxNewFile.h"
#include "ui/files/quidxSaveAs.h"
#include "ui/files/quidxcurrentfile.h"
#include "ui/files/quidxsetDefaultFile.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/quidxmain.h"


namespace quiddex {
namespace {

// Brings an open window forward, or opens a new one made by make.
template <typename Window, typename Make>
void showOnce(QPointer<Window>& window, Make make) {
    // A window that is gone or hidden is replaced by a new one from make; a visible one is only
    // brought to the front.
    if (!window || !window->isVisible()) window = make();
    showInFront(window);
}

}  // namespace

FileCommands::FileCommands(App& app, quidxmain& main, QObject* parent)
    : QObject(parent), app_(app), main_(main), recent_(app, main) {}

// A QPointer is null for a window already destroyed, and deleting null does nothing, so only
// windows still alive are deleted.
FileCommands::~FileCommands() {
    delete newFile_.data();
    delete fileOpen_.data();
    delete saveAs_.data();
    delete deleteFile_.data();
    delete setDefault_.data();
    delete notice_.data();
}

bool FileCommands::saveShownCardIfTitled() {
    if (!main_.titleText().isEmpty()) main_.UpdateCurrentRecord();
    return !main_.holdsEditsKeptFromFile();
}

void FileCommands::mnuNewFile_Click() {
    // Unlike the other commands, New writes the card back only when both the title and the
    // contents hold more than blanks.
    if (!trimBlanks(main_.titleText()).isEmpty() && !trimBlanks(main_.contentsText()).isEmpty())
        main_.UpdateCurrentRecord();
    // Edits the file cannot hold stay in the boxes, so no new-file window is opened over them.
    if (main_.holdsEditsKeptFromFile()) return;
    showOnce(newFile_, [this] { return new quidxNewFile(app_, main_, &main_); });
}

void FileCommands::mnuOpenFile_Click() {
    if (!saveShownCardIfTitled()) return;
    showOnce(fileOpen_, [this] { return new quidxFileOpen(app_, main_, &main_); });
}

void FileCommands::mnuClose_Click() {
    // Close decides by the contents box, not by the title.
    if (!main_.contentsText().isEmpty()) main_.UpdateCurrentRecord();
    if (main_.holdsEditsKeptFromFile()) return;
    main_.showNoFile();
}

void FileCommands::mnuFile_Click() {
    main_.startCloseTips();
    main_.updateActionStates();
}

void FileCommands::mnuSaveAs_Click() {
    // Save As opens its window without writing the shown card back first.
    showOnce(saveAs_, [this] { return new quidxSaveAs(app_, main_, &main_); });
}

void FileCommands::mnuDeleteFile_Click() {
    if (!saveShownCardIfTitled()) return;
    showOnce(deleteFile_, [this] { return new quidxDeleteFile(app_, main_, &main_); });
}

void FileCommands::mnuDefaultFile_Click() {
    if (!saveShownCardIfTitled()) return;
    showOnce(setDefault_, [this] {
        return new quidxsetDefaultFile(app_, main_, [this] { return notice(); }, &main_);
    });
}

quidxcurrentfile* FileCommands::notice() {
    // Showing the notice again while it is up neither opens a second one nor restarts its time.
    if (!notice_ || !notice_->isVisible()) notice_ = new quidxcurrentfile(main_, &main_);
    return notice_;
}

void FileCommands::mnuViewDefaultFile_Click() {
    // The result is ignored: showing the default file's name replaces nothing in the boxes.
    saveShownCardIfTitled();
    QString text = app_.setting(keys::DefaultFile);
    if (text.isEmpty()) text = QStringLiteral("No Default File");
    quidxcurrentfile* shown = notice();
    // The notice is sized to the text's length before the text is put in it.
    shown->fitToText(static_cast<int>(text.size()));
    shown->setWindowTitle(QStringLiteral("Default File"));
    shown->showText(text);
    showInFront(shown);
}

void FileCommands::mnuPrevFile_Click(int n) {
    const QString path = recent_.entry(n);
    // An empty recent entry, or edits the file cannot hold, end the command here.
    if (path.isEmpty() || main_.holdsEditsKeptFromFile()) return;
    openFile(path);
}

void FileCommands::openFile(const QString& path) {
    main_.showOpenedFile(path);
    // Recorded whether or not the file could be read.
    recent_.SetFileList();
}

// Each accessor turns its QPointer into a raw pointer, null once that window is destroyed.
quidxNewFile* FileCommands::newFileWindow() const { return newFile_; }
quidxFileOpen* FileCommands::fileOpenWindow() const { return fileOpen_; }
quidxSaveAs* FileCommands::saveAsWindow() const { return saveAs_; }
quidxDeleteFile* FileCommands::deleteFileWindow() const { return deleteFile_; }
quidxsetDefaultFile* FileCommands::setDefaultFileWindow() const { return setDefault_; }
quidxcurrentfile* FileCommands::currentFileNotice() const { return notice_; }

void FileCommands::DisplayFileList() { recent_.DisplayFileList(); }

void FileCommands::SetFileList() { recent_.SetFileList(); }

}  // namespace quiddex
