// SPDX-License-Identifier: GPL-3.0-or-later
// CPU seconds per wall second of the program's thread against the virtual controller at
// 115200 baud: in its idle event loop and during RUN on a paced line. The controller runs on
// its own thread in the same process and is not counted.
#include <QTimer>

#include "bench_harness.h"
#include "device/acquisition/acquisition_modes.h"
#include "platform/gui/ui.h"
#include "platform/services/timing.h"

namespace {

constexpr int BAUD_115200 = 4;

bool idle(bench::Session& session, double seconds) {
    auto sim = session.startProgram(BAUD_115200, true);
    if (!sim)
        return false;
    QTimer::singleShot(static_cast<int>(seconds * 1000), [] { QuitUserInterface(0); });
    const double cpu = bench::programCpuSeconds();
    const double begin = Timer();
    RunUserInterface();
    const double wall = Timer() - begin;
    const double used = bench::programCpuSeconds() - cpu;
    bench::Session::endProgram(sim);
    bench::figure("idle_cpu_core", used / wall, "cpu-s/s");
    return true;
}

bool run(bench::Session& session, double seconds) {
    auto sim = session.startProgram(BAUD_115200, true);
    if (!sim)
        return false;
    const double cpu = bench::programCpuSeconds();
    const double wall = bench::runModeFor(PushRUN, seconds);
    const double used = bench::programCpuSeconds() - cpu;
    bench::Session::endProgram(sim);
    bench::figure("run_cpu_core_115200", used / wall, "cpu-s/s");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double seconds = session.quick() ? 5.0 : 20.0;
    return idle(session, seconds) && run(session, seconds) ? 0 : 1;
}
