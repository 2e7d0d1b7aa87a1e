// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the video profiles and the measurement display of one frame.
#include "ui/acquisition/video_plot.h"

#include "device/model/acquisition_buffers.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "ui/acquisition/tolerance_window.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// Draws one frame on the main window: the two video profiles with their threshold lines, then the
// numerics and bar graphs of the measured positions. PlotVIDEOBarGraph works on the shared sensor
// model in a fixed order: raw numerics, target and tolerances, colour, millimetres, bars, the
// combined marker and last the tolerance window. The cursor positions are clamped and kept in
// displayCurves. KeepBarGraphValues takes the same model steps with no drawing, so a change to one
// path belongs in the other too.
constexpr double CURSOR_Y = 0.75;
constexpr double PEAK_BOTTOM = 0.25, PEAK_TOP = 1.0;

// Both y axes get the range 0 to ADCMAX, so the curves read the same against either one.
// `samples`, `threshold` and `x` must each hold at least MAXPOINT values.
void plotProfile(int graph, GraphAxis firstAxis, GraphAxis secondAxis,
                 const unsigned short* samples, const unsigned short* threshold, const double* x) {
    PanelHandles& panels = panelHandles();

    SetAxisScalingMode(panels.pHandle, graph, firstAxis, VAL_MANUAL, 0.0, sensorModel().ADCMAX);
    SetAxisScalingMode(panels.pHandle, graph, secondAxis, VAL_MANUAL, 0.0, sensorModel().ADCMAX);
    // The -1 removes all plots of the graph; without it each frame would lay two more curves over
    // the old ones.
    DeleteGraphPlot(panels.pHandle, graph, -1, VAL_IMMEDIATE_DRAW);
    const bool master = graph == MAIN_GRAPH_VIDEO_A;
    const int profile = PlotXY(panels.pHandle, graph, x, samples, MAXPOINT, VAL_FAT_LINE,
                               VAL_SIMPLE_DOT, VAL_SOLID, VAL_EVERY_POINT, VAL_RED);
    SetPlotAttribute(panels.pHandle, graph, profile, ATTR_PLOT_LG_TEXT,
                     master ? "MASTER video [ADC]" : "SLAVE video [ADC]");
    const int line = PlotXY(panels.pHandle, graph, x, threshold, MAXPOINT, VAL_FAT_LINE,
                            VAL_SIMPLE_DOT, VAL_SOLID, VAL_EVERY_POINT, VAL_DK_GREEN);
    SetPlotAttribute(panels.pHandle, graph, line, ATTR_PLOT_LG_TEXT,
                     master ? "MASTER threshold [ADC]" : "SLAVE threshold [ADC]");
}

// Runs before the combined value is limited, so MAIN_NUM_MVALUE shows Mvalue as it stood on entry,
// even beyond twice the line.
void showIndicators() {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    SetCtrlVal(panels.pHandle, MAIN_NUM_POS_B, model.Bval);
    SetCtrlVal(panels.pHandle, MAIN_NUM_POS_A, model.Aval);
    SetCtrlVal(panels.pHandle, MAIN_NUM_MVALUE, model.Mvalue);
    SetCtrlVal(panels.pPara1, PARA_TEACH_VALUE, model.parameter[PW_TEACH_VALUE_A]);
    SetCtrlVal(panels.pPara2, PARA_TEACH_VALUE, model.parameter[PW_TEACH_VALUE_B]);
    SetCtrlVal(panels.pHandle, MAIN_NUM_ANA_MAX, model.anaMax);
    SetCtrlVal(panels.pHandle, MAIN_NUM_ANA_MIN, model.anaMin);
    // In dynamic power mode the power numerics show what the sensor chose; otherwise they keep
    // the user's setting.
    if (model.parameter[PW_POWER_MODE_A] == 1)
        SetCtrlVal(panels.pPara1, PARA_POWER, model.dynpowA);
    if (model.parameter[PW_POWER_MODE_B] == 1)
        SetCtrlVal(panels.pPara2, PARA_POWER, model.dynpowB);
}

