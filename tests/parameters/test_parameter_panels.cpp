// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter panels without a sensor: the display rules as a table, what SetPanelValues
// refreshes by evaluation mode, the display lines, the calibration fields, the dimming of the
// sensor buttons, and what the parameter controls do when the user changes them.
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "device/model/display_rules.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "program_fixture.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// The start value -1 is neither of the two states the tests expect, so a read that stored nothing
// fails the comparison instead of passing for "not dimmed".
int dimmed(int panel, int control) {
    int value = -1;
    GetCtrlAttribute(panel, control, ATTR_DIMMED, &value);
    return value;
}

// Works like dimmed, with the same -1 for a read that stored nothing.
int visible(int panel, int control) {
    int value = -1;
    GetCtrlAttribute(panel, control, ATTR_VISIBLE, &value);
    return value;
}

// Reads numerics and rings alike as double. The whole numbers used here are exact in a double, so
// the tests can compare them with EXPECT_EQ.
double number(int panel, int control) {
    double value = -1;
    GetCtrlVal(panel, control, &value);
    return value;
}

// What a user's choice in a ring, a typed value or a slider move sends to the callbacks.
void chooseInRing(int panel, int control, int value) {
    auto* ring = qobject_cast<QComboBox*>(Inspect_Control(panel, control));
    // Looks the item up by its stored value, not by its position in the list; the two need not
    // agree. Qt returns -1 when no item has the value.
    const int index = ring->findData(value);
    ring->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // sent by hand after the index has been set.
    emit ring->activated(index);
}

// setValue holds the value within the range of the spin box and emits valueChanged only when the
// value really changes. Typing the number already shown would therefore trigger nothing.
void typeInto(int panel, int control, int value) {
    qobject_cast<QSpinBox*>(Inspect_Control(panel, control))->setValue(value);
}

// Fixture for tests that change the CCD line length, on which limits, axis and cursor positions
// depend.
class ParameterPanels : public ProgramTestWithoutSessionThread {
  protected:
    void TearDown() override {
        // The display rule test ends with a line length of 2048. Left like that, the tests after
        // it, which count on 4096, would meet other limits.
        sensorModel().ccdvirtpixel = 4096;
        ProgramTest::TearDown();
    }
};

// Every rule at its limit, one above it and at 0xFFFF (which an unsigned comparison finds
// above every limit), for two CCD line lengths.
TEST_F(ParameterPanels, DisplayRules_ReplaceEveryWordAboveItsLimit) {
    SensorModel& model = sensorModel();

    // One line of the table: a word above its limit becomes the replacement, which is not always
    // the limit itself. Word 3 keeps 4, but 5 and 0xFFFF both become 1.
    struct Rule {
        int word;
        int limit, replacement; // -1 = ccdvirtpixel, -2 = ccdvirtpixel / 2
    };
    const Rule rules[] = {
        {3, 4, 1},  {4, 3, 0},      {5, 4, 0},    {6, 7, 0},   {7, 4, 1},    {8, 2048, 1},
        {9, 1, 1},  {10, -1, -1},   {11, -1, -1}, {12, 2, 0},  {13, 4, 1},   {18, 1000, 500},
        {19, 1, 0}, {20, 250, 100}, {21, -1, -2}, {22, -1, 1}, {23, -1, -1}, {33, 1000, 500},
        {34, 1, 0}, {35, 250, 100}, {36, -1, -2}, {37, -1, 1}, {38, -1, -1},
    };
    for (unsigned short lineLength : {4096, 2048}) {
        model.ccdvirtpixel = lineLength;
        // Turns the two marks into numbers for the current line length. For word 21 the limit is
        // 4096 and the replacement 2048 on the long line, and 2048 and 1024 on the short one.
        auto resolve = [&](int v) { return v == -1 ? lineLength : v == -2 ? lineLength / 2 : v; };
        for (const Rule& r : rules) {
            const int limit = resolve(r.limit);
            for (int value : {limit, limit + 1, 0xFFFF}) {
                model.parameter[r.word] = static_cast<unsigned short>(value);
                ApplyDisplayRules();
                // The limit itself is still allowed; the first value replaced is limit + 1.
                const int expected = value > limit ? resolve(r.replacement) : value;
                EXPECT_EQ(model.parameter[r.word], expected)
                    << "word " << r.word << " value " << value << " line " << lineLength;
            }
        }
    }
    // Reserved words carry any value.
    for (int word : {14, 17, 24, 32, 39, 47}) {
        model.parameter[word] = 0xFFFF;
        ApplyDisplayRules();
        EXPECT_EQ(model.parameter[word], 0xFFFF) << word;
    }
}

