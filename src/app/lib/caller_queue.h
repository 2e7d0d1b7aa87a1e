// SPDX-License-Identifier: GPL-3.0-or-later
// What a sensor's own thread hands to the thread that called the sensor: the frames of a run,
// through a bounded queue the caller takes them from; the caller's callbacks, run on the
// caller's thread while the sensor's thread waits for them; and the end of the job, with what
// it threw. One job at a time; the sensor's thread is the only one that pushes, the caller the
// only one that takes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "kvor/sensor.h"

class CallerQueue {
  public:
    // Frames a run may have taken ahead of a caller that is slower than the line; a full queue
    // holds the run up (RUN asks for each frame, so the controller waits too).
    static constexpr std::size_t CAPACITY = 64;

    // The caller: a new job begins.
    void begin();

    // The sensor's thread: queues a frame, waiting while the queue is full; a frame the caller
    // no longer takes is dropped.
    void pushFrame(const kvor::Frame& frame);
    // The sensor's thread: runs `task` on the caller's thread and waits for it to return;
    // rethrows what it threw.
    void callOnCaller(const std::function<void()>& task);
    // The sensor's thread: the job ended, having thrown `error` (or null).
    void finish(std::exception_ptr error);

    // The caller: waits for the next frame, running the callbacks asked for meanwhile; false
    // once the job has ended and every frame was taken.
    bool next(kvor::Frame& frame);
    // The caller: takes no more frames (those queued and to come are dropped), waits for the
    // job's end, running the callbacks asked for meanwhile; returns what the job threw.
    std::exception_ptr drain();

  private:
    // Runs the callback asked for, with the lock released; `lock` is held again after it.
    void runTask(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<kvor::Frame> frames_;
    bool taking_ = true;
    const std::function<void()>* task_ = nullptr;
    bool taskDone_ = false;
    std::exception_ptr taskError_;
    bool finished_ = true;
    std::exception_ptr error_;
};
