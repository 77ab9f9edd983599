/*
 * Shows the clipboard's text in a read-only, unwrapped box with Clear and Close buttons, at a
 * fixed size laid out in twips. The owner calls load after creating the window; load hides the
 * main window's tip and fills the box. Clear empties the clipboard and then reads it again, so the
 * box shows whatever the clipboard reports afterwards. Escape in the box and the Close button both
 * close the window, and closing deletes it.
 */
#include "ui/search/quidxClipboard.h"

#include "app/App.h"
#include "ui/common/Clipboard.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/Twips.h"
#include "ui/main/quidxmain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quiddex {

quidxClipboard::quidxClipboard(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("quidxClipboard"));
    setWindowTitle(QStringLiteral("Clipboard Contents"));
    // A fixed frame with neither a minimise nor a maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Closing the window unloads it; the next showing loads it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    txtContents = new QPlainTextEdit(this);
    txtContents->setObjectName(QStringLiteral("txtContents"));
    txtContents->setAccessibleName(QStringLiteral("Clipboard text"));
    // The box spans the design width less both margins: 4800 - 240 = 4560 twips, converted by
    // twipsRect.
    txtContents->setGeometry(twipsRect(kMargin, kMargin, kDesignWidth - 2 * kMargin, kContentsHeight));
    txtContents->setReadOnly(true);
    // Long lines scroll sideways rather than wrap: the box has both scroll bars.
    txtContents->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtContents->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtContents->installEventFilter(this);

    cmdClear = new QPushButton(QStringLiteral("Clear"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClear->setGeometry(twipsRect(kClearLeft, kButtonTop, kButtonWidth, kButtonHeight));
    connect(cmdClear, &QPushButton::clicked, this, &quidxClipboard::cmdClear_Click);

    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipsRect(kCloseLeft, kButtonTop, kButtonWidth, kButtonHeight));
    connect(cmdClose, &QPushButton::clicked, this, &quidxClipboard::cmdClose_Click);

    // The fixed size keeps the twip layout as designed; 4800 by 3720 twips becomes pixels through
    // twips.
    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));
}

void quidxClipboard::load() {
    app_.mainWindow().hideToolTip();
    showClipboardText();
}

void quidxClipboard::showClipboardText() {
    // Whatever the clipboard holds is shown literally, never read as markup.
    txtContents->setPlainText(app_.clipboard().text());
}

// Refills the box from the clipboard rather than blanking it, so the box and the clipboard stay in
// step.
void quidxClipboard::cmdClear_Click() {
    app_.clipboard().clear();
    showClipboardText();
}

void quidxClipboard::cmdClose_Click() { close(); }

// Only Escape pressed in the text box closes the window here. Returning true keeps the key from
// reaching the box, and all other events pass on unchanged.
bool quidxClipboard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtContents && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quiddex
