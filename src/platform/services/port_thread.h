// SPDX-License-Identifier: GPL-3.0-or-later
// A thread of its own for code that opens and uses ports: a Qt thread underneath, so that the
// line objects made on it can use Qt's notifiers and are deleted when it ends (rs232.h). A
// plain std::thread has neither. Runs `body` once; the owner joins it.
#pragma once

#include <functional>
#include <memory>

class QThread;

class PortThread {
  public:
    // Starts a thread that runs `body`.
    explicit PortThread(std::function<void()> body);
    // Joins the thread.
    ~PortThread();
    PortThread(const PortThread&) = delete;
    PortThread& operator=(const PortThread&) = delete;

    // Waits until `body` has returned and the thread has ended.
    void join();

  private:
    std::unique_ptr<QThread> thread_;
};
