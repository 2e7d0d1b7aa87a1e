// SPDX-License-Identifier: GPL-3.0-or-later
// Serial-port services on QSerialPort: one port object per COM number, blocking reads and
// writes with the port's time-out, and the receive callback delivered from the event loop.
//
// Behaviour worth knowing:
// - Opening a port that is already open closes it first and opens it again with the new
//   settings; its receive callback is removed with the close.
// - A non-empty device name is taken as the device path; an empty one asks the port map.
// - The queue sizes are accepted for the callers' sake; input is buffered without a limit.
// - Only the receive event (LWRS_RECEIVE) is signalled; the other bits may be in the mask.
// - Any driver error on an open port (a vanished device, a dropped line) closes the port at
//   once and is kept for GetComLineError; later calls on that port report it as not open.
// - The device a port was opened on is kept beyond its close, for GetComDevice.
#include "platform/rs232.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSerialPort>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/com_port_map.h"
#include "platform/ui.h"

namespace {

constexpr int LAST_PORT = 255;
constexpr double DEFAULT_TIMEOUT_SECONDS = 1.5;
constexpr long MAX_BAUD_RATE = 4000000;

struct ComPort {
    // Created by the first open and kept, so that a close inside one of its own signals never
    // destroys the object that emits it.
    QPointer<QSerialPort> serial;
    double timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    int lineError = 0;
    ComOpenFailure openFailure = COM_OPEN_OK;
    // The device of the last successful open, Latin-1 as given; empty before the first.
    std::string device;

    ComCallbackPtr callback = nullptr;
    int eventMask = 0;
    int notifyCount = 0;
    void* callbackData = nullptr;
    bool inCallback = false;
    // Counts every change of the input queue that this file sees (bytes read, a flush, a
    // readyRead), so that a callback's return tells whether the queue moved while it ran.
    unsigned queueChanges = 0;
    // Non-zero while ComRd or ComWrt wait inside QSerialPort, which may emit readyRead there.
    int blockingCalls = 0;
    bool recheckPosted = false;
};

std::array<ComPort, LAST_PORT + 1> ports; // index 0 unused

bool validPort(int port) {
    return port >= 1 && port <= LAST_PORT;
}

bool isOpen(const ComPort& p) {
    return p.serial != nullptr && p.serial->isOpen();
}

void removeCallback(ComPort& p) {
    p.callback = nullptr;
    p.eventMask = 0;
    p.notifyCount = 0;
    p.callbackData = nullptr;
}

void closePort(ComPort& p) {
    removeCallback(p);
    if (p.serial != nullptr) {
        p.serial->close();
        p.serial->clearError();
    }
}

int timeoutMs(const ComPort& p) {
    return static_cast<int>(std::lround(p.timeoutSeconds * 1000));
}

class BlockingCall {
  public:
    explicit BlockingCall(ComPort& p) : port_(p) { ++port_.blockingCalls; }
    ~BlockingCall() { --port_.blockingCalls; }
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;

  private:
    ComPort& port_;
};

void onReadyRead(int port);

// Looks at the queue again from the event loop, where the callback may run.
void postRecheck(int port) {
    ComPort& p = ports[port];
    if (p.recheckPosted || QCoreApplication::instance() == nullptr)
        return;
    p.recheckPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [port] {
            ports[port].recheckPosted = false;
            onReadyRead(port);
        },
        Qt::QueuedConnection);
}

// With paced bytes readyRead comes about once per byte, so the queue is counted every time and
// the callback runs once it holds the notify count.
void onReadyRead(int port) {
    ComPort& p = ports[port];
    ++p.queueChanges;
    // Never re-entered for the same port; the queue is looked at again when it returns.
    if (p.inCallback)
        return;
    if (p.blockingCalls > 0) {
        postRecheck(port);
        return;
    }
    if (p.callback == nullptr || (p.eventMask & LWRS_RECEIVE) == 0 || !isOpen(p))
        return;
    const qint64 queued = p.serial->bytesAvailable();
    if (queued < p.notifyCount)
        return;
    const unsigned changesBefore = p.queueChanges;
    p.inCallback = true;
    p.callback(port, LWRS_RECEIVE, p.callbackData);
    p.inCallback = false;
    // Another block may be due: bytes that came while the callback ran (QSerialPort does not
    // signal them while its readyRead is still being handled), or a second block left after
    // it took the first. A callback that leaves the queue as it was is not called again until
    // more bytes come, so a full queue never keeps the loop busy.
    if (p.callback != nullptr && isOpen(p) && p.serial->bytesAvailable() >= p.notifyCount &&
        (p.queueChanges != changesBefore || p.serial->bytesAvailable() != queued))
        postRecheck(port);
}