void colourByTolerance() {
    SensorModel& model = sensorModel();

    // The limits wrap at 16 bits like the sensor's own words.
    const unsigned short up = static_cast<unsigned short>(model.tVal + model.tolup);
    const unsigned short lo = static_cast<unsigned short>(model.tVal - model.tollo);
    // A value equal to a limit still counts as good: with tVal 1000, tolup 20 and tollo 10, 990 to
    // 1020 is green, while 989 and 1021 are red.
    const int colour = (model.Mvalue > up || model.Mvalue < lo) ? VAL_RED : VAL_DK_GREEN;
    SetCtrlAttribute(panelHandles().pHandle, MAIN_NUM_MVALUE, ATTR_TEXT_BGCOLOR, colour);
    SetCtrlAttribute(panelHandles().pHandle, MAIN_NUM_MVALUE_MM, ATTR_TEXT_BGCOLOR, colour);
}

// The mean is derived afresh on the drawing and the non-drawing path, so it follows a change of
// either channel's slope. Slopes of 4.0 and 6.0 give 5.0.
void deriveMeanSlope(SensorModel& model) {
    model.umSlopeAB = static_cast<float>((model.umSlopeA + model.umSlopeB) / 2.0);
}

// The combined value of Eval-Mode 3 and 4 ends at twice the centre of the line.
void holdCombinedValue(SensorModel& model) {
    // With ccdvirtpixel 1000, an Mvalue of 2300 becomes 2000; 2000 and below pass unchanged.
    if (model.Mvalue > 2 * model.ccdvirtpixel)
        model.Mvalue = static_cast<unsigned short>(2 * model.ccdvirtpixel);
}

bool combinedEvaluation(const SensorModel& model) {
    const unsigned short evalMode = model.parameter[PW_EVAL_MODE];
    return evalMode == 3 || evalMode == 4;
}

void showMillimetres() {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    SetCtrlVal(panels.pHandle, MAIN_NUM_MVALUE_MM, model.umValue / 1000.0);
    deriveMeanSlope(model);
    // Slope times pixels gives micrometres, and the division by 1000 millimetres: 5.0 x 20 / 1000
    // = 0.1 mm. The mean slope has to be derived before this line.
    SetCtrlVal(panels.pHandle, MAIN_NUM_TOL_UP, model.umSlopeAB * model.tolup / 1000.0);
    SetCtrlVal(panels.pHandle, MAIN_NUM_TOL_LO, model.umSlopeAB * model.tollo / 1000.0);
}

// Holds a cursor position within 1 .. ccdvirtpixel: 0 becomes 1, and on a line of 1000 pixels 1200
// becomes 1000.
unsigned short onBarRange(unsigned short position) {
    if (position < 1)
        return 1;
    if (position > sensorModel().ccdvirtpixel)
        return sensorModel().ccdvirtpixel;
    return position;
}

void drawBar(int graph, unsigned short position, unsigned short cursor, unsigned short width) {
    PanelHandles& panels = panelHandles();

    SetAxisScalingMode(panels.pHandle, graph, VAL_XAXIS, VAL_MANUAL, 0.0,
                       sensorModel().ccdvirtpixel);
    // This also removes the tolerance rectangles of the last frame, which PlotTOLWindow leaves to
    // its caller; the window therefore has to be drawn after the bars.
    DeleteGraphPlot(panels.pHandle, graph, -1, VAL_DELAYED_DRAW);
    SetGraphCursor(panels.pHandle, graph, 1, cursor, CURSOR_Y);
    // Cursor 2 starts on the measured position like cursor 1; in Eval-Mode 3 and 4
    // showCombinedValue moves it afterwards.
    SetGraphCursor(panels.pHandle, graph, 2, cursor, CURSOR_Y);
    // The peak bar is centred on the unclamped position; halves drop their fraction.
    const int half = width / 2;
    // The edges are computed as int, so position 2 with width 7 spans -1 to 5 and does not wrap
    // round at zero.
    PlotRectangle(panels.pHandle, graph, position - half, PEAK_BOTTOM, position + half, PEAK_TOP,
                  VAL_RED, VAL_RED);
}

