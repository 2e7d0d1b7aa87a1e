// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the port and identifying the controller for a command.
#include "app/ctl/sensor_session.h"

#include <string>

#include "app/ctl/exit_status.h"
#include "app/port_argument.h"
#include "device/files/settings_file.h"
#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_defaults.h"
#include "device/status_line.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/interrupt_request.h"
#include "platform/services/rs232.h"

namespace {

// The COM number this thread opens a device path under: PATH_PORT, or another one for each
// port when several are worked on at once.
thread_local unsigned short pathPort = PATH_PORT;

// port and baudIndex from the command line, else from the window's settings file.
int choosePort(const CommandLine& line) {
    char directory[MAX_PATHNAME_LEN] = "";
    char settings[MAX_PATHNAME_LEN] = "";
    SettingsConnection saved;
    if (GetProjectDir(directory, sizeof directory) == 0 &&
        MakePathname(directory, APP_SETTINGS_FILE, settings, sizeof settings) == 0)
        saved = ReadSettingsConnection(settings);
    // Port and baud rate index are taken from the settings one by one, so a file holding just one
    // of them still counts; the other falls back to 1.
    sensorLink().port = saved.hasPort ? saved.port : 1;
    sensorLink().baudIndex = saved.hasBaudIndex ? saved.baudIndex : 1;
    // A negative index means that none was given on the command line; 0 is a valid choice.
    if (line.baudIndex >= 0)
        sensorLink().baudIndex = static_cast<unsigned short>(line.baudIndex);
    if (line.port.empty())
        return EXIT_DONE;
    PortArgument port;
    if (!ParsePortArgument(line.port, port)) {
        ConsoleEvents::message("bad port " + line.port +
                               " (COM1..COM255, a device path, or tcp:// or rfc2217://HOST:PORT)");
        return EXIT_USAGE;
    }
    // A parsed number of 0 marks a device path or network address, which has no COM number of its
    // own and is mapped to one below.
    if (port.number != 0) {
        sensorLink().port = static_cast<unsigned short>(port.number);
        return EXIT_DONE;
    }
    // portJobs picks these numbers downwards and skips COM numbers the user named. For COM255 and
    // one device path, 255 is skipped, the first job gets 254 without using it, and the path is
    // opened under 253.
    pathPort = line.pathPort != 0 ? line.pathPort : PATH_PORT;
    if (SetProcessComPortDevice(pathPort, port.device.c_str()) != 0) {
        ConsoleEvents::message("bad port " + line.port);
        return EXIT_USAGE;
    }
    sensorLink().port = pathPort;
    return EXIT_DONE;
}

// The port as messages name it: the device alone when this thread mapped it from a path, since the
// user never typed that number; otherwise the COM number, followed by its device when one is
// known.
std::string portName(unsigned short port) {
    char device[MAX_PATHNAME_LEN] = "";
    const std::string number = "COM" + std::to_string(port);
    if (ComPortDevice(port, device, sizeof device) != 0)
        return number;
    return port == pathPort ? std::string(device) : number + " (" + device + ")";
}

// The order of the checks matters: parameters that were read mean success, then comes the most
// exact reason known, and the general failure with the status text is left for last.
int identificationStatus(const ConsoleEvents& events) {
    if (events.parametersWereRead)
        return EXIT_DONE;
    if (!events.incompatibleText.empty()) {
        ConsoleEvents::message(events.incompatibleText);
        return EXIT_BAD_ANSWER;
    }
    // IdentifyController empties the version text first, so text here came from a controller that
    // answered in this identification but is not served.
    if (sensorModel().szVersion[0] != '\0' && !events.sensorServed) {
        ConsoleEvents::message(std::string("not a K-VOR-QX-55 controller: ") +
                               sensorModel().szVersion);
        return EXIT_BAD_ANSWER;
    }
    ConsoleEvents::message("identification failed on " + portName(sensorLink().port) + ": " +
                           statusLine().szStatus);
    return FailureStatus(events);
}

} // namespace

// Has to run before a session is opened, because choosePort looks up the settings file at that
// moment.
void UseSettingsDirectory(const CommandLine& line) {
    if (!line.settingsDir.empty())
        SetProjectDirOverride(line.settingsDir.c_str());
}

