// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse and key input reaches the control callbacks as the events they expect, in order, also
// when a callback processes events itself while the rest of the click is still queued.
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/panel_decl.h"
#include "platform/ui.h"
#include "platform/ui_inspect.h"

namespace {

std::vector<int> seen;

// On mouse-down the callback processes events, as a command routine waiting on the line does.
int busyButton(int, int, int event, void*, int, int) {
    seen.push_back(event);
    if (event == EVENT_LEFT_CLICK)
        for (int i = 0; i < 5; ++i)
            ProcessSystemEvents();
    return 0;
}

const CallbackEntry kCallbacks[] = {{"busyButton", busyButton, nullptr}};
const ControlDecl kControls[] = {
    {1, CtrlKind::CommandButton, "Busy", 10, 10, 80, 30, "busyButton"}};
const PanelDecl kPanel = {1, "Events", 200, 100, nullptr, kControls, 1};

class ControlEvents : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPanelResource("control-events", &kPanel, 1);
        RegisterCallbacks(kCallbacks, 1);
        panel_ = LoadPanel(0, "control-events", 1);
        ASSERT_GT(panel_, 0);
        DisplayPanel(panel_);
        seen.clear();
    }
    void TearDown() override { DiscardPanel(panel_); }
    int panel_ = 0;
};

// Press and release arrive together from the window system; the release must not overtake
// the press while the press's callback processes events.
TEST_F(ControlEvents, QueuedClickGivesLeftClickThenCommitAndLeavesTheButtonUp) {
    auto* button = qobject_cast<QPushButton*>(Inspect_Control(panel_, 1));
    ASSERT_NE(button, nullptr);
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(centre);
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button,
                                new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    for (int i = 0; i < 10; ++i)
        ProcessSystemEvents();
    EXPECT_EQ(seen, (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    EXPECT_FALSE(button->isDown());
}

} // namespace
