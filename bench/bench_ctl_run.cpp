// SPDX-License-Identifier: GPL-3.0-or-later
// `kvor-ctl run` as a script runs it, against the virtual controller on a paced pty at 115200
// baud: measurement frames a second over what the line can carry, and the CPU the command-line
// process used per wall second while it ran (start-up and identification not counted). With no
// drawing this is what the device layer alone costs. The bare loop of line_floor.h runs as long
// before and after, against a controller of its own: kvor-ctl's share of its frame rate, and
// its CPU over the floor's; and once more in a process of its own, as kvor-ctl runs, for its
// CPU over that floor's.
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "bench_harness.h"
#include "protocol/commands.h"

namespace {

constexpr int BAUD_115200 = 4;

// User and system CPU seconds of a running process, from /proc/PID/stat; -1 when unreadable.
double processCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields[11].toDouble() + fields[12].toDouble()) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct CpuWindow {
    double cpu = -1;
    double wall = 0;
};

// Waits for the first frame line, then measures the process over `seconds` of its run.
CpuWindow measureRun(QProcess& ctl, double seconds, QByteArray& out) {
    while (out.count('\n') < 2 && ctl.waitForReadyRead(10000))
        out += ctl.readAllStandardOutput();
    const double cpu0 = processCpuSeconds(ctl.processId());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        ctl.waitForReadyRead(100);
        out += ctl.readAllStandardOutput();
    }
    const double cpu1 = processCpuSeconds(ctl.processId());
    CpuWindow w;
    w.wall = clock.elapsed() / 1000.0;
    if (cpu0 >= 0 && cpu1 >= 0)
        w.cpu = cpu1 - cpu0;
    return w;
}

// Frames a second from the time stamps of the first and last frame line.
double framesPerSecond(const QByteArray& out) {
    const QList<QByteArray> lines = out.trimmed().split('\n');
    if (lines.size() < 3)
        return -1;
    const double first = lines[1].split('\t').value(0).toDouble();
    const double last = lines.back().split('\t').value(0).toDouble();
    return last > first ? (lines.size() - 2) / (last - first) : -1;
}

// The bare loop in a process of its own, as kvor-ctl runs, against a controller in this
// process: a wake-up that switches between two processes costs more than one between two
// threads of one process, which the floor beside the controller makes. Failed (negative) when
// the child could not run.
bench::floor::LoopFigures floorInItsOwnProcess(const kvorsim::Options& options, double seconds) {
    kvorsim::PtySimulator sim(options);
    int results[2];
    if (!sim.start() || ::pipe(results) != 0)
        return {};
    const std::string device = sim.devicePath();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        const int fd = bench::floor::openSerial(device, kvor::baudForIndex(options.baudIndex));
        const bench::floor::LoopFigures f =
            fd >= 0 ? bench::floor::runLoop(fd, seconds) : bench::floor::LoopFigures{};
        const bool sent = ::write(results[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
        ::_exit(sent ? 0 : 1);
    }
    ::close(results[1]);
    bench::floor::LoopFigures f;
    if (child < 0 || ::read(results[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f))
        f = {};
    ::close(results[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    sim.stop();
    return f;
}

struct CtlRun {
    double fps = -1;
    double cpuCore = 0;
};

// `kvor-ctl run` against a controller of its own with `options`, CPU taken over `seconds`.
CtlRun runCtl(const kvorsim::Options& options, int seconds) {
    kvorsim::PtySimulator sim(options);
    if (!sim.start())
        return {};
    QProcess ctl;
    // The run lasts a second longer than the CPU window, which then ends inside it.
    ctl.start(QStringLiteral(KVOR_CTL_PATH),
              {"--port", QString::fromStdString(sim.devicePath()), "--baud", "115200", "--quiet",
               "run", "--seconds", QString::number(seconds + 1)});
    QByteArray out;
    const CpuWindow window = measureRun(ctl, seconds, out);
    if (!ctl.waitForFinished(30000) || ctl.exitCode() != 0 || window.cpu < 0)
        return {};
    out += ctl.readAllStandardOutput();
    sim.stop();
    return {framesPerSecond(out), window.cpu / window.wall};
}

} // namespace

int main(int argc, char** argv) {
    bench::Session session(argc, argv);
    const int seconds = session.quick() ? 5 : 20;
    const kvorsim::Options options = bench::pacedLine(BAUD_115200);
    CtlRun ctl;
    const bench::Bracketed m = bench::betweenFloors(
        [&] { return bench::floorOnPty(options, bench::floor::runLoop, seconds); },
        [&] {
            ctl = runCtl(options, seconds);
            return ctl.fps;
        });
    if (m.program < 0 || m.floor.perSecond < 0)
        return 1;
    const bench::floor::LoopFigures own = floorInItsOwnProcess(options, seconds);
    const double lineLimit = kvor::baudForIndex(BAUD_115200) / (kvor::FRAME_SIZE * 10.0);
    bench::figure("ctl_run_line_ratio_115200", ctl.fps / lineLimit, "ratio");
    bench::figure("ctl_run_cpu_core_115200", ctl.cpuCore, "cpu-s/s");
    bench::figure("ctl_floor_line_ratio_115200", m.floor.perSecond / lineLimit, "ratio");
    bench::figure("ctl_floor_cpu_core_115200", m.floor.cpuCore, "cpu-s/s");
    bench::figure("ctl_floor_share_115200", bench::shareOfFloor(ctl.fps, m.floor.perSecond),
                  "ratio");
    bench::figure("ctl_floor_cpu_ratio_115200", bench::shareOfFloor(ctl.cpuCore, m.floor.cpuCore),
                  "ratio");
    if (own.perSecond > 0) {
        bench::figure("ctl_floor_process_cpu_core_115200", own.cpuCore, "cpu-s/s");
        bench::figure("ctl_floor_process_cpu_ratio_115200",
                      bench::shareOfFloor(ctl.cpuCore, own.cpuCore), "ratio");
    }
    return 0;
}
