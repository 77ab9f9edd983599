#pragma once
// The first window of every run. Its load settles where settings live, records the program
// folder, checks the operating system, brings up the main window and hands over to it, or,
// with the password lock on, asks for the password first.

#include "lock/PasswordLock.h"
#include "ui/help/quidxIntro.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace quiddex {

class App;

class quidxPWenter : public QWidget {
    Q_OBJECT
public:
    explicit quidxPWenter(App& app, QWidget* parent = nullptr);

    // Runs the start-up steps. False when the program must end at once (system too old).
    bool load();

    // The lock's settings, shared with the window that changes the password.
    static QString GetRegistryPasswordState(App& app);
    static lock::StoredPassword GetRegistryPassword(App& app);
    // Stores the state, then a hash of the password. Throws, storing nothing, when the password
    // cannot be hashed.
    static void WritePasswordToRegistry(App& app, const QString& PasswordState, const QString& Password);
    // Turns the lock on with the master password as the password.
    static void ResetRegistry(App& app);
    // The master password's hash: the user's own setting, else the one installed with the
    // program; empty when neither exists.
    static std::string MasterPasswordHash(App& app);

    // The password check, as a click on Okay or Enter in the password box.
    void cmdOkay_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void ImgHelp_Click();

    // Opens a file with the desktop's program for it; tests put their own in place.
    std::function<bool(const QString& path)> openWithDesktop;

    // How long the splash screen stays (tests shorten it).
    std::chrono::milliseconds splashTime = quidxIntro::kShowTime;

    // The controls, named as the program's steps name them (tests find them by objectName too).
    QLabel* Label1 = nullptr;
    QLineEdit* txtBox = nullptr;
    QPushButton* cmdOkay = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* ImgHelp = nullptr;
    QLabel* ImgArrow = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool WindowsVersion();
    // Shows the splash screen unless the setting "NoSplash" switches it off; start-up goes on
    // in afterSplash either way.
    void SplashScreen();
    // The rest of start-up: the main window, then the password decision.
    void afterSplash(bool splashSkipped);
    void decidePassword();
    void handOver();
    void buildControls();

    App& app_;
    bool handedOver_ = false;
};

}  // namespace quiddex
