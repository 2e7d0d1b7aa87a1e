// SPDX-License-Identifier: GPL-3.0-or-later
// Declarations of the three parameter panels: PARA0 (settings of both channels), PARA1 (MASTER)
// and PARA2 (SLAVE). Every control starts with the default of its parameter word.
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

// Builds the three parameter panels as constant tables, with no behaviour of its own. Ring item
// tables feed the control tables, these feed the panel declarations at the end, and RegisterPanels
// hands those to the user interface together with the callback table. Callbacks are given by name
// as text, so a misspelt name still compiles. Controls stand in two columns with rows 50 pixels
// apart; a wide field in the first column ends at 16 + 250 = 266, clear of the second at 300.
constexpr int COL1 = 16, COL2 = 300, FIELD_W = 250, FIELD_H = 24;

// In each ring table here an item's value equals its position and the number its label starts
// with. The control row that uses a table repeats its size by hand: these five items go with the
// range 0 to 4 and the count 5, so a sixth item would need the range 0 to 5 and the count 6.
const RingItem kEvalModes[] = {
    {"0 - SLAVE teach value is the reference", 0},
    {"1 - MASTER teach value is the reference", 1},
    {"2 - both teach values", 2},
    {"3 - no teach value (centre)", 3},
    {"4 - centre, alternative", 4},
};
// Four items, so the trigger mode row has the range 0 to 3 and the count 4.
const RingItem kTriggerModes[] = {
    {"0 - free running", 0},
    {"1 - trigger mode 1", 1},
    {"2 - trigger mode 2", 2},
    {"3 - trigger mode 3", 3},
};
const RingItem kAnalogModes[] = {
    {"0 - off", 0},           {"1 - maximum", 1},
    {"2 - minimum", 2},       {"3 - maximum and minimum", 3},
    {"4 - analog mode 4", 4},
};
// The start value in the control row is 1, so the panel opens with the potentiometer entry and not
// with the first one.
const RingItem kHardwareModes[] = {
    {"0 - tolerances set here", 0},
    {"1 - tolerance from potentiometer", 1},
    {"2 - tolerances set here, mode 2", 2},
    {"3 - tolerance from potentiometer, mode 3", 3},
    {"4 - hardware mode 4", 4},
};
const RingItem kPolarity[] = {{"0", 0}, {"1", 1}};
// Used by both channel panels through the macro below, as is kGain, so a change here shows for
// MASTER and SLAVE alike.
const RingItem kPowerModes[] = {{"0 - fixed power", 0}, {"1 - dynamic power", 1}};
const RingItem kGain[] = {{"GAIN 0", 0}, {"GAIN 1", 1}};

// After the callback name a row gives the lowest, highest and start value: Average runs from 0 to
// 2048 and starts at 2. The tolerances are entered in pixels, while the main panel's tolerance
// indicators are labelled in mm. The lowest row ends at 230 + 24 = 254, within the panel height of
// 330.
const ControlDecl kPara0[] = {
    {PARA0_EVAL_MODE, CtrlKind::Ring, "Evaluation mode", COL1, 30, FIELD_W, FIELD_H,
     "CC_DropEvalMode", 0, 4, 1, 0, kEvalModes, 5},
    {PARA0_TRIGGER_MODE, CtrlKind::Ring, "Trigger mode", COL1, 80, FIELD_W, FIELD_H, nullptr, 0, 3,
     0, 0, kTriggerModes, 4},
    {PARA0_ANALOG_OUT_MODE, CtrlKind::Ring, "Analog output mode", COL1, 130, FIELD_W, FIELD_H,
     "CC_DROPAnaMode", 0, 4, 0, 0, kAnalogModes, 5},
    {PARA0_ANALOG_ZOOM, CtrlKind::Numeric, "Analog zoom", COL1, 180, 120, FIELD_H, nullptr, 0, 7,
     1},
    {PARA0_HARDWARE_MODE, CtrlKind::Ring, "Hardware mode", COL1, 230, FIELD_W, FIELD_H,
     "CC_DROPHardwareMode", 0, 4, 1, 0, kHardwareModes, 5},
    {PARA0_AVERAGE, CtrlKind::Numeric, "Average", COL2, 30, 120, FIELD_H, nullptr, 0, 2048, 2},
    {PARA0_POLARITY, CtrlKind::Ring, "Polarity", COL2, 80, 120, FIELD_H, nullptr, 0, 1, 1, 0,
     kPolarity, 2},
    {PARA0_TOL_UP, CtrlKind::Numeric, "Upper tolerance [pixel]", COL2, 130, 120, FIELD_H,
     "CC_NUMToleranceUP", 0, 65535, 100, 0, nullptr, 0, true, true},
    {PARA0_TOL_LO, CtrlKind::Numeric, "Lower tolerance [pixel]", COL2, 180, 120, FIELD_H,
     "CC_NUMToleranceLO", 0, 65535, 100, 0, nullptr, 0, true, true},
};

