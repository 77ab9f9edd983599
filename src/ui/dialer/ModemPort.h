#pragma once
// The serial port a modem sits on. Port N is the device named by the setting "ComDeviceN"
// when it is set, otherwise /dev/ttyS<N-1>; the line runs at 9600 baud, no parity, 8 data
// bits, 1 stop bit. Reading and writing never wait: what the modem sends is collected as it
// arrives (receivedData) and taken with readAll.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSerialPort;

namespace quiddex {

class App;

class ModemPort : public QObject {
    Q_OBJECT
public:
    // deviceFor names the device of a port number (empty: none).
    ModemPort(std::function<QString(int)> deviceFor, QObject* parent = nullptr);
    // The devices the settings name.
    ModemPort(App& app, QObject* parent = nullptr);
    ~ModemPort() override;

    // The port the next open uses.
    void setPortNumber(int port) { portNumber_ = port; }
    int portNumber() const { return portNumber_; }

    // False when the port cannot be opened (missing, in use, already open); failure() says why.
    bool open();
    void close();
    bool isOpen() const;
    // Queues bytes for the modem; false when the port refuses them.
    bool write(const QByteArray& bytes);
    // Everything received since the last read, which empties the receive buffer.
    QByteArray readAll();
    QString failure() const { return failure_; }

signals:
    void receivedData();
    // The port failed while open (the device went away).
    void failed();

private:
    std::function<QString(int)> deviceFor_;
    QSerialPort* port_;
    int portNumber_ = 1;
    QString failure_;
};

}  // namespace quiddex
