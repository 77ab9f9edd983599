/*
 * Renders compiled-in SVG resources into pixmaps scaled to the application's device pixel ratio,
 * and wraps such a pixmap, 32 by 32, as a mouse pointer.
 */
#include "ui/help/HelpPictures.h"

#include "ui/common/PictureButton.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace quiddex {

QPixmap drawnPicture(const QString& path, QSize size) {
    loadPictureResources();
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // A 32 by 32 size at ratio 2 gives a 64 by 64 pixel pixmap, which still counts as 32 by 32 in
    // layout.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // Transparent, so anything the SVG does not paint stays see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(path).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QCursor drawnCursor(const QString& path, QPoint hotSpot) {
    return QCursor(drawnPicture(path, QSize(32, 32)), hotSpot.x(), hotSpot.y());
}

}  // namespace quiddex
