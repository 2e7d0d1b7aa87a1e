// SPDX-License-Identifier: GPL-3.0-or-later
// RUN and VIDEO at 115200 baud while two busy processes (one per core of the machines this runs
// on, at the default priority) keep the cores occupied: what a user with a compile or a browser
// beside the program sees. The line limits are those of bench_run_fps and bench_video; the
// bare loops of line_floor.h run under the same load before and after each of the program's
// runs, for the program's share of what the loaded machine allows.
#include <csignal>
#include <cstdio>
#include <vector>

#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "protocol/commands.h"

namespace {

constexpr int BUSY_PROCESSES = 2;
constexpr int BAUD_INDEX_115200 = 4;
constexpr int VIDEO_ANSWER_BYTES = kvor::FRAME_SIZE + 4 * 128;

// Forked before the Qt application exists, so each child is a plain single-threaded copy that
// only spins until it is killed.
std::vector<pid_t> startBusyProcesses() {
    std::vector<pid_t> children;
    for (int i = 0; i < BUSY_PROCESSES; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Never outlives the benchmark, whatever becomes of it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        if (pid > 0)
            children.push_back(pid);
    }
    return children;
}

void stopBusyProcesses(const std::vector<pid_t>& children) {
    for (pid_t pid : children)
        kill(pid, SIGKILL);
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);
}

bool measure(bench::Session& session) {
    const int baud = kvor::baudForIndex(BAUD_INDEX_115200);
    const kvorsim::Options line = bench::pacedLine(BAUD_INDEX_115200);
    const double runSeconds = session.quick() ? 3.0 : 10.0;
    const bench::Bracketed run = bench::betweenFloors(
        [&] { return bench::floorOnPty(line, bench::floor::runLoop, runSeconds); },
        [&] { return bench::measurementsPerSecond(session, line, PushRUN, runSeconds); });
    if (run.program < 0 || run.floor.perSecond < 0)
        return false;
    const double runLimit = baud / (kvor::FRAME_SIZE * 10.0);
    bench::figure("run_line_ratio_115200_loaded", run.program / runLimit, "ratio");
    bench::figure("run_floor_line_ratio_115200_loaded", run.floor.perSecond / runLimit, "ratio");
    bench::figure("run_floor_share_115200_loaded",
                  bench::shareOfFloor(run.program, run.floor.perSecond), "ratio");

    const double videoSeconds = session.quick() ? 4.0 : 15.0;
    const bench::Bracketed video = bench::betweenFloors(
        [&] { return bench::floorOnPty(line, bench::floor::videoLoop, videoSeconds); },
        [&] { return bench::measurementsPerSecond(session, line, PushVIDEO, videoSeconds); });
    if (video.program < 0 || video.floor.perSecond < 0)
        return false;
    const double videoLimit = baud / (VIDEO_ANSWER_BYTES * 10.0);
    bench::figure("video_line_ratio_115200_loaded", video.program / videoLimit, "ratio");
    bench::figure("video_floor_line_ratio_115200_loaded", video.floor.perSecond / videoLimit,
                  "ratio");
    bench::figure("video_floor_share_115200_loaded",
                  bench::shareOfFloor(video.program, video.floor.perSecond), "ratio");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<pid_t> busy = startBusyProcesses();
    if (busy.size() != BUSY_PROCESSES) {
        stopBusyProcesses(busy);
        std::fprintf(stderr, "cannot start the busy processes\n");
        return 1;
    }
    bool ok = false;
    {
        bench::Session session(argc, argv);
        ok = measure(session);
    }
    stopBusyProcesses(busy);
    return ok ? 0 : 1;
}
