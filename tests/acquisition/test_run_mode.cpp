// SPDX-License-Identifier: GPL-3.0-or-later
// RUN against the virtual controller: the request/answer cycle on the wire, what a frame draws,
// the two time-outs, and STOP on mouse-down.
#include <algorithm>

#include <QTest>
#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "event_pump.h"
#include "mode_fixture.h"
#include "paced_line.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using kvorsim::Fault;
using RunMode = ModeTest;

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(RunMode, Run_DummyOnMouseDown_FirstRequestCarriesPp_LaterRequestsCarryPara0) {
    sim_->clearReceived();
    stopAfterFrames(6);
    mouseDown(MAIN_BTN_RUN);
    // The dummy frame has left before the release, as with a hand on the mouse: the next
    // request's flush would drop it from the line otherwise.
    pumpEventsUntil([this] { return !sim_->receivedFrames().empty(); }, 2);
    // Whatever frameWords holds when RUN starts goes out with the first request.
    onSession([] {
        for (int i = 0; i < 16; ++i)
            sensorModel().frameWords[i] = static_cast<unsigned short>(0x1100 + i);
    });
    mouseUp(MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp());

    const auto f = frames();
    ASSERT_GE(f.size(), 4u) << wire();
    std::vector<std::uint8_t> dummy(36, 0);
    dummy[1] = 0x55;
    EXPECT_EQ(f[0].bytes, dummy) << wire();
    EXPECT_EQ(f[1].command(), kvor::CMD_MEASURE) << wire();
    EXPECT_EQ(f[1].word(0), 0x0055) << wire();
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(f[1].data(k), 0x1100 + k) << "word " << k << "\n" << wire();
    for (std::size_t n = 2; n < f.size(); ++n) {
        EXPECT_EQ(f[n].command(), kvor::CMD_MEASURE) << "frame " << n << "\n" << wire();
        EXPECT_EQ(f[n].argument(), 0) << wire();
        for (int k = 0; k < 15; ++k)
            EXPECT_EQ(f[n].data(k), sensorModel().parameter[blockWord(0, k)])
                << "frame " << n << " word " << k << "\n"
                << wire();
    }
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");
    EXPECT_EQ(acquisition().runState, 1);
}

