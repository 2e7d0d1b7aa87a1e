// SPDX-License-Identifier: GPL-3.0-or-later
// The connection panel shows the device behind the chosen COM number, from the port map or the
// defaults, as the user changes the number; lists the detected ports by their stable names,
// and maps the number to the one the user chooses; and tells how to get the right to open a
// device that this user may not open.
#include <string>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "program_fixture.h"
#include "pty_pair.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "without_file_privileges.h"

namespace {

using PortFinder = ProgramTestWithoutSessionThread;

std::string deviceField() {
    char text[300] = "";
    GetCtrlString(panelHandles().pConn, CONN_DEVICE, text, sizeof text);
    return text;
}

// Types a COM number into the numeric as a user would, ending with Enter.
void chooseComPort(int port) {
    auto* box = qobject_cast<QSpinBox*>(Inspect_Control(panelHandles().pConn, CONN_NUM_COMPORT));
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
    GetCtrlString(panelHandles().pConn, CONN_PORT_LIST, list, sizeof list);
    EXPECT_NE(std::string(list), "");
}

// A by-id directory of the test's own, as udev makes it for USB adapters: a link to a device
// that exists (a pty standing in for the adapter) and a link left over from an unplugged one.
class DetectedPorts : public ProgramTestWithoutSessionThread {
  protected:
    void SetUp() override {
        ProgramTestWithoutSessionThread::SetUp();
        ASSERT_TRUE(adapter.ok());
        byId = projectPath("by-id");
        ASSERT_TRUE(QDir().mkpath(byId));
        stableName = byId.toStdString() + "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
        ASSERT_TRUE(QFile::link(QString::fromStdString(adapter.slavePath()),
                                QString::fromStdString(stableName)));
        ASSERT_TRUE(QFile::link(projectPath("unplugged"), byId + "/usb-Prolific_gone-port0"));
        SetSerialByIdDirectory(byId.toLatin1().constData());
    }
    void TearDown() override {
        SetSerialByIdDirectory(nullptr);
        ProgramTestWithoutSessionThread::TearDown();
    }

    PtyPair adapter;
    QString byId;
    std::string stableName;
};

QComboBox* portList() {
    return qobject_cast<QComboBox*>(Inspect_Control(panelHandles().pConn, CONN_PORT_LIST));
}

int itemStartingWith(const std::string& prefix) {
    QComboBox* list = portList();
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).toStdString().rfind(prefix, 0) == 0)
            return i;
    }
    return -1;
}

std::string listed() {
    std::string items;
    for (int i = 0; i < portList()->count(); ++i)
        items += portList()->itemText(i).toStdString() + "\n";
    return items;
}

void chooseInList(int index) {
    portList()->setCurrentIndex(index);
    emit portList()->activated(index);
}

std::string fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

TEST_F(DetectedPorts, ListShowsStableNameBesideDevice_LeftOverLinkNotListed) {
    chooseComPort(40);
    const int item = itemStartingWith(stableName);
    ASSERT_GE(item, 0) << listed();
    EXPECT_EQ(portList()->itemText(item).toStdString(),
              stableName + "  (" + adapter.slavePath() + ")");
    EXPECT_EQ(itemStartingWith(byId.toStdString() + "/usb-Prolific_gone"), -1) << listed();
    EXPECT_EQ(portList()->accessibleName().toStdString(), "Serial ports found");
}

TEST_F(DetectedPorts, ChoosingAPort_WritesItsStableNameForTheChosenNumber) {
    ASSERT_EQ(SetComPortDevice(3, "/dev/ttyUSB7"), 0);
    chooseComPort(40);
    const int item = itemStartingWith(stableName);
    ASSERT_GE(item, 0) << listed();
    chooseInList(item);

    char device[260] = "";
    ASSERT_EQ(ComPortDevice(40, device, sizeof device), 0);
    EXPECT_EQ(std::string(device), stableName);
    const std::string map = fileText(projectPath(COM_PORT_MAP_FILE));
    EXPECT_NE(map.find("COM40 = " + stableName), std::string::npos) << map;
    EXPECT_NE(map.find("COM3 = /dev/ttyUSB7"), std::string::npos) << map;
    EXPECT_EQ(deviceField(), "COM40 = " + stableName);

    // Another number shows no choice; coming back shows the mapped port as chosen.
    chooseComPort(41);
    EXPECT_EQ(portList()->currentIndex(), 0);
    chooseComPort(40);
    EXPECT_EQ(portList()->currentIndex(), item);
}

