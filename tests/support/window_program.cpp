// SPDX-License-Identifier: GPL-3.0-or-later
// The program of a window test, its session on the test's thread or on one of its own.
#include "window_program.h"

#include <cstdlib>
#include <cstring>

#include "app/program.h"
#include "device/device_session.h"
#include "ui/shell/window_session_thread.h"
#include "window_session_settle.h"

std::unique_ptr<WindowSessionThread> WindowProgram::sessionThread_;

bool WindowProgram::windowSessionThreaded() {
    const char* value = std::getenv("KVOR_TEST_WINDOW_THREAD");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void WindowProgram::settle() {
    if (!sessionThread_)
        return;
    // A press made from inside another settle (an action armed for a running loop) waits only
    // until the running operation took it; the outer settle waits for the operation's end.
    static int depth = 0;
    ++depth;
    if (depth > 1)
        SettleHandedOver(*sessionThread_);
    else
        SettleWindowSession(*sessionThread_);
    --depth;
}

void WindowProgram::onSession(const std::function<void()>& job) {
    if (!sessionThread_) {
        job();
        return;
    }
    sessionThread_->post(job);
    settle();
}

int WindowProgram::startWindowProgram() {
    if (!windowSessionThreaded())
        return StartProgram();
    sessionThread_ = std::make_unique<WindowSessionThread>(deviceSession());
    const int started = StartProgram(WindowOptions{}, *sessionThread_);
    settle();
    return started;
}

void WindowProgram::endWindowProgram() {
    if (sessionThread_) {
        EndProgram(*sessionThread_);
        sessionThread_.reset();
    } else {
        EndProgram();
    }
}
