#pragma once
// The frame the modem windows share: a fixed white window with a close box, destroyed when it
// is closed, in the design's small font.

#include "ui/common/DesignFonts.h"

#include <QPalette>
#include <QString>
#include <QWidget>

namespace quiddex {

inline void makeModemWindow(QWidget* window, const QString& objectName, const QString& caption) {
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    window->setPalette(white);
    window->setAutoFillBackground(true);
}

}  // namespace quiddex
