// SPDX-License-Identifier: GPL-3.0-or-later
// The connection panel's buttons. A left click on any of them stops a running acquisition
// first, since they take over the serial line.
#include "ui/serial/connection_panel.h"

#include <cstring>

#include "device/link/baud_rate_change.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "protocol/commands.h"
#include "ui/serial/port_finder.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_ids.h"

namespace {

// Left click stops a running loop; right click shows the control's help. True when handled.
bool stopOrHelp(int panel, int control, int event) {
    if (event == EVENT_LEFT_CLICK) {
        acquisition().stop_flag = 1;
        return true;
    }
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelpText(panel, control);
        return true;
    }
    return false;
}

void showPanelValues(unsigned short type, unsigned short port, unsigned short baud) {
    SetCtrlVal(panelHandles().pConn, CONN_RING_COMTYPE, type);
    SetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, port);
    SetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE, baud);
}

void readPanelValues(unsigned short* type, unsigned short* port, unsigned short* baud) {
    GetCtrlVal(panelHandles().pConn, CONN_RING_COMTYPE, type);
    GetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, port);
    GetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE, baud);
}

void closeConnectionPanel() {
    SetCtrlAttribute(panelHandles().pConn, CONN_HELPTEXT3, ATTR_VISIBLE, 0);
    SetCtrlVal(panelHandles().pHandle, MAIN_TOGGLE_CONNECT, 0);
    HidePanel(panelHandles().pConn);
}

void setStatusBoth(const char* text) {
    SetStatus(text);
    ShowStatusBoth();
}

} // namespace

void OfferConnectionPanel() {
    SetCtrlVal(panelHandles().pHandle, MAIN_TOGGLE_CONNECT, 1);
    SetCtrlAttribute(panelHandles().pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    GetCtrlVal(panelHandles().pConn, CONN_RING_COMTYPE, &connectionChoice().comtypeOld);
    GetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, &sensorLink().rs232portOld);
    ShowPortChoices();
    DisplayPanel(panelHandles().pConn);
}

int CC_TOGGBTNConnect(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    int switchedOn = 0;
    GetCtrlVal(panelHandles().pHandle, MAIN_TOGGLE_CONNECT, &switchedOn);
    // Only Accept and Discard switch the toggle off.
    SetCtrlVal(panelHandles().pHandle, MAIN_TOGGLE_CONNECT, 1);
    if (!switchedOn)
        return 1;
    readPanelValues(&connectionChoice().comtypeOld, &sensorLink().rs232portOld,
                    &sensorLink().rs232baudrateOld);
    SetCtrlAttribute(panelHandles().pConn, CONN_NUM_COMPORT, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panelHandles().pConn, CONN_RING_BAUDRATE, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panelHandles().pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    SetCtrlAttribute(panelHandles().pConn, CONN_BTN_DISCARD, ATTR_DIMMED, 0);
    ShowPortChoices();
    DisplayPanel(panelHandles().pConn);
    return 0;
}

int CC_CBTNTryToConnect(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    acquisition().stop_flag = 1;
    ProcessSystemEvents();
    sensorLink().rs232portOld = sensorLink().rs232port;
    sensorLink().rs232baudrateOld = sensorLink().rs232baudrate;
    CloseCom(sensorLink().rs232port);
    GetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, &sensorLink().rs232port);
    GetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE, &sensorLink().rs232baudrate);
    setStatusBoth("Init RS-232-COM-Port ...");
    if (InitRS232(sensorLink().rs232port, sensorLink().rs232baudrate) < 0) {
        SetCtrlAttribute(panelHandles().pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
        return 0;
    }
    if (InitRS232DataExchange(sensorLink().rs232port) == 1) {
        SetCtrlAttribute(panelHandles().pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 0);
        InitGUI();
    }
    return 0;
}

int CC_CBTNAcceptComSetting(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    readPanelValues(&connectionChoice().comtype, &sensorLink().rs232port,
                    &sensorLink().rs232baudrate);
    closeConnectionPanel();
    return 0;
}

int CC_CBTNDiscardComSetting(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    connectionChoice().comtype = connectionChoice().comtypeOld;
    sensorLink().rs232port = sensorLink().rs232portOld;
    sensorLink().rs232baudrate = sensorLink().rs232baudrateOld;
    showPanelValues(connectionChoice().comtype, sensorLink().rs232port, sensorLink().rs232baudrate);
    SetCtrlAttribute(panelHandles().pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    closeConnectionPanel();
    return 0;
}

int CC_CBTNChangeBaudRate(int, int, int event, void*, int, int) {
    if (event == EVENT_LEFT_CLICK) {
        acquisition().stop_flag = 1;
        WriteDummyFrame(sensorLink().rs232port);
        return 0;
    }
    if (event != EVENT_COMMIT)
        return 0;
    GetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE, &sensorLink().rs232baudrate);
    GetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, &sensorLink().rs232port);
    if (PushBAUDRATE(sensorLink().rs232baudrate) == 1)
        SetCtrlAttribute(panelHandles().pConn, CONN_BTN_TRY, ATTR_DIMMED, 0);
    return 0;
}

// The ring's value is read when it is used; choosing a rate changes nothing by itself.
int CC_DROPBaudRate(int, int, int, void*, int, int) {
    return 0;
}
