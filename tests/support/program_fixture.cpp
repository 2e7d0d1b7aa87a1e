// SPDX-License-Identifier: GPL-3.0-or-later
// The program started without a sensor.
#include "program_fixture.h"

#include "platform/services/com_port_map.h"

void ProgramTest::SetUp() {
    WindowProgramTest::SetUp();
    if (HasFatalFailure())
        return;
    // COM1 names a device that does not exist, so the start-up's port set-up fails at once
    // instead of opening whatever serial port the machine has.
    ASSERT_EQ(SetComPortDevice(1, projectPath("no-sensor").toLatin1().constData()), 0);
    startProgram();
}
