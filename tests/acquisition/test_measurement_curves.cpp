// SPDX-License-Identifier: GPL-3.0-or-later
// The strip chart of the RUN frames (values per trace, limits, zoom window, trace sets, mm mode)
// and the DATA graphs of the 256-scan buffers.
#include <gtest/gtest.h>

#include "device/model/acquisition_buffers.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "display_fixture.h"
#include "ui/acquisition/measurement_curves.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/panel_ids.h"

namespace {

// Feeds single frames to PlotRAWGraph and 256-word buffers to the DATA curve functions, then reads
// traces, axes and attributes back from the widgets. frame() writes its arguments into the shared
// model and advances the chart by one step, after which newest() picks the last point of each
// trace. Switches and model fields persist between frames, so SetUp establishes pixel units, the
// value traces and zoom off. A test changes what it needs before it calls frame(), since the
// settings show their effect in the next draw.
class StripChart : public DisplayTest {
  protected:
    void SetUp() override {
        SensorModel& model = sensorModel();
        PanelHandles& panels = panelHandles();

        DisplayTest::SetUp();
        model.parameter[PW_EVAL_MODE] = 1;
        model.parameter[PW_HARDWARE_MODE] = 0;
        model.parameter[PW_ANALOG_OUT_MODE] = 0;
        // Kept different from 4096, so that the tests can tell the pixel scale of the value traces
        // from the whole-line scale of the positions.
        model.YAXISMAX = 2048;
        SetCtrlVal(panels.pHandle, MAIN_BINSW_PIXEL, 0);
        SetCtrlVal(panels.pHandle, MAIN_BINSW_TRACE, 1);
        SetCtrlVal(panels.pHandle, MAIN_TOGGLE_ZOOM, 0);
    }

    // Draws exactly one frame. In Eval-Mode 1, teach value A serves as the target. Aval, Bval and
    // the analog limits are not touched, so a test sets them beforehand.
    static void frame(unsigned short target, unsigned short up, unsigned short low,
                      unsigned short value) {
        SensorModel& model = sensorModel();

        model.parameter[PW_TEACH_VALUE_A] = target;
        model.parameter[PW_UPPER_TOLERANCE] = up;
        model.parameter[PW_LOWER_TOLERANCE] = low;
        model.Mvalue = value;
        PlotRAWGraph();
    }

    // The newest value of each of the eight traces.
    static std::vector<double> newest() {
        std::vector<double> values;
        for (int trace = 1; trace <= 8; ++trace) {
            const std::vector<double> t =
                Inspect_StripTrace(panelHandles().pHandle, MAIN_STRIPCHART, trace);
            // An empty trace gives -1 and not a gap, which keeps the value of trace n at index n -
            // 1.
            values.push_back(t.empty() ? -1 : t.back());
        }
        return values;
    }
};

// With a lower tolerance below 20 the rows expect 20 to each side: 100/19 at 1000 gives 980 to
// 1020. From 20 up they expect twice each tolerance: 50/30 at 2000 gives 1940 to 2100. A value
// outside that window moves the nearer edge beyond itself, so 2100 with 10/10 gives a top of 2140.
struct ZoomCase {
    unsigned short target, up, low, value;
    double bottom, top;
};

// YAXISMAX 4096, as after the identification of a 4096-pixel line. The last two bands lie wholly
// above the axis and leave no window below it: the full scale is shown.
const ZoomCase kZoom[] = {
    {2000, 10, 10, 2000, 1980, 2020}, {2000, 10, 10, 2100, 1980, 2140},
    {2000, 10, 10, 1900, 1860, 2020}, {2000, 50, 30, 2000, 1940, 2100},
    {2000, 50, 30, 1900, 1800, 2100}, {2000, 50, 30, 2200, 1940, 2300},
    {1000, 100, 19, 1000, 980, 1020}, {1000, 20, 20, 1000, 960, 1040},
    {10, 10, 10, 10, 1, 30},          {50, 40, 40, 50, 1, 130},
    {4090, 10, 10, 4090, 4070, 4095}, {3000, 600, 600, 3000, 1800, 4095},
    {1000, 600, 600, 1000, 1, 2200},  {6988, 10, 10, 6990, 0, 4096},
    {4115, 10, 10, 4115, 0, 4096},
};

TEST_F(StripChart, ZoomWindow_FollowsTheToleranceBandAndTheValue_HeldInsideTheAxis) {
    // The window is held between 1 and YAXISMAX - 1. Target 10 would start at -10 and starts at 1;
    // target 4090 would end at 4110 and ends at 4095. For target 4115 the bottom is 4095 and the
    // held top is 4095 too, so no height is left and the axis falls back to 0 to 4096.
    sensorModel().YAXISMAX = 4096;
    SetCtrlVal(panelHandles().pHandle, MAIN_TOGGLE_ZOOM, 1);
    for (const ZoomCase& c : kZoom) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target << " tolerances " << c.up << "/"
                                          << c.low << " value " << c.value);
        frame(c.target, c.up, c.low, c.value);
        const Range r = axis(MAIN_STRIPCHART, VAL_LEFT_YAXIS);
        EXPECT_EQ(r.min, c.bottom);
        EXPECT_EQ(r.max, c.top);
    }
}

