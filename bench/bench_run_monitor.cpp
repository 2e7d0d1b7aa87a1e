// SPDX-License-Identifier: GPL-3.0-or-later
// What the open line monitor costs RUN: RUN frames a second at 115200 baud against the
// virtual controller on a paced pty with the monitor open, next to what the line allows, and
// the same run with the monitor closed right before it, so that the two figures share the
// machine's load. The monitor takes every frame both ways into its ring and lists them in its
// window a few times a second.
#include <cstdio>

#include "app/program.h"
#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "platform/ui.h"
#include "protocol/commands.h"
#include "ui/monitor/line_monitor_window.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr int BAUD_INDEX = 4;

// RUN frames a second with the monitor open or closed; -1 when the program did not start.
double runFramesPerSecond(bench::Session& session, bool monitorOpen, double seconds) {
    auto sim = session.startProgram(BAUD_INDEX, true);
    if (!sim)
        return -1;
    if (monitorOpen)
        CC_CBTNLineMonitor(pConn, CONN_BTN_LINE_MONITOR, EVENT_COMMIT, nullptr, 0, 0);
    const int before = bench::framesWithCommand(*sim, kvor::CMD_MEASURE);
    const double took = bench::runModeFor(PushRUN, seconds);
    const int frames = bench::framesWithCommand(*sim, kvor::CMD_MEASURE) - before;
    bench::Session::endProgram(sim);
    return frames / took;
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double runSeconds = session.quick() ? 3.0 : 10.0;
    const double closed = runFramesPerSecond(session, false, runSeconds);
    const double open = runFramesPerSecond(session, true, runSeconds);
    if (closed <= 0 || open < 0)
        return 1;
    const double lineLimit = kvor::baudForIndex(BAUD_INDEX) / (kvor::FRAME_SIZE * 10.0);
    bench::figure("monitor_run_fps_115200", open, "frames/s");
    bench::figure("monitor_run_line_ratio_115200", open / lineLimit, "ratio");
    bench::figure("monitor_closed_run_line_ratio_115200", closed / lineLimit, "ratio");
    bench::figure("monitor_run_cost_115200", 1.0 - open / closed, "share");
    return 0;
}
