// SPDX-License-Identifier: GPL-3.0-or-later
// The eight panel declarations and the line monitor window that make up the panel resource.
#pragma once

#include <iterator>

#include "platform/gui/panel_decl.h"

inline constexpr int CHILD_PANEL_W = 570, CHILD_PANEL_H = 330;

extern const PanelDecl kMainPanelDecl;
extern const PanelDecl kPara0PanelDecl;
extern const PanelDecl kPara1PanelDecl;
extern const PanelDecl kPara2PanelDecl;
extern const PanelDecl kRecPanelDecl;
extern const PanelDecl kCalibPanelDecl;
extern const PanelDecl kTriggPanelDecl;
extern const PanelDecl kConnPanelDecl;
extern const PanelDecl kStatsPanelDecl;
extern const PanelDecl kMonitorPanelDecl;

// Registers the panel resource and the callback table with the user-interface services.
void RegisterPanels();
