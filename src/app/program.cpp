// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the panels, the defaults and settings, the port and the identification; the event
// loop; and the shutdown once the main panel was closed.
#include "app/program.h"

#include "app/app_settings.h"
#include "device/link/com232.h"
#include "device/model/identification.h"
#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"
#include "platform/services/termination_request.h"
#include "ui/serial/reconnect.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "ui/shell/window_session_thread.h"

namespace {

int shownValue(int control) {
    unsigned short value = 0;
    GetCtrlVal(panelHandles().pConn, control, &value);
    return value;
}

// The command line's port and baud rate replace the settings file's for this run; the file
// keeps its own (SetConnectionOverride). A device stands for the file's COM number.
void applyWindowOptions(const WindowOptions& options) {
    SensorLink& line = sensorLink();

    ConnectionOverride o;
    o.filePort = shownValue(CONN_NUM_COMPORT);
    o.fileBaudIndex = shownValue(CONN_RING_BAUDRATE);
    if (options.port > 0) {
        o.port = options.port;
        line.port = line.portBefore = static_cast<unsigned short>(options.port);
        SetCtrlVal(panelHandles().pConn, CONN_NUM_COMPORT, options.port);
    }
    if (options.baudIndex >= 0) {
        o.baudIndex = options.baudIndex;
        line.baudIndex = line.baudIndexBefore = static_cast<unsigned short>(options.baudIndex);
        SetCtrlVal(panelHandles().pConn, CONN_RING_BAUDRATE, options.baudIndex);
    }
    // Without a device the port map's entry holds again (a device of an earlier start is
    // forgotten; a port outside 1..255 has none to forget).
    const char* device = options.portDevice.empty() ? nullptr : options.portDevice.c_str();
    if (SetProcessComPortDevice(line.port, device) < 0 && device != nullptr) {
        SetStatus("--port: this device name cannot be used!");
        ShowStatus();
    }
    SetConnectionOverride(o);
}

// The session ends (logout, shutdown) or the terminal the window came from closes: end as
// closing the main window does, with the settings written and the port closed.
void closeMainWindow() {
    RunOnSessionThread([] { CC_PANEL(panelHandles().pHandle, EVENT_CLOSE, nullptr, 0, 0); });
}

// The panels, the program's files, the settings and the command line's choices; false when a
// panel cannot be loaded.
bool loadPanelsAndSettings(const WindowOptions& options) {
    if (!LoadProgramPanels())
        return false;
    GetProjectDir(programFiles().proj_dir, sizeof programFiles().proj_dir);
    SetSettingsFile({ReadAppVarFromIniFile, WriteAppVarToIniFile});
    InitVars();
    applyWindowOptions(options);
    return true;
}

// The port and the identification, then the panels as they start.
void connectAndShow() {
    SensorLink& line = sensorLink();
    // Only an open port is worth identifying; neither result is looked at further.
    if (InitRS232(line.port, line.baudIndex) == 0)
        InitRS232DataExchange(line.port);
    InitGUI();
    ShowStartPanels();
    StartReconnectWatch();
}

} // namespace

int StartProgram() {
    return StartProgram(WindowOptions{});
}

int StartProgram(const WindowOptions& options) {
    if (InitCVIRTEEx(nullptr, nullptr, nullptr) == 0)
        return -1;
    if (!loadPanelsAndSettings(options))
        return -1;
    // Only now: a close before the settings were read would write the defaults over them.
    InstallTerminationHandler(closeMainWindow);
    connectAndShow();
    return 0;
}

void EndProgram() {
    InstallTerminationHandler(nullptr);
    StopReconnectWatch();
    // The port was closed by the close event already; this second close is for the other ends.
    CloseCom(sensorLink().port);
    DiscardProgramPanels();
}

int WinMain(void*, void*, char*, int) {
    return WinMain(WindowOptions{});
}

int WinMain(const WindowOptions& options) {
    if (StartProgram(options) < 0)
        return -1;
    RunUserInterface();
    EndProgram();
    return 0;
}

int StartProgram(const WindowOptions& options, WindowSessionThread& session) {
    if (InitCVIRTEEx(nullptr, nullptr, nullptr) == 0)
        return -1;
    if (session.runAndWait([&options] { return loadPanelsAndSettings(options) ? 0 : -1; }) < 0)
        return -1;
    InstallTerminationHandler(closeMainWindow);
    // The identification runs while the window already takes its events.
    session.post(connectAndShow);
    return 0;
}

void EndProgram(WindowSessionThread& session) {
    InstallTerminationHandler(nullptr);
    // The close event closed the port; a start-up still identifying ends now, and the port is
    // closed again for the other ends.
    session.cancelWaits();
    session.runAndWait([] { return CloseCom(sensorLink().port); });
    StopReconnectWatch();
    DiscardProgramPanels();
}

int WinMain(const WindowOptions& options, WindowSessionThread& session) {
    if (StartProgram(options, session) < 0)
        return -1;
    RunUserInterface();
    EndProgram(session);
    return 0;
}
