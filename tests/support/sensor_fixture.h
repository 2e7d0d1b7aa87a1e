// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture with the virtual controller on a pseudo-terminal registered as COM1, so that the
// program started by the fixture opens the real serial code against it. Tests change the
// simulator's variants and faults through sim_ before or after the start.
#pragma once

#include <memory>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pty_pair.h"
#include "pty_simulator.h"
#include "window_program.h"

class SensorTest : public ::testing::Test, public WindowProgram {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The simulator's options for this test; pacing is off unless a test turns it on.
    virtual kvorsim::Options simOptions() const;
    // Starts the program (called by SetUp unless startProgramInSetUp() is false).
    void startProgram();
    // Ends the program as TearDown would, now.
    void endProgramNow();
    virtual bool startProgramInSetUp() const { return true; }

    static void processFor(double seconds);
    QString projectPath(const char* fileName) const;
    // Maps `peer`'s device as COM `port`, opens it and makes it the port in use, as after the
    // user chose it on the connection panel, so that the test plays the controller; and back to
    // COM1.
    static void usePeerAsSensor(const PtyPair& peer, unsigned short port);
    static void useSensorAgain(unsigned short peerPort);

    std::unique_ptr<QTemporaryDir> projectDir_;
    std::unique_ptr<kvorsim::PtySimulator> sim_;
    bool programStarted_ = false;
};
