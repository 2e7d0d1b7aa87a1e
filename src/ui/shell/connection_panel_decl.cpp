// SPDX-License-Identifier: GPL-3.0-or-later
// Declaration of the connection panel: COM port, baud rate, connection type, the serial-link
// status, the Try-to-connect, Accept, Discard and baud-rate change buttons, the line monitor
// button, and the help in finding the device: the chosen number's device, the detected ports
// and the access hint.
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

const RingItem kBaudRates[] = {
    {"9600", 0}, {"19200", 1}, {"38400", 2}, {"57600", 3}, {"115200", 4},
};
const RingItem kComTypes[] = {{"RS-232", 0}, {"USB serial adapter", 1}};

const ControlDecl kControls[] = {
    {CONN_NUM_COMPORT, CtrlKind::Numeric, "COM port", 20, 30, 100, 24, "CC_NUMrs232comport", 1, 255,
     1},
    {CONN_RING_BAUDRATE, CtrlKind::Ring, "Baud rate", 140, 30, 120, 24, "CC_DROPBaudRate", 0, 4, 1,
     0, kBaudRates, 5},
    {CONN_RING_COMTYPE, CtrlKind::Ring, "Connection type", 280, 30, 160, 24, nullptr, 0, 1, 0, 0,
     kComTypes, 2},
    {CONN_STATUS, CtrlKind::StringField, "Connection status", 20, 84, 420, 22},
    {CONN_BTN_TRY, CtrlKind::CommandButton, "TRY TO CONNECT", 20, 120, 130, 30,
     "CC_CBTNTryToConnect"},
    {CONN_BTN_CHANGE_BAUD, CtrlKind::CommandButton, "CHANGE BAUD RATE", 160, 120, 140, 30,
     "CC_CBTNChangeBaudRate"},
    {CONN_BTN_LINE_MONITOR, CtrlKind::CommandButton, "Line monitor", 310, 120, 130, 30,
     "CC_CBTNLineMonitor"},
    {CONN_BTN_ACCEPT, CtrlKind::CommandButton, "ACCEPT", 20, 160, 130, 30,
     "CC_CBTNAcceptComSetting", 0, 0, 0, 0, nullptr, 0, true, true},
    {CONN_BTN_DISCARD, CtrlKind::CommandButton, "DISCARD", 310, 160, 130, 30,
     "CC_CBTNDiscardComSetting"},
    {CONN_DEVICE, CtrlKind::StringField, "Device of this COM port", 20, 222, 420, 22},
    {CONN_PORT_LIST, CtrlKind::Ring, "Serial ports found", 20, 266, 420, 24, "CC_RINGDetectedPort"},
    {CONN_ACCESS_HINT, CtrlKind::TextBox, "Port access", 20, 312, 420, 56, nullptr, 0, 0, 0, 0,
     nullptr, 0, false},
    {CONN_HELPTEXT3, CtrlKind::TextBox, "Connection help", 20, 60, 350, 96, "CC_HelpText3", 0, 0, 0,
     0, nullptr, 0, false},
};

} // namespace

const PanelDecl kConnPanelDecl = {PANEL_CONN, "Connection",        460, 376, nullptr,
                                  kControls,  std::size(kControls)};
