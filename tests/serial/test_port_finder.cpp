// SPDX-License-Identifier: GPL-3.0-or-later
// The connection panel shows the device behind the chosen COM number, from the port map or the
// defaults, as the user changes the number.
#include <string>

#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/com_port_map.h"
#include "platform/ui.h"
#include "platform/ui_inspect.h"
#include "program_fixture.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

namespace {

using PortFinder = ProgramTest;

std::string deviceField() {
    char text[300] = "";
    GetCtrlString(pConn, CONN_DEVICE, text, sizeof text);
    return text;
}

// Types a COM number into the numeric as a user would, ending with Enter.
void chooseComPort(int port) {
    auto* box = qobject_cast<QSpinBox*>(Inspect_Control(pConn, CONN_NUM_COMPORT));
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, QString::number(port));
    QTest::keyClick(box, Qt::Key_Return);
}

TEST_F(PortFinder, ChosenNumberShowsItsDevice) {
    ASSERT_EQ(SetComPortDevice(7, "/dev/serial/by-id/usb-adapter-port0"), 0);
    struct Case {
        int port;
        std::string shown;
    };
    const Case cases[] = {
        {7, "COM7 = /dev/serial/by-id/usb-adapter-port0"},
        {2, "COM2 = /dev/ttyS1"},
        {33, "COM33 = /dev/ttyUSB0"},
        {65, "COM65 = /dev/ttyACM0"},
        {97, "COM97: no device known"},
    };
    for (const Case& c : cases) {
        chooseComPort(c.port);
        EXPECT_EQ(deviceField(), c.shown);
    }
}

TEST_F(PortFinder, PanelStartsWithTheDeviceOfTheStartPort) {
    // The fixture maps COM1 to a device that does not exist, so that no real port is opened.
    char device[260] = "";
    ASSERT_EQ(ComPortDevice(1, device, sizeof device), 0);
    EXPECT_EQ(deviceField(), std::string("COM1 = ") + device);
    char list[64] = "";
    GetCtrlString(pConn, CONN_PORT_LIST, list, sizeof list);
    EXPECT_NE(std::string(list), "");
}

} // namespace
