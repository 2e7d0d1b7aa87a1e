// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the parameter words between the panels and the model, the calibration-record fields,
// the display lines and the dimming of the sensor buttons.
#include "ui/parameters/parameter_panels.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <mutex>

#include "device/model/acquisition_buffers.h"
#include "device/model/display_rules.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "ui/acquisition/tolerance_window.h"
#include "ui/acquisition/video_plot.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// Carries the parameter words between the panels and the sensor model and brings everything that
// depends on them into line. One table, kPanelWords, drives both directions: GetPanelValues reads
// the controls into the model and rebuilds the threshold arrays, while SetPanelValues writes the
// words out and then refreshes tolerances, dimming, strip chart, video curves and bar backgrounds.
// The calibration fields travel separately, through a pair of helpers shared by both channels. The
// arrays in displayCurves are filled and copied under their lock. The panels must be loaded before
// either direction runs.
struct WordControl {
    // Points to the handle instead of holding its value: the table is built at program start, and
    // a handle assigned later is picked up at each use.
    const int* panel;
    // MASTER and SLAVE rows share the same PARA_ control IDs; the panel decides the channel.
    int control;
    // Index into the model's parameter array.
    int word;
};

// The order in which the panels are read into the model and written from it.
const WordControl kPanelWords[] = {
    {&panelHandles().pPara0, PARA0_EVAL_MODE, PW_EVAL_MODE},
    {&panelHandles().pPara0, PARA0_TOL_UP, PW_UPPER_TOLERANCE},
    {&panelHandles().pPara0, PARA0_TOL_LO, PW_LOWER_TOLERANCE},
    {&panelHandles().pPara0, PARA0_HARDWARE_MODE, PW_HARDWARE_MODE},
    {&panelHandles().pPara0, PARA0_TRIGGER_MODE, PW_TRIGGER_MODE},
    {&panelHandles().pPara0, PARA0_AVERAGE, PW_AVERAGE},
    {&panelHandles().pPara0, PARA0_ANALOG_OUT_MODE, PW_ANALOG_OUT_MODE},
    {&panelHandles().pPara0, PARA0_ANALOG_ZOOM, PW_ANALOG_ZOOM_MODE},
    {&panelHandles().pPara0, PARA0_POLARITY, PW_POLARITY},
    {&panelHandles().pConn, CONN_RING_BAUDRATE, PW_RS232_BAUDRATE},
    {&panelHandles().pRec, REC_RS232_MODE, PW_RS232_MODE},
    {&panelHandles().pPara1, PARA_POWER, PW_POWER_A},
    {&panelHandles().pPara1, PARA_POWER_MODE, PW_POWER_MODE_A},
    {&panelHandles().pPara1, PARA_VIDEO_THD, PW_VIDEO_THD_A},
    {&panelHandles().pPara1, PARA_TEACH_VALUE, PW_TEACH_VALUE_A},
    {&panelHandles().pPara1, PARA_EVAL_BEGIN, PW_EVAL_BEGIN_A},
    {&panelHandles().pPara1, PARA_EVAL_END, PW_EVAL_END_A},
    {&panelHandles().pPara2, PARA_POWER, PW_POWER_B},
    {&panelHandles().pPara2, PARA_POWER_MODE, PW_POWER_MODE_B},
    {&panelHandles().pPara2, PARA_VIDEO_THD, PW_VIDEO_THD_B},
    {&panelHandles().pPara2, PARA_TEACH_VALUE, PW_TEACH_VALUE_B},
    {&panelHandles().pPara2, PARA_EVAL_BEGIN, PW_EVAL_BEGIN_B},
    {&panelHandles().pPara2, PARA_EVAL_END, PW_EVAL_END_B},
};

constexpr int BACKGROUND_GREY = 0xA0A0A0;

// The reference of the evaluation in virtual pixels, by evaluation mode.
unsigned short reference() {
    SensorModel& model = sensorModel();

    const unsigned short a = model.parameter[PW_TEACH_VALUE_A];
    const unsigned short b = model.parameter[PW_TEACH_VALUE_B];
    switch (model.parameter[PW_EVAL_MODE]) {
    case 0:
        return b;
    case 1:
        return a;
    // With 1000 pixels and teach values of 200 and 300 the reference is 500, the part of the line
    // that the two leave over.
    case 2:
        // One CCD line here; the per-frame display (evaluation_limits.cpp) takes twice it, on
        // purpose: the two are different references and must not be merged.
        return static_cast<unsigned short>(model.ccdvirtpixel - (a + b));
    // Modes 3 and 4 take the centre of their combined value, which is one full line; an unknown
    // mode gets the same.
    default:
        return model.ccdvirtpixel;
    }
}

