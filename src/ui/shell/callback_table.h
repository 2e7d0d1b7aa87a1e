// SPDX-License-Identifier: GPL-3.0-or-later
// The table that binds the callback names of the panel declarations to the functions.
#pragma once

#include <cstddef>

#include "platform/gui/panel_decl.h"

extern const CallbackEntry kCallbackTable[];
extern const std::size_t kCallbackCount;

// Whether a panel's callback runs on the window's session thread when the window has one: the
// callbacks of the table that read or change the session. The ones that only change the view
// (panel toggles, help texts, the line monitor window) and callbacks from outside the table run
// on the window's thread.
bool RunsOnSessionThread(CtrlCallbackPtr callback);
bool RunsOnSessionThread(PanelCallbackPtr callback);
