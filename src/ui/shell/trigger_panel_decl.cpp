// SPDX-License-Identifier: GPL-3.0-or-later
// Declaration of the trigger panel that the DATA mode shows beside its graphs.
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

const ControlDecl kControls[] = {
    {TRIGG_TEXT, CtrlKind::TextMessage, "DATA: the sensor's last 256 scans, read on request", 10,
     10, 330, 20},
};

} // namespace

const PanelDecl kTriggPanelDecl = {PANEL_TRIGG, "Trigger",           350, 80, nullptr,
                                   kControls,   std::size(kControls)};
