// SPDX-License-Identifier: GPL-3.0-or-later
// Every callback that a panel declaration may name, by name. The controls that start an
// exchange with the controller are bound through the exchange gate.
#include "ui/shell/callback_table.h"

#include <cstring>
#include <iterator>

#include "ui/acquisition/graph_callbacks.h"
#include "ui/acquisition/mode_buttons.h"
#include "ui/monitor/line_monitor_window.h"
#include "ui/parameters/parameter_panel_callbacks.h"
#include "ui/parameters/send_get_buttons.h"
#include "ui/parameters/sensor_command_buttons.h"
#include "ui/recorder/recorder_buttons.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/serial/connection_panel.h"
#include "ui/serial/port_finder.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/calib_service_state.h"
#include "ui/shell/exchange_gate.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_toggles.h"
#include "ui/xflash/calibration_file.h"
#include "ui/xflash/roles_and_header.h"
#include "ui/xflash/xflash_buttons.h"

// Resolves the callback names of the panel declarations to functions, and answers for a given
// function which thread runs it. A row fills one of its two pointers, for a control or for a
// panel, and leaves the other null. Gated rows hold the address of the GatedCallback instance, not
// of the function inside it, so that instance is what a control calls and what the thread lookup
// must be given. The view list refers to rows by name, so a callback added here counts as session
// work until its name is listed there too.
const CallbackEntry kCallbackTable[] = {
    {"CC_PANEL", nullptr, CC_PANEL},
    {"CC_PANELLineMonitor", nullptr, CC_PANELLineMonitor},
    {"CC_CBTNLineMonitor", CC_CBTNLineMonitor, nullptr},
    {"CC_TOGGBTNMonitorPause", CC_TOGGBTNMonitorPause, nullptr},
    {"CC_CBTNMonitorClear", CC_CBTNMonitorClear, nullptr},
    {"CC_RINGMonitorFilter", CC_RINGMonitorFilter, nullptr},
    {"CC_CBTNMonitorSave", CC_CBTNMonitorSave, nullptr},
    {"CC_NUMrs232comport", CC_NUMrs232comport, nullptr},
    {"CC_RINGDetectedPort", CC_RINGDetectedPort, nullptr},
    {"CC_DROPBaudRate", CC_DROPBaudRate, nullptr},
    {"CC_TOGGBTNConnect", CC_TOGGBTNConnect, nullptr},
    {"CC_CBTNTryToConnect", GatedCallback<LineOperation::Connection, CC_CBTNTryToConnect>, nullptr},
    {"CC_CBTNAcceptComSetting", CC_CBTNAcceptComSetting, nullptr},
    {"CC_CBTNDiscardComSetting", CC_CBTNDiscardComSetting, nullptr},
    {"CC_CBTNChangeBaudRate", GatedCallback<LineOperation::Connection, CC_CBTNChangeBaudRate>,
     nullptr},
    {"CC_TOGGBTN_Para0", CC_TOGGBTN_Para0, nullptr},
    {"CC_TOGGBTN_Para1", CC_TOGGBTN_Para1, nullptr},
    {"CC_TOGGBTN_Para2", CC_TOGGBTN_Para2, nullptr},
    {"CC_TOGGBTN_Rec", CC_TOGGBTN_Rec, nullptr},
    {"CC_TOGGBTN_Calib", CC_TOGGBTN_Calib, nullptr},
    {"CC_TOGGBTN_Zoom", CC_TOGGBTN_Zoom, nullptr},
    {"CC_HelpText1", CC_HelpText1, nullptr},
    {"CC_HelpText2", CC_HelpText2, nullptr},
    {"CC_HelpText3", CC_HelpText3, nullptr},
    {"CC_TBOXinfo", CC_TBOXinfo, nullptr},
    {"CC_TBOXcalib", CC_TBOXcalib, nullptr},
    {"CC_BTNRun", GatedCallback<LineOperation::Run, CC_BTNRun>, nullptr},
    {"CC_BTNVideo", GatedCallback<LineOperation::Video, CC_BTNVideo>, nullptr},
    {"CC_BTNData", GatedCallback<LineOperation::Data, CC_BTNData>, nullptr},
    {"CC_BTNStop", CC_BTNStop, nullptr},
    {"CC_GRAPHVideoMaster", CC_GRAPHVideoMaster, nullptr},
    {"CC_GRAPHVideoSlave", CC_GRAPHVideoSlave, nullptr},
    {"CC_GRAPHDataNorm", CC_GRAPHDataNorm, nullptr},
    {"CC_GRAPHDataRaw", CC_GRAPHDataRaw, nullptr},
    {"CC_CMDBTNrecfile", CC_CMDBTNrecfile, nullptr},
    {"CC_NUMsample", CC_NUMsample, nullptr},
    {"CC_NUMinctime", CC_NUMinctime, nullptr},
    {"CC_BTNStartRecord", GatedCallback<LineOperation::Recording, CC_BTNStartRecord>, nullptr},
    {"CC_BTNStopRecord", CC_BTNStopRecord, nullptr},
    {"CC_PICBTNSelectCalibFileMA", CC_PICBTNSelectCalibFileMA, nullptr},
    {"CC_PICBTNSelectCalibFileSL", CC_PICBTNSelectCalibFileSL, nullptr},
    {"CC_BTNWriteXFLOOKUP_A", GatedCallback<LineOperation::XFlash, CC_BTNWriteXFLOOKUP_A>, nullptr},
    {"CC_BTNWriteXFLOOKUP_B", GatedCallback<LineOperation::XFlash, CC_BTNWriteXFLOOKUP_B>, nullptr},
    {"CC_BTNSetAsMaster", GatedCallback<LineOperation::Command, CC_BTNSetAsMaster>, nullptr},
    {"CC_BTNSetAsSlave", GatedCallback<LineOperation::Command, CC_BTNSetAsSlave>, nullptr},
    {"CC_BTNWriteXFCAL_A", GatedCallback<LineOperation::Command, CC_BTNWriteXFCAL_A>, nullptr},
    {"CC_BTNWriteXFCAL_B", GatedCallback<LineOperation::Command, CC_BTNWriteXFCAL_B>, nullptr},
    {"CC_DropEvalMode", CC_DropEvalMode, nullptr},
    {"CC_DROPAnaMode", CC_DROPAnaMode, nullptr},
    {"CC_DROPHardwareMode", CC_DROPHardwareMode, nullptr},
    {"CC_DROPpmodeA", CC_DROPpmodeA, nullptr},
    {"CC_DROPpmodeB", CC_DROPpmodeB, nullptr},
    {"CC_SLIDEVideoTHD_A", CC_SLIDEVideoTHD_A, nullptr},
    {"CC_SLIDEVideoTHD_B", CC_SLIDEVideoTHD_B, nullptr},
    {"CC_NUMToleranceUP", CC_NUMToleranceUP, nullptr},
    {"CC_NUMToleranceLO", CC_NUMToleranceLO, nullptr},
    {"CC_NUMTeachA", CC_NUMTeachA, nullptr},
    {"CC_NUMTeachB", CC_NUMTeachB, nullptr},
    {"CC_NUMTriggThresholdA", CC_NUMTriggThresholdA, nullptr},
    {"CC_NUMTriggThresholdB", CC_NUMTriggThresholdB, nullptr},
    {"CC_ButtonTeach", GatedCallback<LineOperation::Command, CC_ButtonTeach>, nullptr},
    {"CC_ButtonReset", GatedCallback<LineOperation::Command, CC_ButtonReset>, nullptr},
    {"CC_BINSWpixel", GatedCallback<LineOperation::Command, CC_BINSWpixel>, nullptr},
    {"CC_RBTRam", CC_RBTRam, nullptr},
    {"CC_RBTEeprom", CC_RBTEeprom, nullptr},
    {"CC_RBTFile", CC_RBTFile, nullptr},
    {"CC_BTNSend", GatedCallback<LineOperation::Command, CC_BTNSend>, nullptr},
    {"CC_BTNGet", GatedCallback<LineOperation::Command, CC_BTNGet>, nullptr},
};

