// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement display of one frame: cursors and peak bars on the bar graphs, the cursors of
// the combined value in Eval-Mode 3 and 4, the tolerance colouring and the indicators.
#include <gtest/gtest.h>

#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "display_fixture.h"
#include "ui/acquisition/video_plot.h"
#include "ui/shell/panel_ids.h"

namespace {

// Puts hand-set values into the shared sensor model, calls the bar graph or video curve drawing,
// and reads cursors, rectangles, colours, axes and numbers back from the widgets. SetUp gives
// every test the same starting values, and a test overrides the fields it needs before it draws.
// Drawing also writes to the model: it limits Mvalue, raises zero tolerances and stores the target
// and the mean slope. Table rows that share one test therefore load their inputs again before each
// draw.
class BarGraph : public DisplayTest {
  protected:
    void SetUp() override {
        SensorModel& model = sensorModel();

        // The base set-up goes first, so that the values below are the last ones written before a
        // test starts.
        DisplayTest::SetUp();
        model.parameter[PW_EVAL_MODE] = 1;
        model.parameter[PW_HARDWARE_MODE] = 0;
        model.Aval = 2000;
        model.Bval = 2100;
        model.peakwA = 8;
        model.peakwB = 8;
    }
};

// One input row with its expected result. The bar reaches half the width to each side, halved as
// an integer: width 5 at 100 gives 98 to 102, the same as width 4, and width 3 at 4096 gives 4095
// to 4097. A width of 0 leaves a bar of no extent on the position itself.
struct PositionCase {
    unsigned short position, peakWidth;
    double cursor;
    Span bar;
};

// The cursor is held on the bar graph's range; the peak bar stays on the unclamped position.
const PositionCase kPositions[] = {
    {0, 4, 1, {-2, 2}},
    {1, 0, 1, {1, 1}},
    {100, 5, 100, {98, 102}},
    {100, 4, 100, {98, 102}},
    {4096, 3, 4096, {4095, 4097}},
    {5000, 10, 4096, {4995, 5005}},
};

TEST_F(BarGraph, CursorHeldOnRange_PeakBarOnTruePosition) {
    SensorModel& model = sensorModel();

    // Pointers into the model let one loop body drive either side while it checks that the other
    // side is undisturbed.
    struct Channel {
        int graph;
        unsigned short* position;
        unsigned short* width;
        int otherGraph;
    };
    const Channel channels[] = {{MAIN_GRAPH_BAR_A, &model.Aval, &model.peakwA, MAIN_GRAPH_BAR_B},
                                {MAIN_GRAPH_BAR_B, &model.Bval, &model.peakwB, MAIN_GRAPH_BAR_A}};
    for (const Channel& ch : channels) {
        for (const PositionCase& c : kPositions) {
            // Both sides return to position 2000 and width 8, then the row overwrites one of them.
            // The other must show 2000 - 4 to 2000 + 4 in every row.
            model.Aval = model.Bval = 2000;
            model.peakwA = model.peakwB = 8;
            *ch.position = c.position;
            *ch.width = c.peakWidth;
            PlotVIDEOBarGraph();
            SCOPED_TRACE(::testing::Message() << "graph " << ch.graph << " position " << c.position
                                              << " width " << c.peakWidth);
            EXPECT_EQ(cursorX(ch.graph, 1), c.cursor);
            EXPECT_EQ(cursorX(ch.graph, 2), c.cursor);
            EXPECT_EQ(rectangles(ch.graph, VAL_RED), std::vector<Span>{c.bar});
            EXPECT_EQ(rectangles(ch.otherGraph, VAL_RED), (std::vector<Span>{{1996, 2004}}));
            EXPECT_EQ(cursorX(ch.otherGraph, 1), 2000);
        }
    }
    // The rows drew bars out to 5005, and the axis must still end at 4096.
    EXPECT_EQ(axis(MAIN_GRAPH_BAR_A, VAL_XAXIS).max, 4096);
}

TEST_F(BarGraph, EveryFrameReplacesThePreviousBarsAndWindows) {
    PlotVIDEOBarGraph();
    // The second draw is the point of the test: if the plots of the first stayed, the counts below
    // would be 4 and 2 instead of 2 and 1.
    PlotVIDEOBarGraph();
    // Eval-Mode 1 draws one window on the MASTER graph and none on the SLAVE graph.
    EXPECT_EQ(Inspect_GraphPlots(panelHandles().pHandle, MAIN_GRAPH_BAR_A).size(), 2u);
    EXPECT_EQ(Inspect_GraphPlots(panelHandles().pHandle, MAIN_GRAPH_BAR_B).size(), 1u);
}

// In modes 3 and 4 the distance from 4096 goes to one side only: 4200 gives 104 on the MASTER
// graph, 4000 gives 96 on the SLAVE graph, and exactly 4096 marks neither. 9000 is first limited
// to 8192, which gives 4096 and is stored back in the model. Mode 2 neither limits the value nor
// moves a cursor.
struct CombinedCase {
    unsigned short evalMode, mvalue;
    int masterStyle;
    double masterX;
    int slaveStyle;
    double slaveX;
    unsigned short storedMvalue;
};

// Aval 300 and Bval 500; cursor 2 stays on cursor 1 unless the combined value moves it.
const CombinedCase kCombined[] = {
    {3, 4200, VAL_DOTTED_SOLID_CIRCLE, 104, VAL_NO_POINT, 500, 4200},
    {3, 4000, VAL_NO_POINT, 300, VAL_DOTTED_SOLID_CIRCLE, 96, 4000},
    {3, 9000, VAL_DOTTED_SOLID_CIRCLE, 4096, VAL_NO_POINT, 500, 8192},
    {3, 8192, VAL_DOTTED_SOLID_CIRCLE, 4096, VAL_NO_POINT, 500, 8192},
    {3, 4096, VAL_NO_POINT, 300, VAL_NO_POINT, 500, 4096},
    {3, 0, VAL_NO_POINT, 300, VAL_DOTTED_SOLID_CIRCLE, 4096, 0},
    {4, 4200, VAL_DOTTED_SOLID_CIRCLE, 104, VAL_NO_POINT, 500, 4200},
    {2, 9000, VAL_NO_POINT, 300, VAL_NO_POINT, 500, 9000},
};

TEST_F(BarGraph, EvalMode3And4_Cursor2ShowsDistanceFromCentre_ValueLimitedToTwiceTheLine) {
    SensorModel& model = sensorModel();

    for (const CombinedCase& c : kCombined) {
        SCOPED_TRACE(::testing::Message() << "Eval-Mode " << c.evalMode << " Mvalue " << c.mvalue);
        // The point style belongs to the widget and outlasts a row. Without this reset, a circle
        // left by the row before could pass for one set by this draw.
        for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B})
            SetCursorAttribute(panelHandles().pHandle, graph, 2, ATTR_CURSOR_POINT_STYLE,
                               VAL_NO_POINT);
        model.parameter[PW_EVAL_MODE] = c.evalMode;
        model.Aval = 300;
        model.Bval = 500;
        // The previous draw may have stored a limited value here, so each row loads its own.
        model.Mvalue = c.mvalue;
        PlotVIDEOBarGraph();
        EXPECT_EQ(cursorStyle(MAIN_GRAPH_BAR_A, 2), c.masterStyle);
        EXPECT_EQ(cursorX(MAIN_GRAPH_BAR_A, 2), c.masterX);
        EXPECT_EQ(cursorStyle(MAIN_GRAPH_BAR_B, 2), c.slaveStyle);
        EXPECT_EQ(cursorX(MAIN_GRAPH_BAR_B, 2), c.slaveX);
        EXPECT_EQ(model.Mvalue, c.storedMvalue);
        EXPECT_EQ(cursorX(MAIN_GRAPH_BAR_A, 1), 300);
    }
}

