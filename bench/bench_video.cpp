// SPDX-License-Identifier: GPL-3.0-or-later
// How many VIDEO cycles a second the program runs against the virtual controller on a paced
// line, over what the line allows. A cycle is one measurement exchange and four requests with
// 128-byte answers; only the controller's answers are paced on a pty, so the line limit is
// baud / ((36 + 4 x 128) bytes x 10 bit times) cycles a second. At 115200 baud the bare loop
// of line_floor.h runs the same cycle first: the program's share of that floor.
#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "protocol/commands.h"

namespace {

constexpr int ANSWER_BYTES_PER_CYCLE = kvor::FRAME_SIZE + 4 * 128;
constexpr int BAUD_INDEX_115200 = 4;

double lineLimit(int baud) {
    return baud / (ANSWER_BYTES_PER_CYCLE * 10.0);
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double runSeconds = session.quick() ? 4.0 : 15.0;
    for (int baudIndex : bench::BAUD_INDICES) {
        const int baud = kvor::baudForIndex(baudIndex);
        bench::floor::LoopFigures floor;
        if (baudIndex == BAUD_INDEX_115200) {
            floor =
                bench::floorOnPty(bench::pacedLine(baudIndex), bench::floor::videoLoop, runSeconds);
            if (floor.perSecond < 0)
                return 1;
        }
        const double cps = bench::measurementsPerSecond(session, baudIndex, PushVIDEO, runSeconds);
        if (cps < 0)
            return 1;
        bench::figure("video_cps", baud, cps, "cycles/s");
        bench::figure("video_line_ratio", baud, cps / lineLimit(baud), "ratio");
        if (baudIndex != BAUD_INDEX_115200)
            continue;
        bench::figure("video_floor_line_ratio", baud, floor.perSecond / lineLimit(baud), "ratio");
        bench::figure("video_floor_share", baud, bench::shareOfFloor(cps, floor.perSecond),
                      "ratio");
    }
    return 0;
}
