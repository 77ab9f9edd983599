#pragma once
// The first window of every run. Its load settles where settings live, records the program
// folder, checks the operating system, brings up the main window and hands over to it.

#include <QWidget>

namespace quiddex {

class App;

class quidxPWenter : public QWidget {
    Q_OBJECT
public:
    explicit quidxPWenter(App& app, QWidget* parent = nullptr);

    // Runs the start-up steps. False when the program must end at once (system too old).
    bool load();

private:
    bool WindowsVersion();
    bool SplashScreen();

    App& app_;
};

}  // namespace quiddex
