// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own state: the one owner of the panel handles, the program files, the parameter
// target, the display curves and the connection choice. The ui routines reach its parts through
// panelHandles(), programFiles(), parameterTarget(), displayCurves() and connectionChoice().
#pragma once

#include "ui/acquisition/display_curves.h"
#include "ui/parameters/parameter_file.h"
#include "ui/serial/connection_panel.h"
#include "ui/shell/app_shell.h"

struct UiSession {
    PanelHandles panels;
    ProgramFiles files;
    ParameterTarget parameters;
    DisplayCurves curves;
    ConnectionChoice connection;
};

// The window's one session, created on first use.
UiSession& uiSession();
