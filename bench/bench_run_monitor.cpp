// SPDX-License-Identifier: GPL-3.0-or-later
// What the open line monitor costs RUN: RUN frames a second at 115200 baud against the
// virtual controller on a paced pty with the monitor open, next to what the line allows, and
// the same with the monitor closed. The two alternate in short runs on one program, so that
// both see the same load of a shared machine, and each figure is the median of its runs. The
// monitor takes every frame both ways into its ring and lists them in its window once a
// second.
#include <algorithm>
#include <vector>

#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "platform/gui/ui.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/monitor/line_monitor_window.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr int BAUD_INDEX = 4;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// RUN frames a second during one run of `seconds`, started once the line is quiet: a RUN
// started at once after the last one ended can lose its first answer to the one still on its
// way and then waits for the time-out.
double runFramesPerSecond(const kvorsim::PtySimulator& sim, double seconds) {
    const double quietFrom = Timer() + 0.3;
    while (Timer() < quietFrom)
        ProcessSystemEvents();
    const int before = bench::framesWithCommand(sim, kvor::CMD_MEASURE);
    const double took = bench::runModeFor(PushRUN, seconds);
    return (bench::framesWithCommand(sim, kvor::CMD_MEASURE) - before) / took;
}

void setMonitorOpen(bool open) {
    if (open)
        CC_CBTNLineMonitor(panelHandles().pConn, CONN_BTN_LINE_MONITOR, EVENT_COMMIT, nullptr, 0,
                           0);
    else
        CC_PANELLineMonitor(0, EVENT_CLOSE, nullptr, 0, 0);
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const int rounds = session.quick() ? 3 : 7;
    const double runSeconds = session.quick() ? 2.0 : 4.0;
    auto sim = session.startProgram(BAUD_INDEX, true);
    if (!sim)
        return 1;
    std::vector<double> closed, open;
    for (int round = 0; round < rounds; ++round) {
        setMonitorOpen(false);
        closed.push_back(runFramesPerSecond(*sim, runSeconds));
        setMonitorOpen(true);
        open.push_back(runFramesPerSecond(*sim, runSeconds));
    }
    setMonitorOpen(false);
    bench::Session::endProgram(sim);

    const double lineLimit = kvor::baudForIndex(BAUD_INDEX) / (kvor::FRAME_SIZE * 10.0);
    bench::figure("monitor_run_fps_115200", median(open), "frames/s");
    bench::figure("monitor_run_line_ratio_115200", median(open) / lineLimit, "ratio");
    bench::figure("monitor_closed_run_line_ratio_115200", median(closed) / lineLimit, "ratio");
    bench::figure("monitor_run_cost_115200", 1.0 - median(open) / median(closed), "share");
    return 0;
}