// Works from the parameter words, whereas the per-frame display uses tolup and tollo. The mean
// slope applies in all modes: slopes of 4.0 and 6.0 give 5.0, and a tolerance of 20 pixels then
// shows as 0.1 mm.
void showToleranceIndicators() {
    SensorModel& model = sensorModel();

    model.umSlopeAB = static_cast<float>((model.umSlopeA + model.umSlopeB) / 2.0);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_TOL_UP,
               model.umSlopeAB * model.parameter[PW_UPPER_TOLERANCE] / 1000.0);
    SetCtrlVal(panelHandles().pHandle, MAIN_NUM_TOL_LO,
               model.umSlopeAB * model.parameter[PW_LOWER_TOLERANCE] / 1000.0);
}

// Target value, teach numerics and measurement axis by Eval-Mode; other modes keep all three.
void showEvaluationMode() {
    SensorModel& model = sensorModel();

    const unsigned short a = model.parameter[PW_TEACH_VALUE_A];
    const unsigned short b = model.parameter[PW_TEACH_VALUE_B];
    // In modes 0 to 3 the target equals what reference() returns, so a change to one has to be
    // made in the other. The numeric of a teach value that the mode does not use is dimmed.
    switch (model.parameter[PW_EVAL_MODE]) {
    case 0:
        model.tVal = b;
        DimTeachNumerics(1, 0);
        model.YAXISMAX = model.ccdvirtpixel;
        break;
    case 1:
        model.tVal = a;
        DimTeachNumerics(0, 1);
        model.YAXISMAX = model.ccdvirtpixel;
        break;
    case 2:
        model.tVal = static_cast<unsigned short>(model.ccdvirtpixel - (a + b));
        DimTeachNumerics(0, 0);
        model.YAXISMAX = model.ccdvirtpixel;
        break;
    case 3:
        model.tVal = model.ccdvirtpixel;
        DimTeachNumerics(1, 1);
        // The combined value reaches twice the line. Here the axis doubles whatever the trace
        // switch says, unlike in the callback of the mode control.
        model.YAXISMAX = static_cast<unsigned short>(2 * model.ccdvirtpixel);
        break;
    default:
        break;
    }
}

// Reads YAXISMAX for the pixel display, so showEvaluationMode has to run first.
void showStripChartAxis() {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    int millimetres = 0;
    GetCtrlVal(panels.pHandle, MAIN_BINSW_PIXEL, &millimetres);
    if (millimetres == 1) {
        ShowStripChartInMillimetres();
        SetAxisScalingMode(panels.pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL,
                           model.mmYMIN, model.mmYMAX);
    } else {
        // Rebuilds the limit and threshold arrays from the current words; SetPanelValues copies
        // its video threshold lines after this.
        SetThresholds();
        ShowStripChartInPixels();
        SetAxisScalingMode(panels.pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0,
                           model.YAXISMAX);
    }
}

// The grey background over which the tolerance window is drawn. Earlier plots go first, so
// that repeated refreshes do not pile rectangles up on the graphs.
void drawBarBackgrounds() {
    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B}) {
        // The tolerance window goes as well, so a caller that wants it must draw it again
        // afterwards.
        DeleteGraphPlot(panelHandles().pHandle, graph, -1, VAL_DELAYED_DRAW);
        PlotRectangle(panelHandles().pHandle, graph, 0.0, 0.0, sensorModel().ccdvirtpixel - 1, 1.0,
                      BACKGROUND_GREY, BACKGROUND_GREY);
    }
}

// Of the header, word 1 alone is shown; readCalibFields supplies words 0, 2 and 3 itself.
void showCalibFields(const CalibrationChannel& c, int header1, int range, int offset) {
    PanelHandles& panels = panelHandles();

    SetCtrlVal(panels.pCalib, header1, static_cast<int>(c.header[1]));
    SetCtrlVal(panels.pCalib, range, static_cast<double>(c.range));
    SetCtrlVal(panels.pCalib, offset, static_cast<double>(c.offset));
}

