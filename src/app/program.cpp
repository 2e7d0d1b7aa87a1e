// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the panels, the defaults and settings, the port and the identification; the event
// loop; and the shutdown once the main panel was closed.
#include "app/program.h"

#include "app/app_settings.h"
#include "device/link/com232.h"
#include "device/model/identification.h"
#include "platform/files.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "ui/serial/reconnect.h"
#include "ui/shell/app_shell.h"

int StartProgram() {
    if (InitCVIRTEEx(nullptr, nullptr, nullptr) == 0)
        return -1;
    if (!LoadProgramPanels())
        return -1;
    GetProjectDir(proj_dir, sizeof proj_dir);
    SetSettingsFile({ReadAppVarFromIniFile, WriteAppVarToIniFile});
    InitVars();
    // Only an open port is worth identifying; neither result is looked at further.
    if (InitRS232(rs232port, rs232baudrate) == 0)
        InitRS232DataExchange(rs232port);
    InitGUI();
    ShowStartPanels();
    StartReconnectWatch();
    return 0;
}

void EndProgram() {
    StopReconnectWatch();
    // The port was closed by the close event already; this second close is for the other ends.
    CloseCom(rs232port);
    DiscardProgramPanels();
}

int WinMain(void*, void*, char*, int) {
    if (StartProgram() < 0)
        return -1;
    RunUserInterface();
    EndProgram();
    return 0;
}
