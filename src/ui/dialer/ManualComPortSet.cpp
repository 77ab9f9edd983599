/*
 * Builds the manual port window and handles its two buttons. Save stores a valid entry under the
 * ComPort setting and closes the window; otherwise it shows an error and clears the box. Back
 * closes the window and reopens the port finder through showComPortSearch. Any mouse movement over
 * the window dismisses the main window's tool tip, and the window is deleted when closed.
 */
#include "ui/dialer/ManualComPortSet.h"

#include "app/App.h"
#include "dialer/DialCommand.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/Prompter.h"
#include "ui/common/Twips.h"
#include "ui/files/DialogSupport.h"
#include "ui/main/quidxmain.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quiddex {

ManualComPortSet::ManualComPortSet(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("ManualComPortSet"));
    setWindowTitle(QStringLiteral("Manually Set Your Com Port"));
    // A fixed tool window, kept out of the task bar, without maximise or minimise buttons.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    // Mouse tracking makes moves arrive with no button held, which the tool-tip handling in
    // eventFilter relies on.
    setMouseTracking(true);
    // Filtering its own events lets eventFilter see each mouse move before the window handles it.
    installEventFilter(this);

    auto* label = new QLabel(QStringLiteral("Com Port"), this);
    label->setGeometry(twipsRect(240, 180, 960, 255));
    label->setMouseTracking(true);

    txtComPort = new QLineEdit(this);
    txtComPort->setObjectName(QStringLiteral("txtComPort"));
    txtComPort->setAccessibleName(QStringLiteral("Com port number"));
    txtComPort->setGeometry(twipsRect(1200, 120, 2160, 315));
    closeOnEscape(txtComPort, this);

    cmdBack = new QPushButton(QStringLiteral("Back"), this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    cmdBack->setGeometry(twipsRect(720, 600, 1200, 375));
    connect(cmdBack, &QPushButton::clicked, this, &ManualComPortSet::cmdBack_Click);

    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setGeometry(twipsRect(2160, 600, 1200, 375));
    connect(cmdSave, &QPushButton::clicked, this, &ManualComPortSet::cmdSave_Click);

    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));
}

bool ManualComPortSet::eventFilter(QObject* watched, QEvent* event) {
    // The event then goes on to be handled as usual; the filter never consumes it.
    if (event->type() == QEvent::MouseMove) app_.mainWindow().dismissToolTip();
    return QWidget::eventFilter(watched, event);
}

void ManualComPortSet::cmdBack_Click() {
    // Copied before close(): the window is deleted once closed, and the copy does not depend on
    // it.
    auto show = showComPortSearch;
    close();
    if (show) show();
}

void ManualComPortSet::cmdSave_Click() {
    const QString typed = txtComPort->text();
    if (isComPortEntry(typed.toStdString())) {
        app_.storeSetting(keys::ComPort, typed);
        close();
        return;
    }
    // An invalid entry keeps the window open and stores nothing; the box is cleared for a fresh
    // try.
    app_.prompter().message(kProgramTitle, QStringLiteral("Invalid Com Port\rChoose 1, 2, 3 or 4"), PromptIcon::Critical,
                            PromptButtons::Ok);
    txtComPort->clear();
}

}  // namespace quiddex