// Inputs for one tolerance check and the expected background. In hardware modes 0 and 2 the band
// is teachA - lower to teachA + upper, so 1000 with 50 and 30 accepts 970 to 1050. Mode 1 with
// potentiometer 5 accepts up to 1005 and ignores the 50.
struct ColourCase {
    unsigned short hardwareMode, teachA, upper, lower, potentiometer, mvalue;
    int colour;
};

// In the wrapping rows even a value equal to the target is red. 10 - 30 becomes 65516 as an
// unsigned 16-bit number, which puts 10 below the lower limit; 65530 + 10 becomes 4, which puts
// 65530 above the upper one.
const ColourCase kColours[] = {
    // Limits from the parameter words, inclusive.
    {0, 1000, 50, 30, 5, 1050, VAL_DK_GREEN},
    {0, 1000, 50, 30, 5, 1051, VAL_RED},
    {2, 1000, 50, 30, 5, 970, VAL_DK_GREEN},
    {2, 1000, 50, 30, 5, 969, VAL_RED},
    // Any other hardware mode takes the potentiometer as both tolerances.
    {1, 1000, 50, 30, 5, 1005, VAL_DK_GREEN},
    {1, 1000, 50, 30, 5, 1006, VAL_RED},
    {3, 1000, 50, 30, 5, 994, VAL_RED},
    // The limits wrap at 16 bits: a lower tolerance above the target wraps the lower limit.
    {0, 10, 50, 30, 5, 10, VAL_RED},
    {0, 65530, 10, 0, 5, 65530, VAL_RED},
};

