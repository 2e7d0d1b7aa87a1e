// SPDX-License-Identifier: GPL-3.0-or-later
// How many RUN frames a second the program draws against the virtual controller on a paced
// line, next to what the line itself allows: one 36-byte request and one 36-byte answer per
// frame at 10 bit times a byte, i.e. baud / 720 frames a second. On a pty only the controller's
// answers are paced (the program's requests go out at once), so a ratio above 1 is possible
// here; a real line paces both directions.
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "acquisition/acquisition_buffers.h"
#include "acquisition/acquisition_modes.h"
#include "platform/com_port_map.h"
#include "platform/files.h"
#include "platform/popup_seam.h"
#include "platform/timing.h"
#include "pty_simulator.h"
#include "serial/protocol.h"
#include "shell/app_shell.h"
#include "shell/panel_decls.h"

namespace {

constexpr double RUN_SECONDS = 4.0;

// The offscreen platform reports every raise() it cannot do; nothing else is dropped.
void quietMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (!message.contains(QLatin1String("does not support raise")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool measure(int baudIndex) {
    kvorsim::Options options;
    options.baudIndex = baudIndex;
    options.pace = true;
    kvorsim::PtySimulator sim(options);
    if (!sim.start() || SetComPortDevice(1, sim.devicePath().c_str()) != 0) {
        std::fprintf(stderr, "cannot start the virtual controller: %s\n", sim.errorText().c_str());
        return false;
    }
    if (StartProgram() != 0)
        return false;
    QTimer::singleShot(static_cast<int>(RUN_SECONDS * 1000), [] { stop_flag = 1; });
    const double begin = Timer();
    PushRUN();
    const double seconds = Timer() - begin;
    EndProgram();

    int requests = 0;
    for (const auto& frame : sim.receivedFrames())
        requests += frame[3] == kvor::CMD_MEASURE ? 1 : 0;
    sim.stop();
    const int baud = kvor::baudForIndex(baudIndex);
    const double fps = requests / seconds;
    const double limit = baud / 720.0;
    std::printf("run_fps_%d %.1f frames/s  line limit %.1f frames/s  ratio %.2f\n", baud, fps,
                limit, fps / limit);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir projectDir;
    SetProjectDirOverride(projectDir.path().toLatin1().constData());
    PopupSeam_SetScripted(true);
    RegisterPanels();
    const bool ok = measure(1) && measure(4);
    SetProjectDirOverride(nullptr);
    return ok ? 0 : 1;
}