// PARA1 and PARA2 differ only in their labels and callbacks (suffix A for MASTER, B for SLAVE).
#define CHANNEL_PANEL(NAME, SIDE, X)                                                               \
    const ControlDecl NAME[] = {                                                                   \
        {PARA_POWER, CtrlKind::Numeric, "Laser power " SIDE, COL1, 30, 120, FIELD_H, nullptr, 0,   \
         1000, 500, 0, nullptr, 0, true, true},                                                    \
        {PARA_POWER_MODE, CtrlKind::Ring, "Power mode " SIDE, COL1, 80, FIELD_W, FIELD_H,          \
         "CC_DROPpmode" X, 0, 1, 1, 0, kPowerModes, 2},                                            \
        {PARA_VIDEO_THD, CtrlKind::Slider, "Video threshold " SIDE, COL1, 130, FIELD_W, FIELD_H,   \
         "CC_SLIDEVideoTHD_" X, 0, 250, 50},                                                       \
        {PARA_TEACH_VALUE, CtrlKind::Numeric, "Teach value " SIDE " [pixel]", COL1, 180, 120,      \
         FIELD_H, "CC_NUMTeach" X, 0, 65535, 512},                                                 \
        {PARA_EVAL_BEGIN, CtrlKind::Numeric, "Evaluation begin " SIDE " [pixel]", COL2, 30, 120,   \
         FIELD_H, nullptr, 0, 65535, 1},                                                           \
        {PARA_EVAL_END, CtrlKind::Numeric, "Evaluation end " SIDE " [pixel]", COL2, 80, 120,       \
         FIELD_H, nullptr, 0, 65535, 2048},                                                        \
        {PARA_TRIGG_THRESHOLD, CtrlKind::Numeric, "Trigger threshold " SIDE, COL2, 130, 120,       \
         FIELD_H, "CC_NUMTriggThreshold" X, 0, 65535, 0},                                          \
        {PARA_GAIN, CtrlKind::Ring, "Gain " SIDE, COL2, 180, 150, FIELD_H, nullptr, 0, 1, 0, 0,    \
         kGain, 2},                                                                                \
    };

// The macro joins adjacent string literals, so SIDE and X must be literals and not variables. Here
// "Laser power " becomes "Laser power MASTER" and "CC_DROPpmode" becomes "CC_DROPpmodeA". Both
// tables use the same control ids, so an id alone does not tell the channel; the panel has to be
// known as well.
CHANNEL_PANEL(kPara1, "MASTER", "A")
CHANNEL_PANEL(kPara2, "SLAVE", "B")
#undef CHANNEL_PANEL

} // namespace

// The extern declaration in panel_decls.h gives this constant external linkage; without that
// include it would be local to this file and the panel resource could not link to it. std::size
// follows the table, so adding a control needs no change here.
const PanelDecl kPara0PanelDecl = {
    PANEL_PARA0, "PARA0 - MASTER and SLAVE", CHILD_PANEL_W, CHILD_PANEL_H, nullptr,
    kPara0,      std::size(kPara0)};
const PanelDecl kPara1PanelDecl = {PANEL_PARA1, "PARA1 - MASTER", CHILD_PANEL_W,    CHILD_PANEL_H,
                                   nullptr,     kPara1,           std::size(kPara1)};
const PanelDecl kPara2PanelDecl = {PANEL_PARA2, "PARA2 - SLAVE", CHILD_PANEL_W,    CHILD_PANEL_H,
                                   nullptr,     kPara2,          std::size(kPara2)};
