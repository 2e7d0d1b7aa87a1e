// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture with the virtual controller on a pseudo-terminal registered as COM1, so that the
// program started by the fixture opens the real serial code against it. Tests change the
// simulator's variants and faults through sim_ before or after the start.
#pragma once

#include <memory>

#include "pty_pair.h"
#include "pty_simulator.h"
#include "window_program_test.h"

class SensorTest : public WindowProgramTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The simulator's options for this test; pacing is off unless a test turns it on.
    virtual kvorsim::Options simOptions() const;
    // Whether SetUp starts the program (startProgram); a test that says no starts it itself.
    virtual bool startProgramInSetUp() const { return true; }

    // Maps `peer`'s device as COM `port`, opens it and makes it the port in use, as after the
    // user chose it on the connection panel, so that the test plays the controller; and back to
    // COM1.
    static void usePeerAsSensor(const PtyPair& peer, unsigned short port);
    static void useSensorAgain(unsigned short peerPort);

    std::unique_ptr<kvorsim::PtySimulator> sim_;
};