// Shows that the display rules act on the model as well as on the controls. Teach-Value-A 5000
// exceeds the line of 4096 and becomes its half, 2048, in both places, while an end of 9000
// becomes 4096 and a begin of 9000 becomes 1.
TEST_F(ParameterPanels, SetPanelValues_ShowsLimitedValuesAndStoresThemInTheModel) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    model.parameter[PW_TEACH_VALUE_A] = 5000;
    model.parameter[PW_EVAL_END_B] = 9000;
    model.parameter[PW_EVAL_BEGIN_B] = 9000;
    model.parameter[PW_ANALOG_OUT_MODE] = 6;
    model.parameter[PW_ANALOG_ZOOM_MODE] = 9;
    SetPanelValues();
    EXPECT_EQ(model.parameter[PW_TEACH_VALUE_A], 2048);
    EXPECT_EQ(number(panels.pPara1, PARA_TEACH_VALUE), 2048);
    EXPECT_EQ(number(panels.pPara2, PARA_EVAL_END), 4096);
    EXPECT_EQ(number(panels.pPara2, PARA_EVAL_BEGIN), 1);
    EXPECT_EQ(number(panels.pPara0, PARA0_ANALOG_OUT_MODE), 0);
    // The analog output mode 6 was replaced by 0, and the visibility follows the replaced value:
    // in mode 0 the reset button is hidden.
    EXPECT_EQ(visible(panels.pHandle, MAIN_BTN_RESET), 0);
    EXPECT_EQ(number(panels.pPara0, PARA0_ANALOG_ZOOM), 0);

    // 7 is the highest zoom mode the rules accept, so this time it must be shown unchanged.
    model.parameter[PW_ANALOG_ZOOM_MODE] = 7;
    model.parameter[PW_ANALOG_OUT_MODE] = 3;
    SetPanelValues();
    EXPECT_EQ(number(panels.pPara0, PARA0_ANALOG_ZOOM), 7);
    EXPECT_EQ(visible(panels.pHandle, MAIN_BTN_RESET), 1);
    EXPECT_EQ(visible(panels.pHandle, MAIN_NUM_ANA_MAX), 1);
}

TEST_F(ParameterPanels, SetPanelValues_ThenGetPanelValues_GivesTheSameModel) {
    SensorModel& model = sensorModel();

    // All values lie within the limits of the display rules, some exactly on them, such as 250 for
    // Video-Thd-B and 4096 for the end of B. A larger one would be replaced by SetPanelValues and
    // could not come back.
    const unsigned short values[][2] = {
        {PW_EVAL_MODE, 2},        {PW_TRIGGER_MODE, 3},      {PW_ANALOG_OUT_MODE, 4},
        {PW_ANALOG_ZOOM_MODE, 5}, {PW_HARDWARE_MODE, 0},     {PW_AVERAGE, 2000},
        {PW_POLARITY, 0},         {PW_UPPER_TOLERANCE, 321}, {PW_LOWER_TOLERANCE, 123},
        {PW_RS232_MODE, 2},       {PW_RS232_BAUDRATE, 4},    {PW_POWER_A, 999},
        {PW_POWER_MODE_A, 0},     {PW_VIDEO_THD_A, 77},      {PW_TEACH_VALUE_A, 1001},
        {PW_EVAL_BEGIN_A, 11},    {PW_EVAL_END_A, 4000},     {PW_POWER_B, 1},
        {PW_POWER_MODE_B, 1},     {PW_VIDEO_THD_B, 250},     {PW_TEACH_VALUE_B, 3003},
        {PW_EVAL_BEGIN_B, 22},    {PW_EVAL_END_B, 4096},
    };
    for (const auto& v : values)
        model.parameter[v[0]] = v[1];
    SetPanelValues();
    // Wipes the model between the two calls, so GetPanelValues can only get the values from the
    // controls.
    for (const auto& v : values)
        model.parameter[v[0]] = 0;
    GetPanelValues();
    for (const auto& v : values)
        EXPECT_EQ(model.parameter[v[0]], v[1]) << "word " << v[0];
}

