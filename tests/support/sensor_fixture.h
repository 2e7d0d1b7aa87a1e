// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture with the virtual controller on a pseudo-terminal registered as COM1, so that the
// program started by the fixture opens the real serial code against it. Tests change the
// simulator's variants and faults through sim_ before or after the start.
#pragma once

#include <functional>
#include <memory>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pty_pair.h"
#include "pty_simulator.h"

class WindowSessionThread;

class SensorTest : public ::testing::Test {
  public:
    // With the session on a thread of its own (KVOR_TEST_WINDOW_THREAD=1): takes the window's
    // events until the session has done what it was handed and the window drew what it
    // reported. Without one there is nothing to wait for: a press runs inside its event.
    // Public, as the two below, for the helpers of the test files.
    static void settle();
    static bool windowSessionThreaded();
    // Runs `job` where the program's session lives (its own thread, or this one) and settles:
    // for a test's own exchanges and changes of the session's state.
    static void onSession(const std::function<void()>& job);
    // The same for a job with a result.
    template <class Job> static auto fromSession(Job job) -> decltype(job()) {
        decltype(job()) result{};
        onSession([&] { result = job(); });
        return result;
    }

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
    static std::unique_ptr<WindowSessionThread> sessionThread_;
};
