// SPDX-License-Identifier: GPL-3.0-or-later
// VIDEO and DATA against the virtual controller: the blocks on the wire in order, where each
// block is stored, lost blocks, and the state every mode leaves behind.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "device/acquisition/measurement_exchange.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "mode_fixture.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"
#include "ui/parameters/parameter_file.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using kvorsim::Fault;
using BlockModes = ModeTest;

// Presses VIDEO and DATA, or calls ReadData64 directly, and checks the request sequence, the
// buffer words each reply changed and what the panel shows. requests() cuts the received frames
// down to a form that can be compared with chain() and videoCycle(). Faults, switches and, for
// VIDEO, the STOP click are set up before the press, because click() returns only when the mode
// has ended. SENTINEL fills a buffer beforehand, so a word that still holds it was not stored.
constexpr unsigned short SENTINEL = 0xBEEF;

struct Request {
    unsigned short command, start, selector;
    bool operator==(const Request&) const = default;
};

// GoogleTest finds this function through the namespace of Request, so the two must stay together.
// It makes a failed sequence print as readable triples.
void PrintTo(const Request& r, std::ostream* os) {
    *os << "(" << r.command << ", " << r.start << ", " << r.selector << ")";
}

// Start and selector are taken from data block requests only and set to 0 for other commands, so
// that a measurement request equals kMeasure whatever else its frame carries.
std::vector<Request> requests(const std::vector<ModeTest::Frame>& frames) {
    std::vector<Request> out;
    for (const auto& f : frames)
        out.push_back(
            {f.command(),
             f.command() == kvor::CMD_DATA64 ? f.argument() : static_cast<unsigned short>(0),
             f.command() == kvor::CMD_DATA64 ? f.data(0) : static_cast<unsigned short>(0)});
    return out;
}

const Request kMeasure{8, 0, 0};

// One series of 256 words takes four requests of 64 words, all with the same selector.
std::vector<Request> chain(unsigned short selector) {
    return {{9, 0, selector}, {9, 64, selector}, {9, 128, selector}, {9, 192, selector}};
}

// The starts run on through both profiles while the selector changes halfway. Start 128 with
// selector 1 therefore fills the first words of adcbufB, not words from 128 on.
std::vector<Request> videoCycle() {
    return {kMeasure, {9, 0, 0}, {9, 64, 0}, {9, 128, 1}, {9, 192, 1}};
}

// A plot that does not exist gives an empty vector, so a comparison fails cleanly and a test can
// also ask whether nothing was drawn.
std::vector<double> plotY(int graph, std::size_t plot) {
    const auto plots = Inspect_GraphPlots(panelHandles().pHandle, graph);
    return plot < plots.size() ? plots[plot].y : std::vector<double>{};
}

// Plots hold doubles, so the words are widened for comparison. The result is a copy of the buffer
// at the time of the call.
std::vector<double> asDoubles(const unsigned short* words, int count) {
    return std::vector<double>(words, words + count);
}

// The occurrence counts data block requests from 1 and hits one of them: 3 silences the third
// block, and the blocks of later cycles are answered again.
void silenceDataBlock(kvorsim::PtySimulator& sim, int occurrence) {
    kvorsim::FaultSettings fault;
    fault.kind = Fault::Silence;
    fault.command = kvor::CMD_DATA64;
    fault.occurrence = occurrence;
    sim.setFault(fault);
}

TEST_F(BlockModes, Video_FourBlocksPerCycleInOrder_ProfilesDrawnFromTheBuffers) {
    Acquisition& buffers = acquisition();

    // Frames from before the press would count towards the ten and shift the comparison.
    sim_->clearReceived();
    // Ten frames are two whole cycles of one measurement request and four blocks. More may arrive
    // before STOP takes effect, so the size is checked as a minimum and only the first ten are
    // compared.
    stopAfterFrames(10);
    click(MAIN_BTN_VIDEO);
    ASSERT_FALSE(gaveUp());
    const auto f = frames();
    const auto r = requests(f);
    ASSERT_GE(r.size(), 10u) << wire();
    std::vector<Request> expected = videoCycle();
    const auto cycle = videoCycle();
    expected.insert(expected.end(), cycle.begin(), cycle.end());
    EXPECT_EQ(std::vector<Request>(r.begin(), r.begin() + 10), expected) << wire();
    for (const auto& frame : f) {
        if (frame.command() != kvor::CMD_DATA64)
            continue;
        EXPECT_EQ(frame.word(0), 0x0055) << wire();
        // data(0) carries the selector, which the sequence above has checked; the 14 words after
        // it must be zero.
        for (int k = 1; k < 15; ++k)
            EXPECT_EQ(frame.data(k), 0) << wire();
    }
    EXPECT_EQ(plotY(MAIN_GRAPH_VIDEO_A, 0), asDoubles(buffers.adcbufA, 128));
    EXPECT_EQ(plotY(MAIN_GRAPH_VIDEO_B, 0), asDoubles(buffers.adcbufB, 128));
    // A nonzero peak in each buffer shows that the comparisons above did not merely match two
    // empty profiles.
    EXPECT_GT(*std::max_element(buffers.adcbufA, buffers.adcbufA + 128), 0);
    EXPECT_GT(*std::max_element(buffers.adcbufB, buffers.adcbufB + 128), 0);
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");
}

