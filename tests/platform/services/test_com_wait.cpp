// SPDX-License-Identifier: GPL-3.0-or-later
// The blocking wait for a line (ComWaitForInput) on a plain std::thread, which has no event
// dispatcher: the receive callback must run inside the wait on that thread with the frames as
// they came, a wait with nothing to wait for must end at its time-out, and a lost line must end
// it with the error. The far end is a pseudo-terminal played from the test's own thread.
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QThread>
#include <gtest/gtest.h>

#include "platform/services/interrupt_request.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "pty_pair.h"

namespace {

constexpr int FRAME = 36;

std::string frameOf(char first) {
    std::string bytes;
    for (int i = 0; i < FRAME; ++i)
        bytes += static_cast<char>(first + i);
    return bytes;
}

// What the callback saw, written on the waiting thread only.
struct Seen {
    int port = 0;
    std::vector<std::string> frames;
    std::vector<std::thread::id> threads;
};

void takeFrame(int port, int, void* data) {
    auto* seen = static_cast<Seen*>(data);
    char frame[FRAME];
    const int n = ComRd(port, frame, FRAME);
    seen->frames.emplace_back(frame, n > 0 ? static_cast<std::size_t>(n) : 0);
    seen->threads.push_back(std::this_thread::get_id());
}

// Runs `body` on a std::thread with `port` opened on the pty there, and closes it there.
void onPlainThread(int port, PtyPair& pty, const std::function<void()>& body) {
    std::thread thread([&] {
        ASSERT_EQ(QThread::currentThread()->eventDispatcher(), nullptr);
        ASSERT_EQ(OpenComConfig(port, pty.slavePath().c_str(), 115200, 0, 8, 1, 4096, 4096), 0);
        body();
        CloseCom(port);
    });
    thread.join();
}

TEST(ComWaitForInput, RunsTheCallbackInsideTheWait_OneFramePerCall) {
    struct Case {
        const char* what;
        std::vector<std::string> chunks; // sent by the far end one after the other
        int pauseMs;                     // between the chunks
        bool beforeWait;                 // the first chunk is queued before the first wait
        std::vector<std::string> frames; // what the callback must get, in order
    };
    const std::string a = frameOf('A');
    const std::string b = frameOf('a');
    const Case cases[] = {
        {"one frame", {a}, 0, false, {a}},
        {"two frames at once", {a + b}, 0, false, {a, b}},
        {"a frame in two pieces", {a.substr(0, 20), a.substr(20)}, 60, false, {a}},
        {"a frame and a half, then the rest",
         {a + b.substr(0, 10), b.substr(10)},
         60,
         false,
         {a, b}},
        {"a frame queued before the wait", {a, b}, 60, true, {a, b}},
    };
    int port = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        Seen seen;
        std::thread::id waiter;
        onPlainThread(++port, pty, [&] {
            waiter = std::this_thread::get_id();
            ASSERT_EQ(InstallComCallback(port, LWRS_RECEIVE, FRAME, 0, takeFrame, &seen), 0);
            // Queued with the driver, not yet taken in by the line.
            if (c.beforeWait) {
                pty.send(c.chunks.front());
                while (GetInQLen(port) < static_cast<int>(c.chunks.front().size()))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::thread farEnd([&] {
                for (std::size_t i = c.beforeWait ? 1 : 0; i < c.chunks.size(); ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
                    pty.send(c.chunks[i]);
                }
            });
            const double giveUp = Timer() + 5;
            while (seen.frames.size() < c.frames.size() && Timer() < giveUp)
                EXPECT_GE(ComWaitForInput(port, FRAME, 1.0), 0);
            farEnd.join();
        });
        EXPECT_EQ(seen.frames, c.frames);
        for (const std::thread::id& id : seen.threads)
            EXPECT_EQ(id, waiter);
    }
}

TEST(ComWaitForInput, WithoutCallback_EndsAtTheCountOrTheTimeout) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    int beforeCount = 0;
    int atCount = 0;
    int timedOutQueue = 0;
    int nothing = 0;
    double nothingSeconds = 0;
    onPlainThread(50, pty, [&] {
        const double start = Timer();
        nothing = ComWaitForInput(50, FRAME, 0.2);
        nothingSeconds = Timer() - start;
        pty.send(std::string(100, 'x'));
        beforeCount = ComWaitForInput(50, 128, 0.3);
        timedOutQueue = GetInQLen(50);
        pty.send(std::string(28, 'y'));
        atCount = ComWaitForInput(50, 128, 5.0);
    });
    EXPECT_EQ(nothing, RS232_TIMEOUT);
    EXPECT_GE(nothingSeconds, 0.19);
    EXPECT_EQ(beforeCount, RS232_TIMEOUT);
    EXPECT_EQ(timedOutQueue, 100);
    EXPECT_EQ(atCount, 128);
}

