#include "ui/files/quidxDeleteFile.h"

#include "app/App.h"
#include "cardstore/CardFile.h"
#include "settings/SettingKeys.h"
#include "platform/FileAccess.h"
#include "platform/FileIdentity.h"
#include "ui/common/DesktopTrash.h"
#include "ui/common/FileBrowser.h"
#include "ui/common/Prompter.h"
#include "ui/common/TextBridge.h"
#include "ui/files/DialogSupport.h"
#include "ui/main/quidxmain.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <cerrno>
#include <cstring>
#include <optional>

namespace quiddex {
namespace {

// Whether two names, without their surrounding blanks, lead to the same file: "../", "./", a
// doubled "/" or a symbolic link make no other file of it, while letter case does.
bool namesSameFile(const QString& a, const QString& b) {
    return sameFile(toPath(trimBlanks(a)), toPath(trimBlanks(b)));
}

// Removes a file (never a folder); the reason in words when it cannot.
QString removeFileGivingReason(const QString& path) {
    try {
        quiddex::removeFile(toPath(path));
        return {};
    } catch (const FileError& e) {
        return QString::fromLocal8Bit(std::strerror(e.error()));
    }
}

// Said under the question when the file cannot go to the trash: when no trash will take it, and
// when the trash turned it away after all.
const QString kNoTrashLine = QStringLiteral("There is no trash for this file: it will be deleted for good.");
const QString kTrashRefusedLine = QStringLiteral("The trash did not take this file: it will be deleted for good.");

QString deleteQuestion(const QString& target) { return QStringLiteral("Are you sure you want to delete\r") + target; }

bool hasCardFileExtension(const QString& path) {
    for (const QString& pattern : kCardFilePatterns.split(QLatin1Char(';')))
        if (path.endsWith(pattern.mid(1))) return true;
    return false;
}

// The copy a conversion kept of the card file (legacyBackupPath), which goes to the trash with
// it; nothing when there is none, or when it may be the copy of the card file of the other
// generation beside it, whose copy has the same name.
std::optional<QString> backupGoingAlong(const QString& cardFile) {
    if (!hasCardFileExtension(cardFile)) return std::nullopt;
    const QString backup = QFile::decodeName(legacyBackupPath(toPath(cardFile)).c_str());
    if (!QFileInfo(backup).isFile()) return std::nullopt;
    const QString stem = backup.chopped(qsizetype(std::strlen(".bak")));
    for (const QString& pattern : kCardFilePatterns.split(QLatin1Char(';'))) {
        const QString sibling = stem + pattern.mid(1);
        if (QFileInfo::exists(sibling) && !namesSameFile(sibling, cardFile)) return std::nullopt;
    }
    return backup;
}

}  // namespace

quidxDeleteFile::quidxDeleteFile(App& app, quidxmain& main, QWidget* parent)
    : QWidget(parent), app_(app), main_(main) {
    makeFixedDialog(this, "quidxDeleteFile", QStringLiteral("File Delete"));

    // The program's card files and those of the previous generation alike: a list of only
    // "*.quodx" would offer no card file of this program to choose.
    browser_ = new FileBrowser(this, app_.prompter(), kCardFilePatterns);
    File1 = browser_->File1;
    Dir1 = browser_->Dir1;
    Drive1 = browser_->Drive1;
    txtFileDelete = new QLineEdit(this);
    txtFileDelete->setObjectName(QStringLiteral("txtFileDelete"));
    txtFileDelete->setAccessibleName(QStringLiteral("File to delete"));
    cmdDelete = new QPushButton(QStringLiteral("Delete This File"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_TrashIcon).pixmap(32, 32));

    auto* grid = new QGridLayout(this);
    grid->addWidget(txtFileDelete, 0, 0);
    grid->addWidget(File1, 1, 0, 2, 1);
    grid->addWidget(Dir1, 0, 1, 2, 1);
    grid->addWidget(Drive1, 2, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(Image1);
    buttonRow->addWidget(cmdDelete);
    grid->addLayout(buttonRow, 3, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    File1->setFixedSize(180, 170);
    Dir1->setFixedSize(180, 180);

    connect(cmdDelete, &QPushButton::clicked, this, &quidxDeleteFile::cmdDelete_Click);
    connect(File1, &FileList::fileClicked, txtFileDelete, &QLineEdit::setText);
    connect(File1, &FileList::fileDoubleClicked, this, &quidxDeleteFile::cmdDelete_Click);
    connect(File1, &FileList::escapePressed, this, &QWidget::close);
    connect(Dir1, &DirList::escapePressed, this, &QWidget::close);

    main_.hideToolTip();
    // The program's folder stays the current directory; the list starts there.
    browser_->startAt(app_.state().ProgramDir);
}

QString quidxDeleteFile::GetDefaultFile() { return app_.setting(keys::DefaultFile); }

void quidxDeleteFile::WriteDefaultFileToRegistry() { app_.storeSetting(keys::DefaultFile, QString()); }

void quidxDeleteFile::cmdDelete_Click() {
    const QString name = txtFileDelete->text();
    if (name.isEmpty()) return;
    const QString target = joinPath(Dir1->path(), name);
    Prompter& ask = app_.prompter();

    if (namesSameFile(target, app_.state().CurrentFile)) {
        ask.inform(kProgramTitle, QStringLiteral("Cannot delete current file\rFirst close the file"),
                   PromptIcon::Exclamation);
        return;
    }
    if (namesSameFile(target, GetDefaultFile())) {
        if (!ask.askYesNo(kProgramTitle,
                          QStringLiteral("This is the default file.\rAre you sure you want to delete this?")))
            return;
        ask.inform(kProgramTitle, QStringLiteral("You will need to reset your default file"));
        WriteDefaultFileToRegistry();
    }
    // Whether the trash takes the file is known before asking, so that the question can say when
    // it will not. A name that is no file (nothing, a folder) gets the plain question, and after
    // it the reason it cannot go.
    Trash& trash = app_.trash();
    const bool isFile = QFileInfo(target).isFile();
    const bool toTrash = isFile && trash.canTake(target);
    QString question = deleteQuestion(target);
    if (isFile && !toTrash) question += QLatin1Char('\r') + kNoTrashLine;
    if (!ask.askYesNo(kProgramTitle, question)) return;

    const std::optional<QString> backup = toTrash ? backupGoingAlong(target) : std::nullopt;
    if (toTrash && trash.moveToTrash(target)) {
        // A backup the trash will not take stays beside where the card file was.
        if (backup && trash.canTake(*backup)) trash.moveToTrash(*backup);
    } else {
        // The file is still there: it goes for good only once the user knows and agrees.
        if (toTrash && !ask.askYesNo(kProgramTitle, deleteQuestion(target) + QLatin1Char('\r') + kTrashRefusedLine))
            return;
        const QString failure = removeFileGivingReason(target);
        if (!failure.isEmpty()) {
            ask.inform(kProgramTitle, QStringLiteral("Cannot delete ") + target + QLatin1Char('\r') + failure,
                       PromptIcon::Exclamation);
            return;
        }
    }
    txtFileDelete->clear();
    File1->refresh();
}

}  // namespace quiddex
