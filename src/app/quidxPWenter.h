#pragma once
// The first window of every run. Its load settles where settings live, records the program
// folder, checks the operating system, brings up the main window and hands over to it.

#include "ui/help/quidxIntro.h"

#include <QWidget>

#include <chrono>

namespace quiddex {

class App;

class quidxPWenter : public QWidget {
    Q_OBJECT
public:
    explicit quidxPWenter(App& app, QWidget* parent = nullptr);

    // Runs the start-up steps. False when the program must end at once (system too old).
    bool load();

    // How long the splash screen stays (tests shorten it).
    std::chrono::milliseconds splashTime = quidxIntro::kShowTime;

private:
    bool WindowsVersion();
    // Shows the splash screen unless the setting "NoSplash" switches it off; start-up goes on
    // in afterSplash either way.
    void SplashScreen();
    // The rest of start-up: the main window, then the hand-over to it.
    void afterSplash(bool splashSkipped);

    App& app_;
};

}  // namespace quiddex