TEST_F(StripChart, AxisByZoomTraceSwitchAndUnit) {
    PanelHandles& panels = panelHandles();

    frame(2000, 10, 10, 2000);
    EXPECT_EQ(axis(MAIN_STRIPCHART, VAL_LEFT_YAXIS).max, 2048) << "zoom off: full pixel scale";

    SetCtrlVal(panels.pHandle, MAIN_TOGGLE_ZOOM, 1);
    // The zoom stays on here, to show that the position traces ignore it, and YAXISMAX as well.
    SetCtrlVal(panels.pHandle, MAIN_BINSW_TRACE, 0);
    frame(2000, 10, 10, 2000);
    EXPECT_EQ(axis(MAIN_STRIPCHART, VAL_LEFT_YAXIS).min, 0);
    EXPECT_EQ(axis(MAIN_STRIPCHART, VAL_LEFT_YAXIS).max, 4096) << "positions: whole line";

    SetCtrlVal(panels.pHandle, MAIN_BINSW_TRACE, 1);
    SetCtrlVal(panels.pHandle, MAIN_BINSW_PIXEL, 1);
    // The range is set by hand, so that any change the zoom made in millimetre mode would show.
    SetAxisScalingMode(panels.pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, VAL_MANUAL, 0.0, 8.0);
    frame(2000, 10, 10, 2000);
    EXPECT_EQ(axis(MAIN_STRIPCHART, VAL_LEFT_YAXIS).max, 8.0) << "mm: zoom has no effect";
}

TEST_F(StripChart, PixelFrame_EightTracesInOrder_LimitsHeldInsideTheAxis) {
    sensorModel().Aval = 1900;
    sensorModel().Bval = 2100;
    // The order is target, value, two analog traces, upper limit, lower limit, Aval, Bval.
    // Analog-Out-Mode 0 makes the analog traces repeat the value, and the limits are 1000 + 50 and
    // 1000 - 30.
    frame(1000, 50, 30, 1010);
    EXPECT_EQ(newest(), (std::vector<double>{1000, 1010, 1010, 1010, 1050, 970, 1900, 2100}));
    frame(10, 50, 10, 12);
    EXPECT_EQ(newest()[5], 1) << "lower limit 0 is raised to 1";
    // 2040 + 50 = 2090 lies above the axis of 2048, so the trace is held at 2047.
    frame(2040, 50, 10, 2040);
    EXPECT_EQ(newest()[4], 2047) << "upper limit held below YAXISMAX";
}

TEST_F(StripChart, MillimetreFrame_ValuesInMm_PositionsStayInPixels) {
    SensorModel& model = sensorModel();

    SetCtrlVal(panelHandles().pHandle, MAIN_BINSW_PIXEL, 1);
    // The limits drawn must be these millimetre fields and not the 50 and 30 given to frame(). The
    // value comes from umValue, 12600 / 1000 = 12.6, while the analog traces still show Mvalue.
    model.mmTval = 12.5;
    model.mmTolup = 12.75;
    model.mmTollo = 12.25;
    model.umValue = 12600;
    model.Aval = 300;
    model.Bval = 400;
    frame(1000, 50, 30, 1010);
    EXPECT_EQ(newest(), (std::vector<double>{12.5, 12.6, 1010, 1010, 12.75, 12.25, 300, 400}));
}