// Drawing a frame raises zero tolerances to 1 in Eval-Mode 2; the request that the frame
// triggers carries block 0 as drawing left it, so every loop request holds the raised words.
TEST_F(RunMode, Run_LoopRequestsCarryBlock0AsTheDrawnFrameLeftIt) {
    const struct {
        unsigned short evalMode, upper, lower, upperSent, lowerSent;
    } cases[] = {
        {2, 0, 0, 1, 1},
        {2, 0, 7, 1, 7},
        {1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Eval-Mode " << c.evalMode << " tolerances " << c.upper << "/" << c.lower);
        onSession([&c] {
            SensorModel& model = sensorModel();
            model.parameter[PW_EVAL_MODE] = c.evalMode;
            model.parameter[PW_UPPER_TOLERANCE] = c.upper;
            model.parameter[PW_LOWER_TOLERANCE] = c.lower;
        });
        sim_->clearReceived();
        stopAfterFrames(4);
        click(MAIN_BTN_RUN);
        ASSERT_FALSE(gaveUp());
        const auto f = frames();
        ASSERT_GE(f.size(), 4u) << wire();
        // The dummy frame and the first request (frameWords as it stood) come before the loop's.
        for (std::size_t n = 2; n < f.size(); ++n) {
            EXPECT_EQ(f[n].data(PW_UPPER_TOLERANCE - PW_EVAL_MODE), c.upperSent)
                << "frame " << n << "\n"
                << wire();
            EXPECT_EQ(f[n].data(PW_LOWER_TOLERANCE - PW_EVAL_MODE), c.lowerSent)
                << "frame " << n << "\n"
                << wire();
        }
    }
}

TEST_F(RunMode, Run_FramesReachIndicatorsBarGraphsAndStripChart) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    stopAfterFrames(8);
    click(MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp());
    double shownA = -1;
    GetCtrlVal(panels.pHandle, MAIN_NUM_POS_A, &shownA);
    EXPECT_EQ(shownA, model.Aval);
    EXPECT_GT(model.Aval, 0);
    const auto traceA = Inspect_StripTrace(panels.pHandle, MAIN_STRIPCHART, 7);
    const auto traceB = Inspect_StripTrace(panels.pHandle, MAIN_STRIPCHART, 8);
    ASSERT_FALSE(traceA.empty());
    EXPECT_EQ(traceA.back(), model.Aval);
    EXPECT_EQ(traceB.back(), model.Bval);
    double cursor = -1, y = -1;
    GetGraphCursor(panels.pHandle, MAIN_GRAPH_BAR_B, 1, &cursor, &y);
    EXPECT_EQ(cursor, std::clamp<int>(model.Bval, 1, 4096));
    int visible = -1;
    GetCtrlAttribute(panels.pHandle, MAIN_STRIPCHART, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    GetCtrlAttribute(panels.pHandle, MAIN_GRAPH_VIDEO_A, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
}

TEST_F(RunMode, Run_SensorNeverAnswers_EndsAfterOneTimeoutAsStopped) {
    kvorsim::FaultSettings fault;
    fault.kind = Fault::Silence;
    sim_->setFault(fault);
    const double begin = Timer();
    click(MAIN_BTN_RUN);
    const double elapsed = Timer() - begin;
    EXPECT_GE(elapsed, 1.5);
    EXPECT_LT(elapsed, 2.9) << "the 3 s loop time-out must not be what ended it";
    const auto history = statusHistory();
    EXPECT_TRUE(contains(history, "Timeout RS232-Line!"));
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");
    EXPECT_EQ(acquisition().runState, 1);
    EXPECT_EQ(dimmed(panelHandles().pHandle, MAIN_BTN_RUN), 0);
}

TEST_F(RunMode, Run_SensorStopsAnswering_EndsAfterTwiceTheTimeout) {
    kvorsim::FaultSettings fault;
    fault.kind = Fault::Drop;
    fault.dropAfter = 3;
    fault.dropClosesLine = false;
    sim_->setFault(fault);
    sim_->clearReceived();
    const double begin = Timer();
    click(MAIN_BTN_RUN);
    const double elapsed = Timer() - begin;
    // Three quick answers, then 3.0 s from the last request to the end.
    EXPECT_GE(elapsed, 3.0);
    EXPECT_LT(elapsed, 4.4);
    const auto f = frames();
    EXPECT_EQ(std::count_if(f.begin(), f.end(),
                            [](const Frame& x) { return x.command() == kvor::CMD_MEASURE; }),
              4)
        << wire();
    const auto history = statusHistory();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2], "Timeout RS232-Line!");
    EXPECT_EQ(history.back(), "Timeout RS232 Line!");
    EXPECT_EQ(acquisition().runState, -1);
}

// A head whose line length the program does not know: the program draws it on a 2048-pixel
// scale while the head reports values on its own 3000-pixel line.
class RunOnUnknownLineLength : public ModeTest {
  protected:
    kvorsim::Options simOptions() const override {
        kvorsim::Options options = ModeTest::simOptions();
        options.variant.ccdVirtPixel = 3000;
        return options;
    }
    bool startProgramInSetUp() const override { return false; }
};

