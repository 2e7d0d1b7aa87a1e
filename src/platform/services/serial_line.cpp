// SPDX-License-Identifier: GPL-3.0-or-later
// A local serial device behind a COM port.
//
// QSerialPort facts this relies on: write() only queues, so the bytes are pushed to the driver
// at once; a vanished device or a dropped line raises a flood of errors, so the first one other
// than a time-out ends the line; a missing device and one that cannot be opened are told apart
// here, whatever the driver reports.
//
// The wake count: a tty's minimum-count setting (VMIN, with VTIME 0) makes the driver report
// the device readable only once that many bytes are queued, so QSerialPort's notifier fires
// once per frame instead of once per paced byte. Bytes below the threshold stay with the
// driver; they are counted (queuedBytes) but only QSerialPort reads them, when it is told or
// when a blocking read waits for them: QSerialPort takes a read that finds nothing after a
// readiness it was told of for a broken device, so nothing else may take bytes from under it.
// A flush of the input can still come between the readiness and that read (a handler earlier
// in the same event pass); such an error on a line that has not hung up is no failure.
//
// Low latency: on Linux every open asks the driver to pass received bytes on at once
// (ASYNC_LOW_LATENCY); a USB adapter's driver may then also shorten the adapter's latency
// timer. A port that refuses (a pty, a driver without it, no permission) opens all the same.
// The adapter's latency timer is read after that request, so it shows what is in force.
#include "platform/services/serial_line.h"

#include "platform/services/usb_adapter_latency.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/timerfd.h>
#include <time.h>
#endif

namespace platform {

namespace {

// The largest minimum count a tty takes.
constexpr qint64 MAX_THRESHOLD = 255;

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

// True when the driver has low latency on after the request; silent when it refuses.
bool requestLowLatency([[maybe_unused]] int fd) {
#ifdef Q_OS_LINUX
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return false;
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
#else
    return false;
#endif
}

#ifndef Q_OS_WIN
// The tty's minimum count for a read to be satisfied, with no inter-byte timer.
bool setMinimumCount(int fd, int count) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return false;
    settings.c_cc[VMIN] = static_cast<cc_t>(count);
    settings.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}
#endif

#ifdef Q_OS_LINUX
qint64 monotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
#endif

QSerialPort::Parity toQtParity(int parity) {
    static constexpr QSerialPort::Parity parities[] = {
        QSerialPort::NoParity,   QSerialPort::OddParity,   QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity,
    };
    return parities[parity];
}

} // namespace

SerialLine::SerialLine(QObject* parent) : ComLine(parent) {
    connect(&serial_, &QSerialPort::readyRead, this, &SerialLine::onReadyRead);
    connect(&serial_, &QSerialPort::errorOccurred, this, &SerialLine::onError);
}

SerialLine::~SerialLine() {
#ifdef Q_OS_LINUX
    if (wakeTimer_ >= 0)
        ::close(wakeTimer_);
#endif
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
#ifndef Q_OS_WIN
    lowLatency_ = requestLowLatency(serial_.handle());
#endif
    usbLatencyMs_ = UsbAdapterLatencyMs(device.toLatin1().constData());
    // QSerialPort opens with a minimum count of 0, which wakes on every byte like 1.
    threshold_ = 1;
    resumedWithoutInput_ = false;
    wakeCount_ = 1;
    return {};
}

qint64 SerialLine::driverQueued() const {
#ifndef Q_OS_WIN
    int queued = 0;
    if (serial_.isOpen() && ::ioctl(serial_.handle(), FIONREAD, &queued) == 0)
        return queued;
#endif
    return 0;
}

qint64 SerialLine::queuedBytes() {
    return serial_.bytesAvailable() + driverQueued();
}

void SerialLine::setWakeCount(qint64 count) {
    wakeCount_ = std::max<qint64>(1, count);
    updateThreshold();
}

void SerialLine::updateThreshold() {
#ifndef Q_OS_WIN
    if (!serial_.isOpen())
        return;
    // With the wake count already taken in, the threshold matters only once those bytes are
    // read, and is set then: that saves two settings changes a frame.
    const qint64 missing = wakeCount_ - serial_.bytesAvailable();
    if (missing <= 0)
        return;
    const auto wanted = static_cast<int>(std::min(missing, MAX_THRESHOLD));
    if (wanted == threshold_)
        return;
    // A threshold the driver refused is not known: the waits look at the queue before they
    // sleep, and the next update tries again.
    threshold_ = setMinimumCount(serial_.handle(), wanted) ? wanted : 0;
#endif
}

void SerialLine::onReadyRead() {
    resumedWithoutInput_ = false;
    updateThreshold();
    emit readyRead();
}

