/*
 * Lets the user find the modem by testing com ports 1 to 4. Clicking a number (or pressing Space
 * or Enter on it) sets ModemPort to that port and shows a TestingModem status window. Each attempt
 * opens the port, writes the factory-settings line and has PauseForModem wait for the test reply:
 * an answer ends the test as found, and silence retries until kTestAttempts are used up. The
 * testing_ flag stops a second test from starting and lets port failures count only during a test.
 * Closing either window cancels a running test, and Save Com Port stores the port.
 */
#include "ui/dialer/ComPortSearch.h"

#include "app/App.h"
#include "ui/common/AccessibleControls.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/FailureReason.h"
#include "ui/common/PictureButton.h"
#include "ui/common/SingleWindow.h"
#include "ui/common/Twips.h"
#include "ui/dialer/ModemWindowFrame.h"
#include "ui/dialer/ModemPort.h"
#include "ui/dialer/PauseForModem.h"
#include "ui/dialer/TestingModem.h"
#include "ui/main/quidxmain.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace quiddex {

namespace {

// Colours for the TestingModem result line: green when a modem answered, red when none did.
const QColor kFoundColour(43, 149, 64);
const QColor kNotFoundColour(255, 0, 0);

// A fixed label placed in twips, centred at the top and drawn in `colour`; with mouse tracking on,
// moving over it gives move events without a button held.
QLabel* addLine(QWidget* parent, const QString& text, const QRect& at, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(at);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setMouseTracking(true);
    return label;
}

}  // namespace

ComPortSearch::ComPortSearch(App& app, const ModemTiming& timing, QWidget* parent)
    : QWidget(parent), app_(app), timing_(timing) {
    makeModemWindow(this, QStringLiteral("ComPortSearch"), QStringLiteral("Com Port Selection"));
    // No control takes the focus: the window itself receives the keys.
    setFocusPolicy(Qt::StrongFocus);
    // The window filters its own events as well as the number labels' events, so any mouse move
    // over it dismisses the main window's tooltip.
    setMouseTracking(true);
    installEventFilter(this);

    QLabel* top = addLine(this, QStringLiteral("Click the number to test the port."),
                          twipsRect(120, 120, kDesignWidth - 240, 255), Qt::black);
    QFont bold = font();
    bold.setBold(true);
    top->setFont(bold);

    QFont number = designFont(QStringLiteral("MS Sans Serif"), 13.5);
    number.setBold(true);
    // Four numbers sit 1200 twips apart from x = 540, so port 3 (i = 2) sits at 540 + 2400 = 2940.
    for (int i = 0; i < 4; ++i) {
        QLabel* label = addLine(this, QString::number(i + 1), twipsRect(540 + 1200 * i, 480, 600, 420), Qt::black);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(number);
        label->setCursor(Qt::PointingHandCursor);
        // With the filter installed, a button release on this label reaches eventFilter, which
        // starts the test for its port.
        label->installEventFilter(this);
        // A number a reader can press and the keyboard reach: Tab, then Space or Enter.
        exposeAsButton(label, QStringLiteral("Test com port %1").arg(i + 1));
        makeKeyboardClickable(label);
        portLabels[static_cast<std::size_t>(i)] = label;
    }

    const QStringList notes{QStringLiteral("If your modem is external,"), QStringLiteral("make sure it is turned on."),
                            QStringLiteral("If another application is using the modem,"),
                            QStringLiteral("please close that application.")};
    // The notes stack 255 twips apart from y = 1020, so the fourth starts at 1020 + 765 = 1785.
    for (int i = 0; i < notes.size(); ++i)
        addLine(this, notes[i], twipsRect(120, 1020 + 255 * i, kDesignWidth - 240, 255), QColor(0, 0, 128));

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(twipsRect(120, 2100, kDesignWidth - 240, 30));

    imgManualPortSet = new PictureButton(QStringLiteral("imgManualPortSet"), QStringLiteral(":/toolbar/picModem.svg"), this);
    imgManualPortSet->setGeometry(twipsRect(240, 2280, 480, 480));
    imgManualPortSet->setCursor(Qt::PointingHandCursor);
    exposeAsButton(imgManualPortSet, QStringLiteral("Set the com port by hand"));
    makeKeyboardClickable(imgManualPortSet);
    connect(imgManualPortSet, &PictureButton::clicked, this, &ComPortSearch::imgManualPortSet_Click);
    QLabel* manual = addLine(this,
                             QStringLiteral("Select the phone button to the left if you know your com port and "
                                            "want to set it up yourself"),
                             twipsRect(840, 2280, kDesignWidth - 960, 600), Qt::black);
    manual->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    manual->setWordWrap(true);

    MSCommTest = new ModemPort(app_, this);
    MSCommTest->setObjectName(QStringLiteral("MSCommTest"));
    pause_ = new PauseForModem(*MSCommTest, this);
    connect(pause_, &PauseForModem::answered, this, &ComPortSearch::modemFound);
    connect(pause_, &PauseForModem::silent, this, &ComPortSearch::modemSilent);
    // A port failure counts only while a test runs; once the test has ended, a late failure signal
    // changes nothing.
    connect(MSCommTest, &ModemPort::failed, this, [this] {
        if (testing_) fail(MSCommTest->failure());
    });

    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));
}

