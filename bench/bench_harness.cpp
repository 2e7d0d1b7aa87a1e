// SPDX-License-Identifier: GPL-3.0-or-later
// The shared part of the benchmark programs (see bench_harness.h).
#include "bench_harness.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <unistd.h>

#include <QTimer>

#include "app/program.h"
#include "device/model/acquisition_buffers.h"
#include "platform/gui/popup_seam.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/window_session_thread.h"

namespace bench {
namespace {

// The offscreen platform reports every raise() it cannot do; nothing else is dropped.
void quietMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (!message.contains(QLatin1String("does not support raise")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Runs as an argument to the first member's constructor, so the platform choice and the message
// handler are in place before QApplication starts. It hands back the same reference because
// QApplication keeps referring to argc.
int& prepared(int& argc) {
    // A platform set in the caller's environment wins; offscreen is only the fallback.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietMessages);
    return argc;
}

// The running program's session thread; one program runs at a time.
std::unique_ptr<WindowSessionThread> programThread;

// How long a mode runs before its rate is taken.
constexpr double SETTLE_SECONDS = 0.3;

} // namespace

Session::Session(int& argc, char** argv) : app_(prepared(argc), argv) {
    // QApplication has already removed the Qt options it knows, so argc here is the shortened
    // count.
    for (int i = 1; i < argc; ++i)
        quick_ = quick_ || std::strcmp(argv[i], "--quick") == 0;
    // A bench may start and end the program several times, and closing its last window must not
    // quit the application in between.
    QApplication::setQuitOnLastWindowClosed(false);
    SetProjectDirOverride(projectDir_.path().toLatin1().constData());
    PopupSeam_SetScripted(true);
    RegisterPanels();
}

Session::~Session() {
    // This body runs before the members are destroyed, so the override is gone by the time the
    // temporary directory is deleted.
    SetProjectDirOverride(nullptr);
}

std::unique_ptr<kvorsim::PtySimulator> Session::startProgram(int baudIndex, bool pace) {
    kvorsim::Options options;
    options.baudIndex = baudIndex;
    options.pace = pace;
    return startProgram(options);
}

std::unique_ptr<kvorsim::PtySimulator> Session::startProgram(const kvorsim::Options& options) {
    auto sim = std::make_unique<kvorsim::PtySimulator>(options);
    // The device path is asked for only after a successful start, then registered as port 1, where
    // the program looks for the controller.
    if (!sim->start() || SetComPortDevice(1, sim->devicePath().c_str()) != 0) {
        std::fprintf(stderr, "cannot start the virtual controller: %s\n", sim->errorText().c_str());
        return nullptr;
    }
    WindowOptions window;
    window.baudIndex = options.baudIndex;
    // Qualified because the plain name would find the member overloads in here.
    if (!bench::startProgram(window))
        return nullptr;
    return sim;
}

// The controller outlives the program, which can still talk to it while closing. The caller's
// pointer is null afterwards, so received frames must be read before this call.
void Session::endProgram(std::unique_ptr<kvorsim::PtySimulator>& sim) {
    bench::endProgram();
    sim->stop();
    sim.reset();
}

bool startProgram(const WindowOptions& window) {
    programThread = std::make_unique<WindowSessionThread>(deviceSession());
    if (StartProgram(window, *programThread) != 0) {
        std::fprintf(stderr, "the program did not start\n");
        // Without a thread object a later endProgram does nothing.
        programThread.reset();
        return false;
    }
    takeEventsUntilIdle();
    return true;
}

void endProgram() {
    if (!programThread)
        return;
    // There is no time limit here: a mode still running has to be stopped first, or this keeps
    // waiting for it.
    takeEventsUntilIdle();
    EndProgram(*programThread);
    programThread.reset();
}

// Needs a started program. It returns only when the session thread is idle, so a job that runs a
// mode must be stopped from an event taken meanwhile, such as a timer.
void onProgramSession(const std::function<void()>& job) {
    programThread->post(job);
    takeEventsUntilIdle();
}

void stopMode() {
    programThread->requestStop();
}

double runMode(void (*mode)()) {
    // Written on the session thread and read on this one, hence atomic; shared ownership keeps it
    // alive for as long as either the job or this call holds it.
    auto took = std::make_shared<std::atomic<double>>(-1.0);
    onProgramSession([mode, took] {
        // Timed inside the job, so neither the wait in the queue nor the polling for idle counts.
        const double begin = Timer();
        mode();
        *took = Timer() - begin;
    });
    return *took;
}

double sessionCpuSeconds() {
    // The thread CPU clock covers only its caller, so the session thread has to read it itself.
    // CPU time is never negative, which lets -1 mean no answer yet.
    auto session = std::make_shared<std::atomic<double>>(-1.0);
    // A running mode takes the job at its next safe point.
    programThread->post([session] { *session = threadCpuSeconds(); });
    // Waits for the value and not for idle, since a running mode would not become idle until
    // stopped.
    while (*session < 0)
        ProcessSystemEventsFor(0.001);
    return *session;
}

double programCpuSeconds() {
    return threadCpuSeconds() + sessionCpuSeconds();
}

void takeEventsFor(double seconds) {
    const double end = Timer() + seconds;
    while (Timer() < end)
        ProcessSystemEventsFor(end - Timer());
}

void takeEventsUntilIdle() {
    while (!programThread->idle())
        ProcessSystemEventsFor(0.005);
}

double runModeFor(void (*mode)(), double seconds) {
    // The timer fires from the events that runMode takes on this thread, so it must be armed
    // before that call blocks. 2.5 s becomes 2500 ms.
    QTimer::singleShot(static_cast<int>(seconds * 1000), [] { stopMode(); });
    return runMode(mode);
}

double measurementsPerSecond(Session& session, int baudIndex, void (*mode)(), double seconds) {
    return measurementsPerSecond(session, pacedLine(baudIndex), mode, seconds);
}

double measurementsPerSecond(Session& session, const kvorsim::Options& options, void (*mode)(),
                             double seconds) {
    auto sim = session.startProgram(options);
    if (!sim)
        return -1;
    // Posted directly because onProgramSession would not return until the mode had ended.
    programThread->post([mode] { mode(); });
    // The first frames are the mode's start; the rate is the running loop's.
    takeEventsFor(SETTLE_SECONDS);
    const auto from = std::chrono::steady_clock::now();
    takeEventsFor(seconds);
    const auto to = std::chrono::steady_clock::now();
    stopMode();
    takeEventsUntilIdle();
    // Has to come before endProgram, which destroys the controller and its record. Requests sent
    // after `to`, while the mode was stopping, are filtered out.
    const double rate = requestRate(*sim, kvor::CMD_MEASURE, from, to);
    Session::endProgram(sim);
    return rate;
}

double requestRate(const kvorsim::PtySimulator& sim, int command,
                   std::chrono::steady_clock::time_point from,
                   std::chrono::steady_clock::time_point to) {
    // Two separate reads while the controller may still be receiving, so the lists can differ in
    // length; the loop stops at the shorter one.
    const auto frames = sim.receivedFrames();
    const auto times = sim.receivedFrameTimes();
    std::vector<std::chrono::steady_clock::time_point> taken;
    for (std::size_t i = 0; i < frames.size() && i < times.size(); ++i)
        if (frames[i][3] == command && times[i] >= from && times[i] <= to)
            taken.push_back(times[i]);
    if (taken.size() < 2)
        return taken.empty() ? 0 : -1;
    const double span = std::chrono::duration<double>(taken.back() - taken.front()).count();
    // n requests enclose n - 1 intervals: five requests from 0 to 0.4 s give 4 / 0.4 = 10 a
    // second, wherever the window's edges fall between requests.
    return static_cast<double>(taken.size() - 1) / span;
}

kvorsim::Options pacedLine(int baudIndex, bool duplex) {
    kvorsim::Options options;
    options.baudIndex = baudIndex;
    options.pace = true;
    options.paceRequests = duplex;
    return options;
}

double shareOfFloor(double programRate, double floorRate) {
    // A floor of zero, or a negative one from a failed run, gives 0 instead of a meaningless
    // quotient.
    return floorRate > 0 ? programRate / floorRate : 0;
}

floor::LoopFigures floorOnPty(const kvorsim::Options& options,
                              floor::LoopFigures (*loop)(int fd, double seconds), double seconds) {
    kvorsim::PtySimulator sim(options);
    if (!sim.start())
        return {};
    const int fd = floor::openSerial(sim.devicePath(), kvor::baudForIndex(options.baudIndex));
    const floor::LoopFigures figures = fd >= 0 ? loop(fd, seconds) : floor::LoopFigures{};
    floor::closeLine(fd);
    sim.stop();
    return figures;
}

floor::LoopFigures meanOf(const floor::LoopFigures& before, const floor::LoopFigures& after) {
    if (before.perSecond < 0 || after.perSecond < 0)
        return {};
    return {(before.perSecond + after.perSecond) / 2, (before.cpuCore + after.cpuCore) / 2};
}

void figure(const char* name, double value, const char* unit) {
    std::printf("%s %.3f %s\n", name, value, unit);
    // Output to a pipe is buffered in blocks; flushing delivers each figure at once, even if a
    // later measurement fails.
    std::fflush(stdout);
}

void figure(const char* name, int baud, double value, const char* unit) {
    // `run_fps` with 19200 becomes `run_fps_19200`.
    const std::string full = std::string(name) + "_" + std::to_string(baud);
    figure(full.c_str(), value, unit);
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    // Both fields count pages, and the first is read only to reach the second. 2560 resident pages
    // of 4096 bytes give 10 MiB.
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

double secondsSinceProcessStart() {
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot; the command name
    // in field 2 may hold spaces, so counting starts after its closing parenthesis.
    std::ifstream statFile("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The last parenthesis is the right one, as the name may contain some itself. Skipping it and
    // the blank leaves field 3 at the front.
    std::string rest = text.substr(text.rfind(')') + 2);
    std::size_t pos = 0;
    // Nineteen steps, each past one blank, lead from field 3 to field 22.
    for (int field = 3; field < 22; ++field)
        pos = rest.find(' ', pos) + 1;
    const double startTicks = std::stod(rest.substr(pos));
    timespec boot{};
    // This clock includes time spent suspended, as the start time does. A start at 12000 ticks,
    // 100 a second, is 120 s; at 121.5 s the age is 1.5 s.
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) / 1e9;
    return now - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int framesWithCommand(const kvorsim::PtySimulator& sim, int command) {
    int count = 0;
    // Counts from the last clearReceived, so a caller that empties the record adds up the counts
    // itself.
    for (const auto& frame : sim.receivedFrames())
        count += frame[3] == command ? 1 : 0;
    return count;
}

} // namespace bench
