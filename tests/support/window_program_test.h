// SPDX-License-Identifier: GPL-3.0-or-later
// The part every window test fixture shares: starting and ending the program as its entry point
// does, with the window's sensor session on a thread of its own when the tests run that way
// (KVOR_TEST_WINDOW_THREAD=1), else on the test's own thread, whose waits process events; and
// the tools that let a test wait for the session and act where it lives.
#pragma once

#include <functional>
#include <memory>

#include <QTemporaryDir>
#include <gtest/gtest.h>

class WindowSessionThread;
struct WindowOptions;

class WindowProgramTest : public ::testing::Test {
  public:
    // With the session on a thread of its own: takes the window's events until the session has
    // done what it was handed and the window drew what it reported. Without one there is
    // nothing to wait for: a press runs inside its event.
    // Public, as the ones below, for the helpers of the test files.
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
    // A temporary project directory, popups answered by the test, the panels registered.
    void SetUp() override;
    // Ends the program if it still runs.
    void TearDown() override;

    // Whether this fixture starts the session on a thread of its own when the tests run that
    // way; a fixture whose cases still change the window thread's session directly says no and
    // runs as before in both modes.
    virtual bool sessionThreadWanted() const { return true; }
    // Starts the program (StartProgram) the way the tests run it, and settles.
    void startProgram();
    void startProgram(const WindowOptions& options);
    // Ends the program as TearDown would, now.
    void endProgramNow();
    // The program's whole run, start, event loop and end (WinMain), the way the tests run it;
    // returns what WinMain returns.
    static int runWinMain(const WindowOptions& options);

    static void processFor(double seconds);
    QString projectPath(const char* fileName) const;

    std::unique_ptr<QTemporaryDir> projectDir_;
    bool programStarted_ = false;
    static std::unique_ptr<WindowSessionThread> sessionThread_;
};
