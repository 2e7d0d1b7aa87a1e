// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture that starts the program's panels and state as WinMain does, in a temporary project
// directory, with popups answered by the test and COM1 mapped to a device that does not exist
// (no sensor); the test drives the event processing itself.
#pragma once

#include "window_program_test.h"

class ProgramTest : public WindowProgramTest {
  protected:
    void SetUp() override;
};

// The same with the session on the test's thread in both modes, for the fixtures whose cases
// still set the session's state and call its routines on the test's thread.
class ProgramTestWithoutSessionThread : public ProgramTest {
  protected:
    bool sessionThreadWanted() const override { return false; }
};