TEST_F(StripChart, AnalogTracesByAnalogOutMode) {
    SensorModel& model = sensorModel();

    // Mode 0 repeats the value on both traces, 1 replaces the third by anaMax, 2 replaces it by
    // anaMin, 3 shows both, and 4 shows the fixed pair 1 and 4095.
    const struct {
        unsigned short mode;
        double third, fourth;
    } cases[] = {{0, 1500, 1500}, {1, 90, 1500}, {2, 5, 1500}, {3, 90, 5}, {4, 1, 4095}};
    model.anaMax = 90;
    model.anaMin = 5;
    for (const auto& c : cases) {
        model.parameter[PW_ANALOG_OUT_MODE] = c.mode;
        frame(1000, 50, 30, 1500);
        EXPECT_EQ(newest()[2], c.third) << "Analog-Out-Mode " << c.mode;
        EXPECT_EQ(newest()[3], c.fourth) << "Analog-Out-Mode " << c.mode;
    }
}

TEST_F(StripChart, HistoryScrollsOneFramePerCall_TargetAndTolerancesAsOnTheBarGraph) {
    SensorModel& model = sensorModel();

    // Hardware mode 1 takes the potentiometer as the tolerance, so the last upper limit is 1100 +
    // 7 = 1107, not 1150.
    model.parameter[PW_HARDWARE_MODE] = 1;
    model.poti = 7;
    frame(1000, 50, 30, 1001);
    frame(1100, 50, 30, 1002);
    const std::vector<double> value =
        Inspect_StripTrace(panelHandles().pHandle, MAIN_STRIPCHART, 2);
    // The trace holds 101 points. Each call puts its frame at index 100 and moves the one before
    // down to 99.
    ASSERT_EQ(value.size(), 101u);
    EXPECT_EQ(value[99], 1001);
    EXPECT_EQ(value[100], 1002);
    // The array keeps eight values a frame, one for each trace: 792 starts the newest group and
    // 784 the one before it. Adding 1 selects the second trace, the value.
    EXPECT_EQ(displayCurves().arrayNORM[792 - 8 + 1], 1001);
    EXPECT_EQ(displayCurves().arrayNORM[792 + 1], 1002);
    EXPECT_EQ(newest()[4], 1107) << "potentiometer tolerance in hardware mode 1";
    EXPECT_EQ(model.tolup, 7);
}

TEST_F(StripChart, TraceSetColoursAndScreen) {
    PanelHandles& panels = panelHandles();

    frame(1000, 50, 30, 1000);
    const int colours[8] = {VAL_BLACK,    VAL_RED,      VAL_RED,      VAL_RED,
                            VAL_DK_GREEN, VAL_DK_GREEN, VAL_DK_GREEN, VAL_BLUE};
    // Traces count from 1 and the colour table from 0. The colours of traces 7 and 8 are checked
    // although the switch hides them here.
    for (int trace = 1; trace <= 8; ++trace) {
        int colour = -1, visible = -1;
        GetTraceAttribute(panels.pHandle, MAIN_STRIPCHART, trace, ATTR_TRACE_COLOR, &colour);
        GetTraceAttribute(panels.pHandle, MAIN_STRIPCHART, trace, ATTR_TRACE_VISIBLE, &visible);
        EXPECT_EQ(colour, colours[trace - 1]) << "trace " << trace;
        EXPECT_EQ(visible, trace <= 6) << "trace " << trace;
    }
    EXPECT_EQ(attribute(panels.pHandle, MAIN_STRIPCHART, ATTR_POINTS_PER_SCREEN), 101);
    EXPECT_EQ(attribute(panels.pHandle, MAIN_STRIPCHART, ATTR_NUM_TRACES), 8);

    // Position 0 reverses the visible set, leaving only the two position traces. The frame() call
    // after it applies the change.
    SetCtrlVal(panels.pHandle, MAIN_BINSW_TRACE, 0);
    frame(1000, 50, 30, 1000);
    for (int trace = 1; trace <= 8; ++trace) {
        int visible = -1;
        GetTraceAttribute(panels.pHandle, MAIN_STRIPCHART, trace, ATTR_TRACE_VISIBLE, &visible);
        EXPECT_EQ(visible, trace >= 7) << "trace " << trace;
    }
}

