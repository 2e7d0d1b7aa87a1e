// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter commands against the virtual controller: what goes on the wire, what the
// model and the panels take from the answers, the time-outs, and TEACH, RESET and SEND inside
// a running RUN loop.
#include <algorithm>

#include <gtest/gtest.h>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_transfer.h"
#include "device/status_line.h"
#include "parameter_exchange_fixture.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/parameters/parameter_file.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Reads a numeric control as a double. The value starts at -1, which no expectation here uses, so
// a read that writes nothing cannot pass for a field showing 0. The calibration fields are read
// into an unsigned int instead and do not go through this helper.
double shown(int panel, int control) {
    double value = -1;
    GetCtrlVal(panel, control, &value);
    return value;
}

using Transfer = ParameterExchange;

// Runs the same request against both memories. The outgoing frame must carry the model's own
// block, and the answer must then replace that block, so the words sent and the words expected
// back are chosen to differ.
TEST_F(Transfer, PushGET_SendsTheBlockAndStoresTheAnswer) {
    SensorModel& model = sensorModel();

    struct Case {
        unsigned short target;
        int code;
    };
    for (const Case& c :
         {Case{TARGET_RAM, kvor::CMD_READ_RAM}, Case{TARGET_EEPROM, kvor::CMD_READ_EEPROM}}) {
        sim_->clearReceived();
        setSensorWord(1, 3, 1500); // in RAM only: EEPROM answers its own 512
        // Fills block 1 of the model with 256 to 270, values that differ from what the controller
        // holds. Word 3 goes out as 259 and has to come back as 1500 or 512.
        onSession([] {
            for (int k = 0; k < 15; ++k)
                sensorModel().parameter[blockWord(1, k)] = static_cast<unsigned short>(0x100 + k);
        });
        // Copied before the call, because the request changes the command word in the model while
        // the sync and argument words must read the same afterwards.
        const unsigned short header[3] = {model.parameter[0], model.parameter[1],
                                          model.parameter[2]};
        ASSERT_EQ(fromSession([&c] { return PushGET(c.target, 1); }), 1);
        const auto f = frames();
        ASSERT_EQ(f.size(), 1u) << wire();
        EXPECT_EQ(f[0].command(), c.code) << wire();
        EXPECT_EQ(f[0].argument(), 1) << wire();
        for (int k = 0; k < 15; ++k)
            EXPECT_EQ(f[0].data(k), 0x100 + k) << "word " << k << "\n" << wire();
        // Word 3 of block 1 tells which memory answered: 1500 was put in RAM, while EEPROM still
        // holds 512.
        EXPECT_EQ(model.parameter[PW_TEACH_VALUE_A], c.target == TARGET_RAM ? 1500 : 512);
        EXPECT_EQ(model.parameter[PW_POWER_A], 500);
        EXPECT_EQ(model.parameter[PW_COMMAND], c.code);
        // The block number 1 travels in the frame's argument, but the model's own header keeps its
        // earlier sync and argument. PushSEND differs here: it leaves its header in the model.
        EXPECT_EQ(model.parameter[PW_SYNC], header[0]);
        EXPECT_EQ(model.parameter[PW_ARGUMENT], header[2]);
        EXPECT_EQ(lastStatus(), "Parameter-frame received! - Line Ok!");
    }
}

TEST_F(Transfer, PushGET_FileTarget_SendsNothingAndLeavesTheStatusLine) {
    onSession([] { ShowStatusText("before"); });
    // A file target returns 0, distinct from 1 for an answer taken and -1 for a time-out.
    EXPECT_EQ(fromSession([] { return PushGET(TARGET_FILE, 0); }), 0);
    // Gives a frame sent by mistake time to reach the controller before the empty list is checked.
    processFor(0.1);
    EXPECT_TRUE(frames().empty()) << wire();
    EXPECT_EQ(lastStatus(), "before");
}

