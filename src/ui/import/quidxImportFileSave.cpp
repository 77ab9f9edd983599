/*
 * Builds the save dialog as a child of the Import window: a folder-only browser and a name box,
 * opened in the folder last browsed. On Okay, the Import's temporary file is moved, never over an
 * existing file, to the typed name in the chosen folder, and BrowseDir follows the folder either
 * way. Success closes the dialog and only then calls importSaved. A failure is logged and
 * reported, and the dialog stays open for another try.
 */
#include "ui/import/quidxImportFileSave.h"

#include "app/App.h"
#include "platform/FailureAdvice.h"
#include "platform/FileAccess.h"
#include "ui/common/FailureReason.h"
#include "ui/common/FileBrowser.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/TextBridge.h"
#include "ui/files/DialogSupport.h"
#include "ui/import/Import.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cerrno>

namespace quiddex {

quidxImportFileSave::quidxImportFileSave(App& app, Import& import)
    : QWidget(&import), app_(app), import_(import) {
    makeFixedDialog(this, "quidxImportFileSave", QStringLiteral("Save Imported File As"));
    browser_ = new FileBrowser(this, app_.prompter(), QStringLiteral("*"));
    browser_->File1->hide();  // the save dialog chooses a folder only
    Dir1 = browser_->Dir1;
    Drive1 = browser_->Drive1;
    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    Label3 = label("Label3", QStringLiteral("Save as"));
    txtFileDelete = new QLineEdit(QStringLiteral("filename.quidx"), this);
    txtFileDelete->setObjectName(QStringLiteral("txtFileDelete"));
    txtFileDelete->setAccessibleName(QStringLiteral("Save as"));
    cmdOkay = new QPushButton(QStringLiteral("Okay"), this);
    cmdOkay->setObjectName(QStringLiteral("cmdOkay"));
    Label1 = label("Label1", QStringLiteral("Directory"));
    Label2 = label("Label2", QStringLiteral("Drive"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(txtFileDelete, 1, 0);
    grid->addWidget(cmdOkay, 1, 1);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(Dir1, 3, 0, 1, 2);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(Drive1, 5, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    txtFileDelete->setFixedWidth(200);
    Dir1->setFixedSize(290, 160);

    connect(cmdOkay, &QPushButton::clicked, this, &quidxImportFileSave::cmdOkay_Click);
}

void quidxImportFileSave::load() {
    browser_->startAt(app_.state().BrowseDir);
    showInFront(this);
}

// Any failure but a name already taken: what failed and what to do. The import's own file,
// once gone, can only be made again.
QString quidxImportFileSave::saveFailureText(const FileError& failure) const {
    // Only ENOENT on the temporary file itself counts as the import being gone; an ENOENT on any
    // other path gets the general advice.
    const bool importGone = failure.path() == import_.tempFile() && failure.error() == ENOENT;
    const std::string reason = importGone ? std::string(failure.what()) + ".\rImport the file again."
                                          : failureWithAdvice(failure, "\r");
    return QStringLiteral("The imported cards could not be saved.\r") + QString::fromLocal8Bit(reason);
}

void quidxImportFileSave::cmdOkay_Click() {
    // The name exactly as typed: no extension added or checked.
    const QString target = Dir1->path() + (Dir1->path().endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                           txtFileDelete->text();
    app_.state().BrowseDir = Dir1->path();
    try {
        // Any FileError from the move is handled below and leaves the dialog open; EEXIST is the
        // only error code with its own short message.
        moveFileNoReplace(import_.tempFile(), toPath(target));
    } catch (const FileError& e) {
        writeFailureReason(e);
        if (e.error() == EEXIST) {
            app_.prompter().inform(kProgramTitle, QStringLiteral("File already exists"));
        } else {
            app_.prompter().inform(kProgramTitle, saveFailureText(e), PromptIcon::Exclamation);
        }
        return;
    }
    // The window is closed, and importSaved called, only when the move succeeded.
    close();
    import_.importSaved();
}

}  // namespace quiddex
