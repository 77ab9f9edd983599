// The toolbar's hover tips, its cursors, the two hint spots and the full-title box.

#include "app/App.h"
#include "dialer/PhoneNumber.h"
#include "ui/dialer/CardNumber.h"
#include "ui/common/FitText.h"
#include "ui/common/PictureButton.h"
#include "ui/common/TextBridge.h"
#include "ui/common/Twips.h"
#include "ui/main/Tips.h"
#include "ui/main/ToolbarButtons.h"
#include "ui/main/quidxmain.h"

#include <QLabel>
#include <QLineEdit>
#include "ui/main/TitleListView.h"
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quiddex {
namespace {

// The three hint texts go into the Tips window: this one comes from hovering lblListTip, and the
// other two come from lblContentsTip, chosen by whether a card is being added.
const QString kListHint = QStringLiteral(
    "If you press a letter key while the card list box has the"
    " focus, the first card that begins with that letter becomes the"
    " current card. If no card exists that begins with that letter, no"
    " action is taken.");

const QString kAddingHint = QStringLiteral(
    "To save a new card, click the save button on the toolbar."
    " You can always change the title by clicking the edit title button."
    " If you don't first select add a new card or edit a title, clicking the"
    " save button creates a duplicate card.");

const QString kBrowsingHint = QStringLiteral(
    "When you enter or change information in the contents box, it's"
    " automatically saved. If you don't first select add a new card or edit a title,"
    " clicking the save button creates a duplicate card.");

// Linear search of kToolbarButtons for the entry with this tip number. It returns -1 when none
// matches, which ShowTip takes as nothing to show. If two entries shared a number, the first would
// win.
int buttonIndexOfTip(int tipNumber) {
    for (std::size_t i = 0; i < kToolbarButtons.size(); ++i)
        if (kToolbarButtons[i].tipNumber == tipNumber) return static_cast<int>(i);
    return -1;
}

// The same search, by object name; an unknown name gives -1.
int buttonIndexNamed(const QString& name) {
    for (std::size_t i = 0; i < kToolbarButtons.size(); ++i)
        if (name == QLatin1String(kToolbarButtons[i].name)) return static_cast<int>(i);
    return -1;
}

}  // namespace

// buttons_ and kToolbarButtons share indices, so the table index picks the widget. A name not in
// the table gives nullptr.
PictureButton* quidxmain::button(const QString& name) const {
    int i = buttonIndexNamed(name);
    return i < 0 ? nullptr : buttons_[i];
}

QWidget* quidxmain::tipsWindow() const { return tips_; }

// The x position is the button's left plus kTipOffsetLeft, the top is fixed, and the width comes
// from the table, each converted with twips. The height is kept as it is, and widenToText then
// adjusts the box to its new text.
void quidxmain::placeTip(int buttonIndex) {
    const ToolbarButton& b = kToolbarButtons[static_cast<std::size_t>(buttonIndex)];
    txtToolTip->setGeometry(twips(b.left + kTipOffsetLeft), twips(kTipOffsetTop), twips(b.tipWidth),
                            txtToolTip->height());
    txtToolTip->setText(QLatin1String(b.tip));
    widenToText(txtToolTip);
}

// Runs on every mouse move over a button, so each move pushes the showing back again. Stopping the
// close timer keeps the tip from being hidden while the pointer stays on a button, and the cursor
// is judged again on each move.
void quidxmain::prepareTip(int buttonIndex) {
    placeTip(buttonIndex);
    PendingTip = kToolbarButtons[static_cast<std::size_t>(buttonIndex)].tipNumber;
    Timer1->start();  // restarts: a full second at rest before the tip shows
    stopCloseTips();
    chooseCursor(buttonIndex);
}

// Names the mode's switch does not settle fall through to the common checks below, and any other
// name counts as available. For example, picEditTitle in Adding gives false before any common
// check.
bool quidxmain::commandAvailable(const QString& name) {
    const bool haveFile = !s_.CurrentFile.isEmpty();
    const bool haveTitle = !txtName->text().isEmpty();
    // Delete Card and Edit Title do nothing while a new card is typed.
    switch (mode()) {
        case EditMode::Browsing:
            if (name == QLatin1String("picCancel")) return false;
            if (name == QLatin1String("picEditTitle")) return haveTitle;
            if (name == QLatin1String("picDeleteCard")) return haveFile && haveTitle;
            break;
        case EditMode::Adding:
            if (name == QLatin1String("picCancel")) return true;
            if (name == QLatin1String("picEditTitle") || name == QLatin1String("picDeleteCard")) return false;
            break;
        case EditMode::Retitling:
            if (name == QLatin1String("picCancel")) return true;
            if (name == QLatin1String("picEditTitle")) return false;
            if (name == QLatin1String("picDeleteCard")) return haveFile && haveTitle;
            break;
    }
    if (name == QLatin1String("picSave")) return haveFile && haveTitle;
    if (name == QLatin1String("picPrint")) return haveTitle && !txtComments->toPlainText().isEmpty();
    if (name == QLatin1String("picModem")) {
        // A mere hover over the modem button refreshes s_.PhoneNumber from the selection or the
        // whole contents.
        s_.PhoneNumber = phoneNumberIn(selectedOrWholeContents());
        return isDialable(s_.PhoneNumber.toStdString());
    }
    return true;
}

// Only these six buttons get a finger or a no-hand cursor, as commandAvailable decides.
void quidxmain::chooseCursor(int buttonIndex) {
    static const QStringList kJudged{QStringLiteral("picSave"), QStringLiteral("picDeleteCard"),
                                     QStringLiteral("picEditTitle"), QStringLiteral("picCancel"),
                                     QStringLiteral("picPrint"), QStringLiteral("picModem")};
    const QString name = QLatin1String(kToolbarButtons[static_cast<std::size_t>(buttonIndex)].name);
    if (!kJudged.contains(name)) return;  // the other buttons keep their own cursor
    buttons_[buttonIndex]->setCursor(commandAvailable(name) ? fingerCursor_ : noHandCursor_);
}

// Compares the cursor images, not the cursor objects. It is true only when the button's pixmap
// equals the finger cursor's, and false for an unknown name.
bool quidxmain::showsAvailableCursor(const QString& buttonName) const {
    PictureButton* b = button(buttonName);
    return b && b->cursor().pixmap().toImage() == fingerCursor_.pixmap().toImage();
}

// Runs on Timer1's timeout with the number prepareTip stored. Placing the tip again restores the
// text and place of that button even if another tip was placed in between.
void quidxmain::ShowTip() {
    int i = buttonIndexOfTip(PendingTip);
    if (i < 0) return;
    placeTip(i);
    txtToolTip->show();
    // A tip that comes up while the tips are being closed goes again at once.
    if (closeTipsArmed_) CloseTips->start();
}

void quidxmain::Timer1_Timer() { ShowTip(); }

// closeTipsArmed_ records that closing was asked for, separately from whether CloseTips is
// ticking, so ShowTip can restart the timer later.
void quidxmain::startCloseTips() {
    closeTipsArmed_ = true;
    CloseTips->start();
}

void quidxmain::stopCloseTips() {
    closeTipsArmed_ = false;
    CloseTips->stop();
}

// Stopping Timer1 as well keeps a pending tip from reappearing right after it was hidden.
void quidxmain::CloseTips_Timer() {
    if (txtToolTip->isVisible()) {
        txtToolTip->hide();
        Timer1->stop();
    }
    // It stays armed, but need not tick while there is nothing to hide: ShowTip wakes it.
    CloseTips->stop();
}

// Leaves Timer1 running, so a pending tip can still come up. dismissToolTip below cancels that
// too.
void quidxmain::hideToolTip() { txtToolTip->hide(); }

void quidxmain::dismissToolTip() {
    txtToolTip->hide();
    Timer1->stop();
}

// tips_ stays null until showTipsWindow first creates it.
void quidxmain::closeTipsWindow() {
    if (tips_) tips_->close();
}

// The window is created once and reused. It is placed 1900 by 3000 twips from the main window's
// top-left corner.
void quidxmain::showTipsWindow(const QString& text) {
    if (!tips_) tips_ = new Tips(this);
    QPoint corner = geometry().topLeft() + QPoint(twips(1900), twips(3000));
    tips_->showHint(corner, text);
}

void quidxmain::showListTip() {
    stopCloseTips();
    showTipsWindow(kListHint);
}

// Shows the save button's tip at once and stops Timer1, so a tip pending from another button
// cannot replace it.
void quidxmain::showContentsTip() {
    stopCloseTips();
    showTipsWindow(s_.AddingCard() ? kAddingHint : kBrowsingHint);
    placeTip(buttonIndexNamed(QStringLiteral("picSave")));
    txtToolTip->show();
    Timer1->stop();
}

void quidxmain::showFullTitle() {
    if (txtName->text().isEmpty()) return;
    QString title = trimTrailingBlanks(txtName->text());
    const auto a = static_cast<double>(title.size());
    // The width is in pixels, since resize takes pixels. For 8 characters it is 8/64*500 = 62.5,
    // which lrint rounds to 62. For 32 characters it is 32/64*400 = 200, and anything over 50
    // characters gets 325.
    double width = a <= 10 ? a / 64 * 500 : a <= 50 ? a / 64 * 400 : 325;
    txtFullTitle->setText(title);
    txtFullTitle->setCursorPosition(0);
    txtFullTitle->resize(static_cast<int>(std::lrint(width)), txtFullTitle->height());
    widenToText(txtFullTitle);
    // It stands above the title box as designed, moved left only as far as keeps it on screen.
    QPoint at = client_->mapToGlobal(QPoint(twips(kFullTitleLeft), twips(kFullTitleTop)));
    if (const QScreen* screen = client_->screen()) {
        const QRect area = screen->availableGeometry();
        // right()+1 is the area's right edge, because QRect::right is the last pixel column. For
        // example, with an area of 0..1919 and a box 325 wide, an x of 1800 becomes min(1800,
        // 1595) = 1595, and the outer max keeps x from passing the area's left.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - txtFullTitle->width())));
    }
    txtFullTitle->move(at);
    txtFullTitle->show();
}

// Buttons prepare their tip and return at once. The other areas either show a hint or hide tips
// and arm closing, and widgets not listed do nothing. The lists are matched by their viewports,
// because a scroll area's mouse events arrive there.
void quidxmain::onMouseMoveOver(QObject* watched) {
    for (int i = 0; i < buttons_.size(); ++i) {
        if (watched == buttons_[i]) {
            prepareTip(i);
            return;
        }
    }
    if (watched == lblListTip) {
        showListTip();
    } else if (watched == lblContentsTip) {
        showContentsTip();
    } else if (watched == Image7) {
        showFullTitle();
    } else if (watched == Picture3) {
        txtToolTip->hide();
        startCloseTips();
    } else if (watched == client_) {
        txtToolTip->hide();
        txtFullTitle->hide();
        startCloseTips();
        closeTipsWindow();
    } else if (watched == List1->viewport() || watched == txtName) {
        txtToolTip->hide();
        startCloseTips();
        closeTipsWindow();
    } else if (watched == txtComments->viewport()) {
        txtToolTip->hide();
        Timer1->stop();
        startCloseTips();
        txtFullTitle->hide();
        closeTipsWindow();
    }
}

}  // namespace quiddex
