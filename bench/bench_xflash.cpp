// SPDX-License-Identifier: GPL-3.0-or-later
// How long programming one channel's look-up table into X-FLASH takes against the virtual
// controller on a paced line, over its floor: the line time of the answers to 4 clears and 128
// writes (36 bytes x 10 bit times each; a pty paces only the answers) plus the 0.8 s of pauses
// after the clears. At 115200 baud the bare loop of line_floor.h programs the same table before
// and after the program, against a controller of its own: the program's share of that floor is
// the floor's mean time over the program's.
#include <cstdio>

#include "bench_harness.h"
#include "platform/gui/ui.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/shell/app_shell.h"
#include "ui/xflash/calibration_file.h"
#include "ui/xflash/xflash_buttons.h"

namespace {

constexpr int EXCHANGES = 4 + 128;
constexpr double PAUSES = 0.8;
constexpr int BAUD_INDEX_115200 = 4;

// The bare loop's time for the same programming; -1 when it failed.
double floorSeconds(int baudIndex) {
    kvorsim::PtySimulator sim(bench::pacedLine(baudIndex));
    if (!sim.start())
        return -1;
    const int fd = bench::floor::openSerial(sim.devicePath(), kvor::baudForIndex(baudIndex));
    const double seconds = fd >= 0 ? bench::floor::xflashProgramming(fd) : -1;
    bench::floor::closeLine(fd);
    sim.stop();
    return seconds;
}

// The program's time for one table; -1 when it failed.
double programSeconds(bench::Session& session, int baudIndex) {
    auto sim = session.startProgram(baudIndex, true);
    if (!sim)
        return -1;
    bench::onProgramSession([] {
        for (int i = 0; i < LIN_ARRAY_WORDS; ++i)
            sensorModel().linArrayA[i] = static_cast<unsigned short>(i * 7);
    });
    sim->clearReceived();
    // Timed where the press runs, on the session's thread.
    double seconds = -1;
    bench::onProgramSession([&seconds] {
        const double begin = Timer();
        CC_BTNWriteXFLOOKUP_A(panelHandles().pCalib, 0, EVENT_COMMIT, nullptr, 0, 0);
        seconds = Timer() - begin;
    });
    const int clears = bench::framesWithCommand(*sim, kvor::CMD_XFLASH_CLEAR);
    const int writes = bench::framesWithCommand(*sim, kvor::CMD_XFLASH_WRITE);
    bench::Session::endProgram(sim);
    if (clears + writes != EXCHANGES) {
        std::fprintf(stderr, "expected %d X-FLASH frames, saw %d\n", EXCHANGES, clears + writes);
        return -1;
    }
    return seconds;
}

bool measure(bench::Session& session, int baudIndex) {
    const bool withFloor = baudIndex == BAUD_INDEX_115200;
    const double before = withFloor ? floorSeconds(baudIndex) : 0;
    const double seconds = programSeconds(session, baudIndex);
    const double after = withFloor ? floorSeconds(baudIndex) : 0;
    if (before < 0 || seconds < 0 || after < 0)
        return false;
    const double floorTime = (before + after) / 2;

    const int baud = kvor::baudForIndex(baudIndex);
    const double floor = EXCHANGES * kvor::FRAME_SIZE * 10.0 / baud + PAUSES;
    bench::figure("xflash_time", baud, seconds, "s");
    bench::figure("xflash_time_ratio", baud, seconds / floor, "ratio");
    if (baudIndex == BAUD_INDEX_115200) {
        bench::figure("xflash_floor_time_ratio", baud, floorTime / floor, "ratio");
        bench::figure("xflash_floor_share", baud, floorTime / seconds, "ratio");
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    for (int baudIndex : bench::BAUD_INDICES)
        if (!measure(session, baudIndex))
            return 1;
    return 0;
}
