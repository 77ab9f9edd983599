#pragma once
// The program's drawn pictures (SVG, compiled in) as pixmaps and pointers at a given size.

#include <QCursor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quiddex {

// The picture at path (":/..."), drawn to fill size (in the window's units) at the screen's
// scale, so that it stays sharp on a high-resolution screen.
QPixmap drawnPicture(const QString& path, QSize size);

// A mouse pointer drawn from the picture at path, 32 by 32, with its hot spot.
QCursor drawnCursor(const QString& path, QPoint hotSpot);

}  // namespace quiddex
