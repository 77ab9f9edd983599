/*
 * Waits for a reply using a single-shot timer and the port's receivedData signal. Whichever first
 * finds the reply in what has arrived ends the wait with answered; a timeout without it gives
 * silent.
 */
#include "ui/dialer/PauseForModem.h"

#include "ui/dialer/ModemPort.h"

namespace quiddex {

PauseForModem::PauseForModem(ModemPort& port, QObject* parent) : QObject(parent), port_(port) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (takeReceived()) emit answered();
        else emit silent();
    });
    connect(&port_, &ModemPort::receivedData, this, [this] {
        if (!timer_.isActive()) return;  // kept in the port for the next read
        if (takeReceived()) {
            timer_.stop();
            emit answered();
        }
    });
}

void PauseForModem::start(const QByteArray& reply, int pauseMs) {
    reply_ = reply;
    received_.clear();
    timer_.start(pauseMs);
}

void PauseForModem::stop() { timer_.stop(); }

bool PauseForModem::takeReceived() {
    // Appends, so a reply split across reads still matches: "O" then "K" makes "OK".
    received_ += port_.readAll();
    return received_.contains(reply_);
}

}  // namespace quiddex
