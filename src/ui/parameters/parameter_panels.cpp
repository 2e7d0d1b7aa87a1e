// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the parameter words between the panels and the model, the calibration-record fields,
// the display lines and the dimming of the sensor buttons.
#include "ui/parameters/parameter_panels.h"

#include <cstdint>
#include <initializer_list>

#include "ui/acquisition/tolerance_window.h"
#include "ui/acquisition/video_plot.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/display_rules.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

unsigned short thdArrayA[256], thdArrayB[256];
unsigned short upTHD[256], loTHD[256], refTHD[256];

namespace {

struct WordControl {
    const int* panel;
    int control;
    int word;
};

// The order in which the panels are read into the model and written from it.
const WordControl kPanelWords[] = {
    {&pPara0, PARA0_EVAL_MODE, PW_EVAL_MODE},
    {&pPara0, PARA0_TOL_UP, PW_UPPER_TOLERANCE},
    {&pPara0, PARA0_TOL_LO, PW_LOWER_TOLERANCE},
    {&pPara0, PARA0_HARDWARE_MODE, PW_HARDWARE_MODE},
    {&pPara0, PARA0_TRIGGER_MODE, PW_TRIGGER_MODE},
    {&pPara0, PARA0_AVERAGE, PW_AVERAGE},
    {&pPara0, PARA0_ANALOG_OUT_MODE, PW_ANALOG_OUT_MODE},
    {&pPara0, PARA0_ANALOG_ZOOM, PW_ANALOG_ZOOM_MODE},
    {&pPara0, PARA0_POLARITY, PW_POLARITY},
    {&pConn, CONN_RING_BAUDRATE, PW_RS232_BAUDRATE},
    {&pRec, REC_RS232_MODE, PW_RS232_MODE},
    {&pPara1, PARA_POWER, PW_POWER_A},
    {&pPara1, PARA_POWER_MODE, PW_POWER_MODE_A},
    {&pPara1, PARA_VIDEO_THD, PW_VIDEO_THD_A},
    {&pPara1, PARA_TEACH_VALUE, PW_TEACH_VALUE_A},
    {&pPara1, PARA_EVAL_BEGIN, PW_EVAL_BEGIN_A},
    {&pPara1, PARA_EVAL_END, PW_EVAL_END_A},
    {&pPara2, PARA_POWER, PW_POWER_B},
    {&pPara2, PARA_POWER_MODE, PW_POWER_MODE_B},
    {&pPara2, PARA_VIDEO_THD, PW_VIDEO_THD_B},
    {&pPara2, PARA_TEACH_VALUE, PW_TEACH_VALUE_B},
    {&pPara2, PARA_EVAL_BEGIN, PW_EVAL_BEGIN_B},
    {&pPara2, PARA_EVAL_END, PW_EVAL_END_B},
};

constexpr int BACKGROUND_GREY = 0xA0A0A0;

// The reference of the evaluation in virtual pixels, by evaluation mode.
unsigned short reference() {
    const unsigned short a = parameter[PW_TEACH_VALUE_A];
    const unsigned short b = parameter[PW_TEACH_VALUE_B];
    switch (parameter[PW_EVAL_MODE]) {
    case 0:
        return b;
    case 1:
        return a;
    case 2:
        return static_cast<unsigned short>(ccdvirtpixel - (a + b));
    default:
        return ccdvirtpixel;
    }
}

void showToleranceIndicators() {
    umSlopeAB = static_cast<float>((umSlopeA + umSlopeB) / 2.0);
    SetCtrlVal(pHandle, MAIN_NUM_TOL_UP, umSlopeAB * parameter[PW_UPPER_TOLERANCE] / 1000.0);
    SetCtrlVal(pHandle, MAIN_NUM_TOL_LO, umSlopeAB * parameter[PW_LOWER_TOLERANCE] / 1000.0);
}

// Target value, teach numerics and measurement axis by Eval-Mode; other modes keep all three.
void showEvaluationMode() {
    const unsigned short a = parameter[PW_TEACH_VALUE_A];
    const unsigned short b = parameter[PW_TEACH_VALUE_B];
    switch (parameter[PW_EVAL_MODE]) {
    case 0:
        tVal = b;
        DimTeachNumerics(1, 0);
        YAXISMAX = ccdvirtpixel;
        break;
    case 1:
        tVal = a;
        DimTeachNumerics(0, 1);
        YAXISMAX = ccdvirtpixel;
        break;
    case 2:
        tVal = static_cast<unsigned short>(ccdvirtpixel - (a + b));
        DimTeachNumerics(0, 0);
        YAXISMAX = ccdvirtpixel;
        break;
    case 3:
        tVal = ccdvirtpixel;
        DimTeachNumerics(1, 1);
        YAXISMAX = static_cast<unsigned short>(2 * ccdvirtpixel);
        break;
    default:
        break;
    }
}

void showStripChartAxis() {
    int millimetres = 0;
    GetCtrlVal(pHandle, MAIN_BINSW_PIXEL, &millimetres);
    if (millimetres == 1) {
        ShowStripChartInMillimetres();
        SetAxisScalingMode(pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, mmYMIN, mmYMAX);
    } else {
        SetThresholds();
        ShowStripChartInPixels();
        SetAxisScalingMode(pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, YAXISMAX);
    }
}

// The grey background over which the tolerance window is drawn. Earlier plots go first, so
// that repeated refreshes do not pile rectangles up on the graphs.
void drawBarBackgrounds() {
    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B}) {
        DeleteGraphPlot(pHandle, graph, -1, VAL_DELAYED_DRAW);
        PlotRectangle(pHandle, graph, 0.0, 0.0, ccdvirtpixel - 1, 1.0, BACKGROUND_GREY,
                      BACKGROUND_GREY);
    }
}

