/*
 * Builds the password window at fixed twip positions and picks its layout from the stored lock
 * state: with the lock off or no state stored, the old-password box is hidden and everything below
 * it moves up. cmdOkay_Click reads the stored password and checks the old password when one is
 * needed. It then applies the master-password, blank, reserved-text and confirmation rules before
 * switching the lock on with the new password, or off with the reserved text. Unreadable stored
 * data, a required password while the old box is hidden, or a failed write each end in the
 * tampering message.
 */
#include "ui/lock/quidxchangePassword.h"

#include "app/App.h"
#include "app/quidxPWenter.h"
#include "lock/PasswordLock.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/FailureReason.h"
#include "ui/common/Prompter.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/Twips.h"
#include "ui/main/quidxmain.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quiddex {

namespace {

// The lock codes are kept as UTF-8 bytes; this turns them into QStrings for comparison with the
// stored state and the box texts.
QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

constexpr int kLabelHeight = 255;
constexpr int kBoxWidth = 3255;
constexpr int kBoxHeight = 315;

void useGreyBackground(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    // A check box fills its background with the button colour, not the window's.
    pal.setColor(w->backgroundRole(), QColor(192, 192, 192));
    // Black on the grey, whatever the desktop's own text colour: a dark desktop's is light.
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(w->foregroundRole(), Qt::black);
    w->setPalette(pal);
    // With auto-fill on, the widget paints its own grey background instead of showing what lies
    // behind it.
    w->setAutoFillBackground(true);
}

}  // namespace

quidxchangePassword::quidxchangePassword(App& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("quidxchangePassword"));
    setWindowTitle(QStringLiteral("Password"));
    // A fixed frame with neither a minimise nor a maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Closing unloads it: every opening rereads the state and starts with empty boxes.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    auto label = [this](const char* name, const QString& text, int left, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        // Every label gets the box width and one label height; only the left and top edges differ.
        l->setGeometry(twipsRect(left, top, kBoxWidth, kLabelHeight));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Old Password"), 540, 120);
    txtOldPassword = makePasswordBox("txtOldPassword");
    txtOldPassword->setAccessibleName(Label1->text());
    txtOldPassword->setGeometry(twipsRect(540, 360, kBoxWidth, kBoxHeight));
    Label2 = label("Label2", QStringLiteral("New Password"), 540, 840);
    txtNewPassword = makePasswordBox("txtNewPassword");
    txtNewPassword->setAccessibleName(Label2->text());
    txtNewPassword->setGeometry(twipsRect(540, 1140, kBoxWidth, kBoxHeight));
    Label3 = label("Label3", QStringLiteral("Confirm New Password"), 600, 1620);
    txtConfirmPassword = makePasswordBox("txtConfirmPassword");
    txtConfirmPassword->setAccessibleName(Label3->text());
    txtConfirmPassword->setGeometry(twipsRect(540, 1860, kBoxWidth, kBoxHeight));

    chkUsePassword = new QCheckBox(QStringLiteral("Use Password Protect"), this);
    chkUsePassword->setObjectName(QStringLiteral("chkUsePassword"));
    chkUsePassword->setGeometry(twipsRect(420, 2340, 2220, 375));

    cmdOkay = new QPushButton(QStringLiteral("Okay"), this);
    cmdOkay->setObjectName(QStringLiteral("cmdOkay"));
    cmdOkay->setGeometry(twipsRect(2760, 2340, 1035, 375));
    connect(cmdOkay, &QPushButton::clicked, this, &quidxchangePassword::cmdOkay_Click);

    // The window starts at its full height; load may shrink it to kShortHeight through
    // useShortLayout.
    setFixedSize(twips(kDesignWidth), twips(kFullHeight));
}

QLineEdit* quidxchangePassword::makePasswordBox(const char* name) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // '*'
    // The window filters each box's keys, so that Escape in any of the three boxes closes it.
    box->installEventFilter(this);
    return box;
}

quidxchangePassword* quidxchangePassword::showFor(App& app, QWidget* parent) {
    quidxchangePassword* window = nullptr;
    // Only a visible direct child counts as open; a hidden one is passed over, and a new window is
    // built and loaded.
    for (auto* open : parent->findChildren<quidxchangePassword*>(Qt::FindDirectChildrenOnly))
        if (open->isVisible()) window = open;
    if (!window) {
        window = new quidxchangePassword(app, parent);
        // load runs only for a new window, so bringing an open one forward keeps whatever has been
        // typed in it.
        window->load();
    }
    showInFront(window);
    return window;
}

void quidxchangePassword::load() {
    app_.mainWindow().hideToolTip();
    useGreyBackground(this);
    useGreyBackground(chkUsePassword);
    // An empty state, with nothing stored, is treated like the lock-off code.
    const QString state = quidxPWenter::GetRegistryPasswordState(app_).trimmed();
    if (state.isEmpty() || state == fromUtf8(lock::LockOffCode)) useShortLayout();
    // The box always starts unchecked, so pressing Okay without ticking it switches the lock off
    // once the old-password check has passed.
    chkUsePassword->setChecked(false);
}

