#pragma once
// Windows of which only one is open at a time. A window still open is only brought forward: it
// keeps what it holds (the text the viewer loaded with, where the next search starts, the
// colour being mixed).

#include <QPointer>
#include <QWidget>

namespace quiddex {

class App;

// Makes and loads the window when none is open; brings it forward either way.
template <typename Window>
void bringForwardOrOpen(QPointer<Window>& window, App& app, QWidget* parent) {
    if (!window || !window->isVisible()) {
        window = new Window(app, parent);
        window->load();
    }
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace quiddex
