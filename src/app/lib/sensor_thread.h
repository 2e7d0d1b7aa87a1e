// SPDX-License-Identifier: GPL-3.0-or-later
// A sensor's own thread: a QThread with an event loop, on which the sensor's port is opened,
// used and closed and its session lives. The device layer's waits process that thread's
// events, which its event loop dispatches.
#pragma once

#include <functional>

#include <QThread>

class QObject;

class SensorThread {
  public:
    SensorThread();
    // Ends the event loop and waits for the thread; the jobs posted before have run.
    ~SensorThread();
    SensorThread(const SensorThread&) = delete;
    SensorThread& operator=(const SensorThread&) = delete;

    // Runs `job` on the thread, after the jobs posted before it.
    void post(std::function<void()> job);

  private:
    QThread thread_;
    QObject* context_;
};
