// SPDX-License-Identifier: GPL-3.0-or-later
// The panel services called from a thread of their own (a sensor session's): each call runs on
// the window's thread in the order made, its result comes back, and nothing waits for a window
// whose event loop has ended.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/gui/panel_decl.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/gui/window_thread.h"
#include "platform/services/timing.h"

namespace {

const ControlDecl kControls[] = {{1, CtrlKind::Numeric, "Count", 10, 10, 80, 24, nullptr},
                                 {2, CtrlKind::StringField, "Status", 10, 40, 180, 24, nullptr}};
const PanelDecl kPanel = {1, "Thread", 220, 100, nullptr, kControls, 2};

// Processes the window thread's events until `done` holds or five seconds passed.
bool pumpUntil(const std::atomic<bool>& done) {
    const double start = Timer();
    while (!done.load() && Timer() - start < 5.0)
        ProcessSystemEventsFor(0.01);
    return done.load();
}

class WindowThread : public ::testing::Test {
  protected:
    void SetUp() override {
        InitCVIRTEEx(nullptr, nullptr, nullptr);
        RegisterPanelResource("window-thread", &kPanel, 1);
        panel_ = LoadPanel(0, "window-thread", 1);
        ASSERT_GT(panel_, 0);
    }
    void TearDown() override {
        platform::beginWindowThreadCalls();
        DiscardPanel(panel_);
    }
    int panel_ = 0;
};

TEST_F(WindowThread, CallsFromAnotherThread_WaitForTheWindowThread_RunInOrder_AndAnswer) {
    SetCtrlVal(panel_, 1, 0);
    std::atomic<bool> firstReturned{false};
    std::atomic<bool> done{false};
    int countRead = -1;
    char status[64] = "";
    std::thread session([&] {
        SetCtrlVal(panel_, 1, 1);
        firstReturned = true;
        for (int i = 2; i <= 50; ++i)
            SetCtrlVal(panel_, 1, i);
        SetCtrlVal(panel_, 2, "Line Ok!");
        GetCtrlVal(panel_, 1, &countRead);
        GetCtrlString(panel_, 2, status, sizeof status);
        done = true;
    });
    // While the window thread takes no events, the first call neither ran nor returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(firstReturned.load());
    int shown = -1;
    GetCtrlVal(panel_, 1, &shown);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(pumpUntil(done));
    session.join();
    EXPECT_EQ(countRead, 50);
    EXPECT_STREQ(status, "Line Ok!");
    GetCtrlVal(panel_, 1, &shown);
    EXPECT_EQ(shown, 50);
}

// A call waiting when the loop ends is dropped and never runs later: the control keeps its value
// although the window thread processes events afterwards.
TEST_F(WindowThread, CallWaitingWhenTheLoopEnds_IsDropped_AndNeverRunsLater) {
    SetCtrlVal(panel_, 1, 7);
    std::atomic<int> result{0};
    std::atomic<bool> done{false};
    std::thread session([&] {
        result = SetCtrlVal(panel_, 1, 99);
        done = true;
    });
    // The window thread takes no events until the call has surely been queued.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    platform::endWindowThreadCalls();
    session.join();
    EXPECT_EQ(result.load(), UIE_NO_WINDOW);
    ProcessSystemEventsFor(0.2);
    ProcessSystemEvents();
    int shown = 0;
    GetCtrlVal(panel_, 1, &shown);
    EXPECT_EQ(shown, 7);
}

TEST_F(WindowThread, AfterTheLoopEnded_CallsReturnAtOnceWithoutTheWindowThread) {
    platform::endWindowThreadCalls();
    int value = 0;
    std::atomic<int> result{0};
    std::thread session([&] { result = GetCtrlVal(panel_, 1, &value); });
    session.join();
    EXPECT_EQ(result.load(), UIE_NO_WINDOW);
}

} // namespace