// A wait ends at its own time-out, whatever the wait before it asked for: that one ended early,
// by a frame, and its own time-out lay later or earlier than the next wait's.
TEST(ComWaitForInput, EndsAtItsOwnTimeOut_WhateverTheWaitBeforeAskedFor) {
    struct Case {
        const char* what;
        double before; // the time-out of the wait that a frame ended
        double wait;   // the time-out of the wait for nothing
    };
    const Case cases[] = {
        {"after a wait with a longer time-out", 20.0, 0.3},
        {"after a wait with a shorter time-out", 0.1, 0.6},
    };
    int port = 53;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        ASSERT_TRUE(pty.ok());
        int ended = 0;
        int result = 0;
        double seconds = 0;
        onPlainThread(++port, pty, [&] {
            ASSERT_TRUE(pty.send(frameOf('A')));
            ended = ComWaitForInput(port, FRAME, c.before);
            FlushInQ(port);
            const double start = Timer();
            result = ComWaitForInput(port, FRAME, c.wait);
            seconds = Timer() - start;
        });
        EXPECT_EQ(ended, FRAME);
        EXPECT_EQ(result, RS232_TIMEOUT);
        EXPECT_GE(seconds, c.wait - 0.01);
        EXPECT_LT(seconds, c.wait + 3.0);
    }
}

TEST(ComWaitForInput, ALostLineEndsTheWaitWithTheError) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    Seen seen;
    int result = 0;
    double seconds = 0;
    onPlainThread(51, pty, [&] {
        ASSERT_EQ(InstallComCallback(51, LWRS_RECEIVE, FRAME, 0, takeFrame, &seen), 0);
        std::thread farEnd([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pty.hangUp();
        });
        const double start = Timer();
        result = ComWaitForInput(51, FRAME, 20.0);
        seconds = Timer() - start;
        farEnd.join();
    });
    EXPECT_EQ(result, RS232_PORT_NOT_OPEN);
    EXPECT_EQ(GetComLineError(51), RS232_UNKNOWN_IO_ERROR);
    // Ended by the loss, long before its time-out.
    EXPECT_LT(seconds, 10.0);
    EXPECT_TRUE(seen.frames.empty());
}

TEST(ComWaitForInput, RefusesWhatItCannotWaitFor) {
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    EXPECT_EQ(ComWaitForInput(0, FRAME, 1.0), RS232_INVALID_PORT_NUMBER);
    EXPECT_EQ(ComWaitForInput(52, FRAME, 0.1), RS232_PORT_NOT_OPEN);
    onPlainThread(52, pty, [&] {
        EXPECT_EQ(ComWaitForInput(52, 0, 1.0), RS232_INVALID_PARAMETER);
        EXPECT_EQ(ComWaitForInput(52, FRAME, -1.0), RS232_INVALID_PARAMETER);
    });
}

int interruptCalls = 0;
void countInterrupt() {
    ++interruptCalls;
}

// A thread that waits without an event loop learns of Ctrl-C by asking; once per interrupt.
TEST(ServeInterruptRequest, CallsThisThreadsHandlerOnceAnInterruptCame) {
    std::vector<int> served;
    int calls = 0;
    std::thread thread([&] {
        interruptCalls = 0;
        InstallInterruptHandler(countInterrupt);
        served.push_back(ServeInterruptRequest());
        std::raise(SIGINT);
        served.push_back(ServeInterruptRequest());
        served.push_back(ServeInterruptRequest());
        calls = interruptCalls;
        InstallInterruptHandler(nullptr);
    });
    thread.join();
    EXPECT_EQ(served, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(calls, 1);
}

} // namespace
