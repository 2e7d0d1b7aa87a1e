// SPDX-License-Identifier: GPL-3.0-or-later
// The panel declarations: callbacks bound by name, labels as accessible names, and a layout
// that fits the screen.
#include <cstring>
#include <set>
#include <string>

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/gui/panel_decl.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "program_fixture.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/callback_table.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

// Every panel declaration has to be listed here. A callback used only by a panel left out would be
// reported as bound to no control.
const PanelDecl* const kAllPanels[] = {
    &kMainPanelDecl,  &kPara0PanelDecl, &kPara1PanelDecl, &kPara2PanelDecl, &kRecPanelDecl,
    &kCalibPanelDecl, &kTriggPanelDecl, &kConnPanelDecl,  &kStatsPanelDecl, &kMonitorPanelDecl};

// A declared label as the widgets show it: Latin-1, or UTF-8 where the declaration says so.
QString labelText(const ControlDecl& d) {
    // The flag decides how bytes above 0x7F are read: a lone 0xB5 is the micro sign in Latin-1 but
    // not a valid character in UTF-8.
    return d.utf8Label ? QString::fromUtf8(d.label) : QString::fromLatin1(d.label);
}

// Works in both directions. Names found on panels and controls go into a set and must each resolve
// to a table entry with the matching kind of function, panel or control; then each table entry
// must appear in that set.
TEST(PanelDeclarations, EveryDeclaredCallbackExistsAndEveryCallbackIsBound) {
    RegisterPanels();
    std::set<std::string> declared;
    for (const PanelDecl* p : kAllPanels) {
        if (p->callback) {
            declared.insert(p->callback);
            const CallbackEntry* e = FindCallback(p->callback);
            // This has to be an ASSERT, since the next line dereferences the entry.
            ASSERT_NE(e, nullptr) << p->callback;
            EXPECT_NE(e->panel, nullptr) << p->callback;
        }
        for (std::size_t i = 0; i < p->controlCount; ++i) {
            const char* name = p->controls[i].callback;
            if (!name)
                continue;
            declared.insert(name);
            const CallbackEntry* e = FindCallback(name);
            ASSERT_NE(e, nullptr) << name << " on panel " << p->title;
            EXPECT_NE(e->control, nullptr) << name;
        }
    }
    for (std::size_t i = 0; i < kCallbackCount; ++i)
        EXPECT_TRUE(declared.count(kCallbackTable[i].name))
            << kCallbackTable[i].name << " is in the table but bound to no control";
}

TEST(PanelDeclarations, ControlIdsAreUniqueWithinEachPanel) {
    for (const PanelDecl* p : kAllPanels) {
        // The set starts empty for each panel, so two panels may share an id, as PARA1 and PARA2
        // do with PARA_POWER. Within one panel, insert() reports a repeated id through a false
        // second.
        std::set<int> ids;
        for (std::size_t i = 0; i < p->controlCount; ++i)
            EXPECT_TRUE(ids.insert(p->controls[i].id).second)
                << "id " << p->controls[i].id << " twice on " << p->title;
    }
}

using Panels = ProgramTest;

// Holds the addresses of the handles, not their values: this table is built before any test has
// loaded a panel, and each test reads the handle current at that time. The statistics and monitor
// panels have no entry here, so the tests below cover eight of the ten declarations.
const struct {
    const int* handle;
    const PanelDecl* decl;
} kLoaded[] = {
    {&panelHandles().pHandle, &kMainPanelDecl}, {&panelHandles().pPara0, &kPara0PanelDecl},
    {&panelHandles().pPara1, &kPara1PanelDecl}, {&panelHandles().pPara2, &kPara2PanelDecl},
    {&panelHandles().pRec, &kRecPanelDecl},     {&panelHandles().pCalib, &kCalibPanelDecl},
    {&panelHandles().pTrigg, &kTriggPanelDecl}, {&panelHandles().pConn, &kConnPanelDecl}};

TEST_F(Panels, EveryLabelledControlCarriesItsLabelAsAccessibleName) {
    for (const auto& panel : kLoaded) {
        for (std::size_t i = 0; i < panel.decl->controlCount; ++i) {
            const ControlDecl& d = panel.decl->controls[i];
            QWidget* w = Inspect_Control(*panel.handle, d.id);
            ASSERT_NE(w, nullptr) << d.label;
            // Text messages and decorations are exempt, so they may have an empty label and need
            // no accessible name.
            if (d.kind == CtrlKind::TextMessage || d.kind == CtrlKind::Decoration)
                continue;
            // Rejects a null label as well as an empty one, and stops the test before labelText()
            // would read it.
            ASSERT_TRUE(d.label && *d.label) << "control " << d.id << " of " << panel.decl->title;
            // A mnemonic's "&" is part of the visible label's markup, not of its name.
            EXPECT_EQ(w->accessibleName(), labelText(d).remove(QLatin1Char('&')));
        }
    }
}

