// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark programs share: a headless program started against the virtual controller
// on a pty registered as COM1, the --quick switch, clocks and the `name value unit` lines.
#pragma once

#include <memory>

#include <QApplication>
#include <QTemporaryDir>

#include "device/device_session.h"
#include "line_floor.h"
#include "pty_simulator.h"
#include "ui/shell/window_line_waiter.h"

namespace bench {

// The baud-rate indices every per-baud figure is taken at: 9600, 19200 and 115200.
inline constexpr int BAUD_INDICES[] = {0, 1, 4};

// A session for the window's program, waiting for the line as the window does.
inline std::unique_ptr<DeviceSession> windowSession() {
    auto session = std::make_unique<DeviceSession>();
    UseWindowWaits(*session);
    return session;
}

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
    // The program's sensor session, in use while the bench runs.
    std::unique_ptr<DeviceSession> device_ = windowSession();
    SessionInUse deviceInUse_{*device_};
    bool quick_ = false;
};

// Runs `mode` (PushRUN or PushVIDEO) until it is stopped `seconds` later; returns the wall time.
double runModeFor(void (*mode)(), double seconds);
// Starts the program against a controller with `options`, runs `mode` for `seconds` and
// returns the measurement frames a second it sent (one per cycle in both modes); -1 on failure.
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
// CPU seconds used by the calling thread (the program's thread) so far.
double threadCpuSeconds();
// Resident set size of this process in MiB.
double residentMb();
// Seconds since this process was started by the kernel.
double secondsSinceProcessStart();
// How many command frames with `command` the controller has received so far.
int framesWithCommand(const kvorsim::PtySimulator& sim, int command);

} // namespace bench
