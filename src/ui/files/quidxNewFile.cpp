#include "ui/files/quidxNewFile.h"

#include "app/App.h"
#include "ui/common/FileBrowser.h"
#include "ui/common/Prompter.h"
#include "ui/files/DialogSupport.h"
#include "ui/main/quidxmain.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace quiddex {

quidxNewFile::quidxNewFile(App& app, quidxmain& main, QWidget* parent)
    : QWidget(parent), app_(app), main_(main) {
    makeFixedDialog(this, "quidxNewFile", QStringLiteral("Create New File"));

    txtNewFileName = new QLineEdit(this);
    txtNewFileName->setObjectName(QStringLiteral("txtNewFileName"));
    txtNewFileName->setAccessibleName(QStringLiteral("New file name"));
    cmdOkay = new QPushButton(QStringLiteral("Okay"), this);
    cmdOkay->setObjectName(QStringLiteral("cmdOkay"));

    auto* row = new QHBoxLayout(this);
    row->addWidget(txtNewFileName);
    row->addWidget(cmdOkay);
    row->setSizeConstraint(QLayout::SetFixedSize);
    txtNewFileName->setMinimumWidth(200);

    connect(cmdOkay, &QPushButton::clicked, this, &quidxNewFile::cmdOkay_Click);
    closeOnEscape(txtNewFileName, this);
    hideTipOnMouseMove(cmdOkay, main_);

    main_.hideToolTip();
}

void quidxNewFile::cmdOkay_Click() {
    const SharedState& s = app_.state();
    // Emptied before any check: a refused name leaves no file open.
    main_.showNoFile();

    const QString typed = txtNewFileName->text();
    if (trimBlanks(typed).contains(QLatin1Char('.'))) {
        app_.prompter().inform(kProgramTitle,
                               QStringLiteral("Please Do Not Use A '.' In Your File Name.\r"
                                              "        '.quidx' Is Automatically Added."));
        return;
    }
    if (typed.isEmpty()) {
        app_.prompter().inform(kProgramTitle, QStringLiteral("Please enter a new file name"));
        return;
    }

    // The file is named by its full path in the program's folder, whatever folder is current.
    const QString file = joinPath(s.ProgramDir, typed + QStringLiteral(".quidx"));
    // Out of sight while the file is read; destroyed only once nothing here runs any more.
    hide();
    main_.showOpenedFile(file);
    close();
}

}  // namespace quiddex
