/*
 * Builds the dialing window and drives its close button. load shows the number and restarts
 * ClosePortButtonTimer with the button hidden, and the timer's tick reveals the button. The button
 * or the close box closes the window. closeEvent stops the timer and emits closed, which Dial has
 * tied to closing the port; the window is then deleted.
 */
#include "ui/dialer/Dialing.h"

#include "app/App.h"
#include "ui/common/DesignFonts.h"
#include "ui/common/ReadableInk.h"
#include "ui/common/Twips.h"
#include "ui/dialer/ModemWindowFrame.h"
#include "ui/main/quidxmain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace quiddex {

Dialing::Dialing(App& app, const ModemTiming& timing, QWidget* parent)
    : QWidget(parent), app_(app), timing_(timing) {
    makeModemWindow(this, QStringLiteral("Dialing"), QStringLiteral("Dialing"));

    lblDialing = new QLabel(QStringLiteral("Dialing"), this);
    lblDialing->setObjectName(QStringLiteral("lblDialing"));
    // Positions and sizes are in the design's units, turned into pixels by twipsRect and twips.
    lblDialing->setGeometry(twipsRect(120, 120, kDesignWidth - 240, 375));
    lblDialing->setAlignment(Qt::AlignCenter);
    lblDialing->setTextFormat(Qt::PlainText);
    QFont bold = designFont(QStringLiteral("MS Sans Serif"), 9.75);
    bold.setBold(true);
    lblDialing->setFont(bold);
    // Red where red reads on the window (a deep one: bright red on light grey is faint).
    QPalette red = lblDialing->palette();
    red.setColor(QPalette::WindowText, readableOn(red.color(QPalette::Window), QColor(192, 0, 0)));
    lblDialing->setPalette(red);

    cmdClosePort = new QPushButton(QStringLiteral("Pick up your phone THEN click here"), this);
    cmdClosePort->setObjectName(QStringLiteral("cmdClosePort"));
    cmdClosePort->setGeometry(twipsRect(240, 660, kDesignWidth - 480, 495));
    cmdClosePort->hide();
    connect(cmdClosePort, &QPushButton::clicked, this, &Dialing::cmdClosePort_Click);

    ClosePortButtonTimer = new QTimer(this);
    ClosePortButtonTimer->setObjectName(QStringLiteral("ClosePortButtonTimer"));
    connect(ClosePortButtonTimer, &QTimer::timeout, this, &Dialing::ClosePortButtonTimer_Timer);

    setFixedSize(twips(kDesignWidth), twips(kDesignHeight));
}

void Dialing::load() {
    app_.mainWindow().hideToolTip();
    lblDialing->setText(QString::fromStdString(dialingLabel(app_.state().PhoneNumber.toStdString())));
    // Hidden again here because a window reused for another dial may still show the button from
    // the last one.
    cmdClosePort->hide();
    // timing_ is read at each load, so a shortened timing takes effect on the next dial.
    ClosePortButtonTimer->start(timing_.closePortButton);
}

void Dialing::ClosePortButtonTimer_Timer() { cmdClosePort->show(); }

void Dialing::cmdClosePort_Click() { close(); }

void Dialing::closeEvent(QCloseEvent* event) {
    ClosePortButtonTimer->stop();
    // Emitted on every close, whether by the button or the close box, so either way also closes
    // the port.
    emit closed();
    event->accept();
}

}  // namespace quiddex
