// SPDX-License-Identifier: GPL-3.0-or-later
// The program against the virtual controller, driven through the recorder panel: set the plan,
// press START, and act from inside the run (STOP, a file swapped away) on a timer armed before.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "loop_actions.h"
#include "sensor_fixture.h"

// The date and time every recorder test writes into its headers.
inline constexpr const char* FIXED_DATE = "03-14-2024";
inline constexpr const char* FIXED_TIME = "09:26:53";

class RecorderRunTest : public SensorTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Sets the number of samples, the increment and the RS-232 mode as the panel holds them.
    static void setPlan(int samples, double increment, int mode);
    // A full click (mouse-down, then release) on a recorder-panel control.
    static void click(int control);
    // Runs `action` once on the first event pass inside the run where `condition` holds;
    // gives up after 10 s and presses the recorder's STOP instead.
    void whenInsideRun(std::function<bool()> condition, std::function<void()> action);
    bool gaveUp() const { return loop_.gaveUp(); }

    // Recorder requests (command 18) the controller received, and when.
    struct Request {
        std::vector<unsigned short> words; // sync, command, argument, data 0..14
        std::chrono::steady_clock::time_point at;
    };
    std::vector<Request> recorderRequests() const;
    std::string wire() const; // every frame received, in hex, one a line

  public:
    // What the file and the panels hold, for checks outside a test body too.
    static std::string fileBytes(const std::string& path);
    static std::vector<std::string> statusBoxHistory();
    static std::vector<std::string> mainStatusHistory();
    static int attribute(int panel, int control, int attribute);

  protected:
    LoopActions loop_;
};

// The rows of a recorder file: the lines after the nine header lines, CR LF removed; empty
// when the file has no complete header.
std::vector<std::string> recordRows(const std::string& fileBytes);