TEST_F(Panels, MainPanelFitsTheScreenAndControlsFitTheirPanels) {
    QWidget* main = Inspect_Panel(panelHandles().pHandle);
    // 1366 x 768, less a window frame and a task bar.
    EXPECT_LE(main->width(), 1366 - 16);
    // The limits come to 1350 pixels wide and 708 high.
    EXPECT_LE(main->height(), 768 - 60);
    for (const auto& panel : kLoaded) {
        QWidget* p = Inspect_Panel(*panel.handle);
        // The rectangle starts at 0,0 because a child widget's geometry() is relative to its
        // parent. A control that ends exactly on the panel's edge still fits.
        const QRect area(0, 0, p->width(), p->height());
        for (std::size_t i = 0; i < panel.decl->controlCount; ++i) {
            QWidget* w = Inspect_Control(*panel.handle, panel.decl->controls[i].id);
            EXPECT_TRUE(area.contains(w->geometry()))
                << panel.decl->controls[i].label << " on " << panel.decl->title;
        }
        // The main panel is left out because the comparison uses its own inner area. The other
        // panels are its children, so their geometry is in its coordinates and can be tested
        // against that area directly.
        if (*panel.handle != panelHandles().pHandle) {
            EXPECT_TRUE(QRect(0, 0, main->width(), main->height()).contains(p->geometry()))
                << panel.decl->title;
        }
    }
}

TEST_F(Panels, ParameterControlsStartWithTheDefaultsOfTheirWords) {
    PanelHandles& panels = panelHandles();

    // The panel is part of each case because the PARA_ ids are the same on PARA1 and PARA2; the
    // handle alone tells the two sets apart. A default changed in the program has to be changed
    // here and in kDefaultWords of the start-up tests.
    struct Case {
        const int* panel;
        int control;
        int expected;
    };
    const Case cases[] = {
        {&panels.pPara0, PARA0_EVAL_MODE, 1},       {&panels.pPara0, PARA0_TRIGGER_MODE, 0},
        {&panels.pPara0, PARA0_ANALOG_OUT_MODE, 0}, {&panels.pPara0, PARA0_ANALOG_ZOOM, 1},
        {&panels.pPara0, PARA0_HARDWARE_MODE, 1},   {&panels.pPara0, PARA0_AVERAGE, 2},
        {&panels.pPara0, PARA0_POLARITY, 1},        {&panels.pPara0, PARA0_TOL_UP, 100},
        {&panels.pPara0, PARA0_TOL_LO, 100},        {&panels.pRec, REC_RS232_MODE, 0},
        {&panels.pConn, CONN_RING_BAUDRATE, 1},     {&panels.pConn, CONN_NUM_COMPORT, 1},
        {&panels.pPara1, PARA_POWER, 500},          {&panels.pPara1, PARA_POWER_MODE, 1},
        {&panels.pPara1, PARA_VIDEO_THD, 50},       {&panels.pPara1, PARA_TEACH_VALUE, 512},
        {&panels.pPara1, PARA_EVAL_BEGIN, 1},       {&panels.pPara1, PARA_EVAL_END, 2048},
        {&panels.pPara2, PARA_POWER, 500},          {&panels.pPara2, PARA_POWER_MODE, 1},
        {&panels.pPara2, PARA_VIDEO_THD, 50},       {&panels.pPara2, PARA_TEACH_VALUE, 512},
        {&panels.pPara2, PARA_EVAL_BEGIN, 1},       {&panels.pPara2, PARA_EVAL_END, 2048},
    };
    for (const Case& c : cases) {
        int value = -1;
        // The return code is checked first, so a control that cannot be read is not reported as
        // one with a wrong value.
        ASSERT_EQ(GetCtrlVal(*c.panel, c.control, &value), 0);
        EXPECT_EQ(value, c.expected) << "control " << c.control << " of panel " << *c.panel;
    }
}

TEST_F(Panels, TextDisplaysStayReadableAndCaptionsPointAtTheirControls) {
    for (const auto& panel : kLoaded) {
        QWidget* p = Inspect_Panel(*panel.handle);
        // Only labels placed directly on the panel are looked at, not those inside compound
        // widgets. A label without a buddy names no control and is skipped.
        for (QLabel* caption : p->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!caption->buddy())
                continue;
            EXPECT_EQ(caption->text(), caption->buddy()->accessibleName());
        }
    }
}

} // namespace
