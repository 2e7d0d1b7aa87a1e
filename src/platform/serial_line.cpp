// SPDX-License-Identifier: GPL-3.0-or-later
// A local serial device behind a COM port.
//
// QSerialPort facts this relies on: write() only queues, so the bytes are pushed to the driver
// at once; a vanished device or a dropped line raises a flood of errors, so the first one other
// than a time-out ends the line; a missing device and one that cannot be opened are told apart
// here, whatever the driver reports.
#include "platform/serial_line.h"

#include <cerrno>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Qt reports a device it may not open and one whose lock another program holds alike; the
// access check with this process's effective ids (those the open itself used) tells them apart.
ComOpenFailure classifyOpenError(QSerialPort::SerialPortError error, const QString& device) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return COM_OPEN_NO_DEVICE;
    case QSerialPort::PermissionError:
#ifndef Q_OS_WIN
        if (::faccessat(AT_FDCWD, QFile::encodeName(device).constData(), R_OK | W_OK, AT_EACCESS) !=
                0 &&
            errno == EACCES)
            return COM_OPEN_NO_PERMISSION;
#else
        Q_UNUSED(device);
#endif
        return COM_OPEN_IN_USE;
    default:
        return COM_OPEN_OTHER_FAILURE;
    }
}

OpenResult failureOf(ComOpenFailure why, const QString& device) {
    switch (why) {
    case COM_OPEN_NO_DEVICE:
        return OpenResult::failed(RS232_NO_SERIAL_PORT_FOUND, why,
                                  QStringLiteral("No device %1").arg(device));
    case COM_OPEN_NO_PERMISSION:
        return OpenResult::failed(RS232_CANNOT_OPEN_PORT, why,
                                  QStringLiteral("No permission to open %1").arg(device));
    case COM_OPEN_IN_USE:
        return OpenResult::failed(RS232_CANNOT_OPEN_PORT, why,
                                  QStringLiteral("%1 is in use by another program").arg(device));
    default:
        return OpenResult::failed(
            RS232_CANNOT_OPEN_PORT, why,
            QStringLiteral("%1 cannot be opened as a serial port").arg(device));
    }
}

QSerialPort::Parity toQtParity(int parity) {
    static constexpr QSerialPort::Parity parities[] = {
        QSerialPort::NoParity,   QSerialPort::OddParity,   QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity,
    };
    return parities[parity];
}

} // namespace

SerialLine::SerialLine(QObject* parent) : ComLine(parent) {
    connect(&serial_, &QSerialPort::readyRead, this, &ComLine::readyRead);
    connect(&serial_, &QSerialPort::errorOccurred, this, &SerialLine::onError);
}

OpenResult SerialLine::checkDevice(const QString& device) {
#ifndef Q_OS_WIN
    // A missing device and one that cannot be opened get different codes, whatever error the
    // driver reports for the open.
    if (!QFileInfo::exists(device))
        return failureOf(COM_OPEN_NO_DEVICE, device);
#else
    Q_UNUSED(device);
#endif
    return {};
}

OpenResult SerialLine::open(const QString& device, const LineSettings& settings) {
    close();
    serial_.setPortName(device);
    serial_.setBaudRate(static_cast<qint32>(settings.baudRate));
    serial_.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
    serial_.setParity(toQtParity(settings.parity));
    serial_.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    serial_.setFlowControl(QSerialPort::NoFlowControl);
    serial_.clearError();
    if (!serial_.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = serial_.error();
        serial_.clearError();
        return failureOf(classifyOpenError(error, device), device);
    }
    return {};
}

void SerialLine::close() {
    serial_.close();
    serial_.clearError();
}

qint64 SerialLine::pushOut(int ms) {
    // write() only queues inside QSerialPort; push the bytes to the driver now.
    QDeadlineTimer deadline(ms);
    serial_.flush();
    while (serial_.isOpen() && serial_.bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!serial_.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            break;
    }
    if (!serial_.isOpen())
        return 0;
    // What did not go out within the time-out is dropped, so the count the caller returns is
    // what the line carries.
    const qint64 pending = serial_.bytesToWrite();
    if (pending > 0)
        serial_.clear(QSerialPort::Output);
    return pending;
}

bool SerialLine::setHardwareFlowControl(bool on) {
    return serial_.setFlowControl(on ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
}

void SerialLine::onError(QSerialPort::SerialPortError error) {
    // A time-out only ends a wait; errors while opening are returned by the open itself.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !serial_.isOpen())
        return;
    emit failed();
}

} // namespace platform