// The same read is made twice with different delays. The first answer arrives inside the wait and
// its 33 is stored; the second comes after the wait has ended, so its 44 must not reach the model.
TEST_F(Transfer, PushGET_TakesALateAnswerWithinTheTimeoutAndGivesUpAfterIt) {
    late(kvor::CMD_READ_RAM, 700);
    setSensorWord(0, 7, 33);
    EXPECT_EQ(fromSession([] { return PushGET(TARGET_RAM, 0); }), 1);
    EXPECT_EQ(sensorModel().parameter[PW_UPPER_TOLERANCE], 33);

    late(kvor::CMD_READ_RAM, 2500);
    setSensorWord(0, 7, 44);
    const double start = Timer();
    EXPECT_EQ(fromSession([] { return PushGET(TARGET_RAM, 0); }), -1);
    // The elapsed time shows that -1 came from waiting out the full TIMEOUT and not from an early
    // failure.
    EXPECT_GE(Timer() - start, TIMEOUT);
    EXPECT_EQ(sensorModel().parameter[PW_UPPER_TOLERANCE], 33) << "the model keeps its values";
    EXPECT_EQ(lastStatus(), "Timeout-RS-232...");
}

TEST_F(Transfer, PushSEND_ToEeprom_SendsCode3WithTheBlockAndTheSensorKeepsIt) {
    SensorModel& model = sensorModel();

    onSession([] {
        for (int k = 0; k < 15; ++k)
            sensorModel().parameter[blockWord(1, k)] = static_cast<unsigned short>(200 + k);
        PushSEND(TARGET_EEPROM, 1);
    });
    const auto f = frames();
    ASSERT_EQ(f.size(), 1u) << wire();
    EXPECT_EQ(f[0].command(), kvor::CMD_WRITE_EEPROM) << wire();
    EXPECT_EQ(f[0].argument(), 1) << wire();
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(f[0].data(k), 200 + k) << wire();
    // After a send the model's header holds the block number and the sync value 0x55, both written
    // by PushSEND itself.
    EXPECT_EQ(model.parameter[PW_ARGUMENT], 1);
    EXPECT_EQ(model.parameter[PW_SYNC], 0x55);
    // Asks the simulated controller for its EEPROM block, since the frame on the wire alone does
    // not prove that it was stored. Word 3 was sent as 200 + 3, hence 203.
    const auto stored = sim_->engine([](kvorsim::Engine& e) { return e.eepromBlock(1); });
    EXPECT_EQ(stored[3], 203);
    EXPECT_TRUE(contains(statusHistory(), "Transmit para1 - Line Ok!"));
    EXPECT_EQ(lastStatus(), "Transmission successful - Line Ok!");
}

// A time-out in one block must not end the chain: all three writes still go out, in block order
// and with a pause between them. This is unlike GET, which stops at its first failure.
TEST_F(Transfer, SendButton_SendsAllThreeBlocksApartEvenWhenOneTimesOut) {
    PanelHandles& panels = panelHandles();

    // The radio buttons and the session's target are set together, so that the panel and the
    // command agree on EEPROM before the click.
    SetCtrlVal(panels.pHandle, MAIN_RBT_RAM, 0);
    SetCtrlVal(panels.pHandle, MAIN_RBT_EEPROM, 1);
    parameterTarget().target = TARGET_EEPROM;
    silence(kvor::CMD_WRITE_EEPROM, 1);
    SetCtrlVal(panels.pPara1, PARA_POWER, 777);
    // Empties the history so that its first entry is the first text of this click; the check on
    // history.front() depends on it.
    Inspect_ClearTextHistory(panels.pHandle, MAIN_STATUS);
    const double start = Timer();
    click(MAIN_BTN_SEND);
    const double took = Timer() - start;
    const auto f = frames();
    ASSERT_EQ(f.size(), 3u) << wire();
    for (int block = 0; block < 3; ++block) {
        EXPECT_EQ(f[block].command(), kvor::CMD_WRITE_EEPROM) << wire();
        EXPECT_EQ(f[block].argument(), block) << wire();
    }
    // The panels were read first: the typed power goes out in PARA1.
    EXPECT_EQ(f[1].data(0), 777) << wire();
    // One time-out and two pauses between the blocks.
    EXPECT_GE(took, TIMEOUT + 2 * CHAIN_PAUSE);
    // The closing text is a success even though one block timed out, so the time-out has to be
    // looked for in the whole history and not in the last status.
    const auto history = statusHistory();
    EXPECT_EQ(history.front(), "Transmit...");
    EXPECT_TRUE(contains(history, "Timeout-RS-232..."));
    EXPECT_EQ(history.back(), "Transmission successful - Line Ok!");
}