// Overwrites header words 0, 2 and 3 whatever the record held before, so a record read from a file
// or sensor does not keep its own values there once the panel has been read.
void readCalibFields(CalibrationChannel& c, int header1, int range, int offset) {
    PanelHandles& panels = panelHandles();

    unsigned int value = 0;
    GetCtrlVal(panels.pCalib, header1, &c.header[1]);
    GetCtrlVal(panels.pCalib, range, &value);
    c.range = value;
    GetCtrlVal(panels.pCalib, offset, &value);
    c.offset = value;
    // What the sensor needs to take the header: its head type, the table length, a 1.
    c.header[0] = sensorModel().hwtype;
    c.header[3] = 1024;
    c.header[2] = 1;
}

} // namespace

void GetPanelValues() {
    for (const WordControl& wc : kPanelWords)
        GetCtrlVal(*wc.panel, wc.control, &sensorModel().parameter[wc.word]);
    // The threshold and limit arrays are derived from the words just read, and would show the old
    // settings without this call.
    SetThresholds();
}

// Sets the dependent dimming and visibility explicitly and does not leave them to the callbacks of
// the controls it writes.
void SetPanelValues() {
    SensorModel& model = sensorModel();
    Acquisition& buffers = acquisition();

    // Comes before the words are written out, so that the panels show the model as the display
    // rules leave it.
    ApplyDisplayRules();
    for (const WordControl& wc : kPanelWords)
        SetCtrlVal(*wc.panel, wc.control, static_cast<int>(model.parameter[wc.word]));
    showToleranceIndicators();
    // Sets YAXISMAX, which showStripChartAxis needs further down.
    showEvaluationMode();
    DimPowerNumeric(panelHandles().pPara1, model.parameter[PW_POWER_MODE_A]);
    DimPowerNumeric(panelHandles().pPara2, model.parameter[PW_POWER_MODE_B]);
    DimToleranceNumerics(model.parameter[PW_HARDWARE_MODE]);
    ShowAnalogControls(model.parameter[PW_ANALOG_OUT_MODE]);
    showStripChartAxis();
    unsigned short lineA[MAXPOINT], lineB[MAXPOINT];
    {
        // The lines are copied to local arrays and the lock is released at the end of this block,
        // so the two plots below run without it.
        const std::lock_guard<std::recursive_mutex> held(displayCurvesLock());
        std::copy_n(displayCurves().thdArrayA, MAXPOINT, lineA);
        std::copy_n(displayCurves().thdArrayB, MAXPOINT, lineB);
    }
    PlotVIDEOCurveA(buffers.adcbufA, lineA, buffers.xArray128);
    PlotVIDEOCurveB(buffers.adcbufB, lineB, buffers.xArray128);
    // Leaves the bar graphs with a plain background and no tolerance window; ShowReadParameters
    // adds the window afterwards.
    drawBarBackgrounds();
}

// With no measured positions to go by, the tolerance window is placed at the teach values. It has
// to follow SetPanelValues, which clears the bar graphs and also fills the mode control read here.
void ShowReadParameters() {
    SetPanelValues();
    int mode = 0;
    GetCtrlVal(panelHandles().pPara0, PARA0_EVAL_MODE, &mode);
    PlotTOLWindow(mode, sensorModel().parameter[PW_TEACH_VALUE_A],
                  sensorModel().parameter[PW_TEACH_VALUE_B]);
}

void GetCalibPanelValues() {
    readCalibFields(sensorModel().calibration.master, CALIB_HEADER1_A, CALIB_RANGE_A,
                    CALIB_OFFSET_A);
    readCalibFields(sensorModel().calibration.slave, CALIB_HEADER1_B, CALIB_RANGE_B,
                    CALIB_OFFSET_B);
}

// 0 shows the SLAVE record, 1 the MASTER record, and 2 or more both. GetCalibPanelValues has no
// such choice and reads both.
void SetCalibPanelValues(unsigned short which) {
    if (which >= 1)
        showCalibFields(sensorModel().calibration.master, CALIB_HEADER1_A, CALIB_RANGE_A,
                        CALIB_OFFSET_A);
    if (which == 0 || which >= 2)
        showCalibFields(sensorModel().calibration.slave, CALIB_HEADER1_B, CALIB_RANGE_B,
                        CALIB_OFFSET_B);
}

