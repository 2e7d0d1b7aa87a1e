// SPDX-License-Identifier: GPL-3.0-or-later
// The tolerance window on the bar graphs, per evaluation mode, with its clipping at the ends of
// the CCD line and the shift of the combined evaluation.
#include <gtest/gtest.h>

#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "display_fixture.h"
#include "ui/acquisition/tolerance_window.h"
#include "ui/shell/panel_ids.h"

namespace {

using ToleranceWindow = DisplayTest;
using Spans = std::vector<Span>;

// One row of the table: the arguments and model values PlotTOLWindow works from, and the green
// spans expected afterwards. Positions matter only in mode 2; the other rows vary them or leave
// them at 0.
struct WindowCase {
    const char* what;
    int mode;
    unsigned short teachA, teachB, positionA, positionB, up, low;
    // Expected spans on bar graph A and bar graph B, as {left, right} pixels; an empty list
    // demands that no green rectangle is there at all.
    Spans master, slave;
};

// Mode 2 centres each window on its position plus half of m, the teach sum less the position sum,
// and reaches half a tolerance to each side. For m = 7: 2010 - 2003 = 7, halved to 3, so A spans
// 1000 + 3 - 5 = 998 to 1008. A left edge below 0 becomes 1, while 0 itself stays; a right edge
// beyond the line becomes 4096.
const WindowCase kWindows[] = {
    {"mode 0 below the line start", 0, 900, 100, 0, 0, 50, 150, {}, {{1, 150}}},
    {"mode 0 edge exactly 0 stays", 0, 900, 100, 0, 0, 50, 100, {}, {{0, 150}}},
    {"mode 0 zero tolerances", 0, 900, 512, 0, 0, 0, 0, {}, {{512, 512}}},
    {"mode 1 past the line end", 1, 4090, 100, 0, 0, 20, 10, {{4080, 4096}}, {}},
    {"mode 1 last pixel stays", 1, 4075, 100, 0, 0, 20, 10, {{4065, 4095}}, {}},
    {"mode 2 on target", 2, 1000, 1200, 1000, 1200, 40, 20, {{990, 1020}}, {{1190, 1220}}},
    {"mode 2 m = 7", 2, 1004, 1006, 1000, 1003, 10, 10, {{998, 1008}}, {{1001, 1011}}},
    {"mode 2 m = -3 truncates toward zero",
     2,
     1000,
     1000,
     1001,
     1002,
     6,
     6,
     {{997, 1003}},
     {{998, 1004}}},
    {"mode 2 odd tolerances drop the half",
     2,
     1000,
     2000,
     1000,
     2000,
     7,
     5,
     {{998, 1003}},
     {{1998, 2003}}},
    {"mode 2 clipped", 2, 10, 4090, 10, 4090, 40, 40, {{1, 30}}, {{4070, 4096}}},
    {"mode 3 from 1 whatever the positions", 3, 100, 200, 3000, 10, 30, 40, {{1, 30}}, {{1, 40}}},
    {"mode 4 like mode 3", 4, 100, 200, 3000, 10, 30, 40, {{1, 30}}, {{1, 40}}},
    {"mode 5 no window", 5, 100, 200, 100, 200, 30, 40, {}, {}},
    {"mode taken as 16 bits", 65536 + 1, 1000, 200, 0, 0, 5, 5, {{995, 1005}}, {}},
};

TEST_F(ToleranceWindow, DrawnPerEvalMode_ClippedToTheLine) {
    SensorModel& model = sensorModel();

    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.what);
        // Rectangles left by start-up or the previous row would be counted with this row's, so
        // both graphs are emptied first.
        for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B})
            DeleteGraphPlot(panelHandles().pHandle, graph, -1, VAL_IMMEDIATE_DRAW);
        model.parameter[PW_TEACH_VALUE_A] = c.teachA;
        model.parameter[PW_TEACH_VALUE_B] = c.teachB;
        model.tolup = c.up;
        model.tollo = c.low;
        // The mode goes in as an argument, as a full int, which lets the 65537 row check that it
        // acts as mode 1.
        PlotTOLWindow(c.mode, c.positionA, c.positionB);
        EXPECT_EQ(rectangles(MAIN_GRAPH_BAR_A, VAL_GREEN), c.master);
        EXPECT_EQ(rectangles(MAIN_GRAPH_BAR_B, VAL_GREEN), c.slave);
    }
}

TEST_F(ToleranceWindow, GreenBandAtTheFootOfTheGraph_MasterFirst) {
    for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B})
        DeleteGraphPlot(panelHandles().pHandle, graph, -1, VAL_IMMEDIATE_DRAW);
    sensorModel().tolup = 10;
    sensorModel().tollo = 10;
    // Mode 3 draws on graph A whatever the positions, so zeros will do here.
    PlotTOLWindow(3, 0, 0);
    const std::vector<PlotView> plots =
        Inspect_GraphPlots(panelHandles().pHandle, MAIN_GRAPH_BAR_A);
    // Stops the test before plots[0] is read from an empty list.
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].y1, 0.0);
    EXPECT_EQ(plots[0].y2, 0.35);
    EXPECT_EQ(plots[0].colour, VAL_GREEN);
    EXPECT_EQ(plots[0].fillColour, VAL_GREEN);
}

// Nothing is cleared or plotted here: the rectangles examined are those already present when the
// test body begins.
TEST_F(ToleranceWindow, StartUp_DrawsTheWindowOfTheDefaultModeAtTheTeachValue) {
    // Eval-Mode 1: the window lies at Teach-Value-A (of zero width before the first frame).
    const Span expected{512.0 - sensorModel().tollo, 512.0 + sensorModel().tolup};
    EXPECT_EQ(rectangles(MAIN_GRAPH_BAR_A, VAL_GREEN), (Spans{expected}));
    EXPECT_TRUE(rectangles(MAIN_GRAPH_BAR_B, VAL_GREEN).empty());
}

} // namespace