qint64 SerialLine::read(char* buffer, qint64 count) {
    const qint64 taken = serial_.read(buffer, count);
    updateThreshold();
    return taken;
}

bool SerialLine::waitForReadyRead(int ms) {
    // Bytes still to be written need QSerialPort's own wait, which writes them meanwhile.
    if (ms <= 0 || serial_.bytesToWrite() > 0)
        return serial_.waitForReadyRead(ms);
    QDeadlineTimer deadline(ms);
    switch (sleepUntilReadable(ms)) {
    case Sleep::Readable:
        // Takes the bytes in and announces them, without sleeping again.
        return serial_.waitForReadyRead(0);
    case Sleep::TimedOut:
        return false;
    default:
        return serial_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
}

// A tty below its minimum count still wakes a sleeping reader for every byte it receives, and
// the reader looks and sleeps again. A poll with a time-out sets the system's timer again on
// each of those wake-ups, which on a virtual machine costs more than the rest of the wake-up:
// on a paced line at 115200 baud about a fifth of a frame's CPU time. So the wait polls without
// a time-out and sleeps against a timer of its own, set once per wait at most; a timer that
// goes off early (set by an earlier wait) is set again. Readable is reported for bytes only;
// a hang-up, an error, a signal that ended the poll or no timer report Other, and QSerialPort's
// own wait then runs as before.
SerialLine::Sleep SerialLine::sleepUntilReadable([[maybe_unused]] int ms) {
#ifdef Q_OS_LINUX
    const qint64 dueNs = monotonicNs() + static_cast<qint64>(ms) * 1000000;
    for (;;) {
        if (!armWakeTimer(dueNs))
            return Sleep::Other;
        pollfd waits[2] = {{serial_.handle(), POLLIN, 0}, {wakeTimer_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0)
            return Sleep::Other;
        if (waits[0].revents != 0)
            return waits[0].revents == POLLIN ? Sleep::Readable : Sleep::Other;
        if ((waits[1].revents & POLLIN) != 0) {
            std::uint64_t expirations = 0;
            [[maybe_unused]] const ssize_t taken =
                ::read(wakeTimer_, &expirations, sizeof expirations);
            timerDueNs_ = 0;
        }
        if (monotonicNs() >= dueNs)
            return Sleep::TimedOut;
    }
#else
    return Sleep::Other;
#endif
}

bool SerialLine::armWakeTimer([[maybe_unused]] qint64 dueNs) {
#ifdef Q_OS_LINUX
    if (wakeTimer_ < 0)
        wakeTimer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    if (wakeTimer_ < 0)
        return false;
    // A timer set to go off no later than this wait's end serves it as it is.
    if (timerDueNs_ != 0 && timerDueNs_ <= dueNs)
        return true;
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(dueNs / 1000000000);
    due.it_value.tv_nsec = static_cast<long>(dueNs % 1000000000);
    if (::timerfd_settime(wakeTimer_, TFD_TIMER_ABSTIME, &due, nullptr) != 0)
        return false;
    timerDueNs_ = dueNs;
    return true;
#else
    return false;
#endif
}

void SerialLine::clearInput() {
    // Flushes the driver's queue as well.
    serial_.clear(QSerialPort::Input);
    updateThreshold();
}

void SerialLine::clearBoth() {
    // One flush of both the driver's queues instead of one for each.
    serial_.clear(QSerialPort::AllDirections);
    updateThreshold();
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
#ifndef Q_OS_WIN
    // The driver hands written bytes on from a kernel worker thread (a pty always does). Woken
    // on this core, it would wait behind whatever this thread does next, such as a repaint of
    // some milliseconds, and the request with it; giving up the core lets it run first.
    ::sched_yield();
#endif
    return pending;
}

bool SerialLine::setHardwareFlowControl(bool on) {
    return serial_.setFlowControl(on ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
}

bool SerialLine::stillConnected() const {
#ifndef Q_OS_WIN
    pollfd state{serial_.handle(), POLLIN, 0};
    if (::poll(&state, 1, 0) < 0)
        return false;
    return (state.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
#else
    return false;
#endif
}

void SerialLine::onError(QSerialPort::SerialPortError error) {
    // A time-out only ends a wait; errors while opening are returned by the open itself.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !serial_.isOpen())
        return;
    // The read found nothing: the bytes it was told of were flushed in between. QSerialPort has
    // stopped reading; setting the buffer size starts it again. Once only until bytes come
    // again, so that a device that keeps failing that way still ends the line.
    if (error == QSerialPort::ResourceError && !resumedWithoutInput_ &&
        serial_.bytesToWrite() == 0 && stillConnected()) {
        resumedWithoutInput_ = true;
        serial_.clearError();
        serial_.setReadBufferSize(serial_.readBufferSize());
        return;
    }
    emit failed();
}

} // namespace platform
