// SPDX-License-Identifier: GPL-3.0-or-later
// The help table (which box explains which control, where the box goes and what it says) and
// the routines that show and close the help boxes.
#include "ui/shell/help_texts.h"

#include <iterator>

#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// Shows a short explanation next to a control and hides it again on a click. ShowHelpText finds
// the control's entry in kHelpTable, works out a position from the control's current rectangle,
// and moves, toggles and fills one of three shared text boxes. The CC_HelpText callbacks belong to
// the boxes themselves and close them. Both tables store the addresses of the panel handles, not
// their values: they are built before the panels are loaded, and the handle is read at each use.
struct HelpBox {
    const int* panel;
    int control;
};

// Boxes 1 and 2 lie on the main panel, box 3 on the connection panel.
const HelpBox kHelpBoxes[] = {{&panelHandles().pHandle, MAIN_HELPTEXT1},
                              {&panelHandles().pHandle, MAIN_HELPTEXT2},
                              {&panelHandles().pConn, CONN_HELPTEXT3}};

// The box's left edge counts from the control's right edge or from its left edge.
enum class HelpAnchor { RightEdge, Left };

// One explained control. The panel is part of the key because control ids repeat between panels:
// PARA_TRIGG_THRESHOLD appears once for PARA1 and once for PARA2.
struct HelpEntry {
    const int* panel; // the control's panel handle
    int control;
    // Counts from 1, while kHelpBoxes is indexed from 0. The box must lie on the control's own
    // panel, since the position is computed in that panel's coordinates; the exception is box 1
    // for the parameter panels, which ShowHelpText converts.
    int box; // 1, 2 or 3
    HelpAnchor anchor;
    // Added to the anchor and to the control's top; negative values move the box left or up. For
    // DISCARD, declared at left 310 on a panel 460 wide, -200 puts the box at 110, and its width
    // of 350 then ends exactly at 460.
    int leftOffset, topOffset;
    const char* text;
};

// Shared by the entries of PARA1 and PARA2, so both panels show the same wording.
constexpr const char* kTriggerThresholdHelp = "TRIGGER-THRESHOLD:\n"
                                              "With this edit-field, the trigger-threshold\n"
                                              "for the internal trigger function can be set.\n"
                                              "It is displayed by the grey horiz. line!";

