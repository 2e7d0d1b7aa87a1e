// SPDX-License-Identifier: GPL-3.0-or-later
// Two ports used at the same time, each opened, waited on and closed on a QThread of its own,
// as kvor-ctl does with several ports: each receive callback must run on its port's thread,
// inside that thread's waits, with its own data and its own bytes, also for bytes that were
// queued before the callback was installed (looked at again from the event loop).
#include <memory>
#include <string>
#include <vector>

#include <QThread>
#include <gtest/gtest.h>

#include "platform/services/event_loop.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "pty_pair.h"

namespace {

constexpr int FRAME = 36;
constexpr double GIVE_UP_SECONDS = 10;

struct PortUse {
    int port = 0;
    PtyPair pty;
    std::string sent;
    bool sendBeforeCallback = false;
    // Filled on the port's thread.
    QThread* thread = nullptr;
    int opened = -1;
    std::string received;
    int calls = 0;
    bool allOnItsThread = true;
    bool allWithItsData = true;
};

void receiveFrame(int port, int, void* data) {
    auto* use = static_cast<PortUse*>(data);
    ++use->calls;
    use->allOnItsThread &= QThread::currentThread() == use->thread;
    use->allWithItsData &= port == use->port;
    char frame[FRAME];
    const int n = ComRd(port, frame, FRAME);
    if (n > 0)
        use->received.append(frame, static_cast<std::size_t>(n));
}

// What the port's thread does: open, wait for one frame through the callback, close.
void usePort(PortUse& use) {
    use.thread = QThread::currentThread();
    use.opened = OpenComConfig(use.port, use.pty.slavePath().c_str(), 19200, 0, 8, 1, 4096, 4096);
    if (use.opened != 0)
        return;
    if (use.sendBeforeCallback) {
        use.pty.send(use.sent);
        // Queued before the callback exists: only the look from the event loop reports it.
        const double queued = Timer() + GIVE_UP_SECONDS;
        while (GetInQLen(use.port) < FRAME && Timer() < queued)
            ProcessSystemEventsFor(0.05);
    }
    InstallComCallback(use.port, LWRS_RECEIVE, FRAME, 0, receiveFrame, &use);
    if (!use.sendBeforeCallback)
        use.pty.send(use.sent);
    const double giveUp = Timer() + GIVE_UP_SECONDS;
    while (use.received.size() < use.sent.size() && Timer() < giveUp)
        ProcessSystemEventsFor(0.5);
    CloseCom(use.port);
}

std::string frameOf(char first) {
    std::string bytes;
    for (int i = 0; i < FRAME; ++i)
        bytes += static_cast<char>(first + i);
    return bytes;
}

TEST(PortThreads, EachPortsCallbackRunsOnItsThread_WithItsOwnBytes) {
    struct Case {
        const char* name;
        bool sendBeforeCallback;
    };
    const Case cases[] = {{"bytes after the callback", false},
                          {"bytes queued before the callback", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<PortUse>> uses;
        for (int i = 0; i < 2; ++i) {
            uses.push_back(std::make_unique<PortUse>());
            ASSERT_TRUE(uses.back()->pty.ok());
            uses.back()->port = 41 + i;
            uses.back()->sent = frameOf(static_cast<char>(i == 0 ? 'A' : 'a'));
            uses.back()->sendBeforeCallback = c.sendBeforeCallback;
        }
        std::vector<std::unique_ptr<QThread>> threads;
        for (auto& use : uses) {
            threads.emplace_back(QThread::create([&use] { usePort(*use); }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            thread->wait();
        for (const auto& use : uses) {
            SCOPED_TRACE(use->port);
            EXPECT_EQ(use->opened, 0);
            EXPECT_EQ(use->received, use->sent);
            EXPECT_GE(use->calls, 1);
            EXPECT_TRUE(use->allOnItsThread);
            EXPECT_TRUE(use->allWithItsData);
        }
    }
}

} // namespace