// Both styles are set in one go, so a marker shown for the previous frame disappears when the
// value crosses to the other side of the centre.
void setCursor2Styles(int masterStyle, int slaveStyle) {
    SetCursorAttribute(panelHandles().pHandle, MAIN_GRAPH_BAR_A, 2, ATTR_CURSOR_POINT_STYLE,
                       masterStyle);
    SetCursorAttribute(panelHandles().pHandle, MAIN_GRAPH_BAR_B, 2, ATTR_CURSOR_POINT_STYLE,
                       slaveStyle);
}

// Eval-Mode 3 and 4 give one value about the centre ccdvirtpixel: above it the MASTER cursor 2
// shows the distance, below it the SLAVE cursor 2.
void showCombinedValue() {
    SensorModel& model = sensorModel();

    const int centre = model.ccdvirtpixel;
    // With a centre of 1000, an Mvalue of 1300 puts the MASTER cursor at 300, and 800 puts the
    // SLAVE cursor at 200.
    if (model.Mvalue > centre) {
        setCursor2Styles(VAL_DOTTED_SOLID_CIRCLE, VAL_NO_POINT);
        // Limited before the subtraction, so the distance is at most ccdvirtpixel, the end of the
        // bar graph's x axis.
        holdCombinedValue(model);
        SetGraphCursor(panelHandles().pHandle, MAIN_GRAPH_BAR_A, 2, model.Mvalue - centre,
                       CURSOR_Y);
    } else if (model.Mvalue < centre) {
        setCursor2Styles(VAL_NO_POINT, VAL_DOTTED_SOLID_CIRCLE);
        SetGraphCursor(panelHandles().pHandle, MAIN_GRAPH_BAR_B, 2, centre - model.Mvalue,
                       CURSOR_Y);
    } else {
        // Exactly on the centre there is no distance to show, so both markers go.
        setCursor2Styles(VAL_NO_POINT, VAL_NO_POINT);
    }
}

} // namespace

void PlotVIDEOCurveA(const unsigned short* samples, const unsigned short* threshold,
                     const double* x) {
    plotProfile(MAIN_GRAPH_VIDEO_A, VAL_RIGHT_YAXIS, VAL_LEFT_YAXIS, samples, threshold, x);
}

void PlotVIDEOCurveB(const unsigned short* samples, const unsigned short* threshold,
                     const double* x) {
    plotProfile(MAIN_GRAPH_VIDEO_B, VAL_LEFT_YAXIS, VAL_RIGHT_YAXIS, samples, threshold, x);
}

// SetTargetAndTolerances has to come before the colouring and the millimetre display, which read
// tVal, tolup and tollo.
void PlotVIDEOBarGraph() {
    SensorModel& model = sensorModel();
    DisplayCurves& curves = displayCurves();

    showIndicators();
    SetTargetAndTolerances();
    colourByTolerance();
    showMillimetres();
    curves.curposA = onBarRange(model.Aval);
    curves.curposB = onBarRange(model.Bval);
    drawBar(MAIN_GRAPH_BAR_A, model.Aval, curves.curposA, model.peakwA);
    drawBar(MAIN_GRAPH_BAR_B, model.Bval, curves.curposB, model.peakwB);
    // Has to follow both drawBar calls, which would otherwise put cursor 2 back on the measured
    // position.
    if (combinedEvaluation(model))
        showCombinedValue();
    PlotTOLWindow(model.parameter[PW_EVAL_MODE], curves.curposA, curves.curposB);
}

// Leaves out the numerics, colours and plots but still updates the slope, the cursor positions and
// the limit on Mvalue, so code that reads them later finds the same values as after a drawn frame.
void KeepBarGraphValues() {
    SensorModel& model = sensorModel();
    DisplayCurves& curves = displayCurves();

    SetTargetAndTolerances();
    deriveMeanSlope(model);
    curves.curposA = onBarRange(model.Aval);
    curves.curposB = onBarRange(model.Bval);
    if (combinedEvaluation(model))
        holdCombinedValue(model);
}
