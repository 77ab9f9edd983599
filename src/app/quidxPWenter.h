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
    // Turns the lock on with the master password as the password. False, writing nothing, when
    // there is no master password: a lock nothing can open must never be stored.
    static bool ResetRegistry(App& app);
    // The master password's hash: the user's own setting, else the one installed with the
    // program; empty when neither exists.
    static std::string MasterPasswordHash(App& app);
    // Whether a master password is there to open the lock (a well-formed hash).
    static bool HasMasterPassword(App& app);
    // What to do when the lock's settings are damaged or nothing can open the lock: delete the
    // two keys in the settings file, named by its path, and start again.
    static QString DeleteLockKeysAdvice();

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
    // The lock is on and neither a stored password nor a master password can open it: says
    // so and how to undo it, and ends the program.
    void refuseLockedOut();
    void handOver();
    void buildControls();

    App& app_;
    bool handedOver_ = false;
};

}  // namespace quiddex
