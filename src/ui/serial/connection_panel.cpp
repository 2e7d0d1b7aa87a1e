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
#include "platform/gui/ui.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"
#include "ui/serial/port_finder.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_ids.h"

namespace {

// Left click stops a running loop; right click shows the control's help. True when handled.
bool stopOrHelp(int panel, int control, int event) {
    // The click arrives as an event of its own and is used up here. The button's real work waits
    // for EVENT_COMMIT, for which this returns false, so the handlers below go on only then.
    if (event == EVENT_LEFT_CLICK) {
        acquisition().runState = RUN_STOPPED;
        return true;
    }
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelpText(panel, control);
        return true;
    }
    return false;
}

// Discard uses this to put the restored settings back into the three fields.
void showPanelValues(unsigned short type, unsigned short port, unsigned short baud) {
    PanelHandles& panels = panelHandles();

    SetCtrlVal(panels.pConn, CONN_RING_COMTYPE, type);
    SetCtrlVal(panels.pConn, CONN_NUM_COMPORT, port);
    SetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, baud);
}

// The caller picks the destination: opening the panel reads into the previous settings, Accept
// reads into the live ones.
void readPanelValues(unsigned short* type, unsigned short* port, unsigned short* baud) {
    PanelHandles& panels = panelHandles();

    GetCtrlVal(panels.pConn, CONN_RING_COMTYPE, type);
    GetCtrlVal(panels.pConn, CONN_NUM_COMPORT, port);
    GetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, baud);
}

// The common end of Accept and Discard. The help text is hidden along with the panel, so it does
// not show when the panel is next opened.
void closeConnectionPanel() {
    PanelHandles& panels = panelHandles();

    SetCtrlAttribute(panels.pConn, CONN_HELPTEXT3, ATTR_VISIBLE, 0);
    SetCtrlVal(panels.pHandle, MAIN_TOGGLE_CONNECT, 0);
    HidePanel(panels.pConn);
}

// Sets the status text and then shows it; the order matters, as the show call takes no text
// itself.
void setStatusBoth(const char* text) {
    SetStatus(text);
    ShowStatusBoth();
}

} // namespace