// The header declares the table without a size, so code that includes it cannot measure the array
// itself and needs this count. It is a compile-time value and therefore ready before any dynamic
// initialisation runs.
const std::size_t kCallbackCount = std::size(kCallbackTable);

namespace {

// The table's callbacks that only change the view.
const char* const kViewCallbacks[] = {
    "CC_PANELLineMonitor",  "CC_CBTNLineMonitor",  "CC_TOGGBTNMonitorPause", "CC_CBTNMonitorClear",
    "CC_RINGMonitorFilter", "CC_CBTNMonitorSave",  "CC_TOGGBTN_Para0",       "CC_TOGGBTN_Para1",
    "CC_TOGGBTN_Para2",     "CC_TOGGBTN_Rec",      "CC_TOGGBTN_Calib",       "CC_TOGGBTN_Zoom",
    "CC_HelpText1",         "CC_HelpText2",        "CC_HelpText3",           "CC_TBOXinfo",
    "CC_TBOXcalib",         "CC_GRAPHVideoMaster", "CC_GRAPHVideoSlave",     "CC_GRAPHDataNorm",
    "CC_GRAPHDataRaw",
};

// Looks the function up by address in the column that kind selects, then decides by the name of
// the row found. For example, CC_HelpText1 is found and its name is in kViewCallbacks, giving
// false; the gated instance for CC_BTNSend is found but not listed, giving true. Passing the bare
// CC_BTNSend finds no row and gives false.
template <class Callback>
bool runsOnSessionThread(Callback callback, Callback CallbackEntry::*kind) {
    for (const CallbackEntry& entry : kCallbackTable) {
        // The first row with this address decides. A function entered under two names would be
        // judged by the earlier one alone.
        if (entry.*kind != callback)
            continue;
        // The names are compared as text, so nothing at compile time ties the two lists together:
        // a name renamed in the table but not in kViewCallbacks moves that callback to the session
        // thread.
        for (const char* name : kViewCallbacks)
            if (std::strcmp(entry.name, name) == 0)
                return false;
        // Session work is the default for a row of the table, so a new callback that only changes
        // the view has to be listed explicitly to stay on the window's thread.
        return true;
    }
    // No row holds this address, so the callback is not one that the table knows to use the
    // session.
    return false;
}

} // namespace

// The argument's type picks the overload, and the member pointer restricts the search to the
// matching column; control and panel callbacks have different signatures and cannot be compared
// with each other.
bool RunsOnSessionThread(CtrlCallbackPtr callback) {
    return runsOnSessionThread(callback, &CallbackEntry::control);
}

// Of the two panel callbacks in the table, CC_PANEL gives true and CC_PANELLineMonitor gives
// false, because only the latter is in kViewCallbacks.
bool RunsOnSessionThread(PanelCallbackPtr callback) {
    return runsOnSessionThread(callback, &CallbackEntry::panel);
}
