// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the DATA buffers and keeps the strip chart of the RUN frames.
#include "ui/acquisition/measurement_curves.h"

#include <algorithm>
#include <iterator>

#include "device/model/acquisition_buffers.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr int STRIP_POINTS_PER_SCREEN = STRIP_FRAMES + 1;
// Colours of traces 1..8: target, value, two analog traces, upper and lower limit, A, B.
constexpr int kTraceColours[STRIP_TRACES] = {VAL_BLACK,    VAL_RED,      VAL_RED,      VAL_RED,
                                             VAL_DK_GREEN, VAL_DK_GREEN, VAL_DK_GREEN, VAL_BLUE};

// Plots one buffer and names it in the graph's legend.
void plotScans(int graph, const unsigned short* y, const double* x, PlotStyle plotStyle,
               PointStyle pointStyle, LineStyle lineStyle, int colour, const char* name) {
    const int plot = PlotXY(panelHandles().pHandle, graph, x, y, SCANS, plotStyle, pointStyle,
                            lineStyle, VAL_EVERY_POINT, colour);
    SetPlotAttribute(panelHandles().pHandle, graph, plot, ATTR_PLOT_LG_TEXT, name);
}

// Names of traces 1..8 in the legend and the CSV, in pixel and in mm mode; the analog traces
// and the two positions stay in pixels.
constexpr const char* kTraceNames[2][STRIP_TRACES] = {
    {"Target [pixel]", "Value [pixel]", "Analog 1 [pixel]", "Analog 2 [pixel]",
     "Upper limit [pixel]", "Lower limit [pixel]", "MASTER [pixel]", "SLAVE [pixel]"},
    {"Target [mm]", "Value [mm]", "Analog 1 [pixel]", "Analog 2 [pixel]", "Upper limit [mm]",
     "Lower limit [mm]", "MASTER [pixel]", "SLAVE [pixel]"},
};

void showOnly(int shown, int hidden, double yMax) {
    PanelHandles& panels = panelHandles();

    // The x axis spans the scans 0 .. 255, so that every one of the 256 points is on the graph.
    SetAxisScalingMode(panels.pHandle, shown, VAL_XAXIS, VAL_MANUAL, 0.0, SCANS - 1);
    SetAxisScalingMode(panels.pHandle, shown, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, yMax);
    SetCtrlAttribute(panels.pHandle, hidden, ATTR_VISIBLE, 0);
    SetCtrlAttribute(panels.pHandle, shown, ATTR_VISIBLE, 1);
    DeleteGraphPlot(panels.pHandle, shown, -1, VAL_IMMEDIATE_DRAW);
}

struct AnalogTraces {
    double third, fourth;
};

AnalogTraces analogTraces() {
    SensorModel& model = sensorModel();

    switch (model.parameter[PW_ANALOG_OUT_MODE]) {
    case 0:
        return {double(model.Mvalue), double(model.Mvalue)};
    case 1:
        return {double(model.anaMax), double(model.Mvalue)};
    case 2:
        return {double(model.anaMin), double(model.Mvalue)};
    case 3:
        return {double(model.anaMax), double(model.anaMin)};
    default:
        return {1.0, double(model.ccdvirtpixel - 1)};
    }
}

int switchValue(int control) {
    int value = 0;
    GetCtrlVal(panelHandles().pHandle, control, &value);
    return value;
}

struct ZoomWindow {
    int low, high;
};

// The tolerance band with a margin, widened so the measured value stays in sight, and held
// within 1 .. YAXISMAX - 1. A band that lies wholly above the axis (the target in Eval-Mode 2
// may reach twice the line) leaves no window there: the full scale is shown instead of a
// range collapsed onto the top.
ZoomWindow zoomWindow() {
    SensorModel& model = sensorModel();

    const int target = model.tVal, value = model.Mvalue;
    const bool narrow = model.tollo < 20 || model.tolup < 20;
    const int margin = narrow ? 40 : 100;
    ZoomWindow w = narrow ? ZoomWindow{target - 20, target + 20}
                          : ZoomWindow{target - 2 * model.tollo, target + 2 * model.tolup};
    if (value > w.high)
        w.high = value + margin;
    if (value < w.low)
        w.low = value - margin;
    w.high = std::min(w.high, model.YAXISMAX - 1);
    w.low = std::max(w.low, 1);
    if (w.low >= w.high)
        return {0, model.YAXISMAX};
    return w;
}

void scaleForPixels() {
    SensorModel& model = sensorModel();

    if (switchValue(MAIN_TOGGLE_ZOOM)) {
        const ZoomWindow w = zoomWindow();
        SetAxisScalingMode(panelHandles().pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL,
                           w.low, w.high);
    } else {
        SetAxisScalingMode(panelHandles().pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0,
                           model.YAXISMAX);
    }
}

void storePixelFrame(double* frame, const AnalogTraces& analog) {
    SensorModel& model = sensorModel();

    unsigned short up = static_cast<unsigned short>(model.tVal + model.tolup);
    unsigned short lo = static_cast<unsigned short>(model.tVal - model.tollo);
    if (up > model.YAXISMAX - 1)
        up = static_cast<unsigned short>(model.YAXISMAX - 1);
    if (lo < 1)
        lo = 1;
    const double values[STRIP_TRACES] = {double(model.tVal), double(model.Mvalue), analog.third,
                                         analog.fourth,      double(up),           double(lo),
                                         double(model.Aval), double(model.Bval)};
    std::copy(std::begin(values), std::end(values), frame);
}

