// SPDX-License-Identifier: GPL-3.0-or-later
// What the hardware description shows: the video graphs' x range, the CCD texts on the
// calibration panel (and below them the latency timer of the USB adapter the port is on), the
// gain items of the channel panels, and the DATA mode controls that a pixel head does not have.
#include "ui/serial/hardware_view.h"

#include <cstdio>
#include <initializer_list>

#include "device/link/com232.h"
#include "device/model/identification.h"
#include "platform/gui/panel_decl.h"
#include "platform/gui/ui.h"
#include "platform/services/rs232.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr const char* NO_INFO = "CCD-SENSOR: No Info Avialable!";
constexpr const char* BLANK_LINE = "                                "; // 32 blanks

struct HeadText {
    unsigned short hwtype;
    const char* resolution;
    const char* workingRange;
};

const HeadText kPixelHeads[] = {
    {10037, "resolution    = +/-1\xB5m", "working-range = 37mm +/-2.0mm"},
    {10055, "resolution    = +/-2.5\xB5m", "working-range = 55mm +/-5.0mm"},
    {10080, "resolution    = +/-10\xB5m", "working-range = 80mm +/-10mm"},
    {10135, "resolution    = +/-16 \xB5m", "working-range = 140mm +/-30mm"},
    {10160, "resolution    = +/-20 \xB5m", "working-range = 160mm +/-35mm"},
    {10200, "resolution   =+/-25 \xB5m", "working-range=210mm +/-48mm"},
    {10275, "resolution   =+/-55 \xB5m", "working-range=300mm +/-100mm"},
    {10450, "resolution   =+/-210 \xB5m", "working-range=280mm...1100mm"},
};

const HeadText kSubpixelHeads[] = {
    {10055, "resolution    = +/-5\xB5m", "working-range = 55mm +/-4.5mm"},
    {10080, "resolution    = +/-10\xB5m", "working-range = 80mm +/-8.5mm"},
    {40550, "resolution    = +/-5\xB5m", "working-range = 30mm +/-5.0mm"},
};

void infoLine(int line, const char* text) {
    ReplaceTextBoxLine(panelHandles().pCalib, CALIB_INFO, line, text);
}

void noInfo() {
    infoLine(0, NO_INFO);
    for (int line = 1; line <= 3; ++line)
        infoLine(line, BLANK_LINE);
}

template <std::size_t N> void showHeadText(const HeadText (&table)[N]) {
    for (const HeadText& h : table) {
        if (h.hwtype == sensorModel().hwtype) {
            infoLine(2, h.resolution);
            infoLine(3, h.workingRange);
            return;
        }
    }
    noInfo();
}

void setGainItems(const char* low, const char* high) {
    for (int panel : {panelHandles().pPara1, panelHandles().pPara2}) {
        ReplaceListItem(panel, PARA_GAIN, 0, low, 0);
        ReplaceListItem(panel, PARA_GAIN, 1, high, 1);
    }
}

// The 1024-pixel line has no DATA mode and no trigger threshold.
void showPixelHead() {
    PanelHandles& panels = panelHandles();

    infoLine(0, "1024-pixel; 7.8\xB5m pixel-pitch");
    infoLine(1, "4096-subpixel");
    setGainItems("LOW GAIN", "HIGH GAIN");
    showHeadText(kPixelHeads);
    SetCtrlAttribute(panels.pHandle, MAIN_BTN_DATA, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panels.pHandle, MAIN_BINSW_DATAHOLD, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panels.pPara1, PARA_TRIGG_THRESHOLD, ATTR_DIMMED, 1);
    SetCtrlAttribute(panels.pPara2, PARA_TRIGG_THRESHOLD, ATTR_DIMMED, 1);
    ReplaceListItem(panels.pPara0, PARA0_TRIGGER_MODE, 3, "NOT-USED", 1);
}

// A subpixel head identified after a pixel head (the sensor was changed without restarting)
// gets back the DATA mode, the trigger thresholds and trigger mode 3 as the panels declare them.
void restoreDataModeControls() {
    PanelHandles& panels = panelHandles();

    SetCtrlAttribute(panels.pHandle, MAIN_BTN_DATA, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panels.pHandle, MAIN_BINSW_DATAHOLD, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panels.pPara1, PARA_TRIGG_THRESHOLD, ATTR_DIMMED, 0);
    SetCtrlAttribute(panels.pPara2, PARA_TRIGG_THRESHOLD, ATTR_DIMMED, 0);
    const ControlDecl* ring = FindControlDecl(kPara0PanelDecl, PARA0_TRIGGER_MODE);
    if (ring && ring->itemCount > 3)
        ReplaceListItem(panels.pPara0, PARA0_TRIGGER_MODE, 3, ring->items[3].label,
                        ring->items[3].value);
}

void showSubpixelHead() {
    infoLine(0, "CCD: 2048-subpixel");
    infoLine(1, "                  "); // 18 blanks
    setGainItems("ADC-CONV", "DIG-COMP");
    showHeadText(kSubpixelHeads);
    restoreDataModeControls();
}

// Line 4, below the head's texts: what the system shows of the adapter, empty for a port
// that is no USB adapter (or when the system does not tell).
void showAdapterLatency() {
    char text[48] = "";
    const int latencyMs = GetComUsbLatency(sensorLink().port);
    if (latencyMs >= 0)
        std::snprintf(text, sizeof text, "USB adapter latency: %d ms", latencyMs);
    infoLine(4, text);
}

} // namespace

void ShowHardwareDescription(unsigned short reportedLine) {
    for (int graph : {MAIN_GRAPH_VIDEO_A, MAIN_GRAPH_VIDEO_B})
        SetAxisScalingMode(panelHandles().pHandle, graph, VAL_XAXIS, VAL_MANUAL, 1.0, reportedLine);
    if (sensorModel().ccdtype == 1)
        showPixelHead();
    else if (sensorModel().ccdtype == 4)
        showSubpixelHead();
    else
        noInfo();
    showAdapterLatency();
}
