/*
 * A self-closing notice that shows one file path in a disabled line edit, with its size worked out
 * in twips from a design size. The constructor builds the box and starts a five-second timer whose
 * timeout closes the window. Because WA_DeleteOnClose is set, closing the window also deletes it.
 * Callers size the notice either by a character count through fitToText or by the text itself
 * through showText, and both end in keepWithinScreen.
 */
#include "ui/files/quidxcurrentfile.h"

#include "ui/common/DesignFonts.h"
#include "ui/common/FitText.h"
#include "ui/common/ReadOnlyLook.h"
#include "ui/common/Twips.h"
#include "ui/main/quidxmain.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace quiddex {

quidxcurrentfile::quidxcurrentfile(quidxmain& main, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("quidxcurrentfile"));
    setWindowTitle(QStringLiteral("Current File"));
    // A fixed dialog frame kept out of the task bar.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(grey);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    txtCurrentFile = new QLineEdit(this);
    txtCurrentFile->setObjectName(QStringLiteral("txtCurrentFile"));
    txtCurrentFile->setAccessibleName(QStringLiteral("Default file"));
    // Disabled so that the path cannot be edited or take the focus.
    txtCurrentFile->setEnabled(false);
    keepColoursWhenDisabled(txtCurrentFile);
    // The box keeps a margin of kTextLeft on each side, so it is 4800 - 2 * 120 = 4560 twips wide.
    txtCurrentFile->setGeometry(twipsRect(kTextLeft, kTextTop, kDesignWidth - 2 * kTextLeft, kTextHeight));
    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // 5000 ms, the five seconds after which Timer1_Timer closes the notice.
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &quidxcurrentfile::Timer1_Timer);
    Timer1->start();

    main.hideToolTip();
}

void quidxcurrentfile::fitToText(int n) {
    // For n = 40 the window becomes 40 * 95 = 3800 twips wide and the box 40 * 79.2 = 3168 twips,
    // each rounded before conversion to pixels.
    setFixedWidth(twips(qRound(n * kWindowTwipsPerChar)));
    txtCurrentFile->resize(twips(qRound(n * kTextTwipsPerChar)), txtCurrentFile->height());
    keepWithinScreen();
}

void quidxcurrentfile::showText(const QString& text) {
    txtCurrentFile->setText(text);
    // Moves the cursor to the start so that a path longer than the box shows its beginning.
    txtCurrentFile->setCursorPosition(0);
    // A text wider than the box as sized widens it, and the window with it.
    widenToText(txtCurrentFile);
    // right() is inclusive, hence the + 1; the right margin matches the box's left margin of 120
    // twips.
    const int needed = txtCurrentFile->geometry().right() + 1 + twips(kTextLeft);
    if (needed > width()) setFixedWidth(needed);
    keepWithinScreen();
}

void quidxcurrentfile::keepWithinScreen() {
    // No wider than the screen: past that, the box shows the path's start.
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shownOn) return;
    const int widest = shownOn->availableGeometry().width();
    if (width() <= widest) return;
    setFixedWidth(widest);
    // The room taken by the box's left offset and an equal right margin; max(…, 0) keeps the box
    // width from going negative on a very narrow screen.
    const int margins = txtCurrentFile->x() + twips(kTextLeft);
    txtCurrentFile->resize(std::max(widest - margins, 0), txtCurrentFile->height());
}

// Closing deletes the window because of WA_DeleteOnClose, and the timer, as its child, goes with
// it.
void quidxcurrentfile::Timer1_Timer() { close(); }

}  // namespace quiddex
