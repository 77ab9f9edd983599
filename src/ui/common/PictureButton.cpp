#include "ui/common/PictureButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

static void initPictureResources() { Q_INIT_RESOURCE(resources); }

namespace quiddex {

void loadPictureResources() {
    static const bool loaded = (initPictureResources(), true);
    (void)loaded;
}

PictureButton::PictureButton(const QString& name, const QString& picturePath, QWidget* parent)
    : QWidget(parent), picture_(picturePath) {
    setObjectName(name);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void PictureButton::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    if (drawn_.size() != size() * ratio) {
        drawn_ = QPixmap(size() * ratio);
        drawn_.setDevicePixelRatio(ratio);
        drawn_.fill(Qt::transparent);
        QPainter onPixmap(&drawn_);
        picture_.render(&onPixmap, QRectF(rect()));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, drawn_);
    if (inverted_) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(rect(), Qt::white);
    }
    // Reached by Tab (a button the keyboard may use): the focus shows, as on any button.
    if (hasFocus() && (focusPolicy() & Qt::TabFocus)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void PictureButton::invert() {
    inverted_ = !inverted_;
    repaint();
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressedForClick_ = true;
    invert();
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: it inverts, and the release after it restores.
    if (event->button() != Qt::LeftButton) return;
    pressedForClick_ = false;
    invert();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    invert();
    bool click = pressedForClick_ && rect().contains(event->position().toPoint());
    pressedForClick_ = false;
    if (click) emit clicked();
}

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
    // Taken here, so the strip beneath does not see the move as well.
    event->accept();
    emit mouseMoved();
}

void PictureButton::focusOutEvent(QFocusEvent* event) {
    emit focusLost();
    QWidget::focusOutEvent(event);
}

}  // namespace quiddex
