// SPDX-License-Identifier: GPL-3.0-or-later
// Button presses, in-loop actions and the wire as the controller saw it.
#include "mode_fixture.h"

#include <cstdio>
#include <utility>

#include <QTest>

#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/timing.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

// Sends mouse events to main-panel buttons, lets the program settle after each, and reads back the
// received frames and the status texts. A click on a looping mode does not return until the loop
// ends, so whatever must happen inside, such as pressing STOP, goes into loop_ before the click.
// Teardown empties loop_ before the base class runs its own, since a pending action may use sim_.
void ModeTest::TearDown() {
    loop_.clear();
    SensorTest::TearDown();
}

void ModeTest::click(int control) {
    QTest::mouseClick(Inspect_Control(panelHandles().pHandle, control), Qt::LeftButton);
    settle();
}

void ModeTest::mouseDown(int control) {
    QTest::mousePress(Inspect_Control(panelHandles().pHandle, control), Qt::LeftButton);
    settle();
}

void ModeTest::mouseUp(int control) {
    QTest::mouseRelease(Inspect_Control(panelHandles().pHandle, control), Qt::LeftButton);
    settle();
}

void ModeTest::whenInsideLoop(std::function<bool()> condition, std::function<void()> action,
                              double seconds, std::function<void()> fallback) {
    loop_.whenInsideLoop(std::move(condition), std::move(action), seconds, std::move(fallback));
}

void ModeTest::stopAfterFrames(std::size_t frames) {
    // Counts all frames the simulator holds, so a caller that has not cleared them adds the
    // earlier number. The fallback also clicks STOP, to end a loop that gets too few frames.
    whenInsideLoop([this, frames] { return sim_->receivedFrames().size() >= frames; },
                   [] { click(MAIN_BTN_STOP); }, 10, [] { click(MAIN_BTN_STOP); });
}

std::vector<ModeTest::Frame> ModeTest::frames() const {
    return wireFrames(*sim_);
}

std::string ModeTest::wire() const {
    return wireText(frames());
}

std::vector<std::string> ModeTest::statusHistory() {
    return Inspect_TextHistory(panelHandles().pHandle, MAIN_STATUS);
}

std::string ModeTest::lastStatus() {
    const auto history = statusHistory();
    return history.empty() ? std::string() : history.back();
}

int ModeTest::dimmed(int panel, int control) {
    int value = -1;
    GetCtrlAttribute(panel, control, ATTR_DIMMED, &value);
    return value;
}
