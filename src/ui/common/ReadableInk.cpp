/*
 * Passes the Qt colours to readableTextColor as Rgb values and returns its choice as a QColor; the
 * colours' alpha is not passed on.
 */
#include "ui/common/ReadableInk.h"

#include "settings/ColorValue.h"

namespace quiddex {

QColor readableOn(const QColor& background, const QColor& preferred) {
    const Rgb ink = readableTextColor({background.red(), background.green(), background.blue()},
                                      {preferred.red(), preferred.green(), preferred.blue()});
    return QColor(ink.red, ink.green, ink.blue);
}

}  // namespace quiddex