// Blanks before line breaks are part of the texts.
const HelpEntry kHelpTable[] = {
    {&panelHandles().pHandle, MAIN_BTN_RUN, 1, HelpAnchor::RightEdge, 10, -20,
     "RUN-BUTTON:\n"
     "Start the continuous serial RS232\n"
     "data-transfer between PC and K-VOR\n"
     "sensor. 16 words are transferred!"},
    {&panelHandles().pHandle, MAIN_BTN_VIDEO, 1, HelpAnchor::RightEdge, 10, -20,
     "VIDEO-BUTTON:\n"
     "Transfer video-signal (pixel-info)\n"
     "= intensity profile at CCD-line,\n"
     "via RS232 communication to PC."},
    {&panelHandles().pHandle, MAIN_BTN_DATA, 1, HelpAnchor::RightEdge, 10, -20,
     "DATA-BUTTON:\n"
     "Transfer measurement-curve\n"
     "of MASTER and SLAVE via RS-232 to PC."},
    {&panelHandles().pHandle, MAIN_BTN_STOP, 1, HelpAnchor::RightEdge, 10, -20,
     "STOP-BUTTON:\n"
     "Stops the serial RS232-data-\n"
     "transfer between PC and\n"
     "K-VOR sensor."},
    {&panelHandles().pHandle, MAIN_BTN_TEACH, 1, HelpAnchor::Left, -200, -20,
     "TEACH-BUTTON:\n"
     "Start teach procedure at K-VOR-\n"
     "sensor. The actual pixel-position ==\n"
     "new teach value!"},
    {&panelHandles().pHandle, MAIN_BTN_RESET, 1, HelpAnchor::RightEdge, 10, -60,
     "RESET-BUTTON:\n"
     "Reset the actual maxima und minima\n"
     "values at the K-VOR-hardware.\n"
     "No software/hardware reset is done !"},
    {&panelHandles().pHandle, MAIN_BTN_SEND, 1, HelpAnchor::RightEdge, 20, -25,
     "SEND-BUTTON:\n"
     "Send parameter-frame to EEPROM-\n"
     "or RAM-memory of the K-VOR-sensor!"},
    {&panelHandles().pHandle, MAIN_BTN_GET, 1, HelpAnchor::RightEdge, 20, -25,
     "GET-BUTTON:\n"
     "Get parameter-frame of K-VOR-\n"
     "sensor from EEPROM-memory\n"
     "or RAM-memory ..."},
    {&panelHandles().pHandle, MAIN_TOGGLE_CONNECT, 1, HelpAnchor::RightEdge, 10, -60,
     "CONNECT-BUTTON:\n"
     "Opens a popup-window to preset some\n"
     "settings for the serial rs232 data-transfer"},
    {&panelHandles().pPara0, PARA0_EVAL_MODE, 1, HelpAnchor::RightEdge, 20, -10,
     "EVALUATION-MODE:\n"
     "Drop-down element to select an\n"
     "evaluation mode at the K-VOR-sensor."},
    {&panelHandles().pPara0, PARA0_TOL_UP, 1, HelpAnchor::RightEdge, 20, -10,
     "TOLERANCE-UP:\n"
     "Numerical input field to preset \n"
     "the upper tolerance limit in [pixel] \n"
     "at the sensor-hardware."},
    {&panelHandles().pPara0, PARA0_TOL_LO, 1, HelpAnchor::RightEdge, 20, -10,
     "TOLERANCE-LO:\n"
     "Numerical input field to preset \n"
     "the lower tolerance limit in [pixel] \n"
     "at the sensor-hardware."},
    {&panelHandles().pPara1, PARA_TRIGG_THRESHOLD, 1, HelpAnchor::RightEdge, 30, -10,
     kTriggerThresholdHelp},
    {&panelHandles().pPara2, PARA_TRIGG_THRESHOLD, 1, HelpAnchor::RightEdge, 30, -10,
     kTriggerThresholdHelp},
    {&panelHandles().pHandle, MAIN_GRAPH_VIDEO_B, 2, HelpAnchor::Left, 60, 30,
     "VIDEO-GRAPH-SLAVE:\n"
     "Visualizes the actual video signal\n"
     "of the SLAVE-sensor. The video\n"
     "signal represents the analog-value\n"
     "of each pixel over the CCD-line.\n"
     "Because of the limited baudrate via\n"
     "the serial RS232 interface, the\n"
     "video graph is refreshed slowly !"},
    {&panelHandles().pHandle, MAIN_GRAPH_VIDEO_A, 2, HelpAnchor::Left, 40, 30,
     "VIDEO-GRAPH-MASTER:\n"
     "Visualizes the actual video signal\n"
     "of the MASTER-sensor. The video\n"
     "signal represents the analog-value\n"
     "of each pixel over the CCD-line.\n"
     "Because of the limited baudrate via\n"
     "the serial RS232 interface, the\n"
     "video graph is refreshed slowly !"},
    {&panelHandles().pHandle, MAIN_GRAPH_DATA_NORM, 2, HelpAnchor::Left, 40, 30,
     "DATA-GRAPH-NORM:\n"
     "Visualizes the actual measurement-\n"
     "value-buffer of the sensor.\n"
     "This buffer is 256-scans long,\n"},
    {&panelHandles().pHandle, MAIN_GRAPH_DATA_RAW, 2, HelpAnchor::Left, 40, 30,
     "DATA-GRAPH-SLAVE:\n"
     "Visualizes the actual raw-data- \n"
     "value-buffer of the sensor.\n"
     "This buffer is 256-scans long.\n"
     "\n"
     "green curve := master-raw-data \n"
     "blue curve  := slave-raw-data."},
    {&panelHandles().pConn, CONN_BTN_TRY, 3, HelpAnchor::Left, 15, -65,
     "TRY TO CONNECT BUTTON:\n"
     "Outputs a serial data-frame to sensor and\n"
     "waiting for an echo! The data-frame is sent\n"
     "with the preset baudrate and rs232port port number."},
    {&panelHandles().pConn, CONN_BTN_ACCEPT, 3, HelpAnchor::Left, 10, -65,
     "ACCEPT COM SETTINGS BUTTON:\n"
     "Exit the CONNECT-popup-window !\n"
     "Store actual settings for baudrate and rs232port port number."},
    {&panelHandles().pConn, CONN_BTN_DISCARD, 3, HelpAnchor::Left, -200, -65,
     "DISCARD BUTTON:\n"
     "Exit the CONNECT-popup-window !\n"
     "Use old settings for baudrate and rs232port port number."},
};

