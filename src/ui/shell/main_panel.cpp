// SPDX-License-Identifier: GPL-3.0-or-later
// Declaration of the main panel: banner, panel toggles, mode and command buttons, indicators,
// graphs, strip chart, status line and the two help boxes. The five child panels share the
// place at top 98, left 8; the graphs share the right-hand side by mode and take what the
// window has beyond the left column.
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

// A command button whose label is UTF-8 (it ends in the ellipsis, which Latin-1 lacks).
constexpr ControlDecl utf8Button(int id, const char* label, int left, int top, int width,
                                 int height) {
    ControlDecl d{id, CtrlKind::CommandButton, label, left, top, width, height};
    d.utf8Label = true;
    return d;
}

// A control that follows the window as `follow` says: the graph column, the banner and the
// status line take what the window has beyond the left column's fixed width.
constexpr ControlDecl following(ControlDecl d, EdgeFollow follow) {
    d.follow = follow;
    return d;
}

constexpr EdgeFollow WIDER{0, 0, 100, 0};          // as wide as the window allows
constexpr EdgeFollow WIDER_TALLER{0, 0, 100, 100}; // and as tall
// The two VIDEO graphs, one above the other, share the height.
constexpr EdgeFollow UPPER_HALF{0, 0, 100, 50};
constexpr EdgeFollow LOWER_HALF{0, 50, 100, 100};
constexpr EdgeFollow ALONG_THE_BOTTOM{0, 100, 100, 100}; // the status line

constexpr int BTN_W = 80, BTN_H = 30;
constexpr int IND_W = 86, IND_H = 22;
constexpr int GRAPH_LEFT = 590, GRAPH_W = 742;
// The smallest panel: the left column whole, beside it a graph column that still shows the
// bar graphs' scale and takes the trigger note of DATA, and below them the status line. It
// fits a 1280 x 720 screen (1920 x 1080 at 150 %) with the window's frame.
constexpr int MIN_WIDTH = 960, MIN_HEIGHT = 680;

