// SPDX-License-Identifier: GPL-3.0-or-later
// InitRS232: the line settings, the COM-port field and the status texts of the error codes.
#include <termios.h>

#include <algorithm>

#include <QFile>
#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "platform/services/rs232.h"
#include "serial_fixtures.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

using PortSetup = SerialTest;
using PortSetupWithPeer = PeerTest;

namespace {

int comPortField() {
    int value = -1;
    GetCtrlVal(panelHandles().pHandle, MAIN_NUM_COMPORT, &value);
    return value;
}

} // namespace

TEST_F(PortSetup, StartUp_OpensTheSimulatorAndSaysSoInBothStatusLines) {
    EXPECT_EQ(comPortField(), 1);
    // The identification follows at once and leaves its own text last.
    for (const auto& history : {Inspect_TextHistory(panelHandles().pHandle, MAIN_STATUS),
                                Inspect_TextHistory(panelHandles().pConn, CONN_STATUS)})
        EXPECT_NE(std::find(history.begin(), history.end(), "RS232-Init successful!"),
                  history.end());
    // The receive callback is in place: an echo check gets its answer.
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1);
}

TEST_F(PortSetup, ErrorTexts_FollowTheTable) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {-1, "Unknown system error"},
        {-2, "Invalid port number"},
        {-3, "Port is not open"},
        {-4, "Unknown I/0 error"},
        {-5, "RS-232 error!"},
        {-6, "No serial port found"},
        {-7, "Cannot open port"},
        {-8, "RS-232 error!"},
        {-12, "RS-232 error!"},
        {-13, "Invalid parameter"},
        {-14, "RS-232 error!"},
        {-98, "RS-232 error!"},
        {-99, "Timeout"},
        {-100, "RS-232 error!"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Rs232ErrorText(c.code), c.text) << "code " << c.code;
}

TEST_F(PortSetup, MissingDevice_ShowsNoSerialPortFoundInBothStatusLines) {
    ASSERT_EQ(SetComPortDevice(3, projectPath("no-such-device").toLatin1().constData()), 0);
    clearStatusHistories();
    EXPECT_EQ(fromSession([&] { return InitRS232(3, 1); }), RS232_NO_SERIAL_PORT_FOUND);
    EXPECT_EQ(comPortField(), 3);
    EXPECT_EQ(mainStatus(), "No serial port found");
    EXPECT_EQ(connectionStatus(), "No serial port found");
    // Nothing else changes: the open port still works.
    EXPECT_EQ(fromSession([&] { return CheckComLine(1); }), 1);
}

TEST_F(PortSetup, PortOutOfRange_ShowsInvalidPortNumber) {
    for (unsigned short port : {0, 256}) {
        clearStatusHistories();
        EXPECT_EQ(fromSession([&] { return InitRS232(port, 1); }), RS232_INVALID_PORT_NUMBER)
            << "port " << port;
        EXPECT_EQ(mainStatus(), "Invalid port number");
        EXPECT_EQ(connectionStatus(), "Invalid port number");
    }
}

TEST_F(PortSetup, PathThatIsNoSerialDevice_ShowsCannotOpenPort) {
    const QString plainFile = projectPath("not-a-tty");
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(SetComPortDevice(4, plainFile.toLatin1().constData()), 0);
    clearStatusHistories();
    EXPECT_EQ(fromSession([&] { return InitRS232(4, 1); }), RS232_CANNOT_OPEN_PORT);
    EXPECT_EQ(mainStatus(), "Cannot open port");
    EXPECT_EQ(connectionStatus(), "Cannot open port");
}

// The pty ignores the speed for its timing but keeps it in its termios settings, which the
// test reads through its own descriptor of the same terminal.
TEST_F(PortSetupWithPeer, BaudRateIndex_OpensAtTheTablesRateAndAnyOtherAt19200) {
    struct Case {
        unsigned short index;
        speed_t speed;
    };
    const Case cases[] = {
        {0, B9600},   {1, B19200}, {2, B38400}, {3, B57600},
        {4, B115200}, {5, B19200}, {7, B19200}, {0xFFFF, B19200}, // 0xFFFF: an index of -1
    };
    for (const Case& c : cases) {
        ASSERT_EQ(fromSession([&] { return InitRS232(PEER_PORT, c.index); }), 0)
            << "index " << c.index;
        termios settings{};
        ASSERT_EQ(tcgetattr(peer_.slaveFd(), &settings), 0);
        EXPECT_EQ(cfgetospeed(&settings), c.speed) << "index " << c.index;
        EXPECT_EQ(cfgetispeed(&settings), c.speed) << "index " << c.index;
    }
}
