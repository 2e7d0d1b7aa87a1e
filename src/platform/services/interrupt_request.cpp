// SPDX-License-Identifier: GPL-3.0-or-later
// The signal handler only raises a flag; a timer on the event-processing thread looks at it and
// calls the front-end, since nothing else may be done inside a signal handler.
#include "platform/services/interrupt_request.h"

#include <csignal>

#include <QCoreApplication>
#include <QTimer>

namespace {

volatile std::sig_atomic_t interrupted = 0;
// How often the flag is looked at: well inside the time a user waits for a reaction.
constexpr int POLL_MS = 20;

struct InterruptWatch {
    void (*callback)() = nullptr;
    QTimer* timer = nullptr;
    bool reported = false;
};

InterruptWatch& watch() {
    static InterruptWatch w;
    return w;
}

extern "C" void onSignal(int) {
    interrupted = 1;
    // A second interrupt must still end a program that does not stop.
    std::signal(SIGINT, SIG_DFL);
}

void lookAtFlag() {
    InterruptWatch& w = watch();
    if (interrupted == 0 || w.reported || w.callback == nullptr)
        return;
    w.reported = true;
    w.callback();
}

} // namespace

void InstallInterruptHandler(void (*onInterrupt)()) {
    InterruptWatch& w = watch();
    w.callback = onInterrupt;
    if (onInterrupt == nullptr) {
        std::signal(SIGINT, SIG_DFL);
        if (w.timer != nullptr)
            w.timer->stop();
        return;
    }
    w.reported = false;
    interrupted = 0;
    if (w.timer == nullptr && QCoreApplication::instance() != nullptr) {
        w.timer = new QTimer(QCoreApplication::instance());
        QObject::connect(w.timer, &QTimer::timeout, lookAtFlag);
    }
    if (w.timer != nullptr)
        w.timer->start(POLL_MS);
    std::signal(SIGINT, onSignal);
}

int InterruptRequested() {
    return interrupted != 0 ? 1 : 0;
}
