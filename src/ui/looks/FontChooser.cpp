/*
 * Wraps QFontDialog::getFont and returns the preset unchanged when the dialog is cancelled.
 */
#include "ui/looks/FontChooser.h"

#include <QFontDialog>

namespace quiddex {

QFont DialogFontChooser::chooseFont(const QFont& preset, QWidget* parent) {
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, preset, parent);
    return chosen ? font : preset;
}

}  // namespace quiddex
