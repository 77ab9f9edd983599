/*
 * Wraps a QSerialPort that is opened on demand for a numbered port. deviceFor_ turns the number
 * into a device name. open sets up the line and reports problems through its return value and
 * failure_. write and readAll act only on an open port. Errors showing that an open port has
 * stopped working become failed, and the destructor closes the port.
 */
#include "ui/dialer/ModemPort.h"

#include "app/App.h"
#include "dialer/DialCommand.h"

#include <QSerialPort>

namespace quiddex {

namespace {

// Port N reads the Nth ComDevices setting, e.g. port 3 reads ComDevices[2]; a number outside 1 to
// ComDevices.size() gives an empty string.
QString configuredDevice(App& app, int port) {
    for (std::size_t i = 0; i < keys::ComDevices.size(); ++i)
        if (static_cast<int>(i) + 1 == port) return app.setting(keys::ComDevices[i]);
    return {};
}

}  // namespace

ModemPort::ModemPort(std::function<QString(int)> deviceFor, QObject* parent)
    : QObject(parent), deviceFor_(std::move(deviceFor)), port_(new QSerialPort(this)) {
    connect(port_, &QSerialPort::readyRead, this, &ModemPort::receivedData);
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Only a port that stops working while open ends what is under way.
        if (error == QSerialPort::NoError || !port_->isOpen()) return;
        // Other error kinds are ignored here; open and write report their own problems through
        // their return values.
        if (error == QSerialPort::ResourceError || error == QSerialPort::PermissionError) {
            failure_ = port_->errorString();
            emit failed();
        }
    });
}

ModemPort::ModemPort(App& app, QObject* parent)
    : ModemPort(
          [&app](int port) {
              const std::string configured = configuredDevice(app, port).toStdString();
              return QString::fromStdString(modemDevicePath(port, configured));
          },
          parent) {}

ModemPort::~ModemPort() { close(); }

bool ModemPort::open() {
    // Cleared first, so failure() describes this call only.
    failure_.clear();
    if (port_->isOpen()) {
        failure_ = QStringLiteral("the port is already open");
        return false;
    }
    const QString device = deviceFor_(portNumber_);
    if (device.isEmpty()) {
        failure_ = QStringLiteral("no device for port %1").arg(portNumber_);
        return false;
    }
    port_->setPortName(device);
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setParity(QSerialPort::NoParity);
    port_->setDataBits(QSerialPort::Data8);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!port_->open(QIODevice::ReadWrite)) {
        failure_ = device + QStringLiteral(": ") + port_->errorString();
        return false;
    }
    return true;
}

void ModemPort::close() {
    if (port_->isOpen()) port_->close();
}

bool ModemPort::isOpen() const { return port_->isOpen(); }

bool ModemPort::write(const QByteArray& bytes) {
    // A short write counts as failure: anything less than the whole of bytes queued is treated as
    // refused.
    if (!port_->isOpen() || port_->write(bytes) != bytes.size()) {
        failure_ = port_->errorString();
        return false;
    }
    return true;
}

QByteArray ModemPort::readAll() { return port_->isOpen() ? port_->readAll() : QByteArray(); }

}  // namespace quiddex
