// SPDX-License-Identifier: GPL-3.0-or-later
// The mode loops. They run inside the button callback that started them and keep the panels
// alive by processing events on every pass; STOP and other callbacks run nested in there and
// talk to the loop through stop_flag only.
#include "acquisition/acquisition_modes.h"

#include <initializer_list>
#include <span>

#include "acquisition/acquisition_buffers.h"
#include "acquisition/evaluation_limits.h"
#include "acquisition/measurement_curves.h"
#include "acquisition/measurement_exchange.h"
#include "acquisition/video_plot.h"
#include "parameters/parameter_model.h"
#include "parameters/parameter_panels.h"
#include "platform/rs232.h"
#include "platform/timing.h"
#include "platform/ui.h"
#include "serial/com232.h"
#include "serial/exchange.h"
#include "protocol/frame_codec.h"
#include "serial/identification.h"
#include "serial/line_loss.h"
#include "protocol/commands.h"
#include "shell/app_shell.h"
#include "shell/exchange_gate.h"
#include "shell/panel_ids.h"
#include "shell/status_line.h"

namespace {

// The receive callback's settings, as the port set-up installs it.
constexpr int EVENT_CHARACTER = 0x55;

struct Visibility {
    int control;
    int visible;
};

const Visibility kRunView[] = {
    {MAIN_STRIPCHART, 1},    {MAIN_GRAPH_BAR_A, 1},     {MAIN_GRAPH_BAR_B, 1},
    {MAIN_BINSW_TRACE, 1},   {MAIN_TOGGLE_ZOOM, 1},     {MAIN_GRAPH_VIDEO_A, 0},
    {MAIN_GRAPH_VIDEO_B, 0}, {MAIN_GRAPH_DATA_NORM, 0}, {MAIN_GRAPH_DATA_RAW, 0},
    {MAIN_BINSW_NORMRAW, 0},
};

const Visibility kVideoView[] = {
    {MAIN_STRIPCHART, 0},    {MAIN_GRAPH_DATA_NORM, 0}, {MAIN_GRAPH_DATA_RAW, 0},
    {MAIN_BINSW_TRACE, 0},   {MAIN_BINSW_NORMRAW, 0},   {MAIN_TOGGLE_ZOOM, 0},
    {MAIN_GRAPH_BAR_A, 1},   {MAIN_GRAPH_BAR_B, 1},     {MAIN_GRAPH_VIDEO_A, 1},
    {MAIN_GRAPH_VIDEO_B, 1},
};

const Visibility kDataView[] = {
    {MAIN_STRIPCHART, 0},  {MAIN_GRAPH_VIDEO_A, 0}, {MAIN_GRAPH_VIDEO_B, 0}, {MAIN_BINSW_TRACE, 0},
    {MAIN_GRAPH_BAR_A, 0}, {MAIN_GRAPH_BAR_B, 0},   {MAIN_TOGGLE_ZOOM, 0},
};

struct BlockRequest {
    int start, selector;
};

// MASTER profile in the first two blocks, SLAVE profile in the last two.
const BlockRequest kVideoBlocks[] = {{0, 0}, {64, 0}, {128, 1}, {192, 1}};

void showView(std::span<const Visibility> view) {
    for (const Visibility& v : view)
        SetCtrlAttribute(pHandle, v.control, ATTR_VISIBLE, v.visible);
}

void setDimmed(std::initializer_list<int> buttons, int dimmed) {
    for (int button : buttons)
        SetCtrlAttribute(pHandle, button, ATTR_DIMMED, dimmed);
}

void flushBothQueues() {
    FlushInQ(rs232port);
    FlushOutQ(rs232port);
}

// While a block is read, its 128 raw bytes must stay in the queue for the block read alone.
void removeReceiveCallback() {
    InstallComCallback(rs232port, eventMask, kvor::FRAME_SIZE, EVENT_CHARACTER, nullptr, nullptr);
}

void installReceiveCallback() {
    InstallComCallback(rs232port, eventMask, kvor::FRAME_SIZE, EVENT_CHARACTER, RX_Receive_Function,
                       nullptr);
}

// Reads the blocks in order while each one arrives; the result of the last read made.
int readBlockChain(std::span<const BlockRequest> blocks) {
    int result = 0;
    for (const BlockRequest& b : blocks) {
        result = ReadData64(b.start, b.selector);
        if (result <= 0)
            break;
    }
    return result;
}

int readScanBuffer(int selector) {
    const BlockRequest blocks[] = {{0, selector}, {64, selector}, {128, selector}, {192, selector}};
    flushBothQueues();
    return readBlockChain(blocks);
}

// Later requests of RUN carry the PARA0 block.
void requestNextFrame() {
    CopyVarsToPP(0);
    writeCommandFrame(rs232port, kvor::CMD_MEASURE, 0);
    rx_flag = 0;
}

// Only a measurement answer behind the sync word is a frame of RUN; anything else that raised
// the flags (a misaligned frame, an answer to a command run in between) is neither drawn nor
// taken into the model.
bool measurementFrameArrived() {
    return rx_flag == MEASUREMENT_ANSWER && FrameWordAt(szReadBuf, 0) == kvor::SYNC_IN &&
           FrameWordAt(szReadBuf, 2) == kvor::CMD_MEASURE;
}

// The next request goes out before the frame is drawn, so that the line carries the next
// answer while this one is drawn. The frame is taken out of pp first, since the request
// rebuilds pp; the request's own flush drops whatever came after the answer. Drawing raises
// zero tolerances of Eval-Mode 2 in block 0, which the request carries, so that is done first.
// Commands pressed during RUN run here, between this answer and the next request, so no
// answer is owed while they talk to the sensor; they hand the line back with rx_flag 8.
void takeRunFrame(double* requested) {
    const bool measurement = measurementFrameArrived();
    if (measurement) {
        CopyPPtoRAWVars();
        SetTargetAndTolerances();
    }
    graph_flag = 0;
    if (rx_flag == MEASUREMENT_ANSWER && stop_flag == 0)
        RunQueuedExchanges();
    if (rx_flag == MEASUREMENT_ANSWER && stop_flag == 0) {
        requestNextFrame();
        *requested = Timer();
    } else {
        flushBothQueues();
    }
    if (measurement) {
        PlotVIDEOBarGraph();
        PlotRAWGraph();
    }
}

void fetchVideoProfiles() {
    if (measurementFrameArrived())
        CopyPPtoRAWVars();
    removeReceiveCallback();
    flushBothQueues();
    const int result = readBlockChain(kVideoBlocks);
    installReceiveCallback();
    // A lost block keeps the previous profile on the graphs.
    if (result > 0) {
        PlotVIDEOCurveA(adcbufA, thdArrayA, xArray128);
        PlotVIDEOCurveB(adcbufB, thdArrayB, xArray128);
        PlotVIDEOBarGraph();
    }
}

void fetchScanBuffers(bool normalised) {
    if (measurementFrameArrived())
        CopyPPtoRAWVars();
    removeReceiveCallback();
    int result;
    if (normalised) {
        result = readScanBuffer(4);
    } else {
        // The SLAVE series is fetched whatever became of the MASTER series.
        readScanBuffer(2);
        result = readScanBuffer(3);
    }
    installReceiveCallback();
    if (result <= 0)
        return;
    SetCtrlAttribute(pHandle, MAIN_BINSW_NORMRAW, ATTR_VISIBLE, 1);
    if (normalised)
        PlotDATACurveNORM(mvalBUFAB, xArrayMVAL);
    else
        PlotDATACurveRAW(mvalBUFA, mvalBUFB, xArrayMVAL);
    PlotVIDEOBarGraph();
}

// Restores the idle line: receive callback in place, nothing left in either queue.
void endExchange() {
    installReceiveCallback();
    FlushOutQ(rs232port);
    FlushInQ(rs232port);
}

} // namespace

