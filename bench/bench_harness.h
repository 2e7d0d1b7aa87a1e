// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: a headless program started against the virtual controller
// on a pty registered as COM1, run as the program runs (its sensor session on a thread of its own,
// the window's events taken on this thread), the --quick switch, clocks and the `name value unit`
// lines.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QApplication>
#include <QTemporaryDir>

#include "device/device_session.h"
#include "line_floor.h"
#include "pty_simulator.h"

struct WindowOptions;

namespace bench {

// The baud-rate indices every per-baud figure is taken at: 9600, 19200 and 115200.
inline constexpr int BAUD_INDICES[] = {0, 1, 4};

// The Qt application on the offscreen platform with a temporary project directory and scripted
// pop-ups; `quick` is true when --quick was given.
class Session {
  public:
    Session(int& argc, char** argv);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool quick() const { return quick_; }
    // Starts a virtual controller with `options` and the program against it at the
    // controller's baud rate (a paced controller answers only at its own rate); null on
    // failure.
    std::unique_ptr<kvorsim::PtySimulator> startProgram(const kvorsim::Options& options);
    // The same for a controller at `baudIndex`, paced or not.
    std::unique_ptr<kvorsim::PtySimulator> startProgram(int baudIndex, bool pace);
    // Ends the program and then stops the controller.
    static void endProgram(std::unique_ptr<kvorsim::PtySimulator>& sim);

  private:
    QApplication app_;
    QTemporaryDir projectDir_;
    // The window's own session, in use on this thread while the bench runs; it shows what the
    // program's session (on its thread) reports and never opens a port.
    std::unique_ptr<DeviceSession> device_ = std::make_unique<DeviceSession>();
    SessionInUse deviceInUse_{*device_};
    bool quick_ = false;
};

// Starts the program with `window` on the port already registered, its session on a thread of
// its own, and takes the window's events until the start-up's identification ended; false when
// the program did not start.
bool startProgram(const WindowOptions& window);
// Ends the program started by startProgram.
void endProgram();
// Runs `job` on the program's session thread (as a press the window hands over) and takes the
// window's events until it ended.
void onProgramSession(const std::function<void()>& job);
// Asks the running mode to stop, as STOP does.
void stopMode();
// Runs `mode` (PushRUN or PushVIDEO) on the program's session thread until it is stopped
// (stopMode); returns its wall time.
double runMode(void (*mode)());
// Runs `mode` until it is stopped `seconds` later; returns the wall time.
double runModeFor(void (*mode)(), double seconds);
// CPU seconds used so far by the program's session thread, and by the program: this thread
// (the window's) and the session's thread.
double sessionCpuSeconds();
double programCpuSeconds();
// Takes the window's events for `seconds`, and until the program's session thread is idle.
void takeEventsFor(double seconds);
void takeEventsUntilIdle();
// Starts the program against a controller with `options`, runs `mode` and returns the
// measurement frames a second it sent (one per cycle in both modes) over `seconds` of the running
// loop, from the first request in that time to the last; -1 on failure.
double measurementsPerSecond(Session& session, const kvorsim::Options& options, void (*mode)(),
                             double seconds);
// The same against a paced line at `baudIndex`.
double measurementsPerSecond(Session& session, int baudIndex, void (*mode)(), double seconds);

// A controller at `baudIndex` that paces its answers (and, with `duplex`, the requests too).
kvorsim::Options pacedLine(int baudIndex, bool duplex = false);
// The program's rate over its floor's (line_floor.h): the share of what the line, the
// controller and this machine allow that the program reaches.
double shareOfFloor(double programRate, double floorRate);
// Runs a floor loop (line_floor.h) for `seconds` against a controller of its own with
// `options`, on its pty opened at the controller's baud rate.
floor::LoopFigures floorOnPty(const kvorsim::Options& options,
                              floor::LoopFigures (*loop)(int fd, double seconds), double seconds);
// The mean of a floor run before and one after the program's: taken around the program's run,
// the floor sees the same drift of the machine's load. Failed (negative) when either failed.
floor::LoopFigures meanOf(const floor::LoopFigures& before, const floor::LoopFigures& after);

// A program's rate (negative on failure) and the mean of its floor's runs around it.
struct Bracketed {
    double program = -1;
    floor::LoopFigures floor;
};
// Runs `floorRun` (returning floor::LoopFigures), then `program` (returning its rate), then
// `floorRun` again.
template <typename FloorRun, typename Program>
Bracketed betweenFloors(FloorRun floorRun, Program program) {
    const floor::LoopFigures before = floorRun();
    const double rate = program();
    return {rate, meanOf(before, floorRun())};
}

// Prints one figure line: `name value unit`.
void figure(const char* name, double value, const char* unit);
void figure(const char* name, int baud, double value, const char* unit);
// CPU seconds used by the calling thread so far.
double threadCpuSeconds();
// Resident set size of this process in MiB.
double residentMb();
// Seconds since this process was started by the kernel.
double secondsSinceProcessStart();
// Requests with `command` a second the controller took between `from` and `to`, from the
// first of them to the last; 0 when there was none, -1 when only one.
double requestRate(const kvorsim::PtySimulator& sim, int command,
                   std::chrono::steady_clock::time_point from,
                   std::chrono::steady_clock::time_point to);
// How many command frames with `command` the controller has received so far.
int framesWithCommand(const kvorsim::PtySimulator& sim, int command);

} // namespace bench