TEST_F(BlockModes, Video_LostThirdBlock_SkipsTheFourth_KeepsTheProfile_NextCycleStartsAfresh) {
    Acquisition& buffers = acquisition();

    onSession([] {
        std::fill(acquisition().adcbufA, acquisition().adcbufA + 256, SENTINEL);
        std::fill(acquisition().adcbufB, acquisition().adcbufB + 256, SENTINEL);
    });
    // The start-up drew the empty profiles; the loop must not draw any.
    DeleteGraphPlot(panelHandles().pHandle, MAIN_GRAPH_VIDEO_B, -1, VAL_IMMEDIATE_DRAW);
    // The third block request is start 128, the first half of profile B. With it lost, start 192
    // must not be requested in that cycle.
    silenceDataBlock(*sim_, 3);
    sim_->clearReceived();
    std::vector<double> profileAfterLoss;
    // The action runs while the timeout text is still the last status, before later texts replace
    // it, and so sees the graph as the failed cycle left it. Capturing the local vector by
    // reference works because click() returns only after the loop has ended.
    whenInsideLoop([] { return lastStatus() == "Timeout-RS-232 while reading 64 data-words!"; },
                   [&] { profileAfterLoss = plotY(MAIN_GRAPH_VIDEO_B, 0); });
    // Four frames from the cycle that was cut short and five from the complete one after it.
    stopAfterFrames(9);
    click(MAIN_BTN_VIDEO);
    ASSERT_FALSE(gaveUp());
    const auto r = requests(frames());
    ASSERT_GE(r.size(), 9u) << wire();
    const std::vector<Request> expected = {kMeasure,    {9, 0, 0},   {9, 64, 0},
                                           {9, 128, 1}, kMeasure,    {9, 0, 0},
                                           {9, 64, 0},  {9, 128, 1}, {9, 192, 1}};
    EXPECT_EQ(std::vector<Request>(r.begin(), r.begin() + 9), expected) << wire();
    EXPECT_TRUE(profileAfterLoss.empty()) << "nothing may be drawn in the cycle that lost a block";
    EXPECT_EQ(plotY(MAIN_GRAPH_VIDEO_B, 0), asDoubles(buffers.adcbufB, 128));
    EXPECT_EQ(std::count(buffers.adcbufB, buffers.adcbufB + 128, SENTINEL), 0);
    // The receive callback is back: a measurement exchange works right away.
    EXPECT_EQ(fromSession(RequestMeasurementFrame), 8);
}

TEST_F(BlockModes, Video_SensorNeverAnswers_EndsWithTheTimeoutText) {
    kvorsim::FaultSettings fault;
    fault.kind = Fault::Silence;
    sim_->setFault(fault);
    // No STOP is scheduled: the mode has to end by its own timeout for click() to return.
    click(MAIN_BTN_VIDEO);
    EXPECT_EQ(lastStatus(), "Timeout RS232 Line!");
    EXPECT_EQ(acquisition().runState, -1);
    EXPECT_EQ(dimmed(panelHandles().pHandle, MAIN_BTN_DATA), 0);
}

