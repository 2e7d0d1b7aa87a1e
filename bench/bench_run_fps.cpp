// SPDX-License-Identifier: GPL-3.0-or-later
// How many RUN frames a second the program draws against the virtual controller on a paced
// line, next to what the line allows. On a pty only the controller's 36-byte answers are paced
// (the program's requests go out at once), so the line limit here is baud / (36 bytes x 10 bit
// times) frames a second; a real line paces both directions and allows half of that
// (bench_run_duplex). At 115200 baud the bare loop of line_floor.h runs before and after the
// program against a controller of its own: the program's share of that floor, and the CPU the
// floor needs.
#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "protocol/commands.h"

namespace {

constexpr int BAUD_INDEX_115200 = 4;

double lineLimit(int baud) {
    return baud / (kvor::FRAME_SIZE * 10.0);
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double runSeconds = session.quick() ? 3.0 : 10.0;
    for (int baudIndex : bench::BAUD_INDICES) {
        const int baud = kvor::baudForIndex(baudIndex);
        auto run = [&] {
            return bench::measurementsPerSecond(session, baudIndex, PushRUN, runSeconds);
        };
        auto floorRun = [&] {
            return bench::floorOnPty(bench::pacedLine(baudIndex), bench::floor::runLoop,
                                     runSeconds);
        };
        const bool withFloor = baudIndex == BAUD_INDEX_115200;
        const bench::Bracketed m =
            withFloor ? bench::betweenFloors(floorRun, run) : bench::Bracketed{run(), {}};
        if (m.program < 0 || (withFloor && m.floor.perSecond < 0))
            return 1;
        bench::figure("run_fps", baud, m.program, "frames/s");
        bench::figure("run_line_ratio", baud, m.program / lineLimit(baud), "ratio");
        if (!withFloor)
            continue;
        bench::figure("run_floor_line_ratio", baud, m.floor.perSecond / lineLimit(baud), "ratio");
        bench::figure("run_floor_share", baud, bench::shareOfFloor(m.program, m.floor.perSecond),
                      "ratio");
        bench::figure("floor_cpu_core", baud, m.floor.cpuCore, "cpu-s/s");
    }
    return 0;
}
