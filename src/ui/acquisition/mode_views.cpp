// SPDX-License-Identifier: GPL-3.0-or-later
// The main panel's views of RUN, VIDEO and DATA, the buttons each dims, and the drawing of what
// each took from the sensor.
#include "ui/acquisition/mode_views.h"

#include <initializer_list>
#include <span>

#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "platform/gui/ui.h"
#include "ui/acquisition/measurement_curves.h"
#include "ui/acquisition/video_plot.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

struct Visibility {
    int control;
    int visible;
};

// A control missing from a view's table keeps the visibility it had, so RUN and VIDEO each set the
// same ten controls, shown or hidden.
const Visibility kRunView[] = {
    {MAIN_STRIPCHART, 1},    {MAIN_GRAPH_BAR_A, 1},     {MAIN_GRAPH_BAR_B, 1},
    {MAIN_BINSW_TRACE, 1},   {MAIN_TOGGLE_ZOOM, 1},     {MAIN_GRAPH_VIDEO_A, 0},
    {MAIN_GRAPH_VIDEO_B, 0}, {MAIN_GRAPH_DATA_NORM, 0}, {MAIN_GRAPH_DATA_RAW, 0},
    {MAIN_BINSW_NORMRAW, 0},
};

const Visibility kVideoView[] = {
    {MAIN_STRIPCHART, 0},    {MAIN_GRAPH_DATA_NORM, 0}, {MAIN_GRAPH_DATA_RAW, 0},
    {MAIN_BINSW_TRACE, 0},   {MAIN_BINSW_NORMRAW, 0},   {MAIN_TOGGLE_ZOOM, 0},
    {MAIN_GRAPH_BAR_A, 1},   {MAIN_GRAPH_BAR_B, 1},     {MAIN_GRAPH_VIDEO_A, 1},
    {MAIN_GRAPH_VIDEO_B, 1},
};

// Leaves out both DATA graphs and the norm/raw switch. DrawScanBuffers shows the switch, and the
// plot routine it picks shows its own graph and hides the other.
const Visibility kDataView[] = {
    {MAIN_STRIPCHART, 0},  {MAIN_GRAPH_VIDEO_A, 0}, {MAIN_GRAPH_VIDEO_B, 0}, {MAIN_BINSW_TRACE, 0},
    {MAIN_GRAPH_BAR_A, 0}, {MAIN_GRAPH_BAR_B, 0},   {MAIN_TOGGLE_ZOOM, 0},
};

void showView(std::span<const Visibility> view) {
    for (const Visibility& v : view)
        SetCtrlAttribute(panelHandles().pHandle, v.control, ATTR_VISIBLE, v.visible);
}

// Reaches buttons on the main panel only; the recorder's start button sits on pRec and needs its
// own call.
void setDimmed(std::initializer_list<int> buttons, int dimmed) {
    for (int button : buttons)
        SetCtrlAttribute(panelHandles().pHandle, button, ATTR_DIMMED, dimmed);
}

} // namespace

// RUN dims only its own button and the recorder's start; VIDEO and DATA dim the buttons of
// the other modes and TEACH.
void ShowModeView(AcquisitionMode mode) {
    PanelHandles& panels = panelHandles();

    switch (mode) {
    case AcquisitionMode::Run:
        showView(kRunView);
        // The VIDEO and DATA cases have no such line because their button callbacks dim the
        // recorder's start before the mode begins.
        SetCtrlAttribute(panels.pRec, REC_BTN_START, ATTR_DIMMED, 1);
        SetCtrlAttribute(panels.pHandle, MAIN_BTN_RUN, ATTR_DIMMED, 1);
        break;
    case AcquisitionMode::Video:
        showView(kVideoView);
        SetCtrlVal(panels.pHandle, MAIN_BINSW_DATAHOLD, 0);
        HidePanel(panels.pTrigg);
        setDimmed({MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_DATA, MAIN_BTN_TEACH}, 1);
        // The axis range is set on each entry into VIDEO, so it follows the ccdvirtpixel known at
        // that moment.
        for (int graph : {MAIN_GRAPH_VIDEO_A, MAIN_GRAPH_VIDEO_B})
            SetAxisScalingMode(panels.pHandle, graph, VAL_XAXIS, VAL_MANUAL, 1.0,
                               sensorModel().ccdvirtpixel);
        break;
    case AcquisitionMode::Data:
        showView(kDataView);
        setDimmed({MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_DATA, MAIN_BTN_TEACH}, 1);
        break;
    }
}

// PlotRAWGraph also appends the frame to the strip chart's history. Call either this or
// KeepMeasurementFrame for a frame, not both, or it is stored twice.
void DrawMeasurementFrame() {
    PlotVIDEOBarGraph();
    PlotRAWGraph();
}

void KeepMeasurementFrame() {
    KeepBarGraphValues();
    KeepStripChartFrame();
}

// Takes no lock itself. The threshold lines belong to the display curves, so the caller must hold
// displayCurvesLock() where a session's thread may change them.
void DrawVideoProfiles() {
    Acquisition& buffers = acquisition();

    PlotVIDEOCurveA(buffers.adcbufA, displayCurves().thdArrayA, buffers.xArray128);
    PlotVIDEOCurveB(buffers.adcbufB, displayCurves().thdArrayB, buffers.xArray128);
    PlotVIDEOBarGraph();
}

void DrawScanBuffers(bool normalised) {
    Acquisition& buffers = acquisition();

    SetCtrlAttribute(panelHandles().pHandle, MAIN_BINSW_NORMRAW, ATTR_VISIBLE, 1);
    // Normalised data is one combined buffer drawn with its limit lines; raw data is a MASTER and
    // a SLAVE buffer on the other graph.
    if (normalised)
        PlotDATACurveNORM(buffers.mvalBUFAB, buffers.xArrayMVAL);
    else
        PlotDATACurveRAW(buffers.mvalBUFA, buffers.mvalBUFB, buffers.xArrayMVAL);
    PlotVIDEOBarGraph();
}

// Undoes the dimming of RUN. After VIDEO the DATA button is still dimmed, since it is not in this
// list; EnableAfterMode gives it back.
void EnableAfterStop() {
    setDimmed({MAIN_BTN_VIDEO, MAIN_BTN_RUN, MAIN_BTN_GET, MAIN_BTN_TEACH, MAIN_BTN_RESET}, 0);
    SetCtrlAttribute(panelHandles().pRec, REC_BTN_START, ATTR_DIMMED, 0);
}

// DATA gets back all four buttons that ShowModeView dimmed, without relying on EnableAfterStop.
// For Run nothing happens here.
void EnableAfterMode(AcquisitionMode mode) {
    if (mode == AcquisitionMode::Video)
        SetCtrlAttribute(panelHandles().pHandle, MAIN_BTN_DATA, ATTR_DIMMED, 0);
    else if (mode == AcquisitionMode::Data)
        setDimmed({MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_TEACH, MAIN_BTN_DATA}, 0);
}
