// SPDX-License-Identifier: GPL-3.0-or-later
// The graphs offer no interaction beyond their help texts: a right click shows the graph's help
// in the second help box, every other event (clicks, cursor moves) is ignored.
#include "ui/acquisition/graph_callbacks.h"

#include "platform/gui/ui.h"
#include "ui/shell/help_texts.h"

namespace {

int graphHelpOnly(int panel, int control, int event) {
    if (event == EVENT_RIGHT_CLICK)
        ShowHelpText(panel, control);
    return 0;
}

} // namespace

int CC_GRAPHVideoMaster(int panel, int control, int event, void*, int, int) {
    return graphHelpOnly(panel, control, event);
}

int CC_GRAPHVideoSlave(int panel, int control, int event, void*, int, int) {
    return graphHelpOnly(panel, control, event);
}

int CC_GRAPHDataNorm(int panel, int control, int event, void*, int, int) {
    return graphHelpOnly(panel, control, event);
}

int CC_GRAPHDataRaw(int panel, int control, int event, void*, int, int) {
    return graphHelpOnly(panel, control, event);
}
