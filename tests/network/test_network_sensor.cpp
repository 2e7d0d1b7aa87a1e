// SPDX-License-Identifier: GPL-3.0-or-later
// The program against a controller behind a serial device server, raw TCP and RFC 2217 on
// 127.0.0.1: identification, GET and SEND with 0xFF bytes both ways, RUN, X-FLASH programming,
// a server that closes in the middle of RUN, and the baud-rate change setting the remote port.
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "device/link/baud_rate_change.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_transfer.h"
#include "network_sensor_fixture.h"
#include "paced_line.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/parameters/parameter_file.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/calib_service_state.h"
#include "ui/shell/panel_ids.h"
#include "ui/xflash/calibration_file.h"

namespace {

using NetworkSensor = NetworkSensorByKind;

// Parameter words with 0xFF in every place the telnet layer could trip over.
const unsigned short kIacWords[15] = {0xFFFF, 0xFF00, 0x00FF, 0xFFFA, 0xF0FF,
                                      0xFFF0, 0xFFFF, 0x2CFF, 0xFF2C, 0x0101,
                                      0xFFFB, 0xFFFD, 0xFEFF, 0xFFFF, 0x00FF};

std::vector<int> commandCodes(const std::vector<WireFrame>& frames) {
    std::vector<int> codes;
    for (const WireFrame& f : frames)
        codes.push_back(f.command());
    return codes;
}

TEST_P(NetworkSensor, Identification_RunsItsWholeSequenceAndNamesTheController) {
    sim_->clearReceived();
    EXPECT_EQ(fromSession([] { return InitRS232DataExchange(sensorLink().port); }), 1);
    const std::vector<int> expected = {
        kvor::CMD_DUMMY,      kvor::CMD_ECHO,      kvor::CMD_FIRMWARE, kvor::CMD_HARDWARE,
        kvor::CMD_UM_TEACH,   kvor::CMD_READ_RAM,  kvor::CMD_READ_RAM, kvor::CMD_READ_RAM,
        kvor::CMD_READ_CALIB, kvor::CMD_READ_CALIB};
    EXPECT_EQ(commandCodes(frames()), expected) << wire();
    EXPECT_STREQ(sensorModel().szVersion, "K-VOR-QX-55-DU  V3.11  virtual controller");
    EXPECT_EQ(lastStatus(), sensorModel().szVersion);
}

TEST_P(NetworkSensor, GetAndSend_CarryBlocksFullOfFFBytesUnchanged) {
    sim_->engine([](kvorsim::Engine& e) {
        kvorsim::Block block{};
        std::copy(std::begin(kIacWords), std::end(kIacWords), block.begin());
        e.setRamBlock(1, block);
        return 0;
    });
    ASSERT_EQ(fromSession([] { return PushGET(TARGET_RAM, 1); }), 1);
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(sensorModel().parameter[blockWord(1, k)], kIacWords[k]) << "word " << k;

    // Back the other way, reversed so that the controller cannot just keep what it had.
    onSession([] {
        for (int k = 0; k < 15; ++k)
            sensorModel().parameter[blockWord(2, k)] = kIacWords[14 - k];
    });
    sim_->clearReceived();
    onSession([] { PushSEND(TARGET_EEPROM, 2); });
    const auto f = frames();
    ASSERT_EQ(f.size(), 1u) << wire();
    EXPECT_EQ(f[0].command(), kvor::CMD_WRITE_EEPROM) << wire();
    const auto stored = sim_->engine([](kvorsim::Engine& e) { return e.eepromBlock(2); });
    for (int k = 0; k < 15; ++k) {
        EXPECT_EQ(f[0].data(k), kIacWords[14 - k]) << "word " << k << "\n" << wire();
        EXPECT_EQ(stored[k], kIacWords[14 - k]) << "word " << k;
    }
    EXPECT_EQ(lastStatus(), "Transmission successful - Line Ok!");
}

TEST_P(NetworkSensor, XFlash_ProgramsTheMasterTableWordForWord) {
    PanelHandles& panels = panelHandles();

    // Values with 0xFF bytes throughout, as a real table has.
    QByteArray file = "[HEADER]\r\nHW-Type\t40550\r\nHeader-Value\t300\r\nRange\t74565\r\n"
                      "Offset\t703710\r\nMode\t1\r\nCount\t1024\r\n[XFLASH]\r\n";
    std::vector<unsigned short> table;
    for (int i = 0; i < LIN_TABLE_WORDS; ++i) {
        table.push_back(static_cast<unsigned short>((i * 0x0101 + 0xFF) & 0xFFFF));
        file += QByteArray::number(table.back()) + "\r\n";
    }
    QFile out(projectPath("lin.dat"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    DisplayPanel(panels.pCalib);
    // The programming buttons are shown in the service state only.
    CC_TBOXinfo(panels.pCalib, CALIB_INFO, EVENT_RIGHT_DOUBLE_CLICK, nullptr, 0, 0);
    PopupSeam_AnswerFile(projectPath("lin.dat").toLatin1().constData());
    click(panels.pCalib, CALIB_BTN_FILE_A);
    sim_->clearReceived();

    click(panels.pCalib, CALIB_BTN_LOOKUP_A);

    const auto written = sim_->engine([](kvorsim::Engine& e) {
        std::vector<unsigned short> words;
        for (int i = 0; i < LIN_TABLE_WORDS; ++i)
            words.push_back(e.xflashWord(static_cast<unsigned short>(0x1200 + i)));
        return words;
    });
    EXPECT_EQ(written, table);
    EXPECT_EQ(frames().size(), 4u + LIN_TABLE_WORDS / 8) << "4 clears, 128 writes";
    EXPECT_EQ(lastStatus(), "Writing X-FLASH-PAGE:  5 ... OK!");
}

INSTANTIATE_TEST_SUITE_P(Kinds, NetworkSensor,
                         ::testing::Values(NetworkKind::Tcp, NetworkKind::Rfc2217),
                         networkKindName);

// The controller answers at the line's speed, as a real one does: RUN's frames come no faster
// than the window can draw each one before STOP, also on a busy machine.
using PacedNetworkSensor = OnAPacedLine<NetworkSensorByKind>;

TEST_P(PacedNetworkSensor, Run_TakesMeasurementFramesUntilStop) {
    PanelHandles& panels = panelHandles();

    const std::size_t pointsBefore = Inspect_StripTrace(panels.pHandle, MAIN_STRIPCHART, 1).size();
    sim_->clearReceived();
    stopAfterFrames(8);
    click(panels.pHandle, MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp());
    const auto f = frames();
    ASSERT_GE(f.size(), 8u) << wire();
    for (std::size_t n = 1; n < f.size(); ++n)
        EXPECT_EQ(f[n].command(), kvor::CMD_MEASURE) << "frame " << n << "\n" << wire();
    // The answers were drawn: the strip chart gained a point for each (the request in flight
    // at STOP and the first, dummy frame have none).
    const std::size_t points = Inspect_StripTrace(panels.pHandle, MAIN_STRIPCHART, 1).size();
    EXPECT_GE(points - pointsBefore, f.size() - 2) << wire();
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");
    EXPECT_EQ(acquisition().runState, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PacedNetworkSensor,
                         ::testing::Values(NetworkKind::Tcp, NetworkKind::Rfc2217),
                         networkKindName);

// The controller's line dies after a few RUN answers and the server closes the connection.
class ServerClosesMidRun : public NetworkSensorByKind {
  protected:
    kvorsim::Options simOptions() const override {
        kvorsim::Options options = NetworkSensorByKind::simOptions();
        options.fault.kind = kvorsim::Fault::Drop;
        options.fault.command = kvor::CMD_MEASURE;
        options.fault.dropAfter = 5;
        return options;
    }
};

TEST_P(ServerClosesMidRun, RunEnds_ReportedLikeARemovedDevice) {
    stopAfterFrames(1000);
    click(panelHandles().pHandle, MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp()) << "RUN went on after the connection closed";
    EXPECT_LT(fromSession([] { return GetComLineError(sensorLink().port); }), 0);
    EXPECT_EQ(lastStatus(), "Serial port closed: device removed (" + sim_->url() + ")");
    EXPECT_FALSE(sim_->lineOpen());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ServerClosesMidRun,
                         ::testing::Values(NetworkKind::Tcp, NetworkKind::Rfc2217),
                         networkKindName);

// The server's connection drops and the server listens on: the program finds it accepting
// connections again, opens the port and identifies the controller by itself.
TEST_P(NetworkSensor, DroppedConnection_IsReopenedByItself_AndTheControllerIdentifiedAgain) {
    sim_->unplug();
    sim_->clearReceived();
    const double end = Timer() + 8;
    while (lastStatus().rfind("Reconnected - ", 0) != 0 && Timer() < end)
        ProcessSystemEvents();
    EXPECT_EQ(lastStatus(), "Reconnected - " + std::string(sensorModel().szVersion));
    const std::vector<int> expected = {
        kvor::CMD_DUMMY,      kvor::CMD_ECHO,      kvor::CMD_FIRMWARE, kvor::CMD_HARDWARE,
        kvor::CMD_UM_TEACH,   kvor::CMD_READ_RAM,  kvor::CMD_READ_RAM, kvor::CMD_READ_RAM,
        kvor::CMD_READ_CALIB, kvor::CMD_READ_CALIB};
    EXPECT_EQ(commandCodes(frames()), expected) << wire();
    EXPECT_EQ(fromSession([] { return GetComLineError(sensorLink().port); }), 0);
}

// A port that cannot be opened says why, naming the address, as a local device says which
// error the driver gave.
TEST_P(NetworkSensor, TryToConnect_NoServerListening_TheStatusLineSaysWhy) {
    PanelHandles& panels = panelHandles();

    sim_->stop();
    DisplayPanel(panels.pConn);
    click(panels.pConn, CONN_BTN_TRY);
    const std::string expected = "No connection to " + sim_->url() + ": ";
    EXPECT_EQ(lastStatus().rfind(expected, 0), 0u) << lastStatus();
    char shown[128] = "";
    GetCtrlString(panels.pConn, CONN_STATUS, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), lastStatus());
}

class Rfc2217Sensor : public NetworkSensorTest {
  protected:
    NetworkKind kind() const override { return NetworkKind::Rfc2217; }
};

// The controller switches after acknowledging code 190; the program reopens its port at the
// new speed, and that open sets the device server's port to it.
// On a plain TCP connection the remote port's speed cannot follow the sensor, so the change is
// refused before anything is sent and the line stays usable at its speed.
TEST_P(NetworkSensor, BaudRateChange_OnRawTcpIsRefused_OnRfc2217ItGoesOut) {
    const bool raw = fromSession([] { return ComCanSetBaudRate(sensorLink().port); }) == 0;
    sim_->clearReceived();
    const int result = fromSession([] { return PushBAUDRATE(4); });
    const auto codes = commandCodes(frames());
    if (raw) {
        EXPECT_EQ(result, -2);
        EXPECT_TRUE(codes.empty()) << wire();
        EXPECT_EQ(lastStatus(), "Baudrate-change refused: raw TCP port keeps its speed!");
        EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.baudIndex(); }), 1);
    } else {
        EXPECT_EQ(result, 1) << lastStatus();
        EXPECT_EQ(codes, std::vector<int>{kvor::CMD_BAUDRATE}) << wire();
    }
    EXPECT_EQ(fromSession([] { return CheckComLine(sensorLink().port); }), 1);
}

TEST_F(Rfc2217Sensor, BaudRateChange_SetsTheRemotePortToTheNewSpeed) {
    PanelHandles& panels = panelHandles();

    EXPECT_EQ(sim_->remoteLine().baudRate, 19200u);
    click(panels.pHandle, MAIN_TOGGLE_CONNECT);
    SetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, 4);
    // The mouse-down sends a dummy frame; the button is let go once it is through.
    const std::size_t framesBefore = sim_->receivedFrames().size();
    QWidget* button = Inspect_Control(panels.pConn, CONN_BTN_CHANGE_BAUD);
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(sim_->waitForFrames(framesBefore + 1, std::chrono::seconds(5)));
    QTest::mouseRelease(button, Qt::LeftButton);
    settle();

    EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.baudIndex(); }), 4);
    EXPECT_EQ(sim_->remoteLine().baudRate, 115200u);
    EXPECT_EQ(sensorLink().baudIndex, 4);
    EXPECT_EQ(fromSession([] { return CheckComLine(sensorLink().port); }), 1);
}

} // namespace
