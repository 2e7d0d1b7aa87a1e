// SPDX-License-Identifier: GPL-3.0-or-later
// The window's one session and the accessors of its parts.
#include "ui/shell/ui_session.h"

UiSession& uiSession() {
    static UiSession session;
    return session;
}

PanelHandles& panelHandles() {
    return uiSession().panels;
}
ProgramFiles& programFiles() {
    return uiSession().files;
}
ParameterTarget& parameterTarget() {
    return uiSession().parameters;
}
DisplayCurves& displayCurves() {
    return uiSession().curves;
}
std::recursive_mutex& displayCurvesLock() {
    static std::recursive_mutex lock;
    return lock;
}
ConnectionChoice& connectionChoice() {
    return uiSession().connection;
}
