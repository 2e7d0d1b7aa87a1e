// SPDX-License-Identifier: GPL-3.0-or-later
// Resident memory growth of the program over 100,000 RUN frames (20,000 with --quick) against the
// virtual controller without pacing. The count starts after 2,000 frames of warm-up (caches, first
// drawings); the controller's record of received frames is emptied as the run goes, so that only
// the program's own memory is measured.
#include <cstdio>

#include <QTimer>

#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"

namespace {

constexpr long WARM_UP_FRAMES = 2000;
constexpr double GIVE_UP_SECONDS = 150;

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const long measuredFrames = session.quick() ? 20000 : 100000;
    auto sim = session.startProgram(1, false);
    if (!sim)
        return 1;
    long frames = 0;
    double baseline = -1;
    const double begin = Timer();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        frames += bench::framesWithCommand(*sim, kvor::CMD_MEASURE);
        sim->clearReceived();
        if (baseline < 0 && frames >= WARM_UP_FRAMES) {
            baseline = bench::residentMb();
            frames = 0;
        } else if (baseline >= 0 && frames >= measuredFrames) {
            bench::stopMode();
        }
        if (Timer() - begin > GIVE_UP_SECONDS)
            bench::stopMode();
    });
    tick.start(20);
    bench::runMode(PushRUN);
    tick.stop();
    const double grown = bench::residentMb() - baseline;
    const double seconds = Timer() - begin;
    bench::Session::endProgram(sim);
    if (baseline < 0 || frames < measuredFrames) {
        std::fprintf(stderr, "only %ld frames in %.0f s\n", frames, seconds);
        return 1;
    }
    bench::figure("run_rss_growth_mb", grown, "MiB");
    bench::figure("run_unpaced_fps", (frames + WARM_UP_FRAMES) / seconds, "frames/s");
    return 0;
}
