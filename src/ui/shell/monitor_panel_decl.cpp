// SPDX-License-Identifier: GPL-3.0-or-later
// Declaration of the line monitor window: the list of entries, Pause, Clear, the code filter,
// Save as text and the count of entries kept.
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

const ControlDecl kControls[] = {
    {MONITOR_BTN_PAUSE, CtrlKind::ToggleButton, "Pause", 10, 26, 90, 28, "CC_TOGGBTNMonitorPause"},
    {MONITOR_BTN_CLEAR, CtrlKind::CommandButton, "Clear", 110, 26, 90, 28, "CC_CBTNMonitorClear"},
    {MONITOR_BTN_SAVE, CtrlKind::CommandButton, "Save as text...", 210, 26, 130, 28,
     "CC_CBTNMonitorSave"},
    // The items (every code by name) are filled in when the window is first opened.
    {MONITOR_RING_FILTER, CtrlKind::Ring, "Show code", 360, 30, 190, 24, "CC_RINGMonitorFilter", -1,
     65535, -1},
    {MONITOR_COUNT, CtrlKind::StringField, "Entries kept", 570, 30, 330, 24},
    {MONITOR_LIST, CtrlKind::TextBox, "Frames and events on the line", 10, 84, 890, 462},
};

} // namespace

const PanelDecl kMonitorPanelDecl = {
    PANEL_MONITOR, "Line monitor",      910, 556, "CC_PANELLineMonitor",
    kControls,     std::size(kControls)};
