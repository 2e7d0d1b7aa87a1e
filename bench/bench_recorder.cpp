// SPDX-License-Identifier: GPL-3.0-or-later
// How evenly a polled recording run samples: the deviation of the intervals between the
// recorder requests the virtual controller received (paced line, 115200 baud) from the set
// increment of 0.1 s, as median and maximum over the run.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_harness.h"
#include "platform/gui/ui.h"
#include "protocol/commands.h"
#include "ui/recorder/recorder_buttons.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

// In seconds; both the setting given to the recorder and the reference for the errors.
constexpr double INCREMENT = 0.1;
constexpr int POLLED_MODE = 0;

} // namespace

int main(int argc, char** argv) {
    PanelHandles& panels = panelHandles();

    bench::Session session(argc, argv);
    const int samples = session.quick() ? 50 : 200;
    auto sim = session.startProgram(4, true);
    if (!sim)
        return 1;
    SetCtrlVal(panels.pRec, REC_NUM_SAMPLES, samples);
    SetCtrlVal(panels.pRec, REC_NUM_INCTIME, INCREMENT);
    SetCtrlVal(panels.pRec, REC_RS232_MODE, POLLED_MODE);
    // Drops the start-up traffic, so the record holds only what the recording causes.
    sim->clearReceived();
    // Calls the button's callback on the session thread and returns once that thread is idle, so
    // the recording is over when the frames are read. 200 samples at 0.1 s take about 20 s.
    bench::onProgramSession(
        [&panels] { CC_BTNStartRecord(panels.pRec, REC_BTN_START, EVENT_COMMIT, nullptr, 0, 0); });
    // Copied before endProgram, which destroys the controller.
    const auto frames = sim->receivedFrames();
    const auto times = sim->receivedFrameTimes();
    bench::Session::endProgram(sim);

    std::vector<std::chrono::steady_clock::time_point> requests;
    for (std::size_t i = 0; i < frames.size() && i < times.size(); ++i)
        if (frames[i][3] == kvor::CMD_RECORD)
            requests.push_back(times[i]);
    // Three requests are the least that give two intervals to compare.
    if (requests.size() < 3) {
        std::fprintf(stderr, "only %zu recorder requests\n", requests.size());
        return 1;
    }
    std::vector<double> errors;
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const double interval =
            std::chrono::duration<double>(requests[i] - requests[i - 1]).count();
        // Early and late requests count alike: intervals of 0.097 s and 0.103 s are both 3 ms off.
        errors.push_back(std::fabs(interval - INCREMENT) * 1000.0);
    }
    // Sorting puts the median in the middle and the maximum last. 200 requests give 199 errors, so
    // index 99 is the exact middle; an even count would take the upper of the two middle values.
    std::sort(errors.begin(), errors.end());
    bench::figure("rec_interval_err_ms_median", errors[errors.size() / 2], "ms");
    bench::figure("rec_interval_err_ms_max", errors.back(), "ms");
    bench::figure("rec_samples", static_cast<double>(requests.size()), "requests");
    return 0;
}
