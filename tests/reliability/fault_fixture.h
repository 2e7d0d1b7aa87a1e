// SPDX-License-Identifier: GPL-3.0-or-later
// The program against the virtual controller with the views a fault test needs: presses on any
// panel, the status texts shown, the dimmed buttons, the parameter model as it was, and a
// replacement controller for after the first one was unplugged.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "loop_actions.h"
#include "sensor_fixture.h"
#include "wire_frame.h"
#include "without_file_privileges.h"

class FaultTest : public SensorTest {
  public:
    // A full click (mouse-down, then release) on a control; returns when its callbacks did.
    static void click(int panel, int control);
    // Shows the calibration panel in its service state, writes a calibration file whose table
    // word i is i * multiplier (mod 65536) into the project directory and reads it with the
    // channel's file button.
    void loadCalibrationTable(int fileButton, const char* name, int multiplier);
    static unsigned short tableWord(int i, int multiplier) {
        return static_cast<unsigned short>(i * multiplier % 65536);
    }

  protected:
    void TearDown() override;
    // Runs `action` once on the first event pass where `condition` holds; gives up after
    // `seconds` and runs `fallback` instead.
    void whenInsideLoop(std::function<bool()> condition, std::function<void()> action,
                        double seconds, std::function<void()> fallback);

    static std::vector<std::string> statusHistory();
    static std::string lastStatus();
    static void clearStatusHistory();
    static int dimmed(int panel, int control);
    // The buttons that a finished operation must leave usable, with the dimmed ones named.
    static std::string dimmedButtons();

    std::string wire() const;

    // Plugs a fresh controller in as COM1 after the first one was unplugged and opens the port
    // again, as the connection panel does; false when the port does not open.
    bool replug();
    kvorsim::PtySimulator& sensor() { return replugged_ ? *replugged_ : *sim_; }

    LoopActions loop_;
    std::unique_ptr<kvorsim::PtySimulator> replugged_;
};

// While it lives, the program's files are opened with an ordinary user's rights, as when the
// whole program runs as one: the rights are a thread's own, so they are dropped on the test's
// (the window's) thread and on the session's, where the exchanges' files are written.
class ProgramWithoutFilePrivileges {
  public:
    ProgramWithoutFilePrivileges();
    ~ProgramWithoutFilePrivileges();
    ProgramWithoutFilePrivileges(const ProgramWithoutFilePrivileges&) = delete;
    ProgramWithoutFilePrivileges& operator=(const ProgramWithoutFilePrivileges&) = delete;

  private:
    std::optional<WithoutFilePrivileges> window_;
    std::optional<WithoutFilePrivileges> session_;
};

// Every row of a recorder file after its nine header lines is six tab-separated integers.
bool wellFormedRecorderRows(const std::string& fileBytes, std::size_t& rows, std::string& bad);
std::string fileBytes(const std::string& path);
