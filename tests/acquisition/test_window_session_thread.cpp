// SPDX-License-Identifier: GPL-3.0-or-later
// What the window gains from its session's own thread: the line goes on while the window's thread
// is busy, a close during RUN ends the program at once, and the window's own session shows what
// the session reported. Meaningful only with the session on its own thread, so these run in the
// "Threaded/" registration.
#include <atomic>
#include <chrono>
#include <thread>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "device/device_session.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "event_pump.h"
#include "mode_fixture.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/event_loop.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "ui/shell/window_session_thread.h"

namespace {

class WindowSessionThreadTest : public ModeTest {
  protected:
    void SetUp() override {
        if (!windowSessionThreaded())
            GTEST_SKIP() << "the window's session runs on the test's thread";
        ModeTest::SetUp();
    }
    void TearDown() override {
        if (windowSessionThreaded())
            ModeTest::TearDown();
    }

    std::size_t measureRequests() const {
        std::size_t count = 0;
        for (const Frame& f : frames())
            count += f.command() == kvor::CMD_MEASURE ? 1 : 0;
        return count;
    }
};

// The window's thread stops taking events for 300 ms in the middle of RUN (a long repaint, a
// slow file dialog): RUN goes on meanwhile, and the frames taken then are drawn afterwards.
TEST_F(WindowSessionThreadTest, RunGoesOnWhileTheWindowThreadIsBusy) {
    std::size_t before = 0, after = 0;
    whenInsideLoop([this] { return measureRequests() >= 5; },
                   [&] {
                       before = measureRequests();
                       std::this_thread::sleep_for(std::chrono::milliseconds(300));
                       after = measureRequests();
                   });
    stopAfterFrames(40);
    click(MAIN_BTN_RUN);
    ASSERT_FALSE(gaveUp()) << wire();
    EXPECT_GT(after, before + 5) << "RUN waited for the window's thread\n" << wire();
    EXPECT_EQ(lastStatus(), "Data-Transfer Stopped!");
    EXPECT_EQ(acquisition().runState, RUN_STOPPED);
    // The last frame taken is what the indicators show.
    double shown = -1;
    GetCtrlVal(panelHandles().pHandle, MAIN_NUM_POS_A, &shown);
    EXPECT_EQ(shown, sensorModel().Aval);
}

// Closing the main window during RUN: the close runs at RUN's next wait and ends the window's
// loop, and ending the program ends RUN, each well within a second; no request follows.
TEST_F(WindowSessionThreadTest, CloseDuringRun_EndsTheLoopAndRunWithinASecond) {
    double closedAt = 0, quitSeenAt = 0;
    whenInsideLoop([this] { return measureRequests() >= 5; },
                   [&] {
                       closedAt = Timer();
                       Inspect_Panel(panelHandles().pHandle)->close();
                   });
    whenInsideLoop([&] { return closedAt > 0 && UserInterfaceQuitPending() != 0; },
                   [&] { quitSeenAt = Timer(); });
    // RUN goes on until the program ends: the press is made without waiting for its end, and
    // the loop actions above run while this waits.
    QTest::mouseClick(Inspect_Control(panelHandles().pHandle, MAIN_BTN_RUN), Qt::LeftButton);
    pumpEventsUntil([&] { return quitSeenAt > 0; }, 10);
    ASSERT_GT(quitSeenAt, 0) << wire();
    EXPECT_LT(quitSeenAt - closedAt, 1.0);
    const double ending = Timer();
    endProgramNow();
    EXPECT_LT(Timer() - ending, 1.0);
    const std::size_t sent = measureRequests();
    processFor(0.2);
    EXPECT_EQ(measureRequests(), sent) << "a request after the end\n" << wire();
}

// A job still running when the session's thread ends (a reconnect look handed over as the
// program ended) makes a panel call, which runs on this thread: ending the thread serves it
// instead of waiting for a job that waits for this thread.
TEST(WindowSessionThreadEnd, AJobMakingAPanelCallAsTheThreadEnds_IsServed) {
    std::atomic<bool> began{false};
    std::atomic<int> result{1};
    {
        WindowSessionThread session(deviceSession());
        session.post([&] {
            began = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            result = SetCtrlVal(-1, 1, 0);
        });
        while (!began)
            std::this_thread::yield();
    }
    EXPECT_LT(result, 0) << "the panel call did not run";
}

} // namespace