// The mode decides which teach value becomes tVal: B in mode 0, A in mode 1, and in mode 2 the
// line length less both, 4096 - 1000 - 1200 = 1896. Mode 3 takes the whole line of 4096 and
// doubles the axis to 8192.
TEST_F(ParameterPanels, SetPanelValues_FollowsTheEvaluationMode) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    struct Case {
        unsigned short mode;
        unsigned short tVal;
        int masterDimmed, slaveDimmed;
        unsigned short yAxisMax;
    };
    // Teach-Value-A 1000, Teach-Value-B 1200, ccdvirtpixel 4096.
    const Case cases[] = {
        {0, 1200, 1, 0, 4096},
        {1, 1000, 0, 1, 4096},
        {2, 1896, 0, 0, 4096},
        {3, 4096, 1, 1, 8192},
        // Mode 4 has no case of its own: everything stays as the sentinels below set it.
        {4, 777, 1, 0, 555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        model.parameter[PW_EVAL_MODE] = c.mode;
        model.parameter[PW_TEACH_VALUE_A] = 1000;
        model.parameter[PW_TEACH_VALUE_B] = 1200;
        // 777 and 555 are results of none of the modes, so finding them again proves that mode 4
        // wrote nothing. They must be set anew for each case, because the case before has
        // overwritten them.
        model.tVal = 777;
        model.YAXISMAX = 555;
        // Gives the two teach numerics a known state, MASTER dimmed and SLAVE not, which mode 4
        // must leave as it is.
        DimTeachNumerics(1, 0);
        SetPanelValues();
        EXPECT_EQ(number(panels.pPara0, PARA0_EVAL_MODE), c.mode);
        EXPECT_EQ(model.tVal, c.tVal);
        EXPECT_EQ(dimmed(panels.pPara1, PARA_TEACH_VALUE), c.masterDimmed);
        EXPECT_EQ(dimmed(panels.pPara2, PARA_TEACH_VALUE), c.slaveDimmed);
        EXPECT_EQ(model.YAXISMAX, c.yAxisMax);
    }
}

