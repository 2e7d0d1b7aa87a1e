// SPDX-License-Identifier: GPL-3.0-or-later
// How many RUN frames a second the program draws against the virtual controller behind a
// serial device server on the loopback address (raw TCP), next to what the line allows. The
// controller paces its 36-byte answers at 115200 baud as on the pty, so the line limit is the
// same, baud / (36 bytes x 10 bit times) frames a second; the figure shows what the network
// path costs on top of the serial one.
#include <cstdio>

#include "app/program.h"
#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "platform/services/com_port_map.h"
#include "protocol/commands.h"
#include "tcp_simulator.h"
#include "ui/shell/app_shell.h"

namespace {

constexpr int BAUD_INDEX = 4;

bench::floor::LoopFigures floorOverTcp(const kvorsim::Options& options, double seconds) {
    kvorsim::TcpSimulator sim(options, kvorsim::NetworkOptions{});
    if (!sim.start())
        return {};
    const int fd = bench::floor::connectTcp(sim.port());
    const bench::floor::LoopFigures figures =
        fd >= 0 ? bench::floor::runLoop(fd, seconds) : bench::floor::LoopFigures{};
    bench::floor::closeLine(fd);
    sim.stop();
    return figures;
}

// RUN of the program for `seconds` against a controller behind raw TCP: frames a second, -1 on
// failure.
double programOverTcp(const kvorsim::Options& options, double seconds) {
    kvorsim::TcpSimulator sim(options, kvorsim::NetworkOptions{});
    if (!sim.start() || SetComPortDevice(1, sim.url().c_str()) != 0) {
        std::fprintf(stderr, "cannot start the virtual controller: %s\n", sim.errorText().c_str());
        return -1;
    }
    WindowOptions window;
    window.baudIndex = options.baudIndex;
    if (!bench::startProgram(window))
        return -1;
    const double took = bench::runModeFor(PushRUN, seconds);
    int frames = 0;
    for (const auto& frame : sim.receivedFrames())
        frames += frame[3] == kvor::CMD_MEASURE ? 1 : 0;
    bench::endProgram();
    sim.stop();
    return frames / took;
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double runSeconds = session.quick() ? 3.0 : 10.0;
    const kvorsim::Options options = bench::pacedLine(BAUD_INDEX);
    const bench::Bracketed m =
        bench::betweenFloors([&] { return floorOverTcp(options, runSeconds); },
                             [&] { return programOverTcp(options, runSeconds); });
    if (m.program < 0 || m.floor.perSecond < 0)
        return 1;
    const int baud = kvor::baudForIndex(BAUD_INDEX);
    const double lineLimit = baud / (kvor::FRAME_SIZE * 10.0);
    bench::figure("run_fps_115200_tcp", m.program, "frames/s");
    bench::figure("run_line_ratio_115200_tcp", m.program / lineLimit, "ratio");
    bench::figure("tcp_floor_line_ratio_115200", m.floor.perSecond / lineLimit, "ratio");
    bench::figure("tcp_floor_share_115200", bench::shareOfFloor(m.program, m.floor.perSecond),
                  "ratio");
    return 0;
}
