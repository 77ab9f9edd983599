/*
 * Copies four colour roles from the Active group into the Disabled group, so a disabled box keeps
 * its colours from the time of the call.
 */
#include "ui/common/ReadOnlyLook.h"

#include <QPalette>
#include <QWidget>

namespace quiddex {

void keepColoursWhenDisabled(QWidget* box) {
    QPalette pal = box->palette();
    for (auto role : {QPalette::Text, QPalette::Base, QPalette::Window, QPalette::WindowText})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    box->setPalette(pal);
}

}  // namespace quiddex