TEST_F(ParameterPanels, SetPanelValues_ShowsTolerancesInMmAndDimsByMode) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    // The tolerances are shown with the mean of the two slopes, here 3.0: 100 * 3.0 / 1000 = 0.3
    // mm and 50 * 3.0 / 1000 = 0.15 mm. Two different slopes are needed to tell the mean from
    // either one.
    model.umSlopeA = 2.0f;
    model.umSlopeB = 4.0f;
    model.parameter[PW_UPPER_TOLERANCE] = 100;
    model.parameter[PW_LOWER_TOLERANCE] = 50;
    model.parameter[PW_HARDWARE_MODE] = 3;
    // Opposite power modes in the two profiles show that each panel dims its power control by its
    // own mode: 1 dims it, 0 does not.
    model.parameter[PW_POWER_MODE_A] = 1;
    model.parameter[PW_POWER_MODE_B] = 0;
    SetPanelValues();
    EXPECT_DOUBLE_EQ(number(panels.pHandle, MAIN_NUM_TOL_UP), 0.3);
    EXPECT_DOUBLE_EQ(number(panels.pHandle, MAIN_NUM_TOL_LO), 0.15);
    EXPECT_EQ(dimmed(panels.pPara0, PARA0_TOL_UP), 1);
    EXPECT_EQ(dimmed(panels.pPara0, PARA0_TOL_LO), 1);
    EXPECT_EQ(dimmed(panels.pPara1, PARA_POWER), 1);
    EXPECT_EQ(dimmed(panels.pPara2, PARA_POWER), 0);
    // The user chooses hardware mode 2 in the ring.
    chooseInRing(panels.pPara0, PARA0_HARDWARE_MODE, 2);
    EXPECT_EQ(dimmed(panels.pPara0, PARA0_TOL_UP), 0);
    EXPECT_EQ(dimmed(panels.pPara0, PARA0_TOL_LO), 0);
}

TEST_F(ParameterPanels, SetPanelValues_PixelAxisAndGreyBarBackgrounds) {
    // Mode 3 is the one with the doubled axis, hence the upper end of 2 * 4096 = 8192 expected
    // below.
    sensorModel().parameter[PW_EVAL_MODE] = 3;
    SetPanelValues();
    SetPanelValues();
    AxisScaling mode = VAL_AUTOSCALE;
    double low = -1, high = -1;
    GetAxisScalingMode(panelHandles().pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, &mode, &low, &high);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 8192.0);
    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B}) {
        const auto plots = Inspect_GraphPlots(panelHandles().pHandle, graph);
        // Refreshing twice leaves one background, not two.
        ASSERT_EQ(plots.size(), 1u);
        EXPECT_TRUE(plots[0].isRectangle);
        // The background ends at the last pixel, counted from 0: 4096 - 1.
        EXPECT_EQ(plots[0].x2, 4095.0);
        EXPECT_EQ(plots[0].y2, 1.0);
        EXPECT_EQ(plots[0].fillColour, 0xA0A0A0);
    }
}

// Each case gives the reference and the two tolerance lines around it. In mode 1 with reference 50
// the upper line is 50 + 10 = 60, while the lower one would be 50 - 100 and must stop at 0 instead
// of wrapping round as an unsigned number.
TEST_F(ParameterPanels, SetThresholds_LimitsTheDisplayLines) {
    SensorModel& model = sensorModel();
    DisplayCurves& curves = displayCurves();

    struct Case {
        unsigned short mode, teachA, teachB, upper, lower;
        unsigned short ref, up, lo;
    };
    // Mode 4 takes the whole line, 4096, as its reference here, the same as mode 3, although
    // SetPanelValues leaves tVal alone in that mode.
    const Case cases[] = {
        {1, 50, 0, 10, 100, 50, 60, 0},     {3, 0, 0, 4096, 0, 4096, 8192, 4096},
        {0, 0, 700, 20, 30, 700, 720, 670}, {2, 1000, 1200, 10, 10, 1896, 1906, 1886},
        {4, 5, 5, 1, 1, 4096, 4097, 4095},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        model.parameter[PW_EVAL_MODE] = c.mode;
        model.parameter[PW_TEACH_VALUE_A] = c.teachA;
        model.parameter[PW_TEACH_VALUE_B] = c.teachB;
        model.parameter[PW_UPPER_TOLERANCE] = c.upper;
        model.parameter[PW_LOWER_TOLERANCE] = c.lower;
        SetThresholds();
        // The lines are read at different indices, so a fill that reached only the first element
        // would be noticed.
        EXPECT_EQ(curves.refTHD[255], c.ref);
        EXPECT_EQ(curves.upTHD[0], c.up);
        EXPECT_EQ(curves.loTHD[128], c.lo);
    }
}

