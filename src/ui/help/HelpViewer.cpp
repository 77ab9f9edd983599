/*
 * Builds the single help topic window and fills it with each topic in turn. The constructor
 * creates, once, everything any topic can need: the heading, three hidden icons at one spot, a
 * read-only pale yellow text box, and a legend row with a picture and a caption for each toolbar
 * button. showTopic shows only what the topic calls for and places the heading beside any icon. It
 * then sizes the box from the topic's text height and the window from the design constants,
 * widening the window for a long heading or caption. Escape closes the window, and any mouse
 * movement hides the main window's tooltip.
 */
#include "ui/help/HelpViewer.h"

#include "app/App.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/ReadableInk.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/Twips.h"
#include "ui/help/HelpPictures.h"
#include "ui/help/HelpTopics.h"
#include "ui/main/ToolbarButtons.h"
#include "ui/main/quidxmain.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

namespace quiddex {
namespace {

const QColor kPaleYellow(255, 255, 192);
const QColor kDarkBlue(0, 0, 128);

QFont boldFont(double points) {
    QFont f = designFont(QStringLiteral("MS Sans Serif"), points);
    f.setBold(true);
    return f;
}

void setInk(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

QPixmap toolbarPicture(const char* buttonName) {
    // The picture file is named after the button and drawn at the toolbar button's size.
    return drawnPicture(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(buttonName)),
                        QSize(twips(kButtonWidth), twips(kButtonHeight)));
}

}  // namespace

HelpViewer::HelpViewer(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Help Topic"));
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    installEventFilter(this);

    lblHelpTopic = new QLabel(this);
    lblHelpTopic->setObjectName(QStringLiteral("lblHelpTopic"));
    lblHelpTopic->setFont(boldFont(12));

    // All three icons share one position; showTopic shows at most one of them.
    imgAdd = makeIcon("imgAdd", "picAddCard");
    imgDelete = makeIcon("imgDelete", "picDeleteCard");
    ImgPhone = makeIcon("ImgPhone", "picModem");

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Help text"));
    Text1->setReadOnly(true);
    Text1->setFont(boldFont(8.25));
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The box has no scroll bars: every topic's text fits its box.
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette box = Text1->palette();
    // Only the Active and Inactive groups are set; the Disabled group keeps its default colours.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        box.setColor(group, QPalette::Base, kPaleYellow);
        box.setColor(group, QPalette::Text, kDarkBlue);
    }
    Text1->setPalette(box);
    Text1->installEventFilter(this);
    Text1->viewport()->setMouseTracking(true);
    Text1->viewport()->installEventFilter(this);

    for (std::size_t i = 0; i < kToolbarButtons.size(); ++i) {
        // Row i stands at 600 + i * 360 twips; the thirteenth row (i = 12) is at 4920 twips.
        const int top = kLegendTop + static_cast<int>(i) * kLegendSpacing;
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("imgLegend%1").arg(i + 1));
        picture->setPixmap(toolbarPicture(kToolbarButtons[i].name));
        picture->setGeometry(twipsRect(kLegendPictureLeft, top, kButtonWidth, kButtonHeight));
        legendPictures[i] = picture;

        auto* caption = new QLabel(QString::fromUtf8(kLegendCaptions[i]), this);
        caption->setObjectName(QStringLiteral("lblLegend%1").arg(i + 1));
        caption->setFont(boldFont(9.75));
        // The captions sit on the window itself, so their ink is chosen against the window's
        // background colour, not the box's yellow.
        setInk(caption, QPalette::WindowText, readableOn(palette().color(QPalette::Window), kDarkBlue));
        caption->adjustSize();
        // Level with the middle of its picture.
        caption->move(twips(kLegendCaptionLeft), twips(top) + (twips(kButtonHeight) - caption->height()) / 2);
        legendCaptions[i] = caption;
    }
}

QLabel* HelpViewer::makeIcon(const char* name, const char* picture) {
    auto* icon = new QLabel(this);
    icon->setObjectName(QLatin1String(name));
    icon->setPixmap(toolbarPicture(picture));
    icon->setGeometry(twipsRect(kIconLeft, kIconTop, kButtonWidth, kButtonHeight));
    icon->hide();
    return icon;
}

void HelpViewer::showLegend(bool shown) {
    for (QLabel* row : legendPictures) row->setVisible(shown);
    for (QLabel* row : legendCaptions) row->setVisible(shown);
}

void HelpViewer::showTopic(const HelpTopic& topic) {
    imgAdd->setVisible(topic.icon == HelpIcon::Add);
    imgDelete->setVisible(topic.icon == HelpIcon::Delete);
    ImgPhone->setVisible(topic.icon == HelpIcon::Phone);

    // A text height of 0 marks the legend topic.
    const bool isLegend = topic.textHeight == 0;
    showLegend(isLegend);
    Text1->setVisible(!isLegend);

    // Reset on each call, so a topic never keeps a title set elsewhere.
    setWindowTitle(QStringLiteral("Help Topic"));
    lblHelpTopic->setText(QString::fromUtf8(topic.heading));
    lblHelpTopic->adjustSize();
    // 600 twips from the left when an icon is shown, 120 when none is.
    lblHelpTopic->move(twips(topic.icon == HelpIcon::None ? kHeadingLeft : kHeadingLeftBesideIcon), twips(kHeadingTop));

    // The design's inner width: 4950 - 120 = 4830 twips.
    int innerWidth = twips(kWindowWidth - kFrameWidth);
    if (isLegend) {
        // The hidden box is shrunk to nothing and emptied while the legend shows.
        Text1->setGeometry(twips(kTextLeft), twips(kTextTop), 0, 0);
        Text1->clear();
        // A caption the design's width cannot hold widens the window rather than being cut.
        for (QLabel* caption : legendCaptions) innerWidth = std::max(innerWidth, caption->geometry().right() + 1 + twips(kTextLeft));
    } else {
        Text1->setGeometry(twipsRect(kTextLeft, kTextTop, kTextWidth, topic.textHeight));
        // The box shows the topic's CR LF line breaks as its own.
        Text1->setPlainText(QString::fromUtf8(topic.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // A heading wider than the window also widens it, whichever kind of topic is shown.
    innerWidth = std::max(innerWidth, lblHelpTopic->geometry().right() + 1 + twips(kHeadingLeft));
    // Outer height less the frame allowance; "Deleting a Card" gets 1800 - 405 = 1395 twips.
    resize(innerWidth, twips(topic.windowHeight - kFrameHeight));
    // Every call brings the window forward, including when it is only being refilled.
    showInFront(this);
}

void HelpViewer::keyPressEvent(QKeyEvent* event) {
    // Escape pressed while the window itself or a child without its own handling has the keys.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) app_.mainWindow().hideToolTip();
    // While the text box has the focus it takes the key presses, so Escape is caught here before
    // the box sees it.
    if (watched == Text1 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quiddex
