/*
 * Forwards each call to Qt's application clipboard; QtClipboard keeps no state of its own.
 */
#include "ui/common/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quiddex {

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }

void QtClipboard::setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString QtClipboard::text() const { return QGuiApplication::clipboard()->text(); }

}  // namespace quiddex