void SetThresholds() {
    SensorModel& model = sensorModel();
    DisplayCurves& curves = displayCurves();
    // Held until the arrays are complete, so another holder of the lock never sees limits of one
    // setting beside the reference of another.
    const std::lock_guard<std::recursive_mutex> held(displayCurvesLock());

    const unsigned short r = reference();
    // The limits are computed as signed 16-bit values, then held within 0 .. 2 x ccdvirtpixel.
    int16_t up = static_cast<int16_t>(r + model.parameter[PW_UPPER_TOLERANCE]);
    // The signed type lets a limit below the line show up as negative: reference 5 less tolerance
    // 10 gives -5, which is then held at 0 and not left as a large unsigned number.
    int16_t lo = static_cast<int16_t>(r - model.parameter[PW_LOWER_TOLERANCE]);
    if (lo < 0)
        lo = 0;
    // With ccdvirtpixel 1000, reference 1990 plus tolerance 50 gives 2040, which is held at 2000.
    if (up > 2 * model.ccdvirtpixel)
        up = static_cast<int16_t>(2 * model.ccdvirtpixel);
    for (int i = 0; i < 256; ++i) {
        curves.thdArrayA[i] = model.parameter[PW_VIDEO_THD_A];
        curves.thdArrayB[i] = model.parameter[PW_VIDEO_THD_B];
        curves.upTHD[i] = static_cast<unsigned short>(up);
        curves.loTHD[i] = static_cast<unsigned short>(lo);
        // The reference is stored as computed; the two limits alone are held within the range.
        curves.refTHD[i] = r;
    }
}

void DimmButtons(short state) {
    // Any nonzero state, negative ones included, becomes 1 for the attribute.
    const int dimmed = state != 0 ? 1 : 0;
    for (int button : {MAIN_BTN_SEND, MAIN_BTN_GET, MAIN_BTN_VIDEO, MAIN_BTN_RUN, MAIN_BTN_RESET,
                       MAIN_BTN_TEACH})
        SetCtrlAttribute(panelHandles().pHandle, button, ATTR_DIMMED, dimmed);
}

// 1 dims a numeric and 0 opens it. Both are set on each call, so no dimming is left over from the
// previous mode.
void DimTeachNumerics(int masterDimmed, int slaveDimmed) {
    SetCtrlAttribute(panelHandles().pPara1, PARA_TEACH_VALUE, ATTR_DIMMED, masterDimmed);
    SetCtrlAttribute(panelHandles().pPara2, PARA_TEACH_VALUE, ATTR_DIMMED, slaveDimmed);
}

// In mode 1 the sensor chooses the power itself, so the user's entry is closed; any other mode
// opens it again.
void DimPowerNumeric(int panel, unsigned short powerMode) {
    SetCtrlAttribute(panel, PARA_POWER, ATTR_DIMMED, powerMode == 1);
}

void DimToleranceNumerics(unsigned short hardwareMode) {
    // Hardware modes 1 and 3 close both tolerance numerics; any other mode opens them.
    const int dimmed = hardwareMode == 1 || hardwareMode == 3;
    SetCtrlAttribute(panelHandles().pPara0, PARA0_TOL_UP, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(panelHandles().pPara0, PARA0_TOL_LO, ATTR_DIMMED, dimmed);
}

void ShowAnalogControls(unsigned short analogOutMode) {
    // Mode 0 hides the two analog numerics together with the reset button; any other mode shows
    // all three.
    const int shown = analogOutMode != 0;
    for (int control : {MAIN_NUM_ANA_MAX, MAIN_NUM_ANA_MIN, MAIN_BTN_RESET})
        SetCtrlAttribute(panelHandles().pHandle, control, ATTR_VISIBLE, shown);
}

// Changes just the label and the decimals; the matching axis range is set by showStripChartAxis.
void ShowStripChartInMillimetres() {
    SetCtrlAttribute(panelHandles().pHandle, MAIN_STRIPCHART, ATTR_YPRECISION, 2);
    SetCtrlAttribute(panelHandles().pHandle, MAIN_STRIPCHART, ATTR_YNAME, "Meas.-Value [mm]");
}

void ShowStripChartInPixels() {
    // Pixel values are shown without decimals, which also undoes the two set for millimetres.
    SetCtrlAttribute(panelHandles().pHandle, MAIN_STRIPCHART, ATTR_YPRECISION, 0);
    SetCtrlAttribute(panelHandles().pHandle, MAIN_STRIPCHART, ATTR_YNAME, "Meas.-Value [pixel]");
}