TEST_F(ParameterPanels, DimmButtons_AnyStateButZeroDimsTheSixSensorButtons) {
    const int buttons[] = {MAIN_BTN_SEND, MAIN_BTN_GET,   MAIN_BTN_VIDEO,
                           MAIN_BTN_RUN,  MAIN_BTN_RESET, MAIN_BTN_TEACH};
    // 5 comes first to show that any non-zero state dims and that the attribute then reads 1, not
    // 5. The 0 in between proves that the dimming is also lifted.
    for (short state : {5, 0, 1}) {
        DimmButtons(state);
        for (int b : buttons)
            EXPECT_EQ(dimmed(panelHandles().pHandle, b), state ? 1 : 0)
                << "state " << state << " button " << b;
    }
    // Checked after state 1, while the six other buttons are dimmed: Stop has to stay usable.
    EXPECT_EQ(dimmed(panelHandles().pHandle, MAIN_BTN_STOP), 0);
}

TEST_F(ParameterPanels, CalibrationFields_HoldUnsigned32BitValuesBothWays) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    model.calibration.master.header[1] = 7;
    // 4000000000 is above 2147483647, the largest signed 32-bit number, and 70000 is above 65535.
    // A field that passed through a signed or a 16-bit type would not return them.
    model.calibration.master.range = 4000000000u;
    model.calibration.master.offset = 70000;
    model.calibration.slave.header[1] = 9;
    model.calibration.slave.range = 5;
    model.calibration.slave.offset = 6;
    SetCalibPanelValues(1);
    unsigned int value = 0;
    GetCtrlVal(panels.pCalib, CALIB_RANGE_A, &value);
    EXPECT_EQ(value, 4000000000u);
    GetCtrlVal(panels.pCalib, CALIB_RANGE_B, &value);
    EXPECT_EQ(value, 0u) << "which 1 writes the MASTER fields only";
    // Which 2 fills the SLAVE fields. The MASTER values read back further down show that the first
    // call's fields are still in place.
    SetCalibPanelValues(2);
    GetCtrlVal(panels.pCalib, CALIB_OFFSET_B, &value);
    EXPECT_EQ(value, 6u);

    // Empties the record, so the numbers compared below cannot be left over from the assignments
    // above.
    model.calibration = CalibrationRecord{};
    model.hwtype = 10080;
    // Besides the fields of the panel it sets header word 0 of both channels from hwtype and gives
    // words 2 and 3 the values 1 and 1024, which the emptied record did not hold.
    GetCalibPanelValues();
    for (const CalibrationChannel* c : {&model.calibration.master, &model.calibration.slave}) {
        EXPECT_EQ(c->header[0], 10080);
        EXPECT_EQ(c->header[2], 1);
        EXPECT_EQ(c->header[3], 1024);
    }
    EXPECT_EQ(model.calibration.master.header[1], 7);
    EXPECT_EQ(model.calibration.master.range, 4000000000u);
    EXPECT_EQ(model.calibration.master.offset, 70000u);
    EXPECT_EQ(model.calibration.slave.header[1], 9);
    EXPECT_EQ(model.calibration.slave.range, 5u);
}

