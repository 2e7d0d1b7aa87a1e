// SPDX-License-Identifier: GPL-3.0-or-later
// RUN as the window runs it: the session on a thread of its own, RUN pressed on the window's
// thread, which keeps taking its events and drawing every frame meanwhile; at 115200 baud on a
// paced line, between two runs of the bare loop of line_floor.h against a controller of its own.
// The window's CPU is its two threads' (the window's and the session's), idle and during RUN;
// the controller runs on a thread of its own in the same process and is not counted.
#include <QAbstractButton>

#include "app/program.h"
#include "bench_harness.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr int BAUD_INDEX_115200 = 4;

struct WindowFigures {
    double framesPerSecond = -1;
    double runCpuCore = -1;
    double sessionCpuCore = -1;
    double idleCpuCore = -1;
};

void press(int control) {
    if (auto* button =
            qobject_cast<QAbstractButton*>(Inspect_Control(panelHandles().pHandle, control)))
        button->click();
}

WindowFigures runWindow(double seconds) {
    WindowFigures figures;
    kvorsim::PtySimulator sim(bench::pacedLine(BAUD_INDEX_115200));
    if (!sim.start() || SetComPortDevice(1, sim.devicePath().c_str()) != 0)
        return figures;
    WindowOptions options;
    options.baudIndex = BAUD_INDEX_115200;
    if (!bench::startProgram(options))
        return figures;

    double cpu = bench::programCpuSeconds();
    double begin = Timer();
    bench::takeEventsFor(seconds / 2);
    figures.idleCpuCore = (bench::programCpuSeconds() - cpu) / (Timer() - begin);

    press(MAIN_BTN_RUN);
    // The first frames are the start's; the figure is taken from the running loop.
    bench::takeEventsFor(0.3);
    const double sessionCpu = bench::sessionCpuSeconds();
    cpu = sessionCpu + bench::threadCpuSeconds();
    const int framesBefore = bench::framesWithCommand(sim, kvor::CMD_MEASURE);
    begin = Timer();
    bench::takeEventsFor(seconds);
    const int frames = bench::framesWithCommand(sim, kvor::CMD_MEASURE) - framesBefore;
    const double wall = Timer() - begin;
    const double sessionUsed = bench::sessionCpuSeconds() - sessionCpu;
    figures.runCpuCore = (bench::threadCpuSeconds() + sessionCpu + sessionUsed - cpu) / wall;
    figures.sessionCpuCore = sessionUsed / wall;
    figures.framesPerSecond = frames / wall;
    press(MAIN_BTN_STOP);
    bench::endProgram();
    sim.stop();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const double seconds = session.quick() ? 3.0 : 10.0;
    WindowFigures window;
    const bench::Bracketed m = bench::betweenFloors(
        [&] {
            return bench::floorOnPty(bench::pacedLine(BAUD_INDEX_115200), bench::floor::runLoop,
                                     seconds);
        },
        [&] {
            window = runWindow(seconds);
            return window.framesPerSecond;
        });
    if (m.program < 0 || m.floor.perSecond < 0)
        return 1;
    bench::figure("window_run_fps_115200", m.program, "frames/s");
    bench::figure("window_run_floor_share_115200",
                  bench::shareOfFloor(m.program, m.floor.perSecond), "ratio");
    bench::figure("window_run_cpu_core_115200", window.runCpuCore, "cpu-s/s");
    bench::figure("window_session_cpu_core_115200", window.sessionCpuCore, "cpu-s/s");
    bench::figure("window_floor_cpu_core_115200", m.floor.cpuCore, "cpu-s/s");
    bench::figure("window_cpu_over_floor_115200", window.runCpuCore - m.floor.cpuCore, "cpu-s/s");
    bench::figure("window_idle_cpu_core", window.idleCpuCore, "cpu-s/s");
    return 0;
}
