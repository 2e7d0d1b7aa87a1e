// SPDX-License-Identifier: GPL-3.0-or-later
// PortThread on QThread::create.
#include "platform/services/port_thread.h"

#include <QThread>

PortThread::PortThread(std::function<void()> body) : thread_(QThread::create(std::move(body))) {
    thread_->start();
}

PortThread::~PortThread() {
    // Deleting a QThread that still runs is fatal.
    join();
}

void PortThread::join() {
    // Waiting again on a finished thread returns at once.
    if (thread_)
        thread_->wait();
}
