// SPDX-License-Identifier: GPL-3.0-or-later
// The program against the virtual controller, driven through the mode buttons the way a user
// drives it: presses go to the widgets, and actions that must happen inside a running loop
// are scheduled on a timer before the press that starts the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "loop_actions.h"
#include "sensor_fixture.h"
#include "wire_frame.h"

class ModeTest : public SensorTest {
  public:
    using Frame = WireFrame;

  protected:
    void TearDown() override;

    // A full click (mouse-down, then release) on a main-panel button; returns when the
    // callbacks it started have returned.
    static void click(int control);
    static void mouseDown(int control);
    static void mouseUp(int control);

    // From inside the loops: runs `action` once, on the first event pass where `condition`
    // holds (checked on every pass). Gives up after `seconds` and runs `fallback` instead.
    void whenInsideLoop(std::function<bool()> condition, std::function<void()> action,
                        double seconds = 10, std::function<void()> fallback = {});
    // Clicks STOP from inside the loop once the controller has received `frames` frames.
    void stopAfterFrames(std::size_t frames);
    bool gaveUp() const { return loop_.gaveUp(); }

    std::vector<Frame> frames() const;
    std::string wire() const; // every frame in hex, one a line, for failure messages

    static std::vector<std::string> statusHistory();
    static std::string lastStatus();
    static int dimmed(int panel, int control);

    LoopActions loop_;
};
