// SPDX-License-Identifier: GPL-3.0-or-later
// What a kvor::Sensor holds. SensorCore lives on the sensor's own thread: the device session,
// the listener on it and the port, with the steps the calls are made of, each run with the
// session in use. Sensor::Impl, on the caller's side, owns that thread, hands each call to it
// as a job and waits for the job's end, taking the frames of a run and running the caller's
// callbacks as they come.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "app/lib/caller_queue.h"
#include "app/lib/library_events.h"
#include "app/lib/port_numbers.h"
#include "app/lib/sensor_thread.h"
#include "device/device_session.h"
#include "kvor/sensor.h"

namespace kvor {

struct SensorCore {
    // Declared before the session, so that it outlives every call the session could make.
    LibraryEvents events;
    DeviceSession session;
    PortNumber port;
    bool open = false;
    Identification identification;
    // Where the caller's callbacks are run, and the stop the caller asked for.
    CallerQueue* caller = nullptr;
    const std::atomic<bool>* stop = nullptr;

    ~SensorCore() {
        close();
        ReleasePortNumber(port);
    }

    bool stopRequested() const { return stop != nullptr && stop->load(); }
    // Runs a callback of the caller's on the caller's thread, and waits for it.
    void onCaller(const std::function<void()>& task);

    void openAndIdentify(int baudIndex);
    void close();
    void openPort(int baudIndex);
    // The exception for an exchange that failed: a time-out or lost line, or a wrong answer.
    [[noreturn]] void fail(const std::string& what) const;
    // Identifies the controller as the window does at start. A controller that described
    // itself but is of a model or version this library does not serve is no failure here; the
    // calls that need a served one refuse it.
    Identification identify();
    void requireServed() const;

    // RUN until `count` frames, `seconds` or a stop; `callback` gets each frame on this thread.
    void run(long count, double seconds, const FrameCallback& callback);
    VideoProfiles video();
    ScanBuffers data(bool raw);
    void teach();
    void resetMaxMin();
    Parameters readParameters(Memory from);
    void writeParameters(Memory to, const Parameters& parameters);
    void setBaud(int baudIndex);

    // In sensor_files.cpp: a recording into the recorder's file, a table into X-FLASH; their
    // progress callbacks run on the caller's thread.
    int record(const RecordPlan& plan, const RecordProgress& progress);
    void flashCalibration(const std::string& path, Channel channel, const FlashProgress& progress);
};

struct Sensor::Impl {
    // Declared first: it ends last, after the core was taken down on it.
    SensorThread thread;
    std::unique_ptr<SensorCore> core;
    CallerQueue queue;
    std::atomic<bool> stop{false};
    // A job or a run is in progress: another call must wait for its end.
    std::atomic<bool> busy{false};
    // The run in progress that the caller takes frames from, if any.
    Frames* openRun = nullptr;

    Impl() = default;
    // Ends a run in progress, closes the port and takes the core down on its thread.
    ~Impl();

    // Opens the port and identifies the controller on the sensor's thread.
    void open(PortNumber port, int baudIndex);
    // Runs `job` on the sensor's thread with the session in use, waits for its end while
    // running the callbacks it asks for, and returns its result or rethrows its exception.
    template <class Job> auto call(Job job) -> decltype(job(std::declval<SensorCore&>()));
    // Starts RUN on the sensor's thread; its frames come through the queue.
    void startRun(long count, double seconds);
    // The run has ended (or was stopped and drained): the sensor is free again.
    void endRun();

  private:
    void beginJob();
    // Posts `job`; its end, with what it threw, goes to the queue.
    void postJob(std::function<void()> job);
    // Waits for the job's end, running the callbacks it asks for; what it threw.
    std::exception_ptr waitForJob();
    // Posts `job` with the session in use and waits for its end; what it threw.
    std::exception_ptr runJob(const std::function<void(SensorCore&)>& job);
};

template <class Job>
auto Sensor::Impl::call(Job job) -> decltype(job(std::declval<SensorCore&>())) {
    using Result = decltype(job(std::declval<SensorCore&>()));
    beginJob();
    if constexpr (std::is_void_v<Result>) {
        const std::exception_ptr error = runJob(job);
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<Result> result;
        const std::exception_ptr error =
            runJob([&](SensorCore& core) { result.emplace(job(core)); });
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

} // namespace kvor