TEST_F(BlockModes, Data_Normalised_FetchesSelector4AndDrawsIt) {
    Acquisition& buffers = acquisition();
    PanelHandles& panels = panelHandles();

    // Position 1 asks for one normalised series with selector 4; position 0 asks for two raw
    // series with selectors 2 and 3.
    SetCtrlVal(panels.pHandle, MAIN_BINSW_NORMRAW, 1);
    onSession(
        [] { std::fill(acquisition().mvalBUFAB, acquisition().mvalBUFAB + SCANS, SENTINEL); });
    sim_->clearReceived();
    // DATA fetches its series once and ends by itself, so it needs no STOP.
    click(MAIN_BTN_DATA);
    std::vector<Request> expected = {kMeasure};
    const auto blocks = chain(4);
    expected.insert(expected.end(), blocks.begin(), blocks.end());
    EXPECT_EQ(requests(frames()), expected) << wire();
    EXPECT_EQ(std::count(buffers.mvalBUFAB, buffers.mvalBUFAB + SCANS, SENTINEL), 0);
    // Plots 0 to 2 are the limit lines, which are drawn first; the measured series is plot 3.
    EXPECT_EQ(plotY(MAIN_GRAPH_DATA_NORM, 3), asDoubles(buffers.mvalBUFAB, SCANS));
    int visible = -1;
    GetCtrlAttribute(panels.pHandle, MAIN_BINSW_NORMRAW, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    GetCtrlAttribute(panels.pHandle, MAIN_GRAPH_BAR_A, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(lastStatus(), "Data[64] block received!");
}

TEST_F(BlockModes, Data_RawWithLostMasterBlock_SlaveStillFetched_CurvesDrawn) {
    Acquisition& buffers = acquisition();

    SetCtrlVal(panelHandles().pHandle, MAIN_BINSW_NORMRAW, 0);
    onSession([] {
        std::fill(acquisition().mvalBUFA, acquisition().mvalBUFA + SCANS, SENTINEL);
        std::fill(acquisition().mvalBUFB, acquisition().mvalBUFB + SCANS, SENTINEL);
    });
    // The second block request is start 64 of the MASTER series. Its starts 128 and 192 are then
    // left out, but the SLAVE series must still be requested in full.
    silenceDataBlock(*sim_, 2);
    sim_->clearReceived();
    click(MAIN_BTN_DATA);
    std::vector<Request> expected = {kMeasure, {9, 0, 2}, {9, 64, 2}};
    const auto slave = chain(3);
    expected.insert(expected.end(), slave.begin(), slave.end());
    EXPECT_EQ(requests(frames()), expected) << wire();
    // Block 0 of the MASTER series came; the rest of the buffer keeps what it held.
    EXPECT_EQ(std::count(buffers.mvalBUFA, buffers.mvalBUFA + 64, SENTINEL), 0);
    // 192 words keep the sentinel, and the MASTER curve compared below is drawn from the buffer
    // with those words in it.
    EXPECT_EQ(std::count(buffers.mvalBUFA + 64, buffers.mvalBUFA + SCANS, SENTINEL), SCANS - 64);
    EXPECT_EQ(std::count(buffers.mvalBUFB, buffers.mvalBUFB + SCANS, SENTINEL), 0);
    EXPECT_EQ(plotY(MAIN_GRAPH_DATA_RAW, 0), asDoubles(buffers.mvalBUFA, SCANS));
    EXPECT_EQ(plotY(MAIN_GRAPH_DATA_RAW, 1), asDoubles(buffers.mvalBUFB, SCANS));
    // The SLAVE blocks have since written their own texts, so the timeout must be looked for in
    // the history and not in the last status.
    const auto history = statusHistory();
    EXPECT_NE(
        std::find(history.begin(), history.end(), "Timeout-RS-232 while reading 64 data-words!"),
        history.end());
}

// Both DATA graphs span the 256 scans: the x axis runs from the first scan to the last and
// every drawn point lies on it.
TEST_F(BlockModes, Data_RawAndNormalised_XAxisShowsAll256Scans) {
    PanelHandles& panels = panelHandles();

    const struct {
        int normalised;
        int graph;
    } cases[] = {{0, MAIN_GRAPH_DATA_RAW}, {1, MAIN_GRAPH_DATA_NORM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.normalised ? "DATA-NORM" : "DATA-RAW");
        SetCtrlVal(panels.pHandle, MAIN_BINSW_NORMRAW, c.normalised);
        click(MAIN_BTN_DATA);
        // The -1 presets differ from the expected ends, so a failed read of the axis cannot pass.
        AxisScaling mode = VAL_AUTOSCALE;
        double first = -1, last = -1;
        GetAxisScalingMode(panels.pHandle, c.graph, VAL_XAXIS, &mode, &first, &last);
        EXPECT_EQ(first, 0);
        // The points are numbered from 0, so 256 scans end at 255.
        EXPECT_EQ(last, SCANS - 1);
        const auto plots = Inspect_GraphPlots(panels.pHandle, c.graph);
        ASSERT_FALSE(plots.empty());
        for (const PlotView& plot : plots) {
            ASSERT_EQ(plot.x.size(), std::size_t(SCANS));
            const auto [lowest, highest] = std::minmax_element(plot.x.begin(), plot.x.end());
            EXPECT_GE(*lowest, first);
            EXPECT_LE(*highest, last);
        }
    }
}

TEST_F(BlockModes, Data_SensorNeverAnswers_DrawsNothing_SaysTimeout) {
    kvorsim::FaultSettings fault;
    fault.kind = Fault::Silence;
    sim_->setFault(fault);
    sim_->clearReceived();
    click(MAIN_BTN_DATA);
    // The measurement request goes first, and when it gets no answer no data block is requested.
    EXPECT_EQ(requests(frames()), std::vector<Request>{kMeasure}) << wire();
    EXPECT_TRUE(Inspect_GraphPlots(panelHandles().pHandle, MAIN_GRAPH_DATA_NORM).empty());
    EXPECT_EQ(lastStatus(), "Timeout RS232-Line!");
}

// Each mode ends with its buttons enabled and the receive callback installed; VIDEO and DATA
// point SEND and GET at RAM, RUN leaves the choice alone.
TEST_F(BlockModes, EveryMode_RestoresButtons_VideoAndDataResetTargetToRam) {
    PanelHandles& panels = panelHandles();

    // The flag marks the modes that run until STOP is pressed. DATA ends by itself, so a STOP
    // scheduled for it could be left over for the next pass.
    const struct {
        int button;
        bool stops;
        int targetAfter;
    } modes[] = {{MAIN_BTN_RUN, true, TARGET_EEPROM},
                 {MAIN_BTN_VIDEO, true, TARGET_RAM},
                 {MAIN_BTN_DATA, false, TARGET_RAM}};
    for (const auto& m : modes) {
        SCOPED_TRACE(::testing::Message() << "button " << m.button);
        // Each pass starts from EEPROM, in the stored target as well as in both radio buttons,
        // because a mode before it may have left RAM. The hold switch starts at 1 for a like
        // reason: VIDEO must clear it, and RUN and DATA must leave it.
        parameterTarget().target = TARGET_EEPROM;
        SetCtrlVal(panels.pHandle, MAIN_RBT_RAM, 0);
        SetCtrlVal(panels.pHandle, MAIN_RBT_EEPROM, 1);
        SetCtrlVal(panels.pHandle, MAIN_BINSW_DATAHOLD, 1);
        // The frames of earlier passes are still held, so the stop point is the present count plus
        // six.
        const std::size_t before = sim_->receivedFrames().size();
        if (m.stops)
            stopAfterFrames(before + 6);
        click(m.button);
        ASSERT_FALSE(gaveUp());
        for (int button : {MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_DATA, MAIN_BTN_TEACH,
                           MAIN_BTN_GET, MAIN_BTN_RESET, MAIN_BTN_STOP})
            EXPECT_EQ(dimmed(panels.pHandle, button), 0) << "button " << button;
        EXPECT_EQ(dimmed(panels.pRec, REC_BTN_START), 0);
        EXPECT_EQ(parameterTarget().target, m.targetAfter);
        int ram = -1, eeprom = -1, hold = -1;
        GetCtrlVal(panels.pHandle, MAIN_RBT_RAM, &ram);
        GetCtrlVal(panels.pHandle, MAIN_RBT_EEPROM, &eeprom);
        GetCtrlVal(panels.pHandle, MAIN_BINSW_DATAHOLD, &hold);
        EXPECT_EQ(ram, m.targetAfter == TARGET_RAM);
        EXPECT_EQ(eeprom, m.targetAfter == TARGET_EEPROM);
        EXPECT_EQ(hold, m.button == MAIN_BTN_VIDEO ? 0 : 1);
        EXPECT_EQ(fromSession(RequestMeasurementFrame), 8) << "receive callback installed";
    }
}

// The offset equals the start except for selector 1, where it is the start minus 128. The block
// number in the text is start / 64 for the four regular starts, and x for 224.
struct BlockCase {
    int start, selector;
    unsigned short* buffer; // where the block goes, or null
    int offset;
    const char* waiting;
};

// Every buffer is filled with a sentinel; only the destination's 64 words may change.
TEST_F(BlockModes, ReadData64_StoresEachBlockByTheSelectorTable_NeverOutsideABuffer) {
    // A row with a null buffer is still a complete exchange: ReadData64 returns 1 and the words
    // are dropped. Start 224 with selector 4 shows why, since 224 + 64 = 288 would run past the
    // 256 words.
    const BlockCase cases[] = {
        {0, 0, acquisition().adcbufA, 0, "Waiting for Data[64] Block 0 ..."},
        {64, 0, acquisition().adcbufA, 64, "Waiting for Data[64] Block 1 ..."},
        {128, 0, nullptr, 0, "Waiting for Data[64] Block 2 ..."},
        {128, 1, acquisition().adcbufB, 0, "Waiting for Data[64] Block 2 ..."},
        {192, 1, acquisition().adcbufB, 64, "Waiting for Data[64] Block 3 ..."},
        {64, 1, nullptr, 0, "Waiting for Data[64] Block 1 ..."},
        {192, 2, acquisition().mvalBUFA, 192, "Waiting for Data[64] Block 3 ..."},
        {64, 3, acquisition().mvalBUFB, 64, "Waiting for Data[64] Block 1 ..."},
        {128, 4, acquisition().mvalBUFAB, 128, "Waiting for Data[64] Block 2 ..."},
        {224, 4, nullptr, 0, "Waiting for Data[64] Block x ..."},
        {0, 5, nullptr, 0, "Waiting for Data[64] Block 0 ..."},
    };
    unsigned short* const buffers[] = {acquisition().adcbufA, acquisition().adcbufB,
                                       acquisition().mvalBUFA, acquisition().mvalBUFB,
                                       acquisition().mvalBUFAB};
    // ReadData64 reads the reply from the port itself, so the receive callback is taken off first;
    // otherwise it could consume the bytes.
    InstallComCallback(sensorLink().port, 0, 0, 0, nullptr, nullptr);
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start " << c.start << " selector " << c.selector);
        for (unsigned short* b : buffers)
            std::fill(b, b + 256, SENTINEL);
        sim_->clearReceived();
        // The history must start empty, because exactly two texts are expected from each call.
        Inspect_ClearTextHistory(panelHandles().pHandle, MAIN_STATUS);
        EXPECT_EQ(ReadData64(c.start, c.selector), 1);
        const auto r = requests(frames());
        EXPECT_EQ(r, (std::vector<Request>{{9, static_cast<unsigned short>(c.start),
                                            static_cast<unsigned short>(c.selector)}}))
            << wire();
        for (unsigned short* b : buffers) {
            const bool destination = b == c.buffer;
            // Exactly 64 changed words, together with no sentinel in the expected range, prove
            // that nothing outside that range was written. This relies on the simulator not
            // sending the sentinel value as data.
            const int changed = static_cast<int>(256 - std::count(b, b + 256, SENTINEL));
            EXPECT_EQ(changed, destination ? 64 : 0);
            if (destination) {
                EXPECT_EQ(std::count(b + c.offset, b + c.offset + 64, SENTINEL), 0);
            }
        }
        const auto history = statusHistory();
        ASSERT_EQ(history.size(), 2u);
        EXPECT_EQ(history[0], c.waiting);
        EXPECT_EQ(history[1], "Data[64] block received!");
    }
}

TEST_F(BlockModes, ReadData64_ShortBlock_TimesOutStoresNothing) {
    Acquisition& buffers = acquisition();

    kvorsim::FaultSettings fault;
    fault.kind = Fault::Short;
    fault.command = kvor::CMD_DATA64;
    // A block of 64 words needs 128 data bytes, so 100 bytes can never complete it.
    fault.shortBytes = 100;
    sim_->setFault(fault);
    InstallComCallback(sensorLink().port, 0, 0, 0, nullptr, nullptr);
    std::fill(buffers.mvalBUFAB, buffers.mvalBUFAB + SCANS, SENTINEL);
    EXPECT_EQ(ReadData64(0, 4), 0);
    // Even the words that did arrive must not reach the buffer: all 256 sentinels remain.
    EXPECT_EQ(std::count(buffers.mvalBUFAB, buffers.mvalBUFAB + SCANS, SENTINEL), SCANS);
    EXPECT_STREQ(statusLine().szStatus, "Timeout-RS-232 while reading 64 data-words!");
    EXPECT_EQ(lastStatus(), "Timeout-RS-232 while reading 64 data-words!");
    EXPECT_EQ(GetInQLen(sensorLink().port), 0) << "the short block was read and dropped";
}

} // namespace
