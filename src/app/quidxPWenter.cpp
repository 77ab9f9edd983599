/*
 * Runs start-up and the password lock. load sets the settings section, records the program folder,
 * checks the system version and shows or skips the splash. afterSplash then creates the main
 * window and decides whether to lock. Without the lock, handOver brings up the main window and
 * this window closes unseen. Otherwise this window appears asking for the stored password or the
 * master password, and cmdOkay_Click either hands over or offers a retry. Closing it before
 * hand-over ends the program. The static helpers read and write the lock's two settings through
 * App's settings scratch fields.
 */
#include "app/quidxPWenter.h"

#include "app/App.h"
#include "platform/OsVersion.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/Twips.h"
#include "ui/help/HelpPictures.h"
#include "ui/help/SplashSetting.h"
#include "ui/help/quidxIntro.h"
#include "ui/files/StartFile.h"
#include "ui/main/quidxmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

namespace quiddex {

namespace {

const QString kAskPassword = QStringLiteral("Enter your Password");
const QString kAskMasterPassword = QStringLiteral("Enter The Master Password");
// Installed beside the read-me; the user's own settings may override what it holds.
const QString kInstalledDefaults = QStringLiteral("quiddex-defaults.ini");

// The picture is drawn at the label's own size, so it is never scaled; the parent owns the label.
QLabel* makePicture(QWidget* parent, const char* name, const QString& svg, QRect geometry) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(geometry);
    picture->setPixmap(drawnPicture(svg, geometry.size()));
    return picture;
}

// Passes the length explicitly, so the view need not end in a null character.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

quidxPWenter::quidxPWenter(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("quidxPWenter"));
    setWindowTitle(QStringLiteral("Password Protect"));
    // A fixed frame with neither a minimise nor a maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Replaceable; the default returns false when the desktop cannot open the file.
    openWithDesktop = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    buildControls();
}

void quidxPWenter::buildControls() {
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    Image1 = makePicture(this, "Image1", QStringLiteral(":/lock/key.svg"), twipsRect(180, 180, 480, 480));

    Label1 = new QLabel(kAskPassword, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(780, 180, 3360, 300));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = designFont(QStringLiteral("MS Sans Serif"), 9.75);
    bold.setBold(true);
    Label1->setFont(bold);

    txtBox = new QLineEdit(this);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    txtBox->setAccessibleName(QStringLiteral("Password"));
    txtBox->setGeometry(twipsRect(900, 600, 3120, 315));
    txtBox->setEchoMode(QLineEdit::Password);
    txtBox->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // '*'
    // Enter in the box does what the Okay button does.
    connect(txtBox, &QLineEdit::returnPressed, this, &quidxPWenter::cmdOkay_Click);

    cmdOkay = new QPushButton(QStringLiteral("Okay"), this);
    cmdOkay->setObjectName(QStringLiteral("cmdOkay"));
    cmdOkay->setGeometry(twipsRect(2820, 1140, 1200, 375));
    connect(cmdOkay, &QPushButton::clicked, this, &quidxPWenter::cmdOkay_Click);

    ImgHelp = makePicture(this, "ImgHelp", QStringLiteral(":/lock/help.svg"), twipsRect(240, 1080, 480, 480));
    ImgHelp->setCursor(drawnCursor(QStringLiteral(":/cursors/finger.svg"), {10, 1}));
    ImgHelp->setToolTip(QStringLiteral("quiddex.txt"));
    // A QLabel has no click signal, so the filter turns a release on it into ImgHelp_Click.
    ImgHelp->installEventFilter(this);
    // The help picture and the arrow show only when the master password is asked for.
    ImgHelp->hide();

    ImgArrow = makePicture(this, "ImgArrow", QStringLiteral(":/lock/arrow.svg"), twipsRect(840, 1140, 480, 360));
    ImgArrow->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 checks once a second whether the window is minimised; Timer2 blinks the arrow, on and
    // off once a second.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &quidxPWenter::Timer1_Timer);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, &quidxPWenter::Timer2_Timer);

    setFixedSize(twips(4320), twips(1740));
}

// Returns false only when the version check fails; main then returns 1 before the event loop
// starts.
bool quidxPWenter::load() {
    SharedState& s = app_.state();
    // These must be set before the first storeSetting, since every read and write uses them.
    s.SettingApp = QString::fromUtf8(kSettingsApplication);
    s.SettingSection = QString::fromUtf8(kSettingsSection);
    Timer1->start();

    s.ProgramDir = QDir::currentPath();
    app_.storeSetting(keys::AppDir, s.ProgramDir);
    QDir::setCurrent(s.ProgramDir);

    s.VersionText = QStringLiteral("1.03");

    // A refused version ends start-up before the splash screen or the main window.
    if (!WindowsVersion()) return false;

    // Start-up goes on in afterSplash once the splash screen, if any, has closed.
    SplashScreen();
    return true;
}