void storeMillimetreFrame(double* frame, const AnalogTraces& analog) {
    SensorModel& model = sensorModel();

    const double values[STRIP_TRACES] = {model.mmTval,       model.umValue / 1000.0, analog.third,
                                         analog.fourth,      model.mmTolup,          model.mmTollo,
                                         double(model.Aval), double(model.Bval)};
    std::copy(std::begin(values), std::end(values), frame);
}

// Trace switch 0 shows the two positions over the whole CCD line, 1 the evaluation traces.
void showTraceSet() {
    const bool evaluation = switchValue(MAIN_BINSW_TRACE) != 0;
    for (int trace = 1; trace <= STRIP_TRACES; ++trace)
        SetTraceAttribute(panelHandles().pHandle, MAIN_STRIPCHART, trace, ATTR_TRACE_VISIBLE,
                          (trace <= 6) == evaluation);
    if (!evaluation)
        SetAxisScalingMode(panelHandles().pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0,
                           sensorModel().ccdvirtpixel);
}

void setStripChartLook() {
    PanelHandles& panels = panelHandles();

    SetCtrlAttribute(panels.pHandle, MAIN_STRIPCHART, ATTR_POINTS_PER_SCREEN,
                     STRIP_POINTS_PER_SCREEN);
    SetCtrlAttribute(panels.pHandle, MAIN_STRIPCHART, ATTR_SMOOTH_UPDATE, 1);
    const int unit = switchValue(MAIN_BINSW_PIXEL) != 0;
    for (int trace = 1; trace <= STRIP_TRACES; ++trace) {
        SetTraceAttribute(panels.pHandle, MAIN_STRIPCHART, trace, ATTR_TRACE_COLOR,
                          kTraceColours[trace - 1]);
        SetTraceAttribute(panels.pHandle, MAIN_STRIPCHART, trace, ATTR_TRACE_LG_TEXT,
                          kTraceNames[unit][trace - 1]);
    }
    SetCtrlAttribute(panels.pHandle, MAIN_STRIPCHART, ATTR_NUM_TRACES, STRIP_TRACES);
}

} // namespace

void PlotDATACurveRAW(const unsigned short* masterBuffer, const unsigned short* slaveBuffer,
                      const double* x) {
    showOnly(MAIN_GRAPH_DATA_RAW, MAIN_GRAPH_DATA_NORM, sensorModel().ccdvirtpixel);
    plotScans(MAIN_GRAPH_DATA_RAW, masterBuffer, x, VAL_FAT_LINE, VAL_SIMPLE_DOT, VAL_SOLID,
              VAL_DK_GREEN, "MASTER raw [pixel]");
    plotScans(MAIN_GRAPH_DATA_RAW, slaveBuffer, x, VAL_FAT_LINE, VAL_SIMPLE_DOT, VAL_SOLID,
              VAL_BLUE, "SLAVE raw [pixel]");
}

void PlotDATACurveNORM(const unsigned short* normBuffer, const double* x) {
    SensorModel& model = sensorModel();
    DisplayCurves& curves = displayCurves();

    // From Eval-Mode 2 on the normalised value runs about the centre 1 x ccdvirtpixel.
    const double yMax =
        model.parameter[PW_EVAL_MODE] < 2 ? model.ccdvirtpixel : 2.0 * model.ccdvirtpixel;
    showOnly(MAIN_GRAPH_DATA_NORM, MAIN_GRAPH_DATA_RAW, yMax);
    const int g = MAIN_GRAPH_DATA_NORM;
    plotScans(g, curves.upTHD, x, VAL_FAT_LINE, VAL_SIMPLE_DOT, VAL_SOLID, VAL_DK_GREEN,
              "Upper limit [pixel]");
    plotScans(g, curves.refTHD, x, VAL_THIN_LINE, VAL_EMPTY_SQUARE, VAL_DASH, VAL_BLACK,
              "Reference [pixel]");
    plotScans(g, curves.loTHD, x, VAL_FAT_LINE, VAL_EMPTY_SQUARE, VAL_SOLID, VAL_DK_GREEN,
              "Lower limit [pixel]");
    plotScans(g, normBuffer, x, VAL_FAT_LINE, VAL_SIMPLE_DOT, VAL_SOLID, VAL_RED,
              "Normalised value [pixel]");
}

void KeepStripChartFrame() {
    DisplayCurves& curves = displayCurves();

    const AnalogTraces analog = analogTraces();
    SetTargetAndTolerances();
    // Drop the oldest frame; the newest goes into the last eight places.
    std::copy(curves.arrayNORM + STRIP_TRACES, curves.arrayNORM + STRIP_HISTORY, curves.arrayNORM);
    double* newest = curves.arrayNORM + STRIP_HISTORY - STRIP_TRACES;
    if (switchValue(MAIN_BINSW_PIXEL) == 0)
        storePixelFrame(newest, analog);
    else
        storeMillimetreFrame(newest, analog);
}

void PlotRAWGraph() {
    DisplayCurves& curves = displayCurves();

    KeepStripChartFrame();
    if (switchValue(MAIN_BINSW_PIXEL) == 0)
        scaleForPixels();
    showTraceSet();
    setStripChartLook();
    PlotStripChart(panelHandles().pHandle, MAIN_STRIPCHART, curves.arrayNORM, STRIP_HISTORY, 0, 0);
}
