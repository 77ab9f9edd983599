/*
 * A fixed dialog for picking a card file with a file browser and then storing it as the
 * default-file setting, clearing that setting, or showing it. The browser's file, folder and drive
 * lists are kept as members and laid out in a grid above a row of three buttons. Setting or
 * clearing writes through App and closes the dialog. Viewing reads the setting back and hands it
 * to the notice given by the NoticeSource callback, and the dialog stays open.
 */
#include "ui/files/quidxsetDefaultFile.h"

#include "app/App.h"
#include "settings/SettingKeys.h"
#include "ui/common/FileBrowser.h"
#include "ui/common/SingleWindow.h"
#include "ui/files/DialogSupport.h"
#include "ui/files/quidxcurrentfile.h"
#include "ui/main/quidxmain.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quiddex {

quidxsetDefaultFile::quidxsetDefaultFile(App& app, quidxmain& main, NoticeSource notice, QWidget* parent)
    : QWidget(parent), app_(app), notice_(std::move(notice)) {
    makeFixedDialog(this, "quidxsetDefaultFile", QStringLiteral("Default File"));

    // The program's card files and those of the previous generation alike: a list of only
    // "*.quodx" would offer no card file of this program to choose.
    browser_ = new FileBrowser(this, app_.prompter(), kCardFilePatterns);
    // These members only point at the browser's own list widgets, so that layout and connections
    // can reach them.
    File1 = browser_->File1;
    Dir1 = browser_->Dir1;
    Drive1 = browser_->Drive1;
    Command1 = new QPushButton(QStringLiteral("Set As Default"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdRemove = new QPushButton(QStringLiteral("No Default File"), this);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdViewDefault = new QPushButton(QStringLiteral("View Setting"), this);
    cmdViewDefault->setObjectName(QStringLiteral("cmdViewDefault"));

    auto* grid = new QGridLayout(this);
    // The file list spans two rows on the left; the folder and drive lists are stacked on the
    // right.
    grid->addWidget(File1, 0, 0, 2, 1);
    grid->addWidget(Dir1, 0, 1);
    grid->addWidget(Drive1, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(cmdRemove);
    buttons->addWidget(cmdViewDefault);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // The dialog takes the layout's size and cannot be resized; the two fixed list sizes below
    // decide most of that size.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    File1->setFixedSize(180, 190);
    Dir1->setFixedSize(180, 160);

    connect(Command1, &QPushButton::clicked, this, &quidxsetDefaultFile::Command1_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &quidxsetDefaultFile::cmdRemove_Click);
    connect(cmdViewDefault, &QPushButton::clicked, this, &quidxsetDefaultFile::cmdViewDefault_Click);
    // Escape in either list closes the whole dialog.
    connect(Dir1, &DirList::escapePressed, this, &QWidget::close);
    connect(File1, &FileList::escapePressed, this, &QWidget::close);

    // Browsing starts in the folder held in the app state's BrowseDir.
    browser_->startAt(app_.state().BrowseDir);
    main.hideToolTip();
}

void quidxsetDefaultFile::Command1_Click() {
    const QString name = File1->fileName();
    if (name.isEmpty()) return;  // a folder is no card file to open at start-up
    // The full path is stored: the listed folder joined with the selected name.
    app_.storeSetting(keys::DefaultFile, joinPath(Dir1->path(), name));
    close();
}

void quidxsetDefaultFile::cmdRemove_Click() {
    // An empty string is stored as the value, marking that no file is set.
    app_.storeSetting(keys::DefaultFile, QString());
    close();
}

void quidxsetDefaultFile::cmdViewDefault_Click() {
    const QString value = app_.setting(keys::DefaultFile);
    // The callback gives an open notice or a new one, and its title is set here whichever it is.
    quidxcurrentfile* notice = notice_();
    notice->setWindowTitle(QStringLiteral("Default File"));
    // An empty value, as stored by cmdRemove_Click, shows an empty box.
    notice->showText(value);
    showInFront(notice);
}

}  // namespace quiddex
