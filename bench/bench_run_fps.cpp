// SPDX-License-Identifier: GPL-3.0-or-later
// How many RUN frames a second the program draws against the virtual controller on a paced
// line, next to what the line allows. On a pty only the controller's 36-byte answers are paced
// (the program's requests go out at once), so the line limit here is baud / (36 bytes x 10 bit
// times) frames a second; a real line paces both directions and allows half of that.
#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "protocol/commands.h"

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double runSeconds = session.quick() ? 3.0 : 10.0;
    for (int baudIndex : bench::BAUD_INDICES) {
        const double fps = bench::measurementsPerSecond(session, baudIndex, PushRUN, runSeconds);
        if (fps < 0)
            return 1;
        const int baud = kvor::baudForIndex(baudIndex);
        bench::figure("run_fps", baud, fps, "frames/s");
        bench::figure("run_line_ratio", baud, fps / (baud / (kvor::FRAME_SIZE * 10.0)), "ratio");
    }
    return 0;
}
