// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the video profiles and the measurement display of one frame.
#include "ui/acquisition/video_plot.h"

#include "device/model/acquisition_buffers.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/ui.h"
#include "ui/acquisition/tolerance_window.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

unsigned short curposA, curposB;

namespace {

constexpr double CURSOR_Y = 0.75;
constexpr double PEAK_BOTTOM = 0.25, PEAK_TOP = 1.0;

void plotProfile(int graph, GraphAxis firstAxis, GraphAxis secondAxis,
                 const unsigned short* samples, const unsigned short* threshold, const double* x) {
    SetAxisScalingMode(pHandle, graph, firstAxis, VAL_MANUAL, 0.0, ADCMAX);
    SetAxisScalingMode(pHandle, graph, secondAxis, VAL_MANUAL, 0.0, ADCMAX);
    DeleteGraphPlot(pHandle, graph, -1, VAL_IMMEDIATE_DRAW);
    const bool master = graph == MAIN_GRAPH_VIDEO_A;
    const int profile = PlotXY(pHandle, graph, x, samples, MAXPOINT, VAL_FAT_LINE, VAL_SIMPLE_DOT,
                               VAL_SOLID, VAL_EVERY_POINT, VAL_RED);
    SetPlotAttribute(pHandle, graph, profile, ATTR_PLOT_LG_TEXT,
                     master ? "MASTER video [ADC]" : "SLAVE video [ADC]");
    const int line = PlotXY(pHandle, graph, x, threshold, MAXPOINT, VAL_FAT_LINE, VAL_SIMPLE_DOT,
                            VAL_SOLID, VAL_EVERY_POINT, VAL_DK_GREEN);
    SetPlotAttribute(pHandle, graph, line, ATTR_PLOT_LG_TEXT,
                     master ? "MASTER threshold [ADC]" : "SLAVE threshold [ADC]");
}

void showIndicators() {
    SetCtrlVal(pHandle, MAIN_NUM_POS_B, Bval);
    SetCtrlVal(pHandle, MAIN_NUM_POS_A, Aval);
    SetCtrlVal(pHandle, MAIN_NUM_MVALUE, Mvalue);
    SetCtrlVal(pPara1, PARA_TEACH_VALUE, parameter[PW_TEACH_VALUE_A]);
    SetCtrlVal(pPara2, PARA_TEACH_VALUE, parameter[PW_TEACH_VALUE_B]);
    SetCtrlVal(pHandle, MAIN_NUM_ANA_MAX, anaMax);
    SetCtrlVal(pHandle, MAIN_NUM_ANA_MIN, anaMin);
    // In dynamic power mode the power numerics show what the sensor chose; otherwise they keep
    // the user's setting.
    if (parameter[PW_POWER_MODE_A] == 1)
        SetCtrlVal(pPara1, PARA_POWER, dynpowA);
    if (parameter[PW_POWER_MODE_B] == 1)
        SetCtrlVal(pPara2, PARA_POWER, dynpowB);
}

void colourByTolerance() {
    // The limits wrap at 16 bits like the sensor's own words.
    const unsigned short up = static_cast<unsigned short>(tVal + tolup);
    const unsigned short lo = static_cast<unsigned short>(tVal - tollo);
    const int colour = (Mvalue > up || Mvalue < lo) ? VAL_RED : VAL_DK_GREEN;
    SetCtrlAttribute(pHandle, MAIN_NUM_MVALUE, ATTR_TEXT_BGCOLOR, colour);
    SetCtrlAttribute(pHandle, MAIN_NUM_MVALUE_MM, ATTR_TEXT_BGCOLOR, colour);
}

void showMillimetres() {
    SetCtrlVal(pHandle, MAIN_NUM_MVALUE_MM, umValue / 1000.0);
    umSlopeAB = static_cast<float>((umSlopeA + umSlopeB) / 2.0);
    SetCtrlVal(pHandle, MAIN_NUM_TOL_UP, umSlopeAB * tolup / 1000.0);
    SetCtrlVal(pHandle, MAIN_NUM_TOL_LO, umSlopeAB * tollo / 1000.0);
}

unsigned short onBarRange(unsigned short position) {
    if (position < 1)
        return 1;
    if (position > ccdvirtpixel)
        return ccdvirtpixel;
    return position;
}

void drawBar(int graph, unsigned short position, unsigned short cursor, unsigned short width) {
    SetAxisScalingMode(pHandle, graph, VAL_XAXIS, VAL_MANUAL, 0.0, ccdvirtpixel);
    DeleteGraphPlot(pHandle, graph, -1, VAL_DELAYED_DRAW);
    SetGraphCursor(pHandle, graph, 1, cursor, CURSOR_Y);
    SetGraphCursor(pHandle, graph, 2, cursor, CURSOR_Y);
    // The peak bar is centred on the unclamped position; halves drop their fraction.
    const int half = width / 2;
    PlotRectangle(pHandle, graph, position - half, PEAK_BOTTOM, position + half, PEAK_TOP, VAL_RED,
                  VAL_RED);
}

void setCursor2Styles(int masterStyle, int slaveStyle) {
    SetCursorAttribute(pHandle, MAIN_GRAPH_BAR_A, 2, ATTR_CURSOR_POINT_STYLE, masterStyle);
    SetCursorAttribute(pHandle, MAIN_GRAPH_BAR_B, 2, ATTR_CURSOR_POINT_STYLE, slaveStyle);
}

// Eval-Mode 3 and 4 give one value about the centre ccdvirtpixel: above it the MASTER cursor 2
// shows the distance, below it the SLAVE cursor 2.
void showCombinedValue() {
    const int centre = ccdvirtpixel;
    if (Mvalue > centre) {
        setCursor2Styles(VAL_DOTTED_SOLID_CIRCLE, VAL_NO_POINT);
        if (Mvalue > 2 * centre)
            Mvalue = static_cast<unsigned short>(2 * centre);
        SetGraphCursor(pHandle, MAIN_GRAPH_BAR_A, 2, Mvalue - centre, CURSOR_Y);
    } else if (Mvalue < centre) {
        setCursor2Styles(VAL_NO_POINT, VAL_DOTTED_SOLID_CIRCLE);
        SetGraphCursor(pHandle, MAIN_GRAPH_BAR_B, 2, centre - Mvalue, CURSOR_Y);
    } else {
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

void PlotVIDEOBarGraph() {
    showIndicators();
    SetTargetAndTolerances();
    colourByTolerance();
    showMillimetres();
    curposA = onBarRange(Aval);
    curposB = onBarRange(Bval);
    drawBar(MAIN_GRAPH_BAR_A, Aval, curposA, peakwA);
    drawBar(MAIN_GRAPH_BAR_B, Bval, curposB, peakwB);
    const unsigned short evalMode = parameter[PW_EVAL_MODE];
    if (evalMode == 3 || evalMode == 4)
        showCombinedValue();
    PlotTOLWindow(evalMode, curposA, curposB);
}
