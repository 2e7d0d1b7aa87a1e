// SPDX-License-Identifier: GPL-3.0-or-later
// The program of a window test, started as `main` starts it when KVOR_TEST_WINDOW_THREAD=1 (the
// window's sensor session on a thread of its own), else with the session on the test's thread;
// and the waits and hand-overs a test needs to act on that session. The base of the fixtures
// that start the program against a virtual controller, whatever the line to it.
#pragma once

#include <functional>
#include <memory>

class WindowSessionThread;

class WindowProgram {
  public:
    // With the session on a thread of its own (KVOR_TEST_WINDOW_THREAD=1): takes the window's
    // events until the session has done what it was handed and the window drew what it
    // reported. Without one there is nothing to wait for: a press runs inside its event.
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
    // Starts the program, its session where windowSessionThreaded() says, and settles; returns
    // what StartProgram returned.
    static int startWindowProgram();
    // Ends the program started by startWindowProgram, and its session's thread.
    static void endWindowProgram();

  private:
    static std::unique_ptr<WindowSessionThread> sessionThread_;
};
