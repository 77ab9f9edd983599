#include "ui/help/quidxIntro.h"

#include "ui/common/Prompter.h"
#include "ui/common/Twips.h"
#include "ui/help/HelpPictures.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace quiddex {

quidxIntro::quidxIntro(std::chrono::milliseconds showTime, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("quidxIntro"));
    setWindowTitle(kProgramTitle);
    // No frame, no buttons, no task-bar entry; it never takes the focus.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // It closes before the main window shows: that must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Clicks fall on nothing; keys never reach it since it never has the focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);

    const QSize size(twips(kDesignWidth), twips(kDesignHeight));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(QRect(QPoint(0, 0), size));
    Image1->setPixmap(drawnPicture(QStringLiteral(":/pictures/intro.svg"), size));
    setFixedSize(size);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(showTime);
    connect(Timer1, &QTimer::timeout, this, &quidxIntro::Timer1_Timer);
}

void quidxIntro::load() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placed(QPoint(0, 0), size());
        placed.moveCenter(screen->availableGeometry().center());
        move(placed.topLeft());
    }
    show();
    Timer1->start();
}

void quidxIntro::Timer1_Timer() {
    timeUp_ = true;
    close();
}

void quidxIntro::closeEvent(QCloseEvent* event) {
    // Only its time closes the splash.
    if (!timeUp_) {
        event->ignore();
        return;
    }
    Timer1->stop();
    event->accept();
    emit unloaded();
}

}  // namespace quiddex
