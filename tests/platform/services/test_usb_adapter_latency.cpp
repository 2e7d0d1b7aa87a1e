// SPDX-License-Identifier: GPL-3.0-or-later
// A USB-serial adapter's latency timer read where the system shows it, against a scratch sysfs
// tree; and the request for low latency that every open of a serial device makes, on a pty,
// which refuses it.
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"
#include "platform/services/usb_adapter_latency.h"
#include "pty_pair.h"

namespace {

constexpr int PORT = 9;

// A scratch sysfs root given to the code under test for the fixture's lifetime.
class ScratchSysfs : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        SetSysfsRoot(root.path().toLatin1().constData());
    }
    void TearDown() override { SetSysfsRoot(nullptr); }

    // Writes class/tty/NAME/device/latency_timer with `text`.
    void showTimer(const QString& name, const QByteArray& text) {
        const QString dir = root.path() + "/class/tty/" + name + "/device";
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile timer(dir + "/latency_timer");
        ASSERT_TRUE(timer.open(QIODevice::WriteOnly));
        timer.write(text);
    }

    // A link in the scratch tree, as /dev/serial/by-id names an adapter.
    std::string linkTo(const QString& target) {
        const QString link = root.path() + "/usb-FTDI_FT232R_USB_UART_A1234-if00-port0";
        EXPECT_TRUE(QFile::link(target, link));
        return link.toStdString();
    }

    QTemporaryDir root;
};

struct TimerCase {
    const char* shown; // the file's text; null: no file
    int expectedMs;
};

class LatencyTimer : public ScratchSysfs, public testing::WithParamInterface<TimerCase> {};

TEST_P(LatencyTimer, ReadFromTheTtysDevice) {
    const TimerCase c = GetParam();
    if (c.shown != nullptr)
        showTimer("ttyUSB0", c.shown);
    EXPECT_EQ(UsbAdapterLatencyMs("/dev/ttyUSB0"), c.expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Sysfs, LatencyTimer,
                         testing::Values(TimerCase{"16\n", 16}, TimerCase{"1\n", 1},
                                         TimerCase{"0", 0}, TimerCase{"255\n", 255},
                                         TimerCase{nullptr, -1}, TimerCase{"", -1},
                                         TimerCase{"fast\n", -1}, TimerCase{"256\n", -1},
                                         TimerCase{"-4\n", -1}));

TEST_F(ScratchSysfs, StableNameIsFollowedToTheKernelsName) {
    showTimer("ttyUSB3", "2\n");
    EXPECT_EQ(UsbAdapterLatencyMs(linkTo("/dev/ttyUSB3").c_str()), 2);
}

TEST_F(ScratchSysfs, ATtyWithoutTimerIsUnknown) {
    showTimer("ttyUSB0", "16\n");
    EXPECT_EQ(UsbAdapterLatencyMs("/dev/ttyS0"), -1);
    EXPECT_EQ(UsbAdapterLatencyMs(""), -1);
    EXPECT_EQ(UsbAdapterLatencyMs(nullptr), -1);
}

// The open of a serial device: low latency is asked for, a pty refuses, the port opens as
// before; the timer is read from the tty's device when the port opens.
class LowLatencyOnPty : public ScratchSysfs {
  protected:
    void SetUp() override {
        ScratchSysfs::SetUp();
        ASSERT_TRUE(projectDir.isValid());
        SetProjectDirOverride(projectDir.path().toLatin1().constData());
        ASSERT_TRUE(pty.ok());
        ASSERT_EQ(SetComPortDevice(PORT, pty.slavePath().c_str()), 0);
    }
    void TearDown() override {
        CloseCom(PORT);
        SetProjectDirOverride(nullptr);
        ScratchSysfs::TearDown();
    }

    int open() { return OpenComConfig(PORT, "", 115200, 0, 8, 1, 4096, 4096); }

    QTemporaryDir projectDir;
    PtyPair pty;
};

TEST_F(LowLatencyOnPty, RefusedRequestLeavesThePortUsable) {
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(GetComLowLatency(PORT), 0);
    EXPECT_EQ(GetComUsbLatency(PORT), -1);
    ASSERT_EQ(ComWrt(PORT, "\x00\x55", 2), 2);
    EXPECT_EQ(pty.receive(2, 2000), std::string("\x00\x55", 2));
}

TEST_F(LowLatencyOnPty, TimerOfTheOpenedTtyIsKeptWithThePort) {
    // The pty's kernel name is its number under /dev/pts.
    const QString name = QString::fromStdString(pty.slavePath()).section('/', -1);
    showTimer(name, "16\n");
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(GetComUsbLatency(PORT), 16);
    CloseCom(PORT);
    EXPECT_EQ(GetComUsbLatency(PORT), RS232_PORT_NOT_OPEN);
}

} // namespace