TEST_F(BarGraph, ValueColouredByToleranceBand_LimitsInclusive) {
    SensorModel& model = sensorModel();

    for (const ColourCase& c : kColours) {
        SCOPED_TRACE(::testing::Message() << "hardware mode " << c.hardwareMode << " teach "
                                          << c.teachA << " Mvalue " << c.mvalue);
        model.parameter[PW_HARDWARE_MODE] = c.hardwareMode;
        model.parameter[PW_TEACH_VALUE_A] = c.teachA;
        model.parameter[PW_UPPER_TOLERANCE] = c.upper;
        model.parameter[PW_LOWER_TOLERANCE] = c.lower;
        model.poti = c.potentiometer;
        model.Mvalue = c.mvalue;
        PlotVIDEOBarGraph();
        EXPECT_EQ(attribute(panelHandles().pHandle, MAIN_NUM_MVALUE, ATTR_TEXT_BGCOLOR), c.colour);
        EXPECT_EQ(attribute(panelHandles().pHandle, MAIN_NUM_MVALUE_MM, ATTR_TEXT_BGCOLOR),
                  c.colour);
    }
}

TEST_F(BarGraph, EvalMode2_TargetIsTwiceTheLineMinusTeachValues_ZeroTolerancesRaisedToOne) {
    SensorModel& model = sensorModel();

    model.parameter[PW_EVAL_MODE] = 2;
    model.parameter[PW_TEACH_VALUE_A] = 1000;
    model.parameter[PW_TEACH_VALUE_B] = 3000;
    model.parameter[PW_UPPER_TOLERANCE] = 0;
    model.parameter[PW_LOWER_TOLERANCE] = 7;
    // The target is 8192 - (1000 + 3000) = 4192. 4193 lies one above it, so it is green only if
    // the upper tolerance of 0 has been raised to 1 before the comparison.
    model.Mvalue = 4193;
    PlotVIDEOBarGraph();
    EXPECT_EQ(model.tVal, 2 * 4096 - 4000);
    // The raised tolerance is written back to the parameter word, while the 7, being nonzero,
    // stays as it was.
    EXPECT_EQ(model.parameter[PW_UPPER_TOLERANCE], 1);
    EXPECT_EQ(model.parameter[PW_LOWER_TOLERANCE], 7);
    EXPECT_EQ(model.tolup, 1);
    EXPECT_EQ(attribute(panelHandles().pHandle, MAIN_NUM_MVALUE, ATTR_TEXT_BGCOLOR), VAL_DK_GREEN);
}