// In Eval-Mode 2 the target (twice the scale less both teach values) and the measured gap lie
// above the strip chart's full scale. The zoom window, held below the full scale, would be
// empty there; the axis keeps a usable range, the full scale, instead of one pixel above it.
TEST_F(RunOnUnknownLineLength, Run_ZoomWithTargetAndValueAboveTheAxis_KeepsAUsableRange) {
    SensorModel& model = sensorModel();
    PanelHandles& panels = panelHandles();

    // The sensor's settings, read by the identification: Eval-Mode 2, tolerances 10, both
    // teach values 100, and both lines near the start, so the gap is near 3000.
    sim_->engine([](kvorsim::Engine& e) {
        kvorsim::Block common = e.ramBlock(kvorsim::BLOCK_COMMON);
        common[kvorsim::P0_EVAL_MODE] = 2;
        common[kvorsim::P0_UPPER_TOLERANCE] = 10;
        common[kvorsim::P0_LOWER_TOLERANCE] = 10;
        e.setRamBlock(kvorsim::BLOCK_COMMON, common);
        for (int channel : {kvorsim::BLOCK_MASTER, kvorsim::BLOCK_SLAVE}) {
            kvorsim::Block head = e.ramBlock(channel);
            head[kvorsim::PX_TEACH_VALUE] = 100;
            head[kvorsim::PX_EVAL_BEGIN] = 0;
            head[kvorsim::PX_EVAL_END] = 10;
            e.setRamBlock(channel, head);
        }
        return 0;
    });
    startProgram();
    ASSERT_EQ(model.parameter[PW_EVAL_MODE], 2);
    ASSERT_EQ(model.YAXISMAX, 2048);
    SetCtrlVal(panels.pHandle, MAIN_BINSW_PIXEL, 0);
    SetCtrlVal(panels.pHandle, MAIN_BINSW_TRACE, 1);
    SetCtrlVal(panels.pHandle, MAIN_TOGGLE_ZOOM, 1);
    sim_->clearReceived();
    stopAfterFrames(6);
    click(MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp());
    ASSERT_GT(model.Mvalue, model.YAXISMAX) << "the gap must lie above the axis";

    AxisScaling mode = VAL_AUTOSCALE;
    double low = -1, high = -1;
    GetAxisScalingMode(panels.pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, &mode, &low, &high);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, model.YAXISMAX);
}

// The controller paces its answers, so STOP leaves the answer to RUN's last request on the
// line for up to a frame's line time.
using RunOnAPacedLine = OnAPacedLine<ModeTest>;

// A RUN started at once after STOP must not take the tail of that late answer for the start of
// its own first answer, which would leave the rest of it short of a frame until the time-out.
TEST_F(RunOnAPacedLine, RunAgainRightAfterStop_TakesItsOwnAnswers) {
    for (int run = 0; run < 3; ++run) {
        sim_->clearReceived();
        stopAfterFrames(4);
        const double begin = Timer();
        click(MAIN_BTN_RUN);
        ASSERT_FALSE(gaveUp());
        EXPECT_LT(Timer() - begin, 1.0) << "run " << run << "\n" << wire();
        EXPECT_EQ(acquisition().runState, 1) << "run " << run;
        EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!") << "run " << run;
    }
}

TEST_F(RunMode, Stop_OnMouseDownInsideTheLoop_EndsItBeforeTheRelease) {
    std::size_t framesAtPress = 0;
    double pressedAt = 0;
    bool releasedInsideLoop = false;
    whenInsideLoop([this] { return sim_->receivedFrames().size() >= 5; },
                   [&] {
                       // Counted once STOP is down: a request the controller has not taken
                       // yet is the one on its way.
                       QTest::mousePress(Inspect_Control(panelHandles().pHandle, MAIN_BTN_STOP),
                                         Qt::LeftButton);
                       framesAtPress = sim_->receivedFrames().size();
                       pressedAt = Timer();
                       settle();
                   });
    // Should the press not end the loop, the release does, and the test says so.
    whenInsideLoop([&] { return pressedAt > 0 && Timer() - pressedAt > 2.0; },
                   [&] {
                       releasedInsideLoop = true;
                       mouseUp(MAIN_BTN_STOP);
                   });
    click(MAIN_BTN_RUN);
    EXPECT_FALSE(releasedInsideLoop);
    ASSERT_GT(framesAtPress, 0u);
    // At most the request that was on its way when STOP went down.
    EXPECT_LE(sim_->receivedFrames().size(), framesAtPress + 1) << wire();
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");

    Inspect_ClearTextHistory(panelHandles().pHandle, MAIN_STATUS);
    mouseUp(MAIN_BTN_STOP);
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!") << "the commit ends the mode once more";
    EXPECT_EQ(acquisition().runState, 1);
}

} // namespace
