/*
 * Builds the help contents window: a pale yellow page holding one bold, underlined label per entry
 * of kHelpTopics, each made reachable as a button from the keyboard. The window, the page and
 * every label share one event filter. It hides the main window's tooltip on mouse movement, turns
 * a left-button release inside a label into topicChosen with that label's index, and closes the
 * window on Escape. The page and the window take one fixed size, worked out from the placed
 * labels.
 */
#include "ui/help/HelpMain.h"

#include "app/App.h"
#include "ui/common/AccessibleControls.h"
#include "ui/common/Twips.h"
#include "ui/help/HelpPictures.h"
#include "ui/help/HelpTopics.h"
#include "ui/main/quidxmain.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace quiddex {
namespace {

const QColor kPageColour(255, 255, 192);
const QColor kLinkColour(0, 0, 128);

QFont linkFont() {
    // The links' own face where it is installed, a face with Arial's widths otherwise.
    QFont f;
    // The families are tried in this order, the first one installed being used.
    f.setFamilies({QStringLiteral("Baha"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSizeF(12);
    f.setBold(true);
    f.setUnderline(true);
    return f;
}

}  // namespace

HelpMain::HelpMain(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("HelpMain"));
    setWindowTitle(QStringLiteral("Quiddex Help"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // The hot spot sits one pixel in from the top-left corner of the 32 by 32 pointer.
    setCursor(drawnCursor(QStringLiteral(":/cursors/help.svg"), {1, 1}));
    setMouseTracking(true);
    installEventFilter(this);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAccessibleName(QStringLiteral("Help topics"));
    Picture1->setAutoFillBackground(true);
    QPalette page = Picture1->palette();
    page.setColor(QPalette::Window, kPageColour);
    Picture1->setPalette(page);
    // StrongFocus lets the page hold the keyboard focus, so its Escape key presses reach the
    // filter.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->setMouseTracking(true);
    Picture1->installEventFilter(this);

    int widest = 0;
    for (std::size_t i = 0; i < kHelpTopics.size(); ++i) {
        auto* link = new QLabel(QString::fromUtf8(kHelpTopics[i].caption), Picture1);
        link->setObjectName(QLatin1String(kHelpTopics[i].labelName));
        link->setFont(linkFont());
        QPalette ink = link->palette();
        ink.setColor(QPalette::WindowText, kLinkColour);
        link->setPalette(ink);
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);
        link->installEventFilter(this);
        // A link a reader can press, and the keyboard too.
        exposeAsButton(link, link->text());
        makeKeyboardClickable(link);
        link->adjustSize();
        // Link i stands at 240 + i * 420 twips; the fourth link (i = 3) is at 1500 twips, 360
        // twips from the left.
        link->move(twips(kLinkLeft), twips(kFirstLinkTop + static_cast<int>(i) * kLinkSpacing));
        widest = std::max(widest, link->width());
        links[i] = link;
    }
    // The page is as wide as its longest link and as tall as its nine, with even margins.
    const int width = twips(kLinkLeft) * 2 + widest;
    // Both arrays hold nine entries, so links.back() is the last label placed; its bottom edge,
    // plus 1 for the inclusive edge, plus a bottom margin equal to the first link's top.
    const int height = links.back()->geometry().bottom() + 1 + twips(kFirstLinkTop);
    Picture1->setGeometry(0, 0, width, height);
    setFixedSize(width, height);
    // With the focus on the page, Escape works at once, before any link is clicked.
    Picture1->setFocus();
}

bool HelpMain::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        app_.mainWindow().hideToolTip();
        break;
    case QEvent::MouseButtonRelease: {
        auto* release = static_cast<QMouseEvent*>(event);
        for (std::size_t i = 0; i < links.size(); ++i) {
            // Only a left-button release that is still inside the label counts, so pressing and
            // then dragging off a link chooses nothing.
            if (watched == links[i] && release->button() == Qt::LeftButton &&
                links[i]->rect().contains(release->position().toPoint())) {
                emit topicChosen(static_cast<int>(i));
                // The release is consumed once a topic has been chosen.
                return true;
            }
        }
        break;
    }
    case QEvent::KeyPress:
        // On the page or on a link the keyboard reached.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        break;
    default:
        break;
    }
    // Every other event, and those not consumed above, goes on to QWidget's handling.
    return QWidget::eventFilter(watched, event);
}

}  // namespace quiddex
