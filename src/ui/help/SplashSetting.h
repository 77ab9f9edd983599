#pragma once
// The setting "NoSplash" read as a truth value: only "True" (in any letter case) switches the
// splash screen off. Any other text, one that is no truth value included, leaves it on, so a
// damaged value shows the splash and the menu item unticked rather than failing.

#include <QString>

namespace quiddex {

inline bool splashSwitchedOff(const QString& noSplash) {
    return noSplash.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

// What choosing Options > No Splash Screen stores in place of the value read.
inline QString toggledNoSplash(const QString& noSplash) {
    return splashSwitchedOff(noSplash) ? QStringLiteral("False") : QStringLiteral("True");
}

}  // namespace quiddex
