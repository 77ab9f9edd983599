#pragma once
// A text colour the design chose, kept where it reads on what the text stands on (contrast of at
// least 4.5:1) and turned black or white where it would not, as on a dark desktop.

#include <QColor>

namespace quiddex {

QColor readableOn(const QColor& background, const QColor& preferred);

}  // namespace quiddex
