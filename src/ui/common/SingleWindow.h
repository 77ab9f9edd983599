#pragma once
// Windows the program keeps at most one of: a window still open is only brought forward and
// keeps what it holds (the text a viewer loaded with, where the next search starts); otherwise
// a new one is made and loaded.

#include <QPointer>
#include <QWidget>

namespace quiddex {

class App;

template <typename Window>
Window* bringForwardOrOpen(QPointer<Window>& window, App& app, QWidget* parent) {
    if (!window || !window->isVisible()) {
        window = new Window(app, parent);
        window->load();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window.data();
}

}  // namespace quiddex
