#pragma once
// A modem at the far end of a pseudo-terminal. The program opens the terminal's device as its
// serial port through the real port code; the test keeps every byte the program sent and
// answers each command line (ended by a carriage return) as `answer` says, on the event loop.

#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace quiddex::testing {

class FakeModem {
public:
    FakeModem() {
        char name[128] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        device_ = QString::fromLocal8Bit(name);
        // A modem's line passes bytes as they are: no echo, no line editing, CR kept.
        termios raw{};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // The test holds the terminal's own end open too, so the line stays up while the
        // program closes and opens its port.
        notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readCommands(); });
    }
    ~FakeModem() {
        notifier_.reset();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    FakeModem(const FakeModem&) = delete;
    FakeModem& operator=(const FakeModem&) = delete;

    // The device the program opens as its port.
    QString device() const { return device_; }

    // Every byte the program has sent.
    QByteArray received;
    // The reply to one command line (without its carriage return); empty: no reply.
    std::function<QByteArray(const QByteArray& command)> answer;
    // How many times a command has been received.
    int count(const QByteArray& command) const { return received.count(command + '\r'); }

    // Modems of the tests.
    static QByteArray echo(const QByteArray& command) { return command + "\r\nOK\r\n"; }

private:
    void readCommands() {
        char buffer[256];
        for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, n);
            pending_.append(buffer, n);
        }
        for (qsizetype end; (end = pending_.indexOf('\r')) >= 0;) {
            const QByteArray command = pending_.left(end);
            pending_.remove(0, end + 1);
            const QByteArray reply = answer ? answer(command) : QByteArray();
            if (!reply.isEmpty()) (void)!::write(master_, reply.constData(), static_cast<size_t>(reply.size()));
        }
    }

    int master_ = -1;
    int slave_ = -1;
    QString device_;
    QByteArray pending_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Lets the event loop run until done() holds, for at most a generous while (a bound against
// hanging, not a measure of speed).
inline bool runUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) QTest::qWait(5);
    return done();
}

}  // namespace quiddex::testing