// Compares with the handles as they are now, so the panel must be loaded. The result points into
// the constant table and stays valid; null means that the control has no help.
const HelpEntry* findEntry(int panel, int control) {
    for (const HelpEntry& e : kHelpTable)
        if (*e.panel == panel && e.control == control)
            return &e;
    return nullptr;
}

// Names the panels whose controls are explained by a box on the main panel. An entry for a control
// on another child panel that uses box 1 or 2 would need its panel added here, or the box would be
// placed as if that panel sat at the main panel's origin.
bool isParameterPanel(int panel) {
    PanelHandles& panels = panelHandles();

    return panel == panels.pPara0 || panel == panels.pPara1 || panel == panels.pPara2;
}

// Takes the box number from 1 to 3 without checking it. Other events leave the box open, and
// hiding a box that is already hidden changes nothing.
int hideBoxOnClick(int box, int event) {
    if (event == EVENT_LEFT_CLICK || event == EVENT_RIGHT_CLICK)
        SetCtrlAttribute(*kHelpBoxes[box - 1].panel, kHelpBoxes[box - 1].control, ATTR_VISIBLE, 0);
    return 0;
}

} // namespace

// Does nothing for a control without an entry. Otherwise the same request opens the box or closes
// it, depending on whether it is visible at that moment.
void ShowHelpText(int panel, int control) {
    const HelpEntry* e = findEntry(panel, control);
    if (!e)
        return;
    int top = 0, left = 0, height = 0, width = 0;
    // Without a rectangle there is nothing to place the box against, so it is left exactly as it
    // was.
    if (GetCtrlBoundingRect(panel, control, &top, &left, &height, &width) < 0)
        return;
    // Box 1 lies on the main panel, so a parameter panel's own place is added to its controls'
    // rectangles; the panel is read now because it may have been moved.
    if (isParameterPanel(panel)) {
        // A control's rectangle counts from its own panel. With the panel at left 500 and the
        // control at left 20, the control lies at 520 on the main panel.
        int panelLeft = 0, panelTop = 0;
        GetPanelAttribute(panel, ATTR_PANEL_LEFT, &panelLeft);
        GetPanelAttribute(panel, ATTR_PANEL_TOP, &panelTop);
        left += panelLeft;
        top += panelTop;
    }
    const HelpBox& box = kHelpBoxes[e->box - 1];
    // The rectangle gives left and width, so the right edge is their sum. For RUN with left 10 and
    // width 80 the anchor is 90, and its offset of 10 puts the box at 100.
    const int anchor = e->anchor == HelpAnchor::RightEdge ? left + width : left;
    // The box is moved before it is made visible, so it does not appear first at the place of the
    // previous control.
    SetCtrlAttribute(*box.panel, box.control, ATTR_LEFT, anchor + e->leftOffset);
    SetCtrlAttribute(*box.panel, box.control, ATTR_TOP, top + e->topOffset);
    // A right click toggles the box whichever control it explained before.
    int visible = 0;
    GetCtrlAttribute(*box.panel, box.control, ATTR_VISIBLE, &visible);
    SetCtrlAttribute(*box.panel, box.control, ATTR_VISIBLE, !visible);
    // The text is replaced on closing as well, so a hidden box keeps the text of the control last
    // asked about.
    ResetTextBox(*box.panel, box.control, e->text);
}

int CC_HelpText1(int, int, int event, void*, int, int) {
    return hideBoxOnClick(1, event);
}

int CC_HelpText2(int, int, int event, void*, int, int) {
    return hideBoxOnClick(2, event);
}

// The number must fit the control that names this callback: the connection panel binds it to
// CONN_HELPTEXT3, which is kHelpBoxes[2]. With another number, a click on this box would close a
// different one.
int CC_HelpText3(int, int, int event, void*, int, int) {
    return hideBoxOnClick(3, event);
}