TEST_F(DetectedPorts, MapFileCannotBeWritten_StatusSaysSo_MappingUnchanged) {
    // A directory in place of the map file keeps it from being written, even by root.
    ASSERT_TRUE(QFile::remove(projectPath(COM_PORT_MAP_FILE)));
    ASSERT_TRUE(QDir().mkpath(projectPath(COM_PORT_MAP_FILE)));
    chooseComPort(40);
    const int item = itemStartingWith(stableName);
    ASSERT_GE(item, 0) << listed();
    chooseInList(item);
    EXPECT_EQ(std::string(statusLine().szStatus), "Cannot write the port map for COM40!");
    EXPECT_EQ(deviceField(), "COM40 = /dev/ttyUSB7");
}

// A COM number mapped to a device whose permissions keep this user out; also as root (CI),
// where the test drops root's file privileges around the open.
class PortAccess : public ProgramTestWithoutSessionThread {
  protected:
    void SetUp() override {
        ProgramTestWithoutSessionThread::SetUp();
        ASSERT_TRUE(device.ok());
        ASSERT_EQ(::chmod(device.slavePath().c_str(), 0), 0);
        // The port map must stay readable for the user the open runs as.
        ASSERT_EQ(::chmod(projectDir_->path().toLatin1().constData(), 0755), 0);
        ASSERT_EQ(SetComPortDevice(PORT, device.slavePath().c_str()), 0);
        QTest::mouseClick(Inspect_Control(panelHandles().pHandle, MAIN_TOGGLE_CONNECT),
                          Qt::LeftButton);
        chooseComPort(PORT);
    }

    static void tryToConnect() {
        WithoutFilePrivileges asUser;
        QTest::mouseClick(Inspect_Control(panelHandles().pConn, CONN_BTN_TRY), Qt::LeftButton);
    }

    static constexpr int PORT = 5;
    PtyPair device;
};

std::string textOf(int panel, int control) {
    char text[400] = "";
    GetCtrlString(panel, control, text, sizeof text);
    return text;
}

bool visible(int panel, int control) {
    int shown = 0;
    GetCtrlAttribute(panel, control, ATTR_VISIBLE, &shown);
    return shown != 0;
}

TEST_F(PortAccess, NoPermission_StatusKeepsItsText_HintNamesDeviceAndDialout) {
    PanelHandles& panels = panelHandles();

    EXPECT_FALSE(visible(panels.pConn, CONN_ACCESS_HINT));
    tryToConnect();
    EXPECT_EQ(textOf(panels.pHandle, MAIN_STATUS), "Cannot open port");
    EXPECT_EQ(textOf(panels.pConn, CONN_STATUS), "Cannot open port");
    EXPECT_TRUE(visible(panels.pConn, CONN_ACCESS_HINT));
    EXPECT_EQ(textOf(panels.pConn, CONN_ACCESS_HINT),
              "No permission to open " + device.slavePath() +
                  ":\nadd your user to the dialout group\n"
                  "(sudo usermod -aG dialout $USER), then log in again.");
    EXPECT_EQ(Inspect_Control(panels.pConn, CONN_ACCESS_HINT)->accessibleName().toStdString(),
              "Port access");
}

TEST_F(PortAccess, OtherFailureAfterwards_HidesTheHint) {
    PanelHandles& panels = panelHandles();

    tryToConnect();
    ASSERT_TRUE(visible(panels.pConn, CONN_ACCESS_HINT));
    ASSERT_EQ(SetComPortDevice(PORT, projectPath("no-such-device").toLatin1().constData()), 0);
    tryToConnect();
    EXPECT_EQ(textOf(panels.pConn, CONN_STATUS), "No serial port found");
    EXPECT_FALSE(visible(panels.pConn, CONN_ACCESS_HINT));
    EXPECT_EQ(textOf(panels.pConn, CONN_ACCESS_HINT), "");
}

} // namespace
