#pragma once
// The wait between sending to the modem and reading its answer. It ends as soon as what has
// arrived holds the reply looked for (answered), or when the pause is over without it
// (silent). Nothing waits in a loop: the window and its timers go on meanwhile.

#include <QByteArray>
#include <QObject>
#include <QTimer>

namespace quiddex {

class ModemPort;

class PauseForModem : public QObject {
    Q_OBJECT
public:
    PauseForModem(ModemPort& port, QObject* parent = nullptr);

    // Starts one wait of pauseMs for reply (an exact, case-sensitive match).
    void start(const QByteArray& reply, int pauseMs);
    void stop();
    bool isWaiting() const { return timer_.isActive(); }

signals:
    void answered();
    void silent();

private:
    // Takes what has arrived; true when it holds the reply.
    bool takeReceived();

    ModemPort& port_;
    QTimer timer_;
    QByteArray reply_;
    QByteArray received_;
};

}  // namespace quiddex
