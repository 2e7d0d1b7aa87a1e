// SPDX-License-Identifier: GPL-3.0-or-later
// How long programming one channel's look-up table into X-FLASH takes against the virtual
// controller on a paced line, over its floor: the line time of the answers to 4 clears and 128
// writes (36 bytes x 10 bit times each; a pty paces only the answers) plus the 0.8 s of pauses
// after the clears.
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

bool measure(bench::Session& session, int baudIndex) {
    auto sim = session.startProgram(baudIndex, true);
    if (!sim)
        return false;
    for (int i = 0; i < LIN_ARRAY_WORDS; ++i)
        sensorModel().linArrayA[i] = static_cast<unsigned short>(i * 7);
    sim->clearReceived();
    const double begin = Timer();
    CC_BTNWriteXFLOOKUP_A(panelHandles().pCalib, 0, EVENT_COMMIT, nullptr, 0, 0);
    const double seconds = Timer() - begin;
    const int clears = bench::framesWithCommand(*sim, kvor::CMD_XFLASH_CLEAR);
    const int writes = bench::framesWithCommand(*sim, kvor::CMD_XFLASH_WRITE);
    bench::Session::endProgram(sim);
    if (clears + writes != EXCHANGES) {
        std::fprintf(stderr, "expected %d X-FLASH frames, saw %d\n", EXCHANGES, clears + writes);
        return false;
    }

    const int baud = kvor::baudForIndex(baudIndex);
    const double floor = EXCHANGES * kvor::FRAME_SIZE * 10.0 / baud + PAUSES;
    bench::figure("xflash_time", baud, seconds, "s");
    bench::figure("xflash_time_ratio", baud, seconds / floor, "ratio");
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
