#pragma once
// Every window the program opens comes up in front with the keyboard focus (showInFront), as the
// user asked for it; a desktop without a window manager would otherwise leave the focus where
// it was. Windows the program keeps at most one of: a window still open is only brought
// forward and keeps what it holds (the text a viewer loaded with, where the next search
// starts); otherwise a new one is made and loaded.

#include <QPointer>
#include <QWidget>

namespace quiddex {

class App;

inline void showInFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

template <typename Window>
Window* bringForwardOrOpen(QPointer<Window>& window, App& app, QWidget* parent) {
    if (!window || !window->isVisible()) {
        window = new Window(app, parent);
        window->load();
    }
    showInFront(window);
    return window.data();
}

}  // namespace quiddex