void PushRUN() {
    showView(kRunView);
    SetCtrlAttribute(pRec, REC_BTN_START, ATTR_DIMMED, 1);
    SetCtrlAttribute(pHandle, MAIN_BTN_RUN, ATTR_DIMMED, 1);
    stop_flag = 0;
    graph_flag = 0;
    rx_flag = 0;
    double requested = Timer();
    // On a time-out this sets stop_flag, which ends the loop after one pass.
    PushGETRAW();
    do {
        if (graph_flag == 1)
            takeRunFrame(&requested);
        if (rx_flag == MEASUREMENT_ANSWER) {
            requestNextFrame();
            requested = Timer();
        }
        if (comLineLost() || Timer() - requested > 2.0 * TIMEOUT) {
            ShowStatusText(lineFailureText("Timeout RS232-Line!"));
            stop_flag = -1;
            break;
        }
        ProcessSystemEvents();
    } while (stop_flag == 0);
    PushSTOP();
    rx_flag = 0;
    graph_flag = 0;
    flushBothQueues();
}

void PushVIDEO() {
    showView(kVideoView);
    SetCtrlVal(pHandle, MAIN_BINSW_DATAHOLD, 0);
    HidePanel(pTrigg);
    setDimmed({MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_DATA, MAIN_BTN_TEACH}, 1);
    for (int graph : {MAIN_GRAPH_VIDEO_A, MAIN_GRAPH_VIDEO_B})
        SetAxisScalingMode(pHandle, graph, VAL_XAXIS, VAL_MANUAL, 1.0, ccdvirtpixel);
    stop_flag = 0;
    do {
        if (PushGETRAW() != MEASUREMENT_ANSWER)
            stop_flag = -1;
        else
            fetchVideoProfiles();
        ProcessSystemEvents();
        // Commands pressed during the cycle run between two cycles, never inside a block read.
        if (stop_flag == 0)
            RunQueuedExchanges();
    } while (stop_flag == 0);
    PushSTOP();
    SetCtrlAttribute(pHandle, MAIN_BTN_DATA, ATTR_DIMMED, 0);
    endExchange();
}

void PushDATA() {
    showView(kDataView);
    setDimmed({MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_DATA, MAIN_BTN_TEACH}, 1);
    int normalised = 0;
    GetCtrlVal(pHandle, MAIN_BINSW_NORMRAW, &normalised);
    if (PushGETRAW() == MEASUREMENT_ANSWER)
        fetchScanBuffers(normalised == 1);
    setDimmed({MAIN_BTN_RUN, MAIN_BTN_VIDEO, MAIN_BTN_TEACH, MAIN_BTN_DATA}, 0);
    endExchange();
}

void PushSTOP() {
    setDimmed({MAIN_BTN_VIDEO, MAIN_BTN_RUN, MAIN_BTN_GET, MAIN_BTN_TEACH, MAIN_BTN_RESET}, 0);
    SetCtrlAttribute(pRec, REC_BTN_START, ATTR_DIMMED, 0);
    if (stop_flag == 0 || stop_flag == 1)
        ShowStatusText(lineFailureText("Data-Transfer Stopped!"));
    else if (stop_flag == -1)
        ShowStatusText(lineFailureText("Timeout RS232 Line!"));
    if (stop_flag == 0)
        stop_flag = 1;
}