void quidxchangePassword::useShortLayout() {
    Label1->hide();
    txtOldPassword->hide();
    // Only the top edges change and left edges stay as designed; for example, the New Password
    // label moves from 840 to 120 twips, where the Old Password label was.
    Label2->move(Label2->x(), twips(120));
    txtNewPassword->move(txtNewPassword->x(), twips(360));
    Label3->move(Label3->x(), twips(840));
    txtConfirmPassword->move(txtConfirmPassword->x(), twips(1140));
    chkUsePassword->move(chkUsePassword->x(), twips(1800));
    cmdOkay->move(cmdOkay->x(), twips(1800));
    setFixedSize(twips(kDesignWidth), twips(kShortHeight));
}

// The layout is read back from the old box's visibility, which is the one thing useShortLayout
// always changes.
bool quidxchangePassword::isShortLayout() const { return txtOldPassword->isHidden(); }

void quidxchangePassword::cmdOkay_Click() {
    const lock::StoredPassword stored = quidxPWenter::GetRegistryPassword(app_);
    // Unreadable stored data stops the click before any text is compared.
    if (stored.kind() == lock::StoredPassword::Kind::Unreadable) {
        showTampering();
        return;
    }
    // The password kept while the lock is off asks for no old password; with the lock on, a
    // password of that text (stored before it was refused) must be given like any other.
    const bool lockOn = quidxPWenter::GetRegistryPasswordState(app_) == fromUtf8(lock::LockOnCode);
    // Example: with state LockOff and NotInUse stored, oldNeeded is false. With state LockOff and
    // some other password stored, it is true while the old box is hidden, a case the hidden-box
    // branch below catches.
    const bool oldNeeded = lockOn || !stored.matches(lock::NotInUse);
    // The old box's text is compared as the bytes toStdString gives.
    if (oldNeeded && !stored.matches(txtOldPassword->text().toStdString())) {
        app_.prompter().inform(kApplicationTitle, QStringLiteral("Your old password is incorrect"), PromptIcon::None);
        if (txtOldPassword->isHidden()) {
            // The lock is off by its state yet a password is kept: the settings disagree.
            showTampering();
            return;
        }
        // Only the old box is cleared; the new and confirmation boxes keep their text.
        txtOldPassword->setFocus();
        txtOldPassword->clear();
        return;
    }
    // The rules below apply only when switching the lock on; switching it off needs only the
    // old-password check above.
    const bool switchOn = chkUsePassword->isChecked();
    if (switchOn && !quidxPWenter::HasMasterPassword(app_)) {
        // A forgotten password could never be undone.
        app_.prompter().inform(kApplicationTitle,
                               QStringLiteral("The password lock cannot be switched on: no master password is "
                                              "installed (quiddex-defaults.ini is missing or holds none), so a "
                                              "forgotten password would lock Quiddex for good"),
                               PromptIcon::None);
        return;
    }
    // Each rule returns after its notice, so only the first rule broken is reported, and the
    // window stays open.
    if (switchOn && txtNewPassword->text().isEmpty()) {
        app_.prompter().inform(kApplicationTitle, QStringLiteral("You cannot have a blank password"), PromptIcon::None);
        return;
    }
    if (switchOn && txtNewPassword->text() == fromUtf8(lock::NotInUse)) {
        // That text means "no lock": anyone could switch the lock off without knowing it.
        app_.prompter().inform(kApplicationTitle,
                               QStringLiteral("\"Not in use\" cannot be a password: it is what Quiddex keeps while "
                                              "the lock is off"),
                               PromptIcon::None);
        return;
    }
    if (switchOn && txtConfirmPassword->text() != txtNewPassword->text()) {
        app_.prompter().inform(kApplicationTitle, QStringLiteral("Password confirmation failure"), PromptIcon::None);
        return;
    }
    try {
        // The state code and the password go in one call. Switching off stores NotInUse as the
        // password, which makes oldNeeded false on the next use.
        if (switchOn)
            quidxPWenter::WritePasswordToRegistry(app_, fromUtf8(lock::LockOnCode), txtNewPassword->text());
        else
            quidxPWenter::WritePasswordToRegistry(app_, fromUtf8(lock::LockOffCode), fromUtf8(lock::NotInUse));
    } catch (const std::exception& e) {
        // Any std::exception from the write is logged and shown as tampering, and the window stays
        // open.
        writeFailureReason(e);
        showTampering();
        return;
    }
    close();
}

void quidxchangePassword::showTampering() {
    app_.prompter().message(QStringLiteral("Registry Tampering Detected"), quidxPWenter::DeleteLockKeysAdvice(),
                            PromptIcon::Critical, PromptButtons::Ok);
}

bool quidxchangePassword::event(QEvent* e) {
    // Every activation, not only the first, puts focus on the top visible box: the old password
    // when it is shown, otherwise the new one.
    if (e->type() == QEvent::WindowActivate)
        (txtOldPassword->isHidden() ? txtNewPassword : txtOldPassword)->setFocus();
    return QWidget::event(e);
}

bool quidxchangePassword::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        (watched == txtOldPassword || watched == txtNewPassword || watched == txtConfirmPassword)) {
        close();
        // Returning true consumes the Escape, so nothing else acts on it after the close.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace quiddex
