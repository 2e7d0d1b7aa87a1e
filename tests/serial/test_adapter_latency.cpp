// SPDX-License-Identifier: GPL-3.0-or-later
// A USB-serial adapter's latency timer, as the system shows it (a scratch sysfs tree that
// gives the controller's pty one), in the status line once per connection and in the hardware
// description; and what the hint says it costs.
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "device/link/adapter_latency_hint.h"
#include "device/link/com232.h"
#include "device/model/identification.h"
#include "platform/gui/ui.h"
#include "platform/services/usb_adapter_latency.h"
#include "serial_fixtures.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr const char* HINT_16_MS_AT_19200 =
    "USB adapter latency 16 ms: RUN limited to about 20 frames/s - see \"USB adapters\" in the "
    "guide";

class AdapterLatency : public SerialTest {
  protected:
    bool startProgramInSetUp() const override { return false; }

    void SetUp() override {
        SerialTest::SetUp();
        ASSERT_TRUE(sysfs_.isValid());
        SetSysfsRoot(sysfs_.path().toLatin1().constData());
    }
    void TearDown() override {
        SerialTest::TearDown();
        SetSysfsRoot(nullptr);
    }

    // The controller's pty, by its kernel name (its number under /dev/pts), gets a timer.
    void showTimer(const char* text) {
        const QString name = QString::fromStdString(sim_->devicePath()).section('/', -1);
        const QString dir = sysfs_.path() + "/class/tty/" + name + "/device";
        ASSERT_TRUE(QDir().mkpath(dir));
        QFile timer(dir + "/latency_timer");
        ASSERT_TRUE(timer.open(QIODevice::WriteOnly));
        timer.write(text);
    }

    // The port opened again and the controller identified, as TRY TO CONNECT does.
    void connect() {
        clearStatusHistories();
        ASSERT_EQ(fromSession([&] { return InitRS232(sensorLink().port, sensorLink().baudIndex); }),
                  0);
        ASSERT_EQ(fromSession([&] { return InitRS232DataExchange(sensorLink().port); }), 1);
    }

    static std::string infoLine(int line) {
        char text[512] = {};
        GetCtrlString(panelHandles().pCalib, CALIB_INFO, text, sizeof text);
        const QStringList lines = QString::fromLatin1(text).split('\n');
        return line < lines.size() ? lines[line].toStdString() : std::string();
    }

    QTemporaryDir sysfs_;
};

TEST_F(AdapterLatency, LongTimer_StatusLineSaysItsCostOncePerConnection) {
    showTimer("16\n");
    startProgram();
    const std::string firmware = sensorModel().szVersion;
    EXPECT_EQ(mainStatus(), HINT_16_MS_AT_19200);
    // The status line itself, and the connection panel with it, keep the firmware text.
    EXPECT_EQ(connectionStatus(), firmware);
    EXPECT_EQ(infoLine(4), "USB adapter latency: 16 ms");

    // Identified again on the same connection: no second hint.
    clearStatusHistories();
    ASSERT_EQ(fromSession([&] { return InitRS232DataExchange(sensorLink().port); }), 1);
    EXPECT_EQ(mainStatus(), firmware);

    connect();
    EXPECT_EQ(mainStatus(), HINT_16_MS_AT_19200);
}

TEST_F(AdapterLatency, ShortTimer_IsShownWithoutHint) {
    showTimer("1\n");
    startProgram();
    EXPECT_EQ(mainStatus(), sensorModel().szVersion);
    EXPECT_EQ(infoLine(4), "USB adapter latency: 1 ms");
}

TEST_F(AdapterLatency, NoAdapter_NoHintAndNoLatencyLine) {
    startProgram();
    EXPECT_EQ(mainStatus(), sensorModel().szVersion);
    EXPECT_EQ(infoLine(4), "");
}

struct HintCase {
    int latencyMs;
    long baud;
    const char* about; // the figure the hint gives; null: no hint
};

class AdapterHintText : public testing::TestWithParam<HintCase> {};

// RUN through an adapter: the request's line time, then the answer, which leaves the adapter
// when its timer runs out (again for each started period while the answer lasts).
TEST_P(AdapterHintText, NamesTheFrameRateItAllows) {
    const HintCase c = GetParam();
    char hint[160];
    const bool given = AdapterLatencyHint(c.latencyMs, c.baud, hint, sizeof hint);
    if (c.about == nullptr) {
        EXPECT_FALSE(given);
        EXPECT_STREQ(hint, "");
        return;
    }
    EXPECT_TRUE(given);
    EXPECT_EQ(std::string(hint), "USB adapter latency " + std::to_string(c.latencyMs) +
                                     " ms: RUN limited to about " + c.about +
                                     " frames/s - see \"USB adapters\" in the guide");
}

INSTANTIATE_TEST_SUITE_P(
    Hint, AdapterHintText,
    testing::Values(HintCase{16, 115200, "50"}, // 1000 / (3.125 + 16) = 52.3
                    HintCase{16, 19200, "20"},  // 1000 / (18.75 + 2 x 16) = 19.7
                    HintCase{16, 9600, "12"},   // 1000 / (37.5 + 3 x 16) = 11.7
                    HintCase{3, 115200, "110"}, // 1000 / (3.125 + 2 x 3) = 109.6
                    HintCase{255, 115200, "4"}, // 1000 / (3.125 + 255) = 3.9
                    HintCase{2, 115200, nullptr}, HintCase{1, 9600, nullptr},
                    HintCase{-1, 115200, nullptr}));

} // namespace