void onError(int port, QSerialPort::SerialPortError error) {
    ComPort& p = ports[port];
    // A time-out only ends a wait; errors while opening are returned by the open itself.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !isOpen(p))
        return;
    // Closing at once also stops the flood of read errors a dropped line raises.
    p.lineError = RS232_UNKNOWN_IO_ERROR;
    closePort(p);
}

QSerialPort* createSerialPort(int port) {
    auto* serial = new QSerialPort(QCoreApplication::instance());
    QObject::connect(serial, &QSerialPort::readyRead, serial, [port] { onReadyRead(port); });
    QObject::connect(serial, &QSerialPort::errorOccurred, serial,
                     [port](QSerialPort::SerialPortError error) { onError(port, error); });
    return serial;
}

// Runs `action` on the state of `port` when it names an open port; else returns the code for
// a bad port number or a closed port.
template <typename Action> int onOpenPort(int port, Action action) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    ComPort& p = ports[port];
    if (!isOpen(p))
        return RS232_PORT_NOT_OPEN;
    return action(p);
}

bool validLineSettings(long baudRate, int parity, int dataBits, int stopBits, int inputQueueSize,
                       int outputQueueSize) {
    return baudRate > 0 && baudRate <= MAX_BAUD_RATE && parity >= 0 && parity <= 4 &&
           dataBits >= 5 && dataBits <= 8 && (stopBits == 1 || stopBits == 2) &&
           inputQueueSize >= 0 && outputQueueSize >= 0;
}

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

// Notes why an open failed and passes its error code on.
int openFailed(int port, ComOpenFailure why, int code) {
    ports[port].openFailure = why;
    return code;
}

QSerialPort::Parity toQtParity(int parity) {
    static constexpr QSerialPort::Parity parities[] = {
        QSerialPort::NoParity,   QSerialPort::OddParity,   QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity,
    };
    return parities[parity];
}

} // namespace

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    if (!validLineSettings(baudRate, parity, dataBits, stopBits, inputQueueSize, outputQueueSize))
        return openFailed(port, COM_OPEN_OTHER_FAILURE, RS232_INVALID_PARAMETER);
    QString device;
    if (deviceName != nullptr && *deviceName != '\0') {
        device = QString::fromLatin1(deviceName);
    } else {
        char mapped[MAX_PATHNAME_LEN];
        const int result = ComPortDevice(port, mapped, sizeof mapped);
        if (result < 0)
            return openFailed(port,
                              result == RS232_NO_SERIAL_PORT_FOUND ? COM_OPEN_NO_DEVICE
                                                                   : COM_OPEN_OTHER_FAILURE,
                              result);
        device = QString::fromLatin1(mapped);
    }
#ifndef Q_OS_WIN
    // A missing device and one that cannot be opened get different codes, whatever error the
    // driver reports for the open.
    if (!QFileInfo::exists(device))
        return openFailed(port, COM_OPEN_NO_DEVICE, RS232_NO_SERIAL_PORT_FOUND);
#endif

    ComPort& p = ports[port];
    if (isOpen(p))
        closePort(p);
    if (p.serial == nullptr)
        p.serial = createSerialPort(port);
    QSerialPort& serial = *p.serial;
    serial.setPortName(device);
    serial.setBaudRate(static_cast<qint32>(baudRate));
    serial.setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
    serial.setParity(toQtParity(parity));
    serial.setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    serial.clearError();
    if (!serial.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = serial.error();
        serial.clearError();
        const ComOpenFailure why = classifyOpenError(error, device);
        return openFailed(port, why,
                          why == COM_OPEN_NO_DEVICE ? RS232_NO_SERIAL_PORT_FOUND
                                                    : RS232_CANNOT_OPEN_PORT);
    }
    p.openFailure = COM_OPEN_OK;
    p.lineError = 0;
    p.device = device.toLatin1().toStdString();
    p.timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    removeCallback(p);
    return 0;
}