// A full GET makes five exchanges: three parameter blocks, then the calibration header of channel
// 1 and that of channel 0. The values planted in the controller are then looked up in the panels
// as well as in the model.
TEST_F(Transfer, GetButton_ReadsBlocksAndHeadersThenRefreshesThePanels) {
    PanelHandles& panels = panelHandles();

    setSensorWord(0, 0, 2);    // Eval-Mode
    setSensorWord(2, 3, 2222); // Teach-Value-B
    // Channel 1 is the A side. A range of 8192 divided by 4096 gives the slope 2.0 expected below.
    setSensorHeader(1, 8192, 30000);
    click(MAIN_BTN_GET);
    EXPECT_EQ(commands(), (std::vector<int>{2, 2, 2, 104, 104})) << wire();
    EXPECT_EQ(frames()[3].argument(), 1) << wire();
    EXPECT_EQ(frames()[4].argument(), 0) << wire();
    EXPECT_EQ(shown(panels.pPara0, PARA0_EVAL_MODE), 2);
    EXPECT_EQ(shown(panels.pPara2, PARA_TEACH_VALUE), 2222);
    unsigned int range = 0;
    GetCtrlVal(panels.pCalib, CALIB_RANGE_A, &range);
    EXPECT_EQ(range, 8192u);
    EXPECT_FLOAT_EQ(sensorModel().umSlopeA, 2.0f);
    // The number in the text runs opposite to the channel: channel 0, read last, reports as
    // frame1.
    EXPECT_EQ(lastStatus(), "Calibration-frame1 received! - Line Ok!");
}

TEST_F(Transfer, GetButton_StopsAtTheFirstFailureAndLeavesThePanelsAsTheyWere) {
    setSensorWord(0, 0, 3);
    setSensorWord(1, 3, 3333);
    // The second read stays unanswered. Block 0 is therefore already in the model when GET stops,
    // and neither block 2 nor the calibration headers are asked for.
    silence(kvor::CMD_READ_RAM, 2);
    click(MAIN_BTN_GET);
    EXPECT_EQ(commands(), (std::vector<int>{2, 2})) << wire();
    EXPECT_EQ(sensorModel().parameter[PW_EVAL_MODE], 3) << "block 0 came and is in the model";
    EXPECT_NE(sensorModel().parameter[PW_TEACH_VALUE_A], 3333);
    // The model already holds 3 while the panel still shows 1, because the panels are refreshed
    // after the whole chain has succeeded and not block by block.
    EXPECT_EQ(shown(panelHandles().pPara0, PARA0_EVAL_MODE), 1) << "the panels are not refreshed";
    EXPECT_EQ(lastStatus(), "Timeout-RS-232...");
}

