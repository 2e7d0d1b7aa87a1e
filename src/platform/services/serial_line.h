// SPDX-License-Identifier: GPL-3.0-or-later
// A COM port on a local serial device, through QSerialPort. Internal to the platform layer.
#pragma once

#include <QSerialPort>

#include "platform/services/com_line.h"

namespace platform {

class SerialLine final : public ComLine {
    Q_OBJECT

  public:
    explicit SerialLine(QObject* parent = nullptr);
    ~SerialLine() override;
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Whether `device` can be tried at all: a missing device fails here, before the port that
    // is open now is closed for the new open.
    static OpenResult checkDevice(const QString& device);
    OpenResult open(const QString& device, const LineSettings& settings);

    bool isOpen() const override { return serial_.isOpen(); }
    void close() override;
    qint64 bytesAvailable() override { return serial_.bytesAvailable(); }
    qint64 queuedBytes() override;
    void setWakeCount(qint64 count) override;
    qint64 read(char* buffer, qint64 count) override;
    bool waitForReadyRead(int ms) override;
    bool wakesAtWakeCount() const override { return threshold_ > 0; }
    qint64 write(const char* buffer, qint64 count) override { return serial_.write(buffer, count); }
    qint64 pushOut(int ms) override;
    void clearInput() override;
    void clearOutput() override { serial_.clear(QSerialPort::Output); }
    void clearBoth() override;
    bool setHardwareFlowControl(bool on) override;
    bool canSetBaudRate() const override { return true; }
    bool lowLatency() const override { return lowLatency_; }
    int usbLatencyMs() const override { return usbLatencyMs_; }

  private:
    void onError(QSerialPort::SerialPortError error);
    // Whether the device is still there: no hang-up or error on its descriptor.
    bool stillConnected() const;
    void onReadyRead();
    // Bytes the driver holds that QSerialPort has not taken in yet.
    qint64 driverQueued() const;
    // Sets the driver's wake-up threshold to what is still missing of the wake count.
    void updateThreshold();
    enum class Sleep { Readable, TimedOut, Other };
    // Sleeps until the driver reports the device readable, or `ms` have passed (see the .cpp).
    Sleep sleepUntilReadable(int ms);
    // Sets the wake timer to go off at `dueNs` at the latest; false when there is no timer.
    bool armWakeTimer(qint64 dueNs);

    QSerialPort serial_;
    qint64 wakeCount_ = 1;
    // The threshold the driver has now; 0 when not known (before an open, or after the driver
    // refused a change).
    int threshold_ = 0;
    // Reading was started again after a read that found nothing; cleared when bytes come.
    bool resumedWithoutInput_ = false;
    // The timer the waits sleep against (a timerfd, made by the first wait); -1 while there is
    // none. timerDueNs_: when it goes off (monotonic clock), 0 when it is not set.
    int wakeTimer_ = -1;
    qint64 timerDueNs_ = 0;
    // What the open found out about the driver and the adapter behind it.
    bool lowLatency_ = false;
    int usbLatencyMs_ = -1;
};

} // namespace platform