TEST_F(BarGraph, IndicatorsShowTheFrame_PowerOnlyInDynamicMode) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    model.Aval = 1234;
    model.Bval = 2345;
    model.Mvalue = 3456;
    // Micrometres in the model, millimetres on the panel: -12345 must appear as -12.345, sign
    // included.
    model.umValue = -12345;
    model.anaMax = 77;
    model.anaMin = 11;
    model.dynpowA = 640;
    model.dynpowB = 720;
    model.parameter[PW_TEACH_VALUE_A] = 1500;
    model.parameter[PW_TEACH_VALUE_B] = 1600;
    model.parameter[PW_POWER_MODE_A] = 1;
    model.parameter[PW_POWER_MODE_B] = 0;
    // Channel B has power mode 0, so its field must keep this 333 and not take the 720 from
    // dynpowB. Channel A has mode 1 and shows 640.
    SetCtrlVal(panels.pPara2, PARA_POWER, 333);
    // The tolerances are shown in millimetres by way of the mean slope: (10 + 30) / 2 = 20, so 50
    // becomes 50 * 20 / 1000 = 1.0 and 25 becomes 0.5.
    model.umSlopeA = 10.0f;
    model.umSlopeB = 30.0f;
    model.parameter[PW_UPPER_TOLERANCE] = 50;
    model.parameter[PW_LOWER_TOLERANCE] = 25;
    PlotVIDEOBarGraph();

    const struct {
        int panel, control;
        double value;
    } expected[] = {
        {panels.pHandle, MAIN_NUM_POS_A, 1234},  {panels.pHandle, MAIN_NUM_POS_B, 2345},
        {panels.pHandle, MAIN_NUM_MVALUE, 3456}, {panels.pHandle, MAIN_NUM_MVALUE_MM, -12.345},
        {panels.pHandle, MAIN_NUM_ANA_MAX, 77},  {panels.pHandle, MAIN_NUM_ANA_MIN, 11},
        {panels.pHandle, MAIN_NUM_TOL_UP, 1.0},  {panels.pHandle, MAIN_NUM_TOL_LO, 0.5},
        {panels.pPara1, PARA_TEACH_VALUE, 1500}, {panels.pPara2, PARA_TEACH_VALUE, 1600},
        {panels.pPara1, PARA_POWER, 640},        {panels.pPara2, PARA_POWER, 333},
    };
    for (const auto& e : expected) {
        double shown = -1;
        GetCtrlVal(e.panel, e.control, &shown);
        EXPECT_NEAR(shown, e.value, 1e-3) << "control " << e.control << " of panel " << e.panel;
    }
    EXPECT_FLOAT_EQ(model.umSlopeAB, 20.0f);
}

TEST_F(BarGraph, VideoProfiles_SamplesAndThresholdOnFullAdcScale) {
    PanelHandles& panels = panelHandles();

    // The two curves differ at index 100, 200 against 60, so a swap of samples and threshold
    // shows. The x step of 32 spreads the 128 points from 0 to 4064.
    unsigned short samples[128], threshold[128];
    double x[128];
    for (int i = 0; i < 128; ++i) {
        samples[i] = static_cast<unsigned short>(i * 2);
        threshold[i] = 60;
        x[i] = i * 32.0;
    }
    // Both y axes take their upper end from this field, so it is set before the curves are drawn.
    sensorModel().ADCMAX = 1024;
    PlotVIDEOCurveA(samples, threshold, x);
    // The arguments are swapped for B: the first array is drawn first and in red whatever it
    // holds, so plot 0 of B must read 60 at index 100.
    PlotVIDEOCurveB(threshold, samples, x);
    for (int graph : {MAIN_GRAPH_VIDEO_A, MAIN_GRAPH_VIDEO_B}) {
        for (GraphAxis a : {VAL_LEFT_YAXIS, VAL_RIGHT_YAXIS}) {
            EXPECT_EQ(axis(graph, a).min, 0.0);
            EXPECT_EQ(axis(graph, a).max, 1024.0);
        }
        const std::vector<PlotView> plots = Inspect_GraphPlots(panels.pHandle, graph);
        ASSERT_EQ(plots.size(), 2u);
        EXPECT_EQ(plots[0].colour, VAL_RED);
        EXPECT_EQ(plots[1].colour, VAL_DK_GREEN);
        ASSERT_EQ(plots[0].y.size(), 128u);
        EXPECT_EQ(plots[0].x[127], 127 * 32.0);
    }
    const std::vector<PlotView> a = Inspect_GraphPlots(panels.pHandle, MAIN_GRAPH_VIDEO_A);
    const std::vector<PlotView> b = Inspect_GraphPlots(panels.pHandle, MAIN_GRAPH_VIDEO_B);
    EXPECT_EQ(a[0].y[100], 200);
    EXPECT_EQ(a[1].y[100], 60);
    EXPECT_EQ(b[0].y[100], 60);
    // Redrawing replaces the curves instead of adding to them.
    PlotVIDEOCurveA(samples, threshold, x);
    EXPECT_EQ(Inspect_GraphPlots(panels.pHandle, MAIN_GRAPH_VIDEO_A).size(), 2u);
}

} // namespace
