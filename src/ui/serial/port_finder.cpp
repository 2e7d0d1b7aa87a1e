// SPDX-License-Identifier: GPL-3.0-or-later
// The device field and the list of detected serial ports on the connection panel, and the
// port map entry written when the user chooses one of them.
#include "ui/serial/port_finder.h"

#include <cstdio>
#include <cstring>

#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/services/com_port_map.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr int MAX_LISTED_PORTS = 32;
// The value of the list's first item, which only asks for a choice.
constexpr int NO_PORT_CHOSEN = -1;

DetectedSerialPort detectedPorts[MAX_LISTED_PORTS];
int detectedCount = 0;

unsigned short chosenComPort() {
    unsigned short port = 0;
    GetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, &port);
    return port;
}

// A port is mapped by its stable name where it has one, so that the mapping survives the
// adapter coming back under another ttyUSB number.
const char* mapName(const DetectedSerialPort& port) {
    return port.stableName[0] != '\0' ? port.stableName : port.device;
}

void showDeviceOfChosenPort() {
    const unsigned short port = chosenComPort();
    char device[MAX_PATHNAME_LEN];
    char line[300];
    if (ComPortDevice(port, device, sizeof device) == 0)
        std::snprintf(line, sizeof line, "COM%u = %s", port, device);
    else
        std::snprintf(line, sizeof line, "COM%u: no device known", port);
    SetCtrlVal(panelHandles().pConn, CONN_DEVICE, line);
}

void showDetectedPorts() {
    PanelHandles& panels = panelHandles();

    detectedCount = FindSerialPorts(detectedPorts, MAX_LISTED_PORTS);
    ClearListCtrl(panels.pConn, CONN_PORT_LIST);
    InsertListItem(panels.pConn, CONN_PORT_LIST, -1,
                   detectedCount > 0 ? "Choose a port for this COM number"
                                     : "No serial port detected.",
                   NO_PORT_CHOSEN);
    char device[MAX_PATHNAME_LEN] = "";
    ComPortDevice(chosenComPort(), device, sizeof device);
    char label[2 * MAX_PATHNAME_LEN + 80];
    for (int i = 0; i < detectedCount; ++i) {
        const DetectedSerialPort& p = detectedPorts[i];
        if (p.stableName[0] != '\0')
            std::snprintf(label, sizeof label, "%s  (%s)", p.stableName, p.device);
        else if (p.description[0] != '\0')
            std::snprintf(label, sizeof label, "%s  %s", p.device, p.description);
        else
            std::snprintf(label, sizeof label, "%s", p.device);
        InsertListItem(panels.pConn, CONN_PORT_LIST, -1, label, i);
    }
    // The port the chosen number stands for now shows as chosen.
    SetCtrlVal(panels.pConn, CONN_PORT_LIST, NO_PORT_CHOSEN);
    for (int i = 0; i < detectedCount; ++i) {
        if (std::strcmp(device, mapName(detectedPorts[i])) == 0)
            SetCtrlVal(panels.pConn, CONN_PORT_LIST, i);
    }
}

} // namespace

void ShowPortChoices() {
    showDeviceOfChosenPort();
    showDetectedPorts();
}

int CC_NUMrs232comport(int, int, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        ShowPortChoices();
    return 0;
}

int CC_RINGDetectedPort(int, int, int event, void*, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int chosen = NO_PORT_CHOSEN;
    GetCtrlVal(panelHandles().pConn, CONN_PORT_LIST, &chosen);
    if (chosen < 0 || chosen >= detectedCount)
        return 0;
    const unsigned short port = chosenComPort();
    if (SetComPortDevice(port, mapName(detectedPorts[chosen])) < 0) {
        char text[STATUS_TEXT_SIZE + 1];
        std::snprintf(text, sizeof text, "Cannot write the port map for COM%u!", port);
        SetStatus(text);
        ShowStatusBoth();
    }
    showDeviceOfChosenPort();
    return 0;
}
