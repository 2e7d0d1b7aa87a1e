// SPDX-License-Identifier: GPL-3.0-or-later
// Runs RUN against the virtual controller at 115200 baud for a few seconds and prints the
// frames it took; made to run under `valgrind --tool=callgrind --toggle-collect=PushRUN*`, so
// that the instructions counted over the frames give the program's cost of one RUN frame.
#include <cstdlib>

#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "protocol/commands.h"

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    constexpr int BAUD_115200 = 4;
    const char* seconds = std::getenv("BENCH_SECONDS");
    auto sim = session.startProgram(BAUD_115200, true);
    if (!sim)
        return 1;
    const double took = bench::runModeFor(PushRUN, seconds ? std::atof(seconds) : 10.0);
    const int frames = bench::framesWithCommand(*sim, kvor::CMD_MEASURE);
    bench::Session::endProgram(sim);
    bench::figure("run_profile_frames", frames, "frames");
    bench::figure("run_profile_seconds", took, "s");
    return 0;
}
