// SPDX-License-Identifier: GPL-3.0-or-later
// The line behind an open COM port: a local serial device (SerialLine) or a serial port on a
// device server reached over TCP (TcpLine). The RS-232 services keep one per port and drive
// it through this interface only, so both kinds keep the same calls, time-outs and error
// codes. Internal to the platform layer.
#pragma once

#include <QObject>
#include <QString>

#include "platform/services/rs232.h"

namespace platform {

// The line settings of an open, as OpenComConfig takes them (already checked).
struct LineSettings {
    long baudRate = 19200;
    int parity = 0; // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int dataBits = 8;
    int stopBits = 1;
    int inputQueueSize = 0;
};

// What an open came to: code 0 and COM_OPEN_OK, or a negative RS-232 error code, the kind of
// failure and a sentence the user can be shown.
struct OpenResult {
    int code = 0;
    ComOpenFailure failure = COM_OPEN_OK;
    QString text;

    static OpenResult failed(int code, ComOpenFailure failure, const QString& text) {
        return OpenResult{code, failure, text};
    }
};

class ComLine : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // Bytes received, announced (readyRead) and not read yet.
    virtual qint64 bytesAvailable() = 0;
    // Bytes received and not read yet, including those not announced yet (below the wake
    // count); a blocking read waits for them without a wake-up. A line that holds nothing
    // back has the announced bytes only.
    virtual qint64 queuedBytes() { return bytesAvailable(); }
    // Asks the line to announce received bytes (readyRead) only once `count` of them wait to be
    // read, so that a frame paced byte by byte costs one wake-up instead of one per byte. A line
    // that cannot hold bytes back announces them earlier; a failure is announced at once.
    virtual void setWakeCount(qint64 count) = 0;
    virtual qint64 read(char* buffer, qint64 count) = 0;
    // Waits at most `ms` for more received bytes; true when some came. May emit readyRead.
    virtual bool waitForReadyRead(int ms) = 0;
    // True when waitForReadyRead ends no later than the wake count is queued, counting bytes
    // that came before it was called: a waiter then needs no look at the queue before it.
    virtual bool wakesAtWakeCount() const { return true; }
    // Queues `count` bytes; returns how many were taken.
    virtual qint64 write(const char* buffer, qint64 count) = 0;
    // Pushes queued bytes out, waiting at most `ms`; returns how many are still pending.
    virtual qint64 pushOut(int ms) = 0;
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;
    // Both queues, as clearOutput() then clearInput() do.
    virtual void clearBoth() {
        clearOutput();
        clearInput();
    }
    virtual bool setHardwareFlowControl(bool on) = 0;
    // False when the speed of the far end cannot be set from here (a plain TCP connection).
    virtual bool canSetBaudRate() const = 0;
    // Whether the driver took the request for low latency at the open.
    virtual bool lowLatency() const { return false; }
    // The latency timer of the USB adapter behind the line in milliseconds, -1 when unknown.
    virtual int usbLatencyMs() const { return -1; }

  signals:
    // More bytes were received.
    void readyRead();
    // The line broke while open (a vanished device, a dropped connection); the port must be
    // closed at once.
    void failed();
};

} // namespace platform
