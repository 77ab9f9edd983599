#pragma once
// How well a control's drawn text stands out: the best contrast (1 to 21, as accessible design
// measures it) between a pixel of the control as drawn and its commonest colour, its
// background; a few pixels at the edges (its frame) left out.

#include "settings/ColorValue.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <algorithm>

namespace quiddex::testing {

inline double drawnContrast(QWidget* w) {
    const QImage drawn = w->grab().toImage();
    QHash<QRgb, int> counts;
    const int edge = std::min(3, std::min(drawn.width(), drawn.height()) / 4);
    for (int y = edge; y < drawn.height() - edge; ++y)
        for (int x = edge; x < drawn.width() - edge; ++x) ++counts[drawn.pixel(x, y)];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background)) background = it.key();
    auto rgb = [](QRgb c) { return Rgb{qRed(c), qGreen(c), qBlue(c)}; };
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(rgb(it.key()), rgb(background)));
    return best;
}

}  // namespace quiddex::testing
