// SPDX-License-Identifier: GPL-3.0-or-later
// How many VIDEO cycles a second the program runs against the virtual controller on a paced
// line, over what the line allows. A cycle is one measurement exchange and four requests with
// 128-byte answers; only the controller's answers are paced on a pty, so the line limit is
// baud / ((36 + 4 x 128) bytes x 10 bit times) cycles a second. At 115200 baud the bare loop
// of line_floor.h runs the same cycle before and after the program: its share of that floor.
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
        auto video = [&] {
            return bench::measurementsPerSecond(session, baudIndex, PushVIDEO, runSeconds);
        };
        auto floorRun = [&] {
            return bench::floorOnPty(bench::pacedLine(baudIndex), bench::floor::videoLoop,
                                     runSeconds);
        };
        const bool withFloor = baudIndex == BAUD_INDEX_115200;
        const bench::Bracketed m =
            withFloor ? bench::betweenFloors(floorRun, video) : bench::Bracketed{video(), {}};
        if (m.program < 0 || (withFloor && m.floor.perSecond < 0))
            return 1;
        bench::figure("video_cps", baud, m.program, "cycles/s");
        bench::figure("video_line_ratio", baud, m.program / lineLimit(baud), "ratio");
        if (!withFloor)
            continue;
        bench::figure("video_floor_line_ratio", baud, m.floor.perSecond / lineLimit(baud), "ratio");
        bench::figure("video_floor_share", baud, bench::shareOfFloor(m.program, m.floor.perSecond),
                      "ratio");
    }
    return 0;
}
