/*
 * Asks for a new file's path in a fixed, application-modal window: a FileBrowser listing card
 * files, a name box, Okay and Cancel. Okay, or Return in the name box, joins the typed name to the
 * folder shown and passes that path to the MakeFile callback. The window closes only when the
 * callback returns true and the window still exists afterwards. Cancel, or Escape in the name box
 * or the folder list, closes it without calling the callback.
 */
#include "ui/files/NewFileChooser.h"

#include "app/App.h"
#include "ui/common/FileBrowser.h"
#include "ui/files/DialogSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace quiddex {

NewFileChooser::NewFileChooser(App& app, const QString& caption, const QString& folder, const QString& name,
                               MakeFile make, QWidget* parent)
    : QWidget(parent), make_(std::move(make)) {
    makeFixedDialog(this, "NewFileChooser", caption);
    // Its owner is application-modal; this window comes over it and takes the input.
    setWindowModality(Qt::ApplicationModal);

    browser_ = new FileBrowser(this, app.prompter(), kCardFilePatterns);
    // These are the browser's own lists, kept here so that Okay can read the folder shown from
    // Dir1.
    File1 = browser_->File1;
    Dir1 = browser_->Dir1;
    Drive1 = browser_->Drive1;
    Label1 = new QLabel(QStringLiteral("New file &name:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtChosenName = new QLineEdit(name, this);
    txtChosenName->setObjectName(QStringLiteral("txtChosenName"));
    Label1->setBuddy(txtChosenName);
    cmdChooseOkay = new QPushButton(QStringLiteral("Okay"), this);
    cmdChooseOkay->setObjectName(QStringLiteral("cmdChooseOkay"));
    // Okay is the default button, and Return in the name box is wired to the same handler below.
    cmdChooseOkay->setDefault(true);
    cmdChooseCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdChooseCancel->setObjectName(QStringLiteral("cmdChooseCancel"));

    layOutNameDialog(this, *browser_, Label1, txtChosenName, cmdChooseOkay, cmdChooseCancel);

    connect(cmdChooseOkay, &QPushButton::clicked, this, &NewFileChooser::cmdChooseOkay_Click);
    connect(cmdChooseCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(txtChosenName, &QLineEdit::returnPressed, this, &NewFileChooser::cmdChooseOkay_Click);
    connect(Dir1, &DirList::escapePressed, this, &QWidget::close);
    closeOnEscape(txtChosenName, this);

    browser_->startAt(folder);
}

void NewFileChooser::cmdChooseOkay_Click() {
    const QString typed = txtChosenName->text().trimmed();
    if (typed.isEmpty()) return;
    // With the folder shown at /cards, typing notes.quidx gives that folder joined with
    // notes.quidx, while typing /tmp/x.quidx gives /tmp/x.quidx unchanged.
    const QString path = QDir::isAbsolutePath(typed) ? typed : joinPath(Dir1->path(), typed);
    // The owner may close itself, and this window with it, once the file is made.
    const QPointer<NewFileChooser> alive(this);
    // When make_ returns false, the window stays open with the typed name, so the user can change
    // it.
    if (make_(path) && alive) close();
}

}  // namespace quiddex