int OpenSessionPort(const CommandLine& line, ConsoleEvents& events) {
    // The defaults are set before choosePort, so that the port and baud rate index it chooses are
    // the last ones written before the port is opened.
    setParameterDefaults();
    acquisition().runState = RUN_STOPPED;
    const int chosen = choosePort(line);
    if (chosen != EXIT_DONE)
        return chosen;
    // A port that does not open is told once, by the message below with the device named.
    events.statusHeld = true;
    // A negative result is the error code that Rs232ErrorText puts into words below; 0 and above
    // means the port is open.
    const int opened = InitRS232(sensorLink().port, sensorLink().baudIndex);
    events.statusHeld = false;
    if (opened >= 0) {
        // The text held back above, shown as any status text is (only when asked for).
        events.statusShown(statusLine().szStatus, StatusPlace::MainAndConnection);
        return EXIT_DONE;
    }
    char reason[200] = "";
    GetComOpenFailureText(sensorLink().port, reason, sizeof reason);
    ConsoleEvents::message("cannot open " + portName(sensorLink().port) + ": " +
                           Rs232ErrorText(opened) +
                           (reason[0] != '\0' ? std::string(": ") + reason : std::string()));
    if (!events.accessHint.empty())
        ConsoleEvents::message(events.accessHint);
    return EXIT_PORT;
}

int IdentifyController(ConsoleEvents& events) {
    // Emptied so that text found after the exchange can only be this controller's; both the note
    // below and identificationStatus rely on that.
    sensorModel().szVersion[0] = '\0';
    InitRS232DataExchange(sensorLink().port);
    // Which line and which controller a command talks to, before anything it says about them.
    if (sensorModel().szVersion[0] != '\0')
        events.note(portName(sensorLink().port) + ": " + sensorModel().szVersion);
    return identificationStatus(events);
}

// Only the identification can fail with the port open, so only that path closes it here. A caller
// that gets anything but EXIT_DONE must not call EndSession.
int StartSession(const CommandLine& line, ConsoleEvents& events) {
    const int opened = OpenSessionPort(line, events);
    if (opened != EXIT_DONE)
        return opened;
    const int status = IdentifyController(events);
    if (status != EXIT_DONE)
        EndSession();
    return status;
}

int StartInterruptibleSession(const CommandLine& line, ConsoleEvents& events,
                              void (*onInterrupt)()) {
    // Installed before the port is opened, so that Ctrl-C is caught during the identification as
    // well.
    InstallInterruptHandler(onInterrupt);
    const int status = StartSession(line, events);
    if (status == EXIT_DONE && !InterruptRequested())
        return status;
    // StartSession has closed the port itself when it failed; only a session that started and was
    // then interrupted is still open.
    if (status == EXIT_DONE)
        EndSession();
    InstallInterruptHandler(nullptr);
    // An interrupt outranks the failure it came with: an identification that ended in
    // EXIT_NO_ANSWER after Ctrl-C is reported as EXIT_INTERRUPTED.
    if (!InterruptRequested())
        return status;
    ConsoleEvents::message("interrupted during the identification");
    return EXIT_INTERRUPTED;
}

// The handler goes last, so Ctrl-C while the port is being closed still reaches the command's own
// handler.
void EndInterruptibleSession() {
    EndSession();
    InstallInterruptHandler(nullptr);
}

// Works on the port number held in sensorLink, which therefore must not change between opening and
// closing.
void EndSession() {
    SensorLink& line = sensorLink();

    InstallReceiveCallback(line.port);
    FlushOutQ(line.port);
    FlushInQ(line.port);
    CloseCom(line.port);
}

// Decides by what was seen before the time ran out: a broken answer followed by silence gives
// EXIT_BAD_ANSWER, plain silence EXIT_NO_ANSWER.
int TimeoutStatus(const ConsoleEvents& events) {
    return events.badAnswerSeen ? EXIT_BAD_ANSWER : EXIT_NO_ANSWER;
}

// Without a time-out the failure is put down to the answer itself, whether or not a bad one was
// noted.
int FailureStatus(const ConsoleEvents& events) {
    return events.timeoutSeen ? TimeoutStatus(events) : EXIT_BAD_ANSWER;
}