// The toggle is set from code here, so it matches the visible panel although the user did not
// press it. Accept stays dimmed until Try-to-connect gets an answer.
void OfferConnectionPanel() {
    PanelHandles& panels = panelHandles();

    SetCtrlVal(panels.pHandle, MAIN_TOGGLE_CONNECT, 1);
    SetCtrlAttribute(panels.pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    GetCtrlVal(panels.pConn, CONN_RING_COMTYPE, &connectionChoice().comtypeOld);
    GetCtrlVal(panels.pConn, CONN_NUM_COMPORT, &sensorLink().portBefore);
    ShowPortChoices();
    DisplayPanel(panels.pConn);
}

// Opens the panel and records what its fields hold, so that Discard has something to return to.
int CC_TOGGBTNConnect(int panel, int control, int event, void*, int, int) {
    PanelHandles& panels = panelHandles();

    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    // The new position must be read before the next step forces the toggle on. With the panel
    // already open, a press flips it to 0; that 0 is read, 1 is written back, and the early return
    // leaves the panel and the kept settings alone.
    int switchedOn = 0;
    GetCtrlVal(panels.pHandle, MAIN_TOGGLE_CONNECT, &switchedOn);
    // Only Accept and Discard switch the toggle off.
    SetCtrlVal(panels.pHandle, MAIN_TOGGLE_CONNECT, 1);
    if (!switchedOn)
        return 1;
    // Taken before the user can edit the fields, so these are the settings from before this visit.
    readPanelValues(&connectionChoice().comtypeOld, &sensorLink().portBefore,
                    &sensorLink().baudIndexBefore);
    SetCtrlAttribute(panels.pConn, CONN_NUM_COMPORT, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panels.pConn, CONN_RING_BAUDRATE, ATTR_VISIBLE, 1);
    // Accept is unlocked only by a successful try, while Discard is available at once.
    SetCtrlAttribute(panels.pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    SetCtrlAttribute(panels.pConn, CONN_BTN_DISCARD, ATTR_DIMMED, 0);
    ShowPortChoices();
    DisplayPanel(panels.pConn);
    return 0;
}

// Moves the link to the port and rate in the fields: close the old port, open the new one, then
// exchange data with the sensor. Accept is offered only when both the opening and the exchange
// succeed.
int CC_CBTNTryToConnect(int panel, int control, int event, void*, int, int) {
    SensorLink& line = sensorLink();
    PanelHandles& panels = panelHandles();

    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    // This also covers a commit that had no left click before it. Pending events are then handled
    // while the old port is still open.
    acquisition().runState = RUN_STOPPED;
    ProcessSystemEvents();
    line.portBefore = line.port;
    line.baudIndexBefore = line.baudIndex;
    // Has to come before the fields are read, because line.port is about to be overwritten and
    // would no longer name the open port.
    CloseCom(line.port);
    GetCtrlVal(panels.pConn, CONN_NUM_COMPORT, &line.port);
    GetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, &line.baudIndex);
    setStatusBoth("Init RS-232-COM-Port ...");
    // A negative result means the port could not be initialised, so no exchange is attempted.
    if (InitRS232(line.port, line.baudIndex) < 0) {
        SetCtrlAttribute(panels.pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
        return 0;
    }
    // An open port does not prove that a sensor answers; only a result of 1 does. InitGUI then
    // sets the panels from the parameters in the model.
    if (InitRS232DataExchange(line.port) == 1) {
        SetCtrlAttribute(panels.pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 0);
        InitGUI();
    }
    return 0;
}

// Takes the fields over as the live settings. Opening the port and talking to the sensor were
// already done by Try-to-connect.
int CC_CBTNAcceptComSetting(int panel, int control, int event, void*, int, int) {
    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    readPanelValues(&connectionChoice().comtype, &sensorLink().port, &sensorLink().baudIndex);
    closeConnectionPanel();
    return 0;
}

int CC_CBTNDiscardComSetting(int panel, int control, int event, void*, int, int) {
    SensorLink& line = sensorLink();

    if (stopOrHelp(panel, control, event) || event != EVENT_COMMIT)
        return 0;
    // The live values are restored first and the fields are then filled from them, so both show
    // the same settings.
    connectionChoice().comtype = connectionChoice().comtypeOld;
    line.port = line.portBefore;
    line.baudIndex = line.baudIndexBefore;
    showPanelValues(connectionChoice().comtype, line.port, line.baudIndex);
    SetCtrlAttribute(panelHandles().pConn, CONN_BTN_ACCEPT, ATTR_DIMMED, 1);
    closeConnectionPanel();
    return 0;
}

// Handles its events itself instead of calling stopOrHelp, because its left click must also send a
// dummy frame. A right click therefore shows no help here.
int CC_CBTNChangeBaudRate(int, int, int event, void*, int, int) {
    SensorLink& line = sensorLink();
    PanelHandles& panels = panelHandles();

    if (event == EVENT_LEFT_CLICK) {
        acquisition().runState = RUN_STOPPED;
        WriteDummyFrame(line.port);
        return 0;
    }
    if (event != EVENT_COMMIT)
        return 0;
    // The rate and port come from the fields first, since PushBAUDRATE is given the index just
    // stored.
    GetCtrlVal(panels.pConn, CONN_RING_BAUDRATE, &line.baudIndex);
    GetCtrlVal(panels.pConn, CONN_NUM_COMPORT, &line.port);
    // Only a result of 1 makes the Try button available, for connecting with the chosen rate.
    if (PushBAUDRATE(line.baudIndex) == 1)
        SetCtrlAttribute(panels.pConn, CONN_BTN_TRY, ATTR_DIMMED, 0);
    return 0;
}

// The ring's value is read when it is used; choosing a rate changes nothing by itself.
int CC_DROPBaudRate(int, int, int, void*, int, int) {
    return 0;
}
