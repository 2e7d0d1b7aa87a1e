// SPDX-License-Identifier: GPL-3.0-or-later
// The panel resource: the eight panel declarations and the line monitor window under the
// resource's file name.
#include "ui/shell/callback_table.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

const PanelDecl kPanels[] = {
    kMainPanelDecl,  kPara0PanelDecl, kPara1PanelDecl, kPara2PanelDecl, kRecPanelDecl,
    kCalibPanelDecl, kTriggPanelDecl, kConnPanelDecl,  kStatsPanelDecl, kMonitorPanelDecl,
};

} // namespace

void RegisterPanels() {
    RegisterPanelResource(PANEL_RESOURCE, kPanels, std::size(kPanels));
    RegisterCallbacks(kCallbackTable, kCallbackCount);
}
