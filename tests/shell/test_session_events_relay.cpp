// SPDX-License-Identifier: GPL-3.0-or-later
// Events of a session on its own thread reach the window's listener on the window's thread, in
// order, each drawn from the session's state at the moment it was reported; the safe point
// between two exchanges stays on the session's thread.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/device_events.h"
#include "device/device_session.h"
#include "device/session_thread.h"
#include "device/status_line.h"
#include "event_pump.h"
#include "ui/shell/session_events_relay.h"

namespace {

// What the window's listener saw, read from the session in use on the thread it was called on.
struct Drawn {
    std::string event;
    int value;
    std::string status;
    bool onThisThread;
};

class DrawingEvents final : public IgnoringDeviceEvents {
  public:
    explicit DrawingEvents(std::thread::id windowThread) : windowThread_(windowThread) {}
    void measurementFrameTaken() override { note("frame"); }
    void statusShown(const char* text, StatusPlace) override {
        note(std::string("status ") + text);
    }
    void recordingStep(const char* text) override { note(std::string("step ") + text); }
    std::vector<Drawn> drawn;

  private:
    void note(std::string event) {
        drawn.push_back({std::move(event), sensorModel().Mvalue, statusLine().szStatus,
                         std::this_thread::get_id() == windowThread_});
    }
    std::thread::id windowThread_;
};

TEST(SessionEventsRelay, EventsReachTheWindowThreadInOrder_EachWithItsOwnState) {
    DrawingEvents shown(std::this_thread::get_id());
    std::atomic<int> safePoints{0};
    std::atomic<bool> safePointOnSessionThread{false};
    const std::thread::id windowThread = std::this_thread::get_id();
    SessionEventsRelay relay(shown, deviceSession(), [&] {
        safePointOnSessionThread = std::this_thread::get_id() != windowThread;
        ++safePoints;
    });
    SessionThread session(3);
    session.post([&] {
        SetDeviceEvents(&relay);
        for (unsigned short value = 10; value <= 30; value += 10) {
            sensorModel().Mvalue = value;
            deviceEvents().measurementFrameTaken();
            deviceEvents().betweenExchanges();
        }
        SetStatus("Data-Transfer Stopped!");
        char step[] = "Waiting for the next sample";
        deviceEvents().recordingStep(step);
        // The text the event carried is its own: changing the caller's buffer changes nothing.
        step[0] = 'X';
        ShowStatus();
        SetDeviceEvents(nullptr);
    });
    session.waitUntilIdle();
    EXPECT_EQ(safePoints.load(), 3) << "the safe point runs at once, on the session's thread";
    EXPECT_TRUE(safePointOnSessionThread.load());
    EXPECT_TRUE(shown.drawn.empty()) << "nothing is drawn before the window thread takes events";

    pumpEventsUntil([&] { return shown.drawn.size() >= 5; }, 5);
    ASSERT_EQ(shown.drawn.size(), 5u);
    const std::vector<std::string> events = {"frame", "frame", "frame",
                                             "step Waiting for the next sample",
                                             "status Data-Transfer Stopped!"};
    const std::vector<int> values = {10, 20, 30, 30, 30};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(shown.drawn[i].event, events[i]);
        EXPECT_EQ(shown.drawn[i].value, values[i]) << events[i];
        EXPECT_TRUE(shown.drawn[i].onThisThread) << events[i];
    }
    EXPECT_EQ(shown.drawn[2].status, "")
        << "the status set later is not in an earlier frame's state";
    EXPECT_EQ(shown.drawn[4].status, "Data-Transfer Stopped!");
    EXPECT_EQ(sensorModel().Mvalue, 30) << "the window thread's session holds the last state";
}

// Frames closer together than the window is woken for wait for the next event; when none comes,
// the window's thread takes them once their time is up, each still with its own state.
TEST(SessionEventsRelay, FramesWithNoEventAfterThem_AreDrawnAllTheSame) {
    DrawingEvents shown(std::this_thread::get_id());
    SessionEventsRelay relay(shown, deviceSession(), [] {});
    SessionThread session(3);
    session.post([&] {
        SetDeviceEvents(&relay);
        for (unsigned short value = 10; value <= 40; value += 10) {
            sensorModel().Mvalue = value;
            deviceEvents().measurementFrameTaken();
        }
        SetDeviceEvents(nullptr);
    });
    session.waitUntilIdle();
    pumpEventsUntil([&] { return shown.drawn.size() >= 4; }, 2);
    ASSERT_EQ(shown.drawn.size(), 4u);
    for (std::size_t i = 0; i < shown.drawn.size(); ++i) {
        EXPECT_EQ(shown.drawn[i].event, "frame");
        EXPECT_EQ(shown.drawn[i].value, static_cast<int>(10 * (i + 1)));
        EXPECT_TRUE(shown.drawn[i].onThisThread);
    }
    EXPECT_EQ(sensorModel().Mvalue, 40);
}

// With a keeper, frames taken together are all kept, each from its own state and in order, but
// only the newest of them is drawn; a frame just before another event is drawn before it.
TEST(SessionEventsRelay, FramesTakenTogether_AreKeptInOrder_TheNewestDrawn) {
    DrawingEvents shown(std::this_thread::get_id());
    SessionEventsRelay relay(
        shown, deviceSession(), [] {},
        [&shown] {
            shown.drawn.push_back({"kept", sensorModel().Mvalue, "", true});
        });
    SessionThread session(3);
    session.post([&] {
        SetDeviceEvents(&relay);
        for (unsigned short value = 10; value <= 80; value += 10) {
            sensorModel().Mvalue = value;
            deviceEvents().measurementFrameTaken();
            if (value == 40)
                deviceEvents().recordingStep("between");
        }
        SetDeviceEvents(nullptr);
    });
    session.waitUntilIdle();
    pumpEventsUntil([&] { return shown.drawn.size() >= 9; }, 2);
    ASSERT_EQ(shown.drawn.size(), 9u);
    std::vector<int> frames;
    for (std::size_t i = 0; i < shown.drawn.size(); ++i) {
        const Drawn& d = shown.drawn[i];
        if (d.event == "step between") {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(shown.drawn[i - 1].event, "frame") << "the frame before the step is drawn";
            continue;
        }
        frames.push_back(d.value);
    }
    EXPECT_EQ(frames, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(shown.drawn.back().event, "frame") << "the newest frame is drawn";
    EXPECT_EQ(sensorModel().Mvalue, 80);
}

} // namespace
