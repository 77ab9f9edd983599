#include "ui/files/quidxSaveAs.h"

#include "app/App.h"
#include "settings/SettingKeys.h"
#include "cardstore/AtomicFile.h"
#include "platform/FileIdentity.h"
#include "ui/common/FailureReason.h"
#include "ui/common/FileBrowser.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/files/DialogSupport.h"
#include "ui/main/quidxmain.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quiddex {
namespace {

const QString kPreset = QStringLiteral("?.quidx");
const QString kSaveAsTitle = QStringLiteral("Save as");

// The same file on disk, by identity rather than by spelling: the file system decides
// whether letter case matters.
bool isSameFile(const QString& a, const QString& b) { return sameFile(toPath(a), toPath(b)); }

}  // namespace

quidxSaveAs::quidxSaveAs(App& app, quidxmain& main, QWidget* parent)
    : QWidget(parent), app_(app), main_(main) {
    makeFixedDialog(this, "quidxSaveAs", QStringLiteral("Save as"));

    browser_ = new FileBrowser(this, app_.prompter(), QStringLiteral("*.quidx"));
    File1 = browser_->File1;
    Dir1 = browser_->Dir1;
    Drive1 = browser_->Drive1;
    Label1 = new QLabel(QStringLiteral("File name to save as:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtFileNameToSave = new QLineEdit(kPreset, this);
    txtFileNameToSave->setObjectName(QStringLiteral("txtFileNameToSave"));
    txtFileNameToSave->setAccessibleName(QStringLiteral("File name to save as"));
    cmdSaveAs = new QPushButton(QStringLiteral("Save As"), this);
    cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    layOutNameDialog(this, *browser_, Label1, txtFileNameToSave, cmdSaveAs, cmdCancel);

    connect(cmdSaveAs, &QPushButton::clicked, this, &quidxSaveAs::cmdSaveAs_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(Dir1, &DirList::escapePressed, this, &QWidget::close);
    hideTipOnMouseMove(File1, main_);
    hideTipOnMouseMove(Dir1, main_);

    main_.hideToolTip();
    SaveAsError = false;
    browser_->startAt(app_.state().BrowseDir);
}

void quidxSaveAs::cmdSaveAs_Click() {
    const QString typed = txtFileNameToSave->text();
    if (typed.isEmpty() || typed == kPreset) return;
    const QString target = joinPath(Dir1->path(), typed);
    // The name after the last "/", also in the root folder, where FileNameOnly would give the
    // whole path and an existing file would go unnoticed.
    const QString targetName = target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
    CheckFileExistsSave(target, targetName);
    if (SaveAsError) return;

    main_.showOpenedFile(app_.state().CurrentFile);
    // After Save As the count shows at once, as at start-up.
    main_.Displayer_Timer();
    File1->refresh();
}

void quidxSaveAs::CheckFileExistsSave(const QString& FullFileName, const QString& ShortFileName) {
    SharedState& s = app_.state();
    SaveAsError = false;
    const QString oldDefault = app_.setting(keys::DefaultFile);
    const QString source = s.CurrentFile;
    bool replacing = false;
    try {
        const QFileInfo existing(FullFileName);
        const QString found = existing.exists() && !existing.isDir() ? existing.fileName().toLower() : QString();

        if (!found.isEmpty() && found.compare(ShortFileName, Qt::CaseInsensitive) == 0) {
            if (!app_.prompter().askYesNo(kSaveAsTitle, found.toUpper() +
                                                            QStringLiteral(" already exists\r"
                                                                           "Do you want to replace this file")))
                return;
            replacing = true;
            main_.showNoFile();
            askAboutDefaultFile(source, FullFileName, oldDefault);
            // The copy replaces the old file only once it is complete, so a failed copy
            // leaves the old file as it was.
            if (!isSameFile(FullFileName, source)) copyFileAtomically(toPath(source), toPath(FullFileName));
            s.CurrentFile = FullFileName;
            return;
        }

        main_.showNoFile();
        askAboutDefaultFile(source, FullFileName, oldDefault);
        copyFileAtomically(toPath(source), toPath(FullFileName));
        s.CurrentFile = FullFileName;
    } catch (const std::exception& e) {
        writeFailureReason(e);
        app_.prompter().inform(QStringLiteral("Save As"),
                               QStringLiteral("Bad File Name\rPlease try again with a different name"),
                               PromptIcon::Exclamation);
        SaveAsError = true;
        app_.storeSetting(keys::DefaultFile, oldDefault);
        // Under a new name the old file stays the open one, so the window shows it again: the
        // status and every later command act on that file. Replacing a file leaves none open.
        if (!replacing && !source.isEmpty()) {
            main_.showOpenedFile(source);
            main_.Displayer_Timer();
        }
    }
}

void quidxSaveAs::askAboutDefaultFile(const QString& compared, const QString& target, const QString& oldDefault) {
    if (oldDefault.isEmpty() || !isSameFile(oldDefault, compared)) return;
    const bool makeNewDefault = app_.prompter().askYesNo(
        kSaveAsTitle, QStringLiteral("You are changing the name of the default file\rDo you want to make ") +
                          txtFileNameToSave->text().toUpper() + QStringLiteral(" your default file"));
    app_.storeSetting(keys::DefaultFile, makeNewDefault ? target : oldDefault);
}

}  // namespace quiddex
