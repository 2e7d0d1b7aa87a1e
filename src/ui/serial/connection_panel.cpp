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

unsigned short comtype, comtypeOld;

namespace {

// Left click stops a running loop; right click shows the control's help. True when handled.
bool stopOrHelp(int panel, int control, int event) {
    if (event == EVENT_LEFT_CLICK) {
        stop_flag = 1;
        return true;
    }
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelpText(panel, control);
        return true;
    }
    return false;
}

void showPanelValues(unsigned short type, unsigned short port, unsigned short baud) {
    SetCtrlVal(pConn, CONN_RING_COMTYPE, type);
    SetCtrlVal(pConn, CONN_NUM_COMPORT, port);
    SetCtrlVal(pConn, CONN_RING_BAUDRATE, baud);
}

void readPanelValues(unsigned short* type, unsigned short* port, unsigned short* baud) {
    GetCtrlVal(pConn, CONN_RING_COMTYPE, type);
    GetCtrlVal(pConn, CONN_NUM_COMPORT, port);
    GetCtrlVal(pConn, CONN_RING_BAUDRATE, baud);
}

void closeConnectionPanel() {
    SetCtrlAttribute(pConn, CONN_HELPTEXT3, ATTR_VISIBLE, 0);
    SetCtrlVal(pHandle, MAIN_TOGGLE_CONNECT, 0);
    HidePanel(pConn);
}

void setStatusBoth(const char* text) {
    SetStatus(text);
    ShowStatusBoth();
}

} // namespace

void OfferConnectionPanel() {
    SetCtrlVal(pHandle, MAIN_TOGGLE_CONNECT, 1);
    SetCtrlAttribute(pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    GetCtrlVal(pConn, CONN_RING_COMTYPE, &comtypeOld);
    GetCtrlVal(pConn, CONN_NUM_COMPORT, &rs232portOld);
    ShowPortChoices();
    DisplayPanel(pConn);
}

int CC_TOGGBTNConnect(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    int switchedOn = 0;
    GetCtrlVal(pHandle, MAIN_TOGGLE_CONNECT, &switchedOn);
    // Only Accept and Discard switch the toggle off.
    SetCtrlVal(pHandle, MAIN_TOGGLE_CONNECT, 1);
    if (!switchedOn)
        return 1;
    readPanelValues(&comtypeOld, &rs232portOld, &rs232baudrateOld);
    SetCtrlAttribute(pConn, CONN_NUM_COMPORT, ATTR_VISIBLE, 1);
    SetCtrlAttribute(pConn, CONN_RING_BAUDRATE, ATTR_VISIBLE, 1);
    SetCtrlAttribute(pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    SetCtrlAttribute(pConn, CONN_BTN_DISCARD, ATTR_DIMMED, 0);
    ShowPortChoices();
    DisplayPanel(pConn);
    return 0;
}

int CC_CBTNTryToConnect(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    stop_flag = 1;
    ProcessSystemEvents();
    rs232portOld = rs232port;
    rs232baudrateOld = rs232baudrate;
    CloseCom(rs232port);
    GetCtrlVal(pConn, CONN_NUM_COMPORT, &rs232port);
    GetCtrlVal(pConn, CONN_RING_BAUDRATE, &rs232baudrate);
    setStatusBoth("Init RS-232-COM-Port ...");
    if (InitRS232(rs232port, rs232baudrate) < 0) {
        SetCtrlAttribute(pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
        return 0;
    }
    if (InitRS232DataExchange(rs232port) == 1) {
        SetCtrlAttribute(pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 0);
        InitGUI();
    }
    return 0;
}

int CC_CBTNAcceptComSetting(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    readPanelValues(&comtype, &rs232port, &rs232baudrate);
    closeConnectionPanel();
    return 0;
}

int CC_CBTNDiscardComSetting(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    comtype = comtypeOld;
    rs232port = rs232portOld;
    rs232baudrate = rs232baudrateOld;
    showPanelValues(comtype, rs232port, rs232baudrate);
    SetCtrlAttribute(pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    closeConnectionPanel();
    return 0;
}

int CC_CBTNChangeBaudRate(int, int, int event, void*, int, int) {
    if (event == EVENT_LEFT_CLICK) {
        stop_flag = 1;
        WriteDummyFrame(rs232port);
        return 0;
    }
    if (event != EVENT_COMMIT)
        return 0;
    GetCtrlVal(pConn, CONN_RING_BAUDRATE, &rs232baudrate);
    GetCtrlVal(pConn, CONN_NUM_COMPORT, &rs232port);
    if (PushBAUDRATE(rs232baudrate) == 1)
        SetCtrlAttribute(pConn, CONN_BTN_TRY, ATTR_DIMMED, 0);
    return 0;
}

// The ring's value is read when it is used; choosing a rate changes nothing by itself.
int CC_DROPBaudRate(int, int, int, void*, int, int) {
    return 0;
}