// The slope is range / 4096, taken when the range is above 1. Range and offset are stored in
// either case, so a channel can hold a range of 1 next to a slope from an earlier read.
TEST_F(Transfer, PushGETCALIB_TakesTheSlopeOnlyFromARangeAboveOne) {
    SensorModel& model = sensorModel();

    struct Case {
        unsigned short channel;
        std::uint32_t range;
        float slope;
        const char* status;
    };
    // The order of the rows matters. The second row's range of 1 would give about 0.00024 if it
    // were used; 1.0 is what the first row left behind. The last range, 286720000, fits in 32 bits
    // and gives a slope of 70000, more than 16 bits can hold.
    const Case cases[] = {
        {1, 4096, 1.0f, "Calibration-frame0 received! - Line Ok!"},
        {1, 1, 1.0f, "Calibration-frame0 received! - Line Ok!"}, // unchanged from the row above
        {0, 70000 * 4096u, 70000.0f, "Calibration-frame1 received! - Line Ok!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        setSensorHeader(c.channel, c.range, 123456);
        sim_->clearReceived();
        ASSERT_EQ(fromSession([&c] { return PushGETCALIB(c.channel); }), 1);
        ASSERT_EQ(frames().size(), 1u);
        EXPECT_EQ(frames()[0].command(), 104) << wire();
        EXPECT_EQ(frames()[0].argument(), c.channel) << wire();
        // A calibration request carries fifteen zero words, where a parameter request carries the
        // model's block.
        for (int k = 0; k < 15; ++k)
            EXPECT_EQ(frames()[0].data(k), 0) << wire();
        // Channel 1 belongs to MASTER and the A fields, channel 0 to SLAVE and the B fields; the
        // checks below follow the same mapping.
        EXPECT_FLOAT_EQ(c.channel == 1 ? model.umSlopeA : model.umSlopeB, c.slope);
        const CalibrationChannel& ch =
            c.channel == 1 ? model.calibration.master : model.calibration.slave;
        EXPECT_EQ(ch.range, c.range);
        EXPECT_EQ(ch.offset, 123456u);
        unsigned int field = 0;
        GetCtrlVal(panelHandles().pCalib, c.channel == 1 ? CALIB_OFFSET_A : CALIB_OFFSET_B, &field);
        EXPECT_EQ(field, 123456u);
        EXPECT_EQ(lastStatus(), c.status);
    }
    silence(kvor::CMD_READ_CALIB);
    EXPECT_EQ(fromSession([] { return PushGETCALIB(0); }), -1);
    // After the time-out no answer kind is left on the link. It is read in a session job because
    // the link belongs to the session.
    EXPECT_EQ(fromSession([] { return sensorLink().answerKind; }), 0);
    EXPECT_EQ(lastStatus(), "Timeout-RS-232...");
}

// PushBINSWPixel asks for the µm values, sets tVal and then scales the chart's left axis, all
// depending on the evaluation mode.
TEST_F(Transfer, PushBINSWPixel_ScalesTheStripChartInMmByEvaluationMode) {
    SensorModel& model = sensorModel();

    struct Case {
        unsigned short mode;
        unsigned short tVal;
        double low, high;
    };
    // Teach-Value-A 1000, Teach-Value-B 1200; MASTER 20000 + 4000 µm, SLAVE 5500 + 500 µm.
    const Case cases[] = {
        {0, 1200, 5.0, 6.0},  {1, 1000, 20.0, 24.0}, {5, 1000, 20.0, 24.0},
        {2, 1896, 0.0, 10.0}, {3, 4096, 25.0, 35.0},
    };
    // The calibration is written straight into the session's model once, as it is the same for all
    // rows; no header has to be read first.
    onSession([] {
        SensorModel& session = sensorModel();
        session.calibration.master.offset = 20000;
        session.calibration.master.range = 4000;
        session.calibration.slave.offset = 5500;
        session.calibration.slave.range = 500;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        sim_->clearReceived();
        // Mode, teach values and the call share one job, so the routine sees exactly this row's
        // values.
        onSession([&c] {
            SensorModel& session = sensorModel();
            session.parameter[PW_EVAL_MODE] = c.mode;
            session.parameter[PW_TEACH_VALUE_A] = 1000;
            session.parameter[PW_TEACH_VALUE_B] = 1200;
            PushBINSWPixel();
        });
        ASSERT_EQ(frames().size(), 1u);
        EXPECT_EQ(frames()[0].command(), kvor::CMD_UM_TEACH) << wire();
        EXPECT_EQ(model.tVal, c.tVal);
        AxisScaling scaling = VAL_AUTOSCALE;
        // Neither limit is expected to be -1 in any row, so limits that were not filled in fail
        // the checks.
        double low = -1, high = -1;
        GetAxisScalingMode(panelHandles().pHandle, MAIN_STRIPCHART, VAL_LEFT_YAXIS, &scaling, &low,
                           &high);
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        int precision = -1;
        GetCtrlAttribute(panelHandles().pHandle, MAIN_STRIPCHART, ATTR_YPRECISION, &precision);
        EXPECT_EQ(precision, 2);
        EXPECT_EQ(lastStatus(), "Read um-Teach values OK!");
    }
}

// An answer of another kind is not the µm values' answer: it is not taken, and the read ends
// in its time-out.
TEST_F(Transfer, UmValues_OtherAnswerKind_TakesNoValuesAndTimesOut) {
    SensorModel& model = sensorModel();

    // The controller does answer, but under the measurement code, so this exercises the check on
    // the answer's kind and not a silent line.
    kvorsim::FaultSettings fault;
    fault.kind = kvorsim::Fault::WrongCode;
    fault.command = kvor::CMD_UM_TEACH;
    fault.wrongCode = kvor::CMD_MEASURE;
    sim_->setFault(fault);
    onSession([] {
        // Marker values: an accepted answer would replace umTeachA, and tVal would be worked out
        // anew after it.
        sensorModel().umTeachA = -5;
        sensorModel().tVal = 99;
        PushBINSWPixel();
    });
    EXPECT_EQ(model.umTeachA, -5);
    EXPECT_EQ(model.tVal, 99) << "nothing further happens";
    EXPECT_EQ(lastStatus(), "Timeout-RS-232...");
}

// EEPROM is the chosen target, yet the three reads that follow TEACH use the RAM code 2. The
// taught values are read from RAM whatever the target is.
TEST_F(Transfer, Teach_ReadsTheBlocksBackFromRamAndPlacesTheSetpointCursors) {
    PanelHandles& panels = panelHandles();

    SetCtrlVal(panels.pHandle, MAIN_RBT_RAM, 0);
    SetCtrlVal(panels.pHandle, MAIN_RBT_EEPROM, 1);
    parameterTarget().target = TARGET_EEPROM;
    click(MAIN_BTN_TEACH);
    EXPECT_EQ(commands(), (std::vector<int>{6, 2, 2, 2})) << wire();
    // The controller determines the set-points itself, so the expected values are fetched from its
    // RAM: word 3 of block 1 is Teach-Value-A, word 3 of block 2 is Teach-Value-B.
    const auto a = sim_->engine([](kvorsim::Engine& e) { return e.ramBlock(1)[3]; });
    const auto b = sim_->engine([](kvorsim::Engine& e) { return e.ramBlock(2)[3]; });
    EXPECT_EQ(sensorModel().parameter[PW_TEACH_VALUE_A], a);
    EXPECT_EQ(sensorModel().parameter[PW_TEACH_VALUE_B], b);
    double x = -1, y = -1;
    GetGraphCursor(panels.pHandle, MAIN_GRAPH_BAR_B, 1, &x, &y);
    EXPECT_EQ(x, b);
    EXPECT_EQ(y, 0.75);
    EXPECT_TRUE(contains(statusHistory(), "Teaching new setpoint value ..."));
    EXPECT_EQ(acquisition().runState, 1);
}

// The panels show the blocks TEACH read back, as after GET, so the SEND that follows writes the
// new set-points and not the ones the panels held before.
TEST_F(Transfer, Teach_PanelsShowTheTaughtValues_NextSendKeepsThem) {
    PanelHandles& panels = panelHandles();

    // Puts an old set-point of 100 in both panels. SEND reads the panels first, so without a
    // refresh after TEACH it would write this 100 back over the taught values.
    for (int panel : {panels.pPara1, panels.pPara2})
        SetCtrlVal(panel, PARA_TEACH_VALUE, 100);
    click(MAIN_BTN_TEACH);
    const auto a = sim_->engine([](kvorsim::Engine& e) { return e.ramBlock(1)[3]; });
    const auto b = sim_->engine([](kvorsim::Engine& e) { return e.ramBlock(2)[3]; });
    // If the controller happened to teach 100, the checks below would pass without any refresh, so
    // the test stops here in that case.
    ASSERT_NE(a, 100) << "the controller taught nothing new";
    ASSERT_NE(b, 100) << "the controller taught nothing new";
    EXPECT_EQ(shown(panels.pPara1, PARA_TEACH_VALUE), a);
    EXPECT_EQ(shown(panels.pPara2, PARA_TEACH_VALUE), b);

    // Drops the frames of TEACH, so that f[0] to f[2] are the three blocks of SEND.
    sim_->clearReceived();
    click(MAIN_BTN_SEND);
    const auto f = frames();
    ASSERT_EQ(f.size(), 3u) << wire();
    EXPECT_EQ(f[1].data(3), a) << wire();
    EXPECT_EQ(f[2].data(3), b) << wire();
    EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.ramBlock(1)[3]; }), a);
    EXPECT_EQ(sim_->engine([](kvorsim::Engine& e) { return e.ramBlock(2)[3]; }), b);
}