const ControlDecl kControls[] = {
    following({MAIN_DECORATION, CtrlKind::Decoration, "", 0, 0, 1340, 62}, WIDER),
    {MAIN_LOGO, CtrlKind::Picture, "Logo", 8, 300, 170, 22},

    {MAIN_TOGGLE_PARA0, CtrlKind::ToggleButton, "PARA0", 8, 68, 84, 26, "CC_TOGGBTN_Para0", 0, 1,
     1},
    {MAIN_TOGGLE_PARA1, CtrlKind::ToggleButton, "PARA1", 96, 68, 84, 26, "CC_TOGGBTN_Para1"},
    {MAIN_TOGGLE_PARA2, CtrlKind::ToggleButton, "PARA2", 184, 68, 84, 26, "CC_TOGGBTN_Para2"},
    {MAIN_TOGGLE_REC, CtrlKind::ToggleButton, "REC", 272, 68, 84, 26, "CC_TOGGBTN_Rec"},
    {MAIN_TOGGLE_CALIB, CtrlKind::ToggleButton, "CALIB", 360, 68, 84, 26, "CC_TOGGBTN_Calib"},
    {MAIN_TOGGLE_CONNECT, CtrlKind::ToggleButton, "CONNECT", 470, 68, 108, 26, "CC_TOGGBTNConnect"},

    {MAIN_BTN_RUN, CtrlKind::CommandButton, "&RUN", 8, 440, BTN_W, BTN_H, "CC_BTNRun"},
    {MAIN_BTN_VIDEO, CtrlKind::CommandButton, "&VIDEO", 94, 440, BTN_W, BTN_H, "CC_BTNVideo"},
    {MAIN_BTN_DATA, CtrlKind::CommandButton, "&DATA", 180, 440, BTN_W, BTN_H, "CC_BTNData"},
    {MAIN_BTN_STOP, CtrlKind::CommandButton, "&STOP", 266, 440, BTN_W, BTN_H, "CC_BTNStop"},
    {MAIN_BTN_TEACH, CtrlKind::CommandButton, "&TEACH", 380, 440, BTN_W, BTN_H, "CC_ButtonTeach"},
    {MAIN_BTN_RESET, CtrlKind::CommandButton, "RESET", 466, 440, BTN_W, BTN_H, "CC_ButtonReset"},

    {MAIN_BTN_SEND, CtrlKind::CommandButton, "SE&ND", 8, 478, BTN_W, BTN_H, "CC_BTNSend"},
    {MAIN_BTN_GET, CtrlKind::CommandButton, "&GET", 94, 478, BTN_W, BTN_H, "CC_BTNGet"},
    {MAIN_RBT_RAM, CtrlKind::RadioButton, "RAM", 190, 484, 60, 20, "CC_RBTRam", 0, 1, 1},
    {MAIN_RBT_EEPROM, CtrlKind::RadioButton, "EEPROM", 252, 484, 76, 20, "CC_RBTEeprom"},
    {MAIN_RBT_FILE, CtrlKind::RadioButton, "File", 330, 484, 60, 20, "CC_RBTFile"},

    {MAIN_BINSW_PIXEL, CtrlKind::BinarySwitch, "Values in mm", 8, 518, 110, 22, "CC_BINSWpixel"},
    {MAIN_BINSW_NORMRAW, CtrlKind::BinarySwitch, "Normalised data", 122, 518, 124, 22, nullptr, 0,
     1, 1, 0, nullptr, 0, false},
    {MAIN_BINSW_TRACE, CtrlKind::BinarySwitch, "Evaluation traces", 250, 518, 134, 22},
    {MAIN_TOGGLE_ZOOM, CtrlKind::ToggleButton, "ZOOM", 390, 516, 70, 26, "CC_TOGGBTN_Zoom"},
    {MAIN_BINSW_DATAHOLD, CtrlKind::BinarySwitch, "Hold DATA", 466, 518, 100, 22},

    {MAIN_NUM_POS_A, CtrlKind::Indicator, "MASTER [pixel]", 8, 566, IND_W, IND_H},
    {MAIN_NUM_POS_B, CtrlKind::Indicator, "SLAVE [pixel]", 100, 566, IND_W, IND_H},
    {MAIN_NUM_MVALUE, CtrlKind::Indicator, "Value [pixel]", 192, 566, IND_W, IND_H},
    {MAIN_NUM_MVALUE_MM, CtrlKind::Indicator, "Value [mm]", 284, 566, IND_W, IND_H, nullptr, 0, 0,
     0, 3},
    {MAIN_NUM_TOL_UP, CtrlKind::Indicator, "Tol. up [mm]", 376, 566, IND_W, IND_H, nullptr, 0, 0, 0,
     3},
    {MAIN_NUM_TOL_LO, CtrlKind::Indicator, "Tol. low [mm]", 468, 566, IND_W, IND_H, nullptr, 0, 0,
     0, 3},
    {MAIN_NUM_ANA_MAX, CtrlKind::Indicator, "Analog max", 8, 610, IND_W, IND_H, nullptr, 0, 0, 0, 0,
     nullptr, 0, false},
    {MAIN_NUM_ANA_MIN, CtrlKind::Indicator, "Analog min", 100, 610, IND_W, IND_H, nullptr, 0, 0, 0,
     0, nullptr, 0, false},
    {MAIN_NUM_COMPORT, CtrlKind::Indicator, "COM port", 192, 610, 60, IND_H, nullptr, 0, 255, 1},

    following({MAIN_STATUS, CtrlKind::StringField, "Status", 8, 664, 1324, 22}, ALONG_THE_BOTTOM),

    following({MAIN_GRAPH_BAR_A, CtrlKind::Graph, "MASTER", GRAPH_LEFT, 82, GRAPH_W, 68, nullptr, 0,
               1, 0, 0, nullptr, 0, true, false, false},
              WIDER),
    following({MAIN_GRAPH_BAR_B, CtrlKind::Graph, "SLAVE", GRAPH_LEFT, 168, GRAPH_W, 68, nullptr, 0,
               1, 0, 0, nullptr, 0, true, false, false},
              WIDER),
    following({MAIN_STRIPCHART, CtrlKind::StripChart, "Measurement", GRAPH_LEFT, 242, GRAPH_W, 414},
              WIDER_TALLER),
    following({MAIN_GRAPH_VIDEO_A, CtrlKind::Graph, "VIDEO-MASTER", GRAPH_LEFT, 240, GRAPH_W, 206,
               "CC_GRAPHVideoMaster", 0, 256, 0, 0, nullptr, 0, false},
              UPPER_HALF),
    following({MAIN_GRAPH_VIDEO_B, CtrlKind::Graph, "VIDEO-SLAVE", GRAPH_LEFT, 450, GRAPH_W, 206,
               "CC_GRAPHVideoSlave", 0, 256, 0, 0, nullptr, 0, false},
              LOWER_HALF),
    following({MAIN_GRAPH_DATA_NORM, CtrlKind::Graph, "DATA-NORM", GRAPH_LEFT, 160, GRAPH_W, 496,
               "CC_GRAPHDataNorm", 0, 4096, 0, 0, nullptr, 0, false},
              WIDER_TALLER),
    following({MAIN_GRAPH_DATA_RAW, CtrlKind::Graph, "DATA-RAW", GRAPH_LEFT, 160, GRAPH_W, 496,
               "CC_GRAPHDataRaw", 0, 4096, 0, 0, nullptr, 0, false},
              WIDER_TALLER),

    // The view in front (strip chart, VIDEO or DATA graphs) kept as a picture or as numbers;
    // their callbacks are installed by the window's workbench.
    utf8Button(MAIN_BTN_SAVE_IMAGE, "Save image\u2026", 262, 606, 100, 26),
    utf8Button(MAIN_BTN_EXPORT_CSV, "Export CSV\u2026", 366, 606, 100, 26),
    {MAIN_BTN_STATISTICS, CtrlKind::CommandButton, "Statistics", 470, 606, 100, 26},

    {MAIN_HELPTEXT1, CtrlKind::TextBox, "Help", 3, 110, 300, 96, "CC_HelpText1", 0, 0, 0, 0,
     nullptr, 0, false},
    {MAIN_HELPTEXT2, CtrlKind::TextBox, "Graph help", 3, 110, 300, 150, "CC_HelpText2", 0, 0, 0, 0,
     nullptr, 0, false},
};

} // namespace

const PanelDecl kMainPanelDecl = {
    PANEL_MAIN, "K-VOR-QX-DU",        1340,      692,       "CC_PANEL",
    kControls,  std::size(kControls), MIN_WIDTH, MIN_HEIGHT};
