// SPDX-License-Identifier: GPL-3.0-or-later
// Greying and restoring the main panel's measurement values.
#include "ui/serial/stale_values.h"

#include <iterator>

#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

const int kValues[] = {MAIN_NUM_MVALUE, MAIN_NUM_MVALUE_MM, MAIN_NUM_POS_A,
                       MAIN_NUM_POS_B,  MAIN_NUM_ANA_MAX,   MAIN_NUM_ANA_MIN};

struct Colours {
    int text = VAL_BLACK;
    int background = VAL_WHITE;
};

struct StaleValues {
    bool stale = false;
    Colours kept[std::size(kValues)];
};

StaleValues values;

void markStale() {
    PanelHandles& panels = panelHandles();

    if (values.stale)
        return;
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
        GetCtrlAttribute(panels.pHandle, kValues[i], ATTR_TEXT_COLOR, &values.kept[i].text);
        GetCtrlAttribute(panels.pHandle, kValues[i], ATTR_TEXT_BGCOLOR, &values.kept[i].background);
        SetCtrlAttribute(panels.pHandle, kValues[i], ATTR_TEXT_COLOR, VAL_GRAY);
        SetCtrlAttribute(panels.pHandle, kValues[i], ATTR_TEXT_BGCOLOR, VAL_LT_GRAY);
    }
    values.stale = true;
}

void markCurrent() {
    if (!values.stale)
        return;
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
        SetCtrlAttribute(panelHandles().pHandle, kValues[i], ATTR_TEXT_COLOR, values.kept[i].text);
        SetCtrlAttribute(panelHandles().pHandle, kValues[i], ATTR_TEXT_BGCOLOR,
                         values.kept[i].background);
    }
    values.stale = false;
}

} // namespace

// The greying is the window thread's state: a lost line noticed on the session's thread greys
// the values there, in order with what the session reported before.
void ValuesStale() {
    RunOnWindowThread(markStale);
}

void ValuesCurrent() {
    RunOnWindowThread(markCurrent);
}

void ForgetStaleValues() {
    RunOnWindowThread([] { values = StaleValues{}; });
}

bool ValuesAreStale() {
    return values.stale;
}