// The preview picks slope and teach value by the mode in the model. If teach value plus tolerance
// passes 4096, it shows the tolerance that ends at 4095: in mode 1, 4000 + 200 is too much and 95
// is shown, whereas 96 just fits and stays. Modes 2 and 3 use the mean slope and count from 0.
TEST_F(ParameterPanels, TolerancePreview_LimitsOnlyTheShownMillimetres) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    struct Case {
        unsigned short mode;
        int typed;
        double shown;
    };
    // umSlopeA 7.5, umSlopeB 2.5 (mean 5.0), Teach-Value-A 4000, Teach-Value-B 100.
    const Case cases[] = {
        {1, 200, 7.5 * 95 / 1000},    {1, 96, 7.5 * 96 / 1000},     {0, 200, 2.5 * 200 / 1000},
        {0, 4000, 2.5 * 3995 / 1000}, {3, 5000, 5.0 * 4095 / 1000}, {2, 4096, 5.0 * 4096 / 1000},
    };
    model.umSlopeA = 7.5f;
    model.umSlopeB = 2.5f;
    model.umSlopeAB = 5.0f;
    // Consecutive cases type different numbers, which matters because the spin box signals only a
    // change.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " typed " << c.typed);
        model.parameter[PW_EVAL_MODE] = c.mode;
        model.parameter[PW_TEACH_VALUE_A] = 4000;
        model.parameter[PW_TEACH_VALUE_B] = 100;
        model.parameter[PW_UPPER_TOLERANCE] = 100;
        typeInto(panels.pPara0, PARA0_TOL_UP, c.typed);
        EXPECT_NEAR(number(panels.pHandle, MAIN_NUM_TOL_UP), c.shown, 1e-9);
        // Only the millimetre display is limited. The control keeps the number as typed and the
        // model keeps its 100.
        EXPECT_EQ(number(panels.pPara0, PARA0_TOL_UP), c.typed);
        EXPECT_EQ(model.parameter[PW_UPPER_TOLERANCE], 100);
        // The lower tolerance is held by the same upward limit as the upper one, so the same
        // expected value serves for both.
        typeInto(panels.pPara0, PARA0_TOL_LO, c.typed);
        EXPECT_NEAR(number(panels.pHandle, MAIN_NUM_TOL_LO), c.shown, 1e-9);
    }
}

// Here the ring's own callback does the work, without SetPanelValues. The trace switch matters in
// mode 3: with it on the axis is 8192, with it off 4096. Mode 4 dims as mode 1 does and keeps the
// axis at 4096 even with the switch on.
TEST_F(ParameterPanels, EvaluationModeRing_DimsTeachNumericsAndSetsTheAxis) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    struct Case {
        int mode, traceSwitch;
        int masterDimmed, slaveDimmed;
        unsigned short yAxisMax;
        bool markersOff;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 4096, true},  {1, 1, 0, 1, 4096, true},  {2, 0, 0, 0, 4096, true},
        {3, 1, 1, 1, 8192, false}, {3, 0, 1, 1, 4096, false}, {4, 1, 0, 1, 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " trace " << c.traceSwitch);
        SetCtrlVal(panels.pHandle, MAIN_BINSW_TRACE, c.traceSwitch);
        // Makes the marker of cursor 2 visible again before each choice, since the first three
        // modes switch it off; otherwise modes 3 and 4 would find it already gone.
        for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B})
            SetCursorAttribute(panels.pHandle, graph, 2, ATTR_CURSOR_POINT_STYLE, VAL_SOLID_CIRCLE);
        // A value no mode sets, so that the callback must have written the axis maximum in every
        // case.
        model.YAXISMAX = 1;
        chooseInRing(panels.pPara0, PARA0_EVAL_MODE, c.mode == 4 ? 4 : c.mode);
        EXPECT_EQ(dimmed(panels.pPara1, PARA_TEACH_VALUE), c.masterDimmed);
        EXPECT_EQ(dimmed(panels.pPara2, PARA_TEACH_VALUE), c.slaveDimmed);
        EXPECT_EQ(model.YAXISMAX, c.yAxisMax);
        int style = -1;
        GetCursorAttribute(panels.pHandle, MAIN_GRAPH_BAR_B, 2, ATTR_CURSOR_POINT_STYLE, &style);
        EXPECT_EQ(style, c.markersOff ? VAL_NO_POINT : VAL_SOLID_CIRCLE);
    }
    // The last choice was 4, yet the model still has the mode it started with.
    EXPECT_EQ(model.parameter[PW_EVAL_MODE], 1) << "the ring does not write the model";
}

