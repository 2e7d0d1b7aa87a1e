// SPDX-License-Identifier: GPL-3.0-or-later
// What a kvor::Sensor holds: its device session, the listener on it and the port, with the
// steps its calls are made of. Each step runs with the session in use.
#pragma once

#include <string>

#include "app/lib/library_events.h"
#include "app/lib/port_numbers.h"
#include "device/device_session.h"
#include "kvor/sensor.h"

namespace kvor {

struct Sensor::Impl {
    // Declared before the session, so that it outlives every call the session could make.
    LibraryEvents events;
    DeviceSession session;
    PortNumber port;
    bool open = false;
    Identification identification;

    ~Impl() {
        close();
        ReleasePortNumber(port);
    }

    void close();
    void openPort(int baudIndex);
    // The exception for an exchange that failed: a time-out or lost line, or a wrong answer.
    [[noreturn]] void fail(const std::string& what) const;
    // Identifies the controller as the window does at start. A controller that described
    // itself but is of a model or version this library does not serve is no failure here; the
    // calls that need a served one refuse it.
    Identification identify();
    void requireServed() const;

    void run(long count, double seconds, const FrameCallback& callback);
    VideoProfiles video();
    ScanBuffers data(bool raw);
    void teach();
    void resetMaxMin();

    // In sensor_files.cpp: a recording into the recorder's file, a table into X-FLASH.
    int record(const RecordPlan& plan, const RecordProgress& progress);
    void flashCalibration(const std::string& path, Channel channel, const FlashProgress& progress);
};

} // namespace kvor
