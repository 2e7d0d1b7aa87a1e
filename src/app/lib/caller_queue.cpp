// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over between a sensor's own thread and the thread that called it.
#include "app/lib/caller_queue.h"

// Clears what the last run left behind; a finished_ still set would make next return false before
// the first frame.
void CallerQueue::begin() {
    const std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
    taking_ = true;
    task_ = nullptr;
    finished_ = false;
    error_ = nullptr;
}

// Blocks the sensor's thread while CAPACITY frames wait. Once drain has begun, it returns at once
// and the frame is dropped.
void CallerQueue::pushFrame(const kvor::Frame& frame) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !taking_ || frames_.size() < CAPACITY; });
    if (!taking_)
        return;
    frames_.push_back(frame);
    changed_.notify_all();
}

// Keeps only a pointer to `task`, which stays valid because this call waits until the task has
// run. The other thread must be in next or drain, or get there, for the wait to end.
void CallerQueue::callOnCaller(const std::function<void()>& task) {
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = &task;
    taskDone_ = false;
    taskError_ = nullptr;
    changed_.notify_all();
    changed_.wait(lock, [this] { return taskDone_; });
    task_ = nullptr;
    if (taskError_)
        std::rethrow_exception(taskError_);
}

// Frames still queued are not lost: next hands them out before it returns false.
void CallerQueue::finish(std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    error_ = error;
    changed_.notify_all();
}

// Entered and left with the lock held, but the task runs without it, so it may use the queue's
// other thread freely. Clearing task_ first keeps the caller's loop from running the same task
// twice.
void CallerQueue::runTask(std::unique_lock<std::mutex>& lock) {
    const std::function<void()>* task = task_;
    task_ = nullptr;
    lock.unlock();
    std::exception_ptr error;
    try {
        (*task)();
    } catch (...) {
        // Carried back to callOnCaller, which throws it again on the thread that asked for the
        // task.
        error = std::current_exception();
    }
    lock.lock();
    taskError_ = error;
    taskDone_ = true;
    changed_.notify_all();
}

bool CallerQueue::next(kvor::Frame& frame) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return task_ || !frames_.empty() || finished_; });
        // Tasks go before frames, since a thread is blocked until its task is done.
        if (task_) {
            runTask(lock);
            continue;
        }
        if (frames_.empty())
            return false;
        frame = frames_.front();
        frames_.pop_front();
        // Wakes a pushFrame that waits for room.
        changed_.notify_all();
        return true;
    }
}

// Ends a run early: waiting frames are thrown away and a blocked pushFrame is released, but tasks
// are still run until finish is called, as the sensor's thread could not end otherwise. Returns
// the error given to finish, null if there was none.
std::exception_ptr CallerQueue::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    taking_ = false;
    frames_.clear();
    changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [this] { return task_ || finished_; });
        if (!task_)
            return error_;
        runTask(lock);
    }
}