void showCalibFields(const CalibrationChannel& c, int header1, int range, int offset) {
    SetCtrlVal(pCalib, header1, static_cast<int>(c.header[1]));
    SetCtrlVal(pCalib, range, static_cast<double>(c.range));
    SetCtrlVal(pCalib, offset, static_cast<double>(c.offset));
}

void readCalibFields(CalibrationChannel& c, int header1, int range, int offset) {
    unsigned int value = 0;
    GetCtrlVal(pCalib, header1, &c.header[1]);
    GetCtrlVal(pCalib, range, &value);
    c.range = value;
    GetCtrlVal(pCalib, offset, &value);
    c.offset = value;
    // What the sensor needs to take the header: its head type, the table length, a 1.
    c.header[0] = hwtype;
    c.header[3] = 1024;
    c.header[2] = 1;
}

} // namespace

void GetPanelValues() {
    for (const WordControl& wc : kPanelWords)
        GetCtrlVal(*wc.panel, wc.control, &parameter[wc.word]);
    SetThresholds();
}

void SetPanelValues() {
    ApplyDisplayRules();
    for (const WordControl& wc : kPanelWords)
        SetCtrlVal(*wc.panel, wc.control, static_cast<int>(parameter[wc.word]));
    showToleranceIndicators();
    showEvaluationMode();
    DimPowerNumeric(pPara1, parameter[PW_POWER_MODE_A]);
    DimPowerNumeric(pPara2, parameter[PW_POWER_MODE_B]);
    DimToleranceNumerics(parameter[PW_HARDWARE_MODE]);
    ShowAnalogControls(parameter[PW_ANALOG_OUT_MODE]);
    showStripChartAxis();
    PlotVIDEOCurveA(adcbufA, thdArrayA, xArray128);
    PlotVIDEOCurveB(adcbufB, thdArrayB, xArray128);
    drawBarBackgrounds();
}

void ShowReadParameters() {
    SetPanelValues();
    int mode = 0;
    GetCtrlVal(pPara0, PARA0_EVAL_MODE, &mode);
    PlotTOLWindow(mode, parameter[PW_TEACH_VALUE_A], parameter[PW_TEACH_VALUE_B]);
}

