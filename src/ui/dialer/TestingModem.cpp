/*
 * Builds the result window of a port test and counts the wait. load resets WaitCount and starts
 * TimerDisplay, each tick adds one, and after kQuietTicks ticks the label shows the count.
 * Activating the window resets the count. Closing it stops the timer and emits closed, so the port
 * search can end its test.
 */
#include "ui/dialer/TestingModem.h"

#include "app/App.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/Twips.h"
#include "ui/main/quidxmain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace quiddex {

TestingModem::TestingModem(App& app, const ModemTiming& timing, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("TestingModem"));
    setWindowTitle(QStringLiteral("Com Port Search Results"));
    // A window of its own (not a part of its parent), without maximise or minimise buttons.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(designFont(QStringLiteral("MS Sans Serif"), 8.25));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 240, kDesignWidth - 240, 600));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont bold = designFont(QStringLiteral("MS Sans Serif"), 12);
    bold.setBold(true);
    Label1->setFont(bold);

    cmdSaveComPort = new QPushButton(QStringLiteral("Save Setting"), this);
    cmdSaveComPort->setObjectName(QStringLiteral("cmdSaveComPort"));
    cmdSaveComPort->setGeometry(twipsRect((kDesignWidth - 1560) / 2, 1020, 1560, 435));
    // Starts hidden; the test decides when to show it.
    cmdSaveComPort->hide();

    TimerDisplay = new QTimer(this);
    TimerDisplay->setObjectName(QStringLiteral("TimerDisplay"));
    // The tick length is read once, here, rather than at each tick.
    TimerDisplay->setInterval(timing.displayTick);
    connect(TimerDisplay, &QTimer::timeout, this, &TestingModem::TimerDisplay_Timer);

    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));
}

void TestingModem::load() {
    app_.mainWindow().hideToolTip();
    Label1->setText(QStringLiteral("Attempting to access modem"));
    WaitCount = 0;
    TimerDisplay->start();
}

void TestingModem::TimerDisplay_Timer() {
    ++WaitCount;
    // With kQuietTicks at 10, the label keeps "Attempting to access modem" for ten ticks and first
    // reads "Waiting for modem to answer  11" on the eleventh.
    if (WaitCount > kQuietTicks)
        Label1->setText(QStringLiteral("Waiting for modem to answer  ") + QString::number(WaitCount));
}

void TestingModem::setLabelColour(const QColor& colour) {
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, colour);
    Label1->setPalette(p);
}

bool TestingModem::event(QEvent* event) {
    // The reset does not change the label: it keeps its last count until the count passes
    // kQuietTicks again.
    if (event->type() == QEvent::WindowActivate) WaitCount = 0;
    return QWidget::event(event);
}

void TestingModem::closeEvent(QCloseEvent* event) {
    // Reset so that a window shown again starts counting from zero.
    WaitCount = 0;
    TimerDisplay->stop();
    emit closed();
    event->accept();
}

}  // namespace quiddex
