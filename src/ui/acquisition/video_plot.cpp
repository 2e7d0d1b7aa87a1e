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

namespace {

constexpr double CURSOR_Y = 0.75;
constexpr double PEAK_BOTTOM = 0.25, PEAK_TOP = 1.0;

void plotProfile(int graph, GraphAxis firstAxis, GraphAxis secondAxis,
                 const unsigned short* samples, const unsigned short* threshold, const double* x) {
    SetAxisScalingMode(panelHandles().pHandle, graph, firstAxis, VAL_MANUAL, 0.0,
                       sensorModel().ADCMAX);
    SetAxisScalingMode(panelHandles().pHandle, graph, secondAxis, VAL_MANUAL, 0.0,
                       sensorModel().ADCMAX);
    DeleteGraphPlot(panelHandles().pHandle, graph, -1, VAL_IMMEDIATE_DRAW);
    PlotXY(panelHandles().pHandle, graph, x, samples, MAXPOINT, VAL_FAT_LINE, VAL_SIMPLE_DOT,
           VAL_SOLID, VAL_EVERY_POINT, VAL_RED);
    PlotXY(panelHandles().pHandle, graph, x, threshold, MAXPOINT, VAL_FAT_LINE, VAL_SIMPLE_DOT,
           VAL_SOLID, VAL_EVERY_POINT, VAL_DK_GREEN);
}

void showIndicators() {
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_POS_B, sensorModel().Bval);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_POS_A, sensorModel().Aval);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_MVALUE, sensorModel().Mvalue);
    SetCtrlVal(panelHandles().pPara1, PARA_TEACH_VALUE, sensorModel().parameter[PW_TEACH_VALUE_A]);
    SetCtrlVal(panelHandles().pPara2, PARA_TEACH_VALUE, sensorModel().parameter[PW_TEACH_VALUE_B]);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_ANA_MAX, sensorModel().anaMax);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_ANA_MIN, sensorModel().anaMin);
    // In dynamic power mode the power numerics show what the sensor chose; otherwise they keep
    // the user's setting.
    if (sensorModel().parameter[PW_POWER_MODE_A] == 1)
        SetCtrlVal(panelHandles().pPara1, PARA_POWER, sensorModel().dynpowA);
    if (sensorModel().parameter[PW_POWER_MODE_B] == 1)
        SetCtrlVal(panelHandles().pPara2, PARA_POWER, sensorModel().dynpowB);
}

void colourByTolerance() {
    // The limits wrap at 16 bits like the sensor's own words.
    const unsigned short up = static_cast<unsigned short>(sensorModel().tVal + sensorModel().tolup);
    const unsigned short lo = static_cast<unsigned short>(sensorModel().tVal - sensorModel().tollo);
    const int colour =
        (sensorModel().Mvalue > up || sensorModel().Mvalue < lo) ? VAL_RED : VAL_DK_GREEN;
    SetCtrlAttribute(panelHandles().pHandle, MAIN_NUM_MVALUE, ATTR_TEXT_BGCOLOR, colour);
    SetCtrlAttribute(panelHandles().pHandle, MAIN_NUM_MVALUE_MM, ATTR_TEXT_BGCOLOR, colour);
}

void showMillimetres() {
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_MVALUE_MM, sensorModel().umValue / 1000.0);
    sensorModel().umSlopeAB =
        static_cast<float>((sensorModel().umSlopeA + sensorModel().umSlopeB) / 2.0);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_TOL_UP,
               sensorModel().umSlopeAB * sensorModel().tolup / 1000.0);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_TOL_LO,
               sensorModel().umSlopeAB * sensorModel().tollo / 1000.0);
}

unsigned short onBarRange(unsigned short position) {
    if (position < 1)
        return 1;
    if (position > sensorModel().ccdvirtpixel)
        return sensorModel().ccdvirtpixel;
    return position;
}

void drawBar(int graph, unsigned short position, unsigned short cursor, unsigned short width) {
    SetAxisScalingMode(panelHandles().pHandle, graph, VAL_XAXIS, VAL_MANUAL, 0.0,
                       sensorModel().ccdvirtpixel);
    DeleteGraphPlot(panelHandles().pHandle, graph, -1, VAL_DELAYED_DRAW);
    SetGraphCursor(panelHandles().pHandle, graph, 1, cursor, CURSOR_Y);
    SetGraphCursor(panelHandles().pHandle, graph, 2, cursor, CURSOR_Y);
    // The peak bar is centred on the unclamped position; halves drop their fraction.
    const int half = width / 2;
    PlotRectangle(panelHandles().pHandle, graph, position - half, PEAK_BOTTOM, position + half,
                  PEAK_TOP, VAL_RED, VAL_RED);
}

void setCursor2Styles(int masterStyle, int slaveStyle) {
    SetCursorAttribute(panelHandles().pHandle, MAIN_GRAPH_BAR_A, 2, ATTR_CURSOR_POINT_STYLE,
                       masterStyle);
    SetCursorAttribute(panelHandles().pHandle, MAIN_GRAPH_BAR_B, 2, ATTR_CURSOR_POINT_STYLE,
                       slaveStyle);
}

// Eval-Mode 3 and 4 give one value about the centre ccdvirtpixel: above it the MASTER cursor 2
// shows the distance, below it the SLAVE cursor 2.
void showCombinedValue() {
    const int centre = sensorModel().ccdvirtpixel;
    if (sensorModel().Mvalue > centre) {
        setCursor2Styles(VAL_DOTTED_SOLID_CIRCLE, VAL_NO_POINT);
        if (sensorModel().Mvalue > 2 * centre)
            sensorModel().Mvalue = static_cast<unsigned short>(2 * centre);
        SetGraphCursor(panelHandles().pHandle, MAIN_GRAPH_BAR_A, 2, sensorModel().Mvalue - centre,
                       CURSOR_Y);
    } else if (sensorModel().Mvalue < centre) {
        setCursor2Styles(VAL_NO_POINT, VAL_DOTTED_SOLID_CIRCLE);
        SetGraphCursor(panelHandles().pHandle, MAIN_GRAPH_BAR_B, 2, centre - sensorModel().Mvalue,
                       CURSOR_Y);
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
    displayCurves().curposA = onBarRange(sensorModel().Aval);
    displayCurves().curposB = onBarRange(sensorModel().Bval);
    drawBar(MAIN_GRAPH_BAR_A, sensorModel().Aval, displayCurves().curposA, sensorModel().peakwA);
    drawBar(MAIN_GRAPH_BAR_B, sensorModel().Bval, displayCurves().curposB, sensorModel().peakwB);
    const unsigned short evalMode = sensorModel().parameter[PW_EVAL_MODE];
    if (evalMode == 3 || evalMode == 4)
        showCombinedValue();
    PlotTOLWindow(evalMode, displayCurves().curposA, displayCurves().curposB);
}