TEST_F(ParameterPanels, TeachNumeric_IsHeldOnTheLineAndMovesCursorTwo) {
    PanelHandles& panels = panelHandles();

    struct Case {
        int panel, graph, typed, kept;
    };
    // A value above the line length of 4096 falls back to 4095, not to 4096, while 4096 itself is
    // accepted. At the lower end 0 becomes 1.
    const Case cases[] = {{panels.pPara1, MAIN_GRAPH_BAR_A, 5000, 4095},
                          {panels.pPara1, MAIN_GRAPH_BAR_A, 0, 1},
                          {panels.pPara2, MAIN_GRAPH_BAR_B, 4096, 4096},
                          {panels.pPara2, MAIN_GRAPH_BAR_B, 1234, 1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(c.panel, PARA_TEACH_VALUE, c.typed);
        EXPECT_EQ(number(c.panel, PARA_TEACH_VALUE), c.kept);
        double x = -1, y = -1;
        // The cursor has to stand at the corrected value: after typing 5000 it is at 4095, the
        // number the control then shows.
        GetGraphCursor(panels.pHandle, c.graph, 2, &x, &y);
        EXPECT_EQ(x, c.kept);
        EXPECT_EQ(y, 1.0);
    }
    // Typing corrects the control and moves the cursor, but the teach value in the model stays as
    // it was.
    EXPECT_EQ(sensorModel().parameter[PW_TEACH_VALUE_A], 512);
}

TEST_F(ParameterPanels, ThresholdSlider_RedrawsTheThresholdLineOfItsProfile) {
    DisplayCurves& curves = displayCurves();

    auto* slider = qobject_cast<QSlider*>(Inspect_Control(panelHandles().pPara2, PARA_VIDEO_THD));
    // setValue makes the slider emit valueChanged, as moving it by hand does.
    slider->setValue(200);
    EXPECT_EQ(curves.thdArrayB[0], 200);
    // Index 127 is the last of the 128 points, so together with index 0 it shows that the line was
    // filled from end to end.
    EXPECT_EQ(curves.thdArrayB[127], 200);
    const auto plots = Inspect_GraphPlots(panelHandles().pHandle, MAIN_GRAPH_VIDEO_B);
    ASSERT_EQ(plots.size(), 2u);
    // Plot 1 of the graph is the threshold line; the count of 2 checked before shows that
    // redrawing replaced it and did not add a third plot.
    EXPECT_EQ(plots[1].y, std::vector<double>(128, 200.0));
    // The slider belongs to the second panel, so the line of profile A must not follow it.
    EXPECT_NE(curves.thdArrayA[0], 200);
}

TEST_F(ParameterPanels, PowerModeAndAnalogModeRings_DimAndHideTheirControls) {
    PanelHandles& panels = panelHandles();

    // Each ring is set one way and then back, so both the dimming and its removal must come from
    // the callback, whatever state the control started in.
    chooseInRing(panels.pPara2, PARA_POWER_MODE, 1);
    EXPECT_EQ(dimmed(panels.pPara2, PARA_POWER), 1);
    chooseInRing(panels.pPara2, PARA_POWER_MODE, 0);
    EXPECT_EQ(dimmed(panels.pPara2, PARA_POWER), 0);
    chooseInRing(panels.pPara0, PARA0_ANALOG_OUT_MODE, 2);
    EXPECT_EQ(visible(panels.pHandle, MAIN_BTN_RESET), 1);
    EXPECT_EQ(visible(panels.pHandle, MAIN_NUM_ANA_MIN), 1);
    // Mode 0 hides the controls that mode 2 has just shown, so the zeros below cannot be a state
    // left from the start.
    chooseInRing(panels.pPara0, PARA0_ANALOG_OUT_MODE, 0);
    EXPECT_EQ(visible(panels.pHandle, MAIN_BTN_RESET), 0);
    EXPECT_EQ(visible(panels.pHandle, MAIN_NUM_ANA_MAX), 0);
}

} // namespace