// Without an answer to TEACH there is nothing new to read back, so the reads are left out. The run
// state still returns to 1 and the cursor still goes to the set-point the model held before.
TEST_F(Transfer, Teach_NoAnswer_TimesOutStopsAndMakesNoGet) {
    silence(kvor::CMD_TEACH);
    onSession([] {
        sensorModel().parameter[PW_TEACH_VALUE_A] = 700;
        SetPanelValues();
        acquisition().runState = RUN_GOING; // as if a mode ran; the time-out ends it
    });
    click(MAIN_BTN_TEACH);
    EXPECT_EQ(commands(), (std::vector<int>{6})) << wire();
    // TEACH has a time-out text of its own, different from the one the other commands show.
    EXPECT_EQ(lastStatus(), "Timeout RS232-Line!");
    EXPECT_EQ(acquisition().runState, 1);
    double x = -1, y = -1;
    GetGraphCursor(panelHandles().pHandle, MAIN_GRAPH_BAR_A, 1, &x, &y);
    EXPECT_EQ(x, 700);
}

TEST_F(Transfer, Reset_SendsCode11AndReportsTheOutcome) {
    click(MAIN_BTN_RESET);
    EXPECT_EQ(commands(), (std::vector<int>{11})) << wire();
    EXPECT_EQ(lastStatus(), "Reset Max/Min OK!");
    // Silenced after the first reset has succeeded, so the same button shows both outcomes in
    // turn.
    silence(kvor::CMD_RESET_MAXMIN);
    click(MAIN_BTN_RESET);
    EXPECT_EQ(lastStatus(), "Timeout-RS-232...");
}