using DataCurves = DisplayTest;

TEST_F(DataCurves, Normalised_LimitLinesThenBuffer_AxisDoubledFromEvalMode2) {
    PanelHandles& panels = panelHandles();
    DisplayCurves& curves = displayCurves();

    // Each line gets its own level, so index 10 identifies it: 4100, 4096 and 4090 for the limits
    // and 4010 for the buffer.
    unsigned short norm[256];
    for (int i = 0; i < 256; ++i) {
        norm[i] = static_cast<unsigned short>(4000 + i);
        curves.upTHD[i] = 4100;
        curves.refTHD[i] = 4096;
        curves.loTHD[i] = 4090;
    }
    // Four draws go to the same graph, yet only four plots are expected afterwards, so each draw
    // must remove the plots of the one before.
    for (unsigned short mode : {0, 1, 2, 3}) {
        sensorModel().parameter[PW_EVAL_MODE] = mode;
        PlotDATACurveNORM(norm, acquisition().xArrayMVAL);
        EXPECT_EQ(axis(MAIN_GRAPH_DATA_NORM, VAL_LEFT_YAXIS).max, mode < 2 ? 4096 : 8192);
    }
    EXPECT_EQ(attribute(panels.pHandle, MAIN_GRAPH_DATA_NORM, ATTR_VISIBLE), 1);
    EXPECT_EQ(attribute(panels.pHandle, MAIN_GRAPH_DATA_RAW, ATTR_VISIBLE), 0);
    const std::vector<PlotView> plots = Inspect_GraphPlots(panels.pHandle, MAIN_GRAPH_DATA_NORM);
    ASSERT_EQ(plots.size(), 4u);
    const struct {
        int colour, lineStyle;
        double y10;
    } expected[] = {{VAL_DK_GREEN, VAL_SOLID, 4100},
                    {VAL_BLACK, VAL_DASH, 4096},
                    {VAL_DK_GREEN, VAL_SOLID, 4090},
                    {VAL_RED, VAL_SOLID, 4010}};
    for (int p = 0; p < 4; ++p) {
        ASSERT_EQ(plots[p].y.size(), 256u);
        EXPECT_EQ(plots[p].colour, expected[p].colour) << "plot " << p;
        EXPECT_EQ(plots[p].lineStyle, expected[p].lineStyle) << "plot " << p;
        EXPECT_EQ(plots[p].y[10], expected[p].y10) << "plot " << p;
        EXPECT_EQ(plots[p].x[255], 255);
    }
}

TEST_F(DataCurves, Raw_MasterGreenSlaveBlue_ReplacesTheNormalisedGraph) {
    PanelHandles& panels = panelHandles();

    // The two series lie 1000 apart, so a swap would show at index 200: 200 for MASTER and 1200
    // for SLAVE.
    unsigned short a[256], b[256];
    for (int i = 0; i < 256; ++i) {
        a[i] = static_cast<unsigned short>(i);
        b[i] = static_cast<unsigned short>(1000 + i);
    }
    PlotDATACurveRAW(a, b, acquisition().xArrayMVAL);
    // Drawn twice on purpose: curves that piled up would give four plots and not two.
    PlotDATACurveRAW(a, b, acquisition().xArrayMVAL);
    EXPECT_EQ(attribute(panels.pHandle, MAIN_GRAPH_DATA_NORM, ATTR_VISIBLE), 0);
    EXPECT_EQ(attribute(panels.pHandle, MAIN_GRAPH_DATA_RAW, ATTR_VISIBLE), 1);
    EXPECT_EQ(axis(MAIN_GRAPH_DATA_RAW, VAL_LEFT_YAXIS).max, 4096);
    const std::vector<PlotView> plots = Inspect_GraphPlots(panels.pHandle, MAIN_GRAPH_DATA_RAW);
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(plots[0].colour, VAL_DK_GREEN);
    EXPECT_EQ(plots[0].y[200], 200);
    EXPECT_EQ(plots[1].colour, VAL_BLUE);
    EXPECT_EQ(plots[1].y[200], 1200);
}

} // namespace