// The main window is created before the lock is decided, so handOver only has to bring it forward.
void quidxPWenter::afterSplash(bool splashSkipped) {
    // The first reference to the main window creates and loads it.
    app_.mainWindow().showSplashSkipped(splashSkipped);

    decidePassword();
}

bool quidxPWenter::WindowsVersion() {
    if (roundedVersion(app_.os().query()) >= kRequiredVersion) return true;
    app_.prompter().inform(kProgramTitle, QStringLiteral("Quiddex requires Windows 95"));
    return false;
}

void quidxPWenter::SplashScreen() {
    // An absent setting is written back as "False", so the key exists from the first run on.
    QString noSplash = app_.setting(keys::NoSplash);
    if (noSplash.isEmpty()) {
        noSplash = QStringLiteral("False");
        app_.storeSetting(keys::NoSplash, noSplash);
    }
    if (splashSwitchedOff(noSplash)) {
        afterSplash(true);
        return;
    }
    // The splash is modal; nothing waits for it: its closing carries start-up on.
    auto* intro = new quidxIntro(splashTime, this);
    // Start-up goes on only from the splash screen's unloaded signal.
    connect(intro, &quidxIntro::unloaded, this, [this] { afterSplash(false); });
    intro->load();
}

void quidxPWenter::decidePassword() {
    // Only the lock-on code locks; an absent, empty or unknown state never does. The main
    // window then comes up at once and this window never appears.
    if (GetRegistryPasswordState(app_) != fromUtf8(lock::LockOnCode)) {
        handOver();
        return;
    }

    const lock::StoredPassword stored = GetRegistryPassword(app_);
    bool askMaster = false;
    // Empty rewrites the lock with the master hash as the password and asks for the master
    // password. Unreadable asks for it only when one is installed. Any other kind asks for it only
    // when the stored password is the master's hash.
    switch (stored.kind()) {
    case lock::StoredPassword::Kind::Empty:
        // A lock without a password falls back on the master password, which is stored.
        if (!ResetRegistry(app_)) {
            refuseLockedOut();
            return;
        }
        askMaster = true;
        break;
    case lock::StoredPassword::Kind::Unreadable:
        // Tampered with: only the master password opens the program; nothing is rewritten.
        if (!HasMasterPassword(app_)) {
            refuseLockedOut();
            return;
        }
        writeFailureReason("the stored password is damaged; only the master password opens Quiddex");
        askMaster = true;
        break;
    default:
        askMaster = stored.isHashOf(MasterPasswordHash(app_));
        break;
    }
    // The master password is asked for with a changed label, the help picture and a blinking
    // arrow.
    if (askMaster) {
        Label1->setText(kAskMasterPassword);
        ImgHelp->show();
        Timer2->start();
    }
    // Shown minimised; Timer1's next tick restores it and brings it to the front.
    showMinimized();
}

void quidxPWenter::refuseLockedOut() {
    writeFailureReason("the password lock is on, and neither a stored password nor a master password can open it");
    app_.prompter().message(kProgramTitle,
                            QStringLiteral("Quiddex is locked, and no password can open it: the stored password "
                                           "is missing or damaged, and no master password is installed.\r") +
                                DeleteLockKeysAdvice(),
                            PromptIcon::Critical, PromptButtons::Ok);
    Timer1->stop();
    // Start-up may come here before the program runs its event loop, which ending it needs.
    QTimer::singleShot(0, this, [this] { app_.endProgram(); });
}

void quidxPWenter::handOver() {
    // Set before close() so closeEvent does not end the program.
    handedOver_ = true;
    Timer1->stop();
    Timer2->stop();
    showInFront(&app_.mainWindow());
    // The start file opens only after the main window is in front.
    if (!app_.startFile().isEmpty()) openStartFile(app_.mainWindow(), app_.startFile());
    close();
}

void quidxPWenter::cmdOkay_Click() {
    const lock::StoredPassword stored = GetRegistryPassword(app_);
    const std::string typed = txtBox->text().toStdString();
    bool right = false;
    // Hash and OldForm are checked against the stored password; Empty and Unreadable are checked
    // against the master password's hash.
    if (stored.kind() == lock::StoredPassword::Kind::Hash || stored.kind() == lock::StoredPassword::Kind::OldForm) {
        right = stored.matches(typed);
    } else {
        right = lock::verifyPassword(MasterPasswordHash(app_), typed);
    }

    if (right) {
        if (stored.kind() == lock::StoredPassword::Kind::OldForm) {
            // The password in its older, readable form is replaced by a hash now that it is known.
            try {
                // The state is read again and written back unchanged; a failure is only reported,
                // and the user still gets in.
                WritePasswordToRegistry(app_, GetRegistryPasswordState(app_), txtBox->text());
            } catch (const std::exception& e) {
                writeFailureReason(e);
            }
        }
        handOver();
        return;
    }

    // Only Retry keeps the prompt; Cancel, which is also the unattended answer, ends the program.
    if (app_.prompter().message(kProgramTitle, QStringLiteral("Invalid Password"), PromptIcon::Exclamation,
                                PromptButtons::RetryCancel) == PromptAnswer::Retry) {
        txtBox->clear();
        txtBox->setFocus();
        return;
    }
    app_.endProgram();
}

