#include "ui/files/NewFileChooser.h"

#include "app/App.h"
#include "ui/common/FileBrowser.h"
#include "ui/files/DialogSupport.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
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
    cmdChooseOkay->setDefault(true);
    cmdChooseCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdChooseCancel->setObjectName(QStringLiteral("cmdChooseCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtChosenName, 1, 0);
    grid->addWidget(File1, 2, 0, 2, 1);
    grid->addWidget(Dir1, 1, 1, 2, 1);
    grid->addWidget(Drive1, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdChooseOkay);
    buttons->addWidget(cmdChooseCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    File1->setFixedSize(180, 170);
    Dir1->setFixedSize(180, 180);

    connect(cmdChooseOkay, &QPushButton::clicked, this, &NewFileChooser::cmdChooseOkay_Click);
    connect(cmdChooseCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(txtChosenName, &QLineEdit::returnPressed, this, &NewFileChooser::cmdChooseOkay_Click);
    connect(File1, &FileList::fileClicked, txtChosenName, &QLineEdit::setText);
    connect(Dir1, &DirList::escapePressed, this, &QWidget::close);
    closeOnEscape(txtChosenName, this);

    browser_->startAt(folder);
}

void NewFileChooser::cmdChooseOkay_Click() {
    const QString typed = txtChosenName->text().trimmed();
    if (typed.isEmpty()) return;
    const QString path = QDir::isAbsolutePath(typed) ? typed : joinPath(Dir1->path(), typed);
    // The owner may close itself, and this window with it, once the file is made.
    const QPointer<NewFileChooser> alive(this);
    if (make_(path) && alive) close();
}

}  // namespace quiddex
