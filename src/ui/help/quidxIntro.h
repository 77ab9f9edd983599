#pragma once
// The splash screen: a borderless picture shown at start-up, modal, that closes itself when its
// time is up. It takes no mouse or key input and cannot be closed any other way. Start-up goes
// on when it has closed (unloaded), without waiting in a loop meanwhile.

#include <QWidget>

#include <chrono>

class QLabel;
class QTimer;

namespace quiddex {

class quidxIntro : public QWidget {
    Q_OBJECT
public:
    // The picture's size in twips, and how long the splash stays.
    static constexpr int kDesignWidth = 5250;
    static constexpr int kDesignHeight = 3945;
    static constexpr std::chrono::milliseconds kShowTime{3000};

    explicit quidxIntro(std::chrono::milliseconds showTime, QWidget* parent = nullptr);

    // Shows the splash, centred on the screen, and starts its time.
    void load();
    // The time is up: the splash closes.
    void Timer1_Timer();

    QLabel* Image1 = nullptr;
    QTimer* Timer1 = nullptr;

signals:
    // The splash has closed; start-up goes on.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool timeUp_ = false;
};

}  // namespace quiddex
