// SPDX-License-Identifier: GPL-3.0-or-later
// The five panel toggles act as one group over the shared place; the zoom toggle only holds a
// value.
#include <QTest>
#include <gtest/gtest.h>

#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "program_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

using PanelToggles = ProgramTest;

// MAIN_TOGGLE_ZOOM stays out of this list because the loops over it demand 0 from every toggle
// except the one just clicked.
const int kToggleIds[] = {MAIN_TOGGLE_PARA0, MAIN_TOGGLE_PARA1, MAIN_TOGGLE_PARA2, MAIN_TOGGLE_REC,
                          MAIN_TOGGLE_CALIB};

// Clicks the real widget through Qt, so the bound callback runs as it does for a user. It settles
// before returning because the callers read toggles and panels straight away.
void click(int control) {
    QTest::mouseClick(Inspect_Control(panelHandles().pHandle, control), Qt::LeftButton);
    ProgramTest::settle();
}

int toggleValue(int control) {
    // -1 is neither toggle state, so a read that leaves v alone fails both the 0 and the 1
    // expectation.
    int v = -1;
    GetCtrlVal(panelHandles().pHandle, control, &v);
    return v;
}

bool shown(int panel) {
    int v = 0;
    GetPanelAttribute(panel, ATTR_PANEL_VISIBLE, &v);
    return v != 0;
}

// Exactly one of the five child panels is shown, and it is `expected`.
void expectOnlyShown(int expected) {
    PanelHandles& panels = panelHandles();

    // Comparing two booleans per panel catches a missing panel as well as one shown too many.
    for (int panel : {panels.pPara0, panels.pPara1, panels.pPara2, panels.pRec, panels.pCalib})
        EXPECT_EQ(shown(panel), panel == expected) << "panel " << panel;
}

TEST_F(PanelToggles, EachToggleShowsItsPanelAndReleasesTheOthers) {
    PanelHandles& panels = panelHandles();

    // PARA0, the panel shown at start-up, comes last, so each click in this order has to change
    // the shown panel.
    const struct {
        int toggle;
        const int* panel;
    } cases[] = {{MAIN_TOGGLE_REC, &panels.pRec},
                 {MAIN_TOGGLE_PARA1, &panels.pPara1},
                 {MAIN_TOGGLE_CALIB, &panels.pCalib},
                 {MAIN_TOGGLE_PARA2, &panels.pPara2},
                 {MAIN_TOGGLE_PARA0, &panels.pPara0}};
    for (const auto& c : cases) {
        click(c.toggle);
        for (int t : kToggleIds)
            EXPECT_EQ(toggleValue(t), t == c.toggle ? 1 : 0) << "after toggle " << c.toggle;
        expectOnlyShown(*c.panel);
    }
}

TEST_F(PanelToggles, SecondClickReleasesAllFiveAndKeepsThePanelShown) {
    click(MAIN_TOGGLE_CALIB);
    click(MAIN_TOGGLE_CALIB);
    for (int t : kToggleIds)
        EXPECT_EQ(toggleValue(t), 0);
    expectOnlyShown(panelHandles().pCalib);
}

TEST_F(PanelToggles, TriggerAndConnectionPanelsAreNotTouched) {
    PanelHandles& panels = panelHandles();

    DisplayPanel(panels.pConn);
    DisplayPanel(panels.pTrigg);
    // Both directions are checked: here a group click must not hide the two open panels, and the
    // later one must not bring back a closed connection panel.
    click(MAIN_TOGGLE_PARA1);
    EXPECT_TRUE(shown(panels.pConn));
    EXPECT_TRUE(shown(panels.pTrigg));
    HidePanel(panels.pConn);
    click(MAIN_TOGGLE_PARA2);
    EXPECT_FALSE(shown(panels.pConn));
}

TEST_F(PanelToggles, ZoomToggleOnlyChangesItsValue) {
    EXPECT_EQ(toggleValue(MAIN_TOGGLE_ZOOM), 0);
    click(MAIN_TOGGLE_ZOOM);
    EXPECT_EQ(toggleValue(MAIN_TOGGLE_ZOOM), 1);
    expectOnlyShown(panelHandles().pPara0);
}

} // namespace
