#pragma once
// The faces the windows were laid out for (Arial, MS Sans Serif, Times New Roman, System) are
// rarely installed on Linux. Each is mapped once to a face with the same character widths
// (Liberation Sans, Liberation Serif), so that texts fit the controls sized for them; DejaVu
// stays behind them as the last fallback. "System" has no such twin and maps to the desktop's
// default font.

#include <QFont>
#include <QString>

namespace quiddex {

// Installs the face substitutions; runs once however often it is called.
void useDesignFaces();

// A font of one of the design's faces at a size in points.
QFont designFont(const QString& family, double points, bool italic = false);

}  // namespace quiddex
