// SPDX-License-Identifier: GPL-3.0-or-later
// How many VIDEO cycles a second the program runs against the virtual controller on a paced
// line, over what the line allows. A cycle is one measurement exchange and four requests with
// 128-byte answers; only the controller's answers are paced on a pty, so the line limit is
// baud / ((36 + 4 x 128) bytes x 10 bit times) cycles a second.
#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "protocol/commands.h"

namespace {

constexpr int ANSWER_BYTES_PER_CYCLE = kvor::FRAME_SIZE + 4 * 128;

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double runSeconds = session.quick() ? 4.0 : 15.0;
    for (int baudIndex : bench::BAUD_INDICES) {
        const double cps = bench::measurementsPerSecond(session, baudIndex, PushVIDEO, runSeconds);
        if (cps < 0)
            return 1;
        const int baud = kvor::baudForIndex(baudIndex);
        bench::figure("video_cps", baud, cps, "cycles/s");
        bench::figure("video_line_ratio", baud, cps / (baud / (ANSWER_BYTES_PER_CYCLE * 10.0)),
                      "ratio");
    }
    return 0;
}
