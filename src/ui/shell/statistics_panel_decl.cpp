// SPDX-License-Identifier: GPL-3.0-or-later
// Declaration of the statistics window: the table of the RUN frames per channel and the reset
// of the "since reset" statistics. Its callbacks are installed by the window's workbench.
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

const ControlDecl kControls[] = {
    {STATS_TABLE, CtrlKind::TextBox, "Statistics", 8, 24, 624, 196},
    {STATS_BTN_RESET, CtrlKind::CommandButton, "Reset statistics", 8, 228, 140, 28},
};

} // namespace

const PanelDecl kStatsPanelDecl = {PANEL_STATS, "Statistics",        640, 264, nullptr,
                                   kControls,   std::size(kControls)};
