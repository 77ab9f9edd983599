#include "ui/help/HelpPictures.h"

#include "ui/common/PictureButton.h"

#include <QPainter>
#include <QSvgRenderer>

namespace quiddex {

QPixmap drawnPicture(const QString& path, QSize size) {
    loadPictureResources();
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(path).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QCursor drawnCursor(const QString& path, QPoint hotSpot) {
    return QCursor(drawnPicture(path, QSize(32, 32)), hotSpot.x(), hotSpot.y());
}

}  // namespace quiddex