int GetComOpenFailure(int port) {
    return validPort(port) ? ports[port].openFailure : COM_OPEN_OTHER_FAILURE;
}

int CloseCom(int port) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        closePort(p);
        return 0;
    });
}

int ComWrt(int port, const char* buffer, int count) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (buffer == nullptr || count < 0)
            return RS232_INVALID_PARAMETER;
        if (count == 0)
            return 0;
        BlockingCall blocking(p);
        QSerialPort& serial = *p.serial;
        if (serial.write(buffer, count) != count)
            return RS232_UNKNOWN_IO_ERROR;
        // write() only queues inside QSerialPort; push the bytes to the driver now.
        QDeadlineTimer deadline(timeoutMs(p));
        serial.flush();
        while (isOpen(p) && serial.bytesToWrite() > 0 && !deadline.hasExpired()) {
            if (!serial.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                break;
        }
        if (!isOpen(p))
            return RS232_PORT_NOT_OPEN;
        // What did not go out within the time-out is dropped, so the count returned is what the
        // line carries.
        const qint64 pending = serial.bytesToWrite();
        if (pending > 0)
            serial.clear(QSerialPort::Output);
        return pending >= count ? 0 : count - static_cast<int>(pending);
    });
}

int ComRd(int port, char* buffer, int count) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (buffer == nullptr || count < 0)
            return RS232_INVALID_PARAMETER;
        BlockingCall blocking(p);
        QSerialPort& serial = *p.serial;
        QDeadlineTimer deadline(timeoutMs(p));
        qint64 received = 0;
        while (received < count && isOpen(p)) {
            const qint64 chunk = serial.read(buffer + received, count - received);
            if (chunk > 0) {
                received += chunk;
                ++p.queueChanges;
            }
            if (received >= count || deadline.hasExpired())
                break;
            serial.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        }
        if (received == 0 && !isOpen(p))
            return RS232_PORT_NOT_OPEN;
        return static_cast<int>(received);
    });
}

int GetInQLen(int port) {
    return onOpenPort(
        port, [&](ComPort& p) -> int { return static_cast<int>(p.serial->bytesAvailable()); });
}

int FlushInQ(int port) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        // Both QSerialPort's buffer and the driver's queue.
        p.serial->clear(QSerialPort::Input);
        ++p.queueChanges;
        return 0;
    });
}

int FlushOutQ(int port) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        p.serial->clear(QSerialPort::Output);
        return 0;
    });
}

int SetComTime(int port, double timeoutSeconds) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        // Zero means "do not wait": reads return what is queued, writes what went out at once.
        if (!(timeoutSeconds >= 0) || timeoutSeconds > 3600)
            return RS232_INVALID_PARAMETER;
        p.timeoutSeconds = timeoutSeconds;
        return 0;
    });
}

int SetCTSMode(int port, int mode) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (mode != 0 && mode != 1)
            return RS232_INVALID_PARAMETER;
        const bool applied = p.serial->setFlowControl(mode == 0 ? QSerialPort::NoFlowControl
                                                                : QSerialPort::HardwareControl);
        return applied ? 0 : RS232_INVALID_PARAMETER;
    });
}

int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (eventMask == 0 || callback == nullptr) {
            removeCallback(p);
            return 0;
        }
        if (((eventMask & LWRS_RECEIVE) != 0 && notifyCount < 1) || eventCharacter < 0 ||
            eventCharacter > 255)
            return RS232_INVALID_PARAMETER;
        p.callback = callback;
        p.eventMask = eventMask;
        p.notifyCount = notifyCount;
        p.callbackData = callbackData;
        // Bytes queued already are reported from the event loop, never from inside this call.
        postRecheck(port);
        return 0;
    });
}

int GetComDevice(int port, char* device, std::size_t size) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    const ComPort& p = ports[port];
    if (p.device.empty())
        return RS232_PORT_NOT_OPEN;
    if (device != nullptr && size > 0)
        std::snprintf(device, size, "%s", p.device.c_str());
    return 0;
}

int GetComLineError(int port) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    return ports[port].lineError;
}