void quidxPWenter::Timer1_Timer() {
    // Acts only while minimised, so a shown window is left alone.
    if (!(windowState() & Qt::WindowMinimized)) return;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showInFront(this);
}

void quidxPWenter::Timer2_Timer() { ImgArrow->setVisible(!ImgArrow->isVisible()); }

void quidxPWenter::ImgHelp_Click() {
    const QString readMe = app_.dataFile(QStringLiteral("quiddex.txt"));
    // Empty when none of the data folders holds the read-me.
    if (readMe.isEmpty()) {
        app_.prompter().inform(kProgramTitle, QStringLiteral("quiddex.txt has been moved or deleted"),
                               PromptIcon::Exclamation);
        return;
    }
    if (!openWithDesktop(readMe)) {
        // No program is associated with text files: the user can still open it by hand.
        app_.prompter().inform(kProgramTitle, QStringLiteral("quiddex.txt could not be opened; it is here:\r") + readMe,
                               PromptIcon::Exclamation);
    }
}

bool quidxPWenter::event(QEvent* e) {
    // Each time the window is activated, the password box takes focus.
    if (e->type() == QEvent::WindowActivate) txtBox->setFocus();
    return QWidget::event(e);
}

bool quidxPWenter::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ImgHelp && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        ImgHelp_Click();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void quidxPWenter::closeEvent(QCloseEvent* e) {
    // Closing the prompt without the password ends the program; the main window never shows.
    if (!handedOver_) {
        Timer1->stop();
        Timer2->stop();
        app_.endProgram();
    }
    e->accept();
}

// ---- The lock's settings --------------------------------------------------------------------

QString quidxPWenter::GetRegistryPasswordState(App& app) {
    // Sets the application and section itself; GetRegistryPassword relies on an earlier call
    // having set them.
    SharedState& s = app.state();
    s.SettingApp = QString::fromUtf8(kSettingsApplication);
    s.SettingSection = QString::fromUtf8(kSettingsSection);
    return app.setting(keys::PasswordState);
}

lock::StoredPassword quidxPWenter::GetRegistryPassword(App& app) {
    return lock::StoredPassword::read(app.setting(keys::Password).toStdString());
}

namespace {

void writeLock(App& app, const QString& state, const QString& storedPassword) {
    SharedState& s = app.state();
    // The section is set again before each write, while SettingApp stays as the caller left it.
    s.SettingSection = QString::fromUtf8(kSettingsSection);
    app.storeSetting(keys::PasswordState, state);
    s.SettingSection = QString::fromUtf8(kSettingsSection);
    app.storeSetting(keys::Password, storedPassword);
}

}  // namespace

void quidxPWenter::WritePasswordToRegistry(App& app, const QString& PasswordState, const QString& Password) {
    // Hashed before anything is written, so a failure leaves both settings as they were.
    const std::string hash = lock::hashPassword(Password.toStdString());
    writeLock(app, PasswordState, QString::fromStdString(hash));
}

bool quidxPWenter::ResetRegistry(App& app) {
    // Without an installed master password nothing is written, and the caller locks the user out.
    if (!HasMasterPassword(app)) {
        writeFailureReason("no master password is installed: " + kInstalledDefaults.toStdString() +
                           " is missing or holds none");
        return false;
    }
    writeLock(app, fromUtf8(lock::LockOnCode), QString::fromStdString(MasterPasswordHash(app)));
    return true;
}

// True only when the master text has a password hash's form; an empty string fails.
bool quidxPWenter::HasMasterPassword(App& app) { return lock::isPasswordHash(MasterPasswordHash(app)); }

QString quidxPWenter::DeleteLockKeysAdvice() {
    return QStringLiteral("Delete the ") + fromUtf8(keys::Password.key) + QStringLiteral(" and ") +
           fromUtf8(keys::PasswordState.key) + QStringLiteral("\rkeys in ") +
           QString::fromStdString(IniSettingsStore::defaultPath().string()) +
           QStringLiteral(", then restart Quiddex");
}

std::string quidxPWenter::MasterPasswordHash(App& app) {
    // The user's own setting wins over the installed defaults; surrounding white space is trimmed,
    // so a setting of only spaces falls through to the installed file.
    const QString own = app.setting(keys::MasterPassword).trimmed();
    if (!own.isEmpty()) return own.toStdString();
    const QString installed = app.dataFile(kInstalledDefaults);
    // Empty when neither the settings nor the installed defaults file holds a master password.
    if (installed.isEmpty()) return {};
    IniSettingsStore defaults(installed.toStdString());
    std::string hash = defaults.FetchSetting(kSettingsApplication, kSettingsSection, keys::MasterPassword.key);
    return QString::fromStdString(hash).trimmed().toStdString();
}

}  // namespace quiddex