// A RAM block 2 that no measurement frame could carry: were a parameter answer drawn as a
// measurement, its words 0 and 1 would show up as positions.
constexpr unsigned short IMPOSSIBLE_POSITION = 65000;

// Clicks TEACH from inside RUN's loop. The steps are set up before RUN is clicked, because that
// click returns only when the loop has ended.
TEST_F(Transfer, TeachWhileRunning_ReadsBackThenRunResumes) {
    setSensorWord(2, 0, IMPOSSIBLE_POSITION);
    setSensorWord(2, 1, IMPOSSIBLE_POSITION);
    // Stays 0 until the taught message appears; the last step tests for that, so STOP cannot come
    // before TEACH is finished.
    std::size_t framesAfterTeach = 0;
    whenInsideLoop([this] { return frames().size() >= 4; }, [] { click(MAIN_BTN_TEACH); });
    whenInsideLoop([this] { return contains(statusHistory(), "New setpoint value teached!"); },
                   [&] { framesAfterTeach = frames().size(); });
    // Waits for four more frames, enough to show that measuring goes on after TEACH. STOP is
    // handed over a second time as the way out if the wait fails, which gaveUp() then reports.
    whenInsideLoop([&] { return framesAfterTeach > 0 && frames().size() >= framesAfterTeach + 4; },
                   [] { click(MAIN_BTN_STOP); }, 10, [] { click(MAIN_BTN_STOP); });
    click(MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp()) << wire();
    const auto codes = commands();
    const auto teach = std::find(codes.begin(), codes.end(), kvor::CMD_TEACH);
    ASSERT_NE(teach, codes.end()) << wire();
    // The three reads must follow TEACH directly, with no measurement request in between. The
    // frames awaited before STOP ensure that enough codes follow for this range.
    EXPECT_EQ(std::vector<int>(teach, teach + 4), (std::vector<int>{6, 2, 2, 2})) << wire();
    EXPECT_GE(std::count(teach + 4, codes.end(), kvor::CMD_MEASURE), 3) << wire();
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");
    int visible = -1;
    GetCtrlAttribute(panelHandles().pHandle, MAIN_STRIPCHART, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    // The 65000 planted in block 2 came over the line during the third read, so finding it in
    // either trace would mean that the loop took that answer for its own.
    for (int trace : {7, 8}) {
        const auto values = Inspect_StripTrace(panelHandles().pHandle, MAIN_STRIPCHART, trace);
        EXPECT_EQ(std::count(values.begin(), values.end(), double(IMPOSSIBLE_POSITION)), 0)
            << "a parameter answer was drawn as a measurement";
    }
}

TEST_F(Transfer, SendWhileRunning_HandsTheLineBackToRun) {
    std::size_t framesAfterSend = 0;
    whenInsideLoop([this] { return frames().size() >= 3; }, [] { click(MAIN_BTN_SEND); });
    // The success text already appears after the first block, so the frame count is needed too: at
    // least three frames before SEND and its three writes make six.
    whenInsideLoop(
        [this] {
            return contains(statusHistory(), "Transmission successful - Line Ok!") &&
                   frames().size() >= 6;
        },
        [&] { framesAfterSend = frames().size(); });
    whenInsideLoop([&] { return framesAfterSend > 0 && frames().size() >= framesAfterSend + 3; },
                   [] { click(MAIN_BTN_STOP); }, 10, [] { click(MAIN_BTN_STOP); });
    click(MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp()) << wire();
    const auto codes = commands();
    // The writes are counted over the whole run, without requiring them to be adjacent. The last
    // code being a measurement shows that RUN took the line up again.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kvor::CMD_WRITE_RAM), 3) << wire();
    EXPECT_EQ(codes.back(), kvor::CMD_MEASURE) << wire();
    EXPECT_EQ(acquisition().runState, 1);
}

} // namespace