void ComPortSearch::load() { app_.mainWindow().hideToolTip(); }

// Null once the status window is gone (the QPointer clears when WA_DeleteOnClose deletes it) or
// while it is hidden.
TestingModem* ComPortSearch::testingModem() const {
    return testingModem_ && testingModem_->isVisible() ? testingModem_.data() : nullptr;
}

bool ComPortSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) app_.mainWindow().dismissToolTip();
    // The release goes to testPort only if it came from one of the four number labels. The event
    // is then passed on as usual.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (std::size_t i = 0; i < portLabels.size(); ++i)
            if (watched == portLabels[i]) testPort(static_cast<int>(i) + 1);
    }
    return QWidget::eventFilter(watched, event);
}

void ComPortSearch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ComPortSearch::closeEvent(QCloseEvent* event) {
    // The test is cancelled before the status window closes; that window's closed signal then
    // reaches cancelTest, which does nothing because testing_ is already false.
    cancelTest();
    if (testingModem_) testingModem_->close();
    event->accept();
}

void ComPortSearch::testPort(int port) {
    // A click during a running test is ignored, and each new test starts its attempt count from
    // zero.
    if (testing_) return;
    MSCommTest->setPortNumber(port);
    prepareTestingModem();
    testing_ = true;
    attempts_ = 0;
    // The window shows before the first attempt.
    QTimer::singleShot(0, this, [this] {
        if (testing_) nextAttempt();
    });
}

void ComPortSearch::prepareTestingModem() {
    if (!testingModem_) {
        testingModem_ = new TestingModem(app_, timing_, this);
        testingModem_->setAttribute(Qt::WA_DeleteOnClose);
        testingModem_->load();
        connect(testingModem_, &TestingModem::closed, this, &ComPortSearch::cancelTest);
        connect(testingModem_->cmdSaveComPort, &QPushButton::clicked, this, &ComPortSearch::cmdSaveComPort_Click);
    }
    testingModem_->setLabelColour(Qt::black);
    testingModem_->Label1->setText(QStringLiteral("Requesting Modem Communication"));
    // The display timer starts only if it is idle, so a retest never restarts it while it is
    // running.
    if (!testingModem_->TimerDisplay->isActive()) testingModem_->TimerDisplay->start();
    testingModem_->cmdSaveComPort->hide();
    showInFront(testingModem_);
}

void ComPortSearch::nextAttempt() {
    ++attempts_;
    // A port that will not open or accept the line ends the test as not found, with the reason
    // logged.
    if (!MSCommTest->open()) return fail(MSCommTest->failure());
    if (!MSCommTest->write(QByteArray::fromStdString(modemLine(kFactorySettings)))) return fail(MSCommTest->failure());
    pause_->start(QByteArray(kTestReply.data(), kTestReply.size()), timing_.pauseForModem);
}

void ComPortSearch::modemSilent() {
    MSCommTest->close();
    // The port is closed after each silent wait and reopened by the next attempt. attempts_ counts
    // the attempts, so after kTestAttempts silent ones the test reports no modem.
    if (attempts_ >= kTestAttempts) return noModemFound();
    testingModem_->Label1->setText(QStringLiteral("Waiting For Reply..."));
    nextAttempt();
}

void ComPortSearch::modemFound() {
    testingModem_->Label1->setText(QStringLiteral("Modem Found on Com Port ") +
                                   QString::number(MSCommTest->portNumber()));
    testingModem_->setLabelColour(kFoundColour);
    // Only a found modem offers Save Com Port; prepareTestingModem hides it again for the next
    // test.
    testingModem_->cmdSaveComPort->show();
    testingModem_->TimerDisplay->stop();
    endTest();
}

void ComPortSearch::noModemFound() {
    showInFront(testingModem_);
    testingModem_->setLabelColour(kNotFoundColour);
    testingModem_->Label1->setText(QStringLiteral("No modem found on Com Port ") +
                                   QString::number(MSCommTest->portNumber()));
    testingModem_->TimerDisplay->stop();
    endTest();
}

void ComPortSearch::fail(const QString& reason) {
    // Stopping the pause keeps a later answered or silent signal from acting on a test that has
    // already ended.
    pause_->stop();
    writeFailureReason("port test: " + reason.toStdString());
    noModemFound();
}

void ComPortSearch::endTest() {
    MSCommTest->close();
    testing_ = false;
    emit testEnded();
}

void ComPortSearch::cancelTest() {
    if (!testing_) return;
    pause_->stop();
    endTest();
}

void ComPortSearch::imgManualPortSet_Click() {
    // The callback is copied before close() and then called. An empty callback means only the
    // window closes.
    auto show = showManualComPortSet;
    close();
    if (show) show();
}

void ComPortSearch::cmdSaveComPort_Click() {
    // Saves the tested port as its number in text and closes both windows.
    app_.storeSetting(keys::ComPort, QString::number(MSCommTest->portNumber()));
    if (testingModem_) testingModem_->close();
    close();
}

}  // namespace quiddex