void GetCalibPanelValues() {
    readCalibFields(calibration.master, CALIB_HEADER1_A, CALIB_RANGE_A, CALIB_OFFSET_A);
    readCalibFields(calibration.slave, CALIB_HEADER1_B, CALIB_RANGE_B, CALIB_OFFSET_B);
}

void SetCalibPanelValues(unsigned short which) {
    if (which >= 1)
        showCalibFields(calibration.master, CALIB_HEADER1_A, CALIB_RANGE_A, CALIB_OFFSET_A);
    if (which == 0 || which >= 2)
        showCalibFields(calibration.slave, CALIB_HEADER1_B, CALIB_RANGE_B, CALIB_OFFSET_B);
}

void SetThresholds() {
    const unsigned short r = reference();
    // The limits are computed as signed 16-bit values, then held within 0 .. 2 x ccdvirtpixel.
    int16_t up = static_cast<int16_t>(r + parameter[PW_UPPER_TOLERANCE]);
    int16_t lo = static_cast<int16_t>(r - parameter[PW_LOWER_TOLERANCE]);
    if (lo < 0)
        lo = 0;
    if (up > 2 * ccdvirtpixel)
        up = static_cast<int16_t>(2 * ccdvirtpixel);
    for (int i = 0; i < 256; ++i) {
        thdArrayA[i] = parameter[PW_VIDEO_THD_A];
        thdArrayB[i] = parameter[PW_VIDEO_THD_B];
        upTHD[i] = static_cast<unsigned short>(up);
        loTHD[i] = static_cast<unsigned short>(lo);
        refTHD[i] = r;
    }
}

void DimmButtons(short state) {
    const int dimmed = state != 0 ? 1 : 0;
    for (int button : {MAIN_BTN_SEND, MAIN_BTN_GET, MAIN_BTN_VIDEO, MAIN_BTN_RUN, MAIN_BTN_RESET,
                       MAIN_BTN_TEACH})
        SetCtrlAttribute(pHandle, button, ATTR_DIMMED, dimmed);
}

void DimTeachNumerics(int masterDimmed, int slaveDimmed) {
    SetCtrlAttribute(pPara1, PARA_TEACH_VALUE, ATTR_DIMMED, masterDimmed);
    SetCtrlAttribute(pPara2, PARA_TEACH_VALUE, ATTR_DIMMED, slaveDimmed);
}

void DimPowerNumeric(int panel, unsigned short powerMode) {
    SetCtrlAttribute(panel, PARA_POWER, ATTR_DIMMED, powerMode == 1);
}

void DimToleranceNumerics(unsigned short hardwareMode) {
    const int dimmed = hardwareMode == 1 || hardwareMode == 3;
    SetCtrlAttribute(pPara0, PARA0_TOL_UP, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(pPara0, PARA0_TOL_LO, ATTR_DIMMED, dimmed);
}

void ShowAnalogControls(unsigned short analogOutMode) {
    const int shown = analogOutMode != 0;
    for (int control : {MAIN_NUM_ANA_MAX, MAIN_NUM_ANA_MIN, MAIN_BTN_RESET})
        SetCtrlAttribute(pHandle, control, ATTR_VISIBLE, shown);
}

void ShowStripChartInMillimetres() {
    SetCtrlAttribute(pHandle, MAIN_STRIPCHART, ATTR_YPRECISION, 2);
    SetCtrlAttribute(pHandle, MAIN_STRIPCHART, ATTR_YNAME, "Meas.-Value [mm]");
}

void ShowStripChartInPixels() {
    SetCtrlAttribute(pHandle, MAIN_STRIPCHART, ATTR_YPRECISION, 0);
    SetCtrlAttribute(pHandle, MAIN_STRIPCHART, ATTR_YNAME, "Meas.-Value [pixel]");
}
