#pragma once
// Window geometry is laid out in twips (1/1440 inch); at 96 dots per inch that is 15 twips a
// pixel. Qt scales the whole window on denser screens.

#include <QRect>
#include <QtMath>

namespace quiddex {

inline constexpr int kTwipsPerPixel = 15;

inline int twips(int t) { return qRound(static_cast<double>(t) / kTwipsPerPixel); }

inline QRect twipsRect(int left, int top, int width, int height) {
    return {twips(left), twips(top), twips(width), twips(height)};
}

}  // namespace quiddex
