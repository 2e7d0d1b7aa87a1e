// SPDX-License-Identifier: GPL-3.0-or-later
// RUN as a real line gives it: the virtual controller paces both directions (--baud-pace
// duplex), so each exchange takes the request's and the answer's line time, and the line limit
// is baud / (72 bytes x 10 bit times) frames a second. Then RUN at 115200 baud through a USB
// adapter that holds answer bytes for its latency timer (--adapter-latency): 16 ms, the common
// default on Linux, and 1 ms, what the udev rule sets.
#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "protocol/commands.h"

namespace {

constexpr int BAUD_INDEX_19200 = 1;
constexpr int BAUD_INDEX_115200 = 4;
constexpr int EXCHANGE_BYTES = 2 * kvor::FRAME_SIZE;

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double runSeconds = session.quick() ? 3.0 : 10.0;
    for (int baudIndex : {BAUD_INDEX_115200, BAUD_INDEX_19200}) {
        const int baud = kvor::baudForIndex(baudIndex);
        const double fps = bench::measurementsPerSecond(session, bench::pacedLine(baudIndex, true),
                                                        PushRUN, runSeconds);
        if (fps < 0)
            return 1;
        const std::string suffix = std::to_string(baud) + "_duplex";
        bench::figure(("run_fps_" + suffix).c_str(), fps, "frames/s");
        bench::figure(("run_line_ratio_" + suffix).c_str(), fps / (baud / (EXCHANGE_BYTES * 10.0)),
                      "ratio");
    }
    for (int latencyMs : {16, 1}) {
        kvorsim::Options options = bench::pacedLine(BAUD_INDEX_115200, true);
        options.adapterLatencyMs = latencyMs;
        const double fps = bench::measurementsPerSecond(session, options, PushRUN, runSeconds);
        if (fps < 0)
            return 1;
        const std::string name = "run_fps_115200_adapter" + std::to_string(latencyMs);
        bench::figure(name.c_str(), fps, "frames/s");
    }
    return 0;
}
