// SPDX-License-Identifier: GPL-3.0-or-later
// A sensor session: one object per controller, the owner of everything about it - the link,
// the sensor model, the acquisition state, the status line, the recorder file, the answer
// matching and its counters, the listener, the recording run's state and the texts handed out
// by its routines. Several may exist in one process.
//
// The routines of this layer work on the session in use on the calling thread: a front-end
// creates its session and puts it in use with a SessionInUse guard for as long as it talks to
// the controller, and the receive callback puts in use the session that installed it, so that
// frames on one port only ever reach their own session. The free accessors (sensorLink(),
// sensorModel(), acquisition(), statusLine(), recorderFile(), deviceSession()) return the parts
// of the session in use.
#pragma once

#include <atomic>

#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/link/line_waiter.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/sensor_model.h"
#include "device/recorder/recorder_file.h"
#include "device/status_line.h"

class DeviceEvents;

class DeviceSession {
  public:
    // A session for the controller on COM `port`; the port is opened by InitRS232.
    explicit DeviceSession(unsigned short port = 0);
    // Closes every port whose receive callback still serves this session, so that no callback
    // can reach it once it is gone.
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    SensorLink link;
    // How the session's routines wait for the line: blocking on the port unless the front-end
    // installs another waiter (which it keeps alive for as long as the session uses it).
    BlockingLineWaiter blockingWaiter;
    LineWaiter* waiter = &blockingWaiter;
    SensorModel model;
    Acquisition acquisition;
    StatusLine status;
    RecorderFile recorder;
    AnswerMatch answers;
    // The listener the session reports to (null: one that ignores everything).
    DeviceEvents* events = nullptr;
    // True while a recording run runs: the run's file may not change meanwhile.
    bool recordingActive = false;
    // A stop asked for from another thread (RequestStop), not taken by the running mode yet.
    std::atomic<bool> stopRequested{false};
    // The texts lineFailureText and PortOpenFailureText return, valid until their next call.
    char lineFailureText[STATUS_TEXT_SIZE + 1] = {};
    char openFailureText[STATUS_TEXT_SIZE + 1] = {};
};

// Puts `session` in use on this thread for the guard's lifetime, and the one in use before
// back when it ends. Guards nest: the receive callback of another session's port, run from
// inside this session's wait, uses its own session and returns this one.
class SessionInUse {
  public:
    explicit SessionInUse(DeviceSession& session);
    ~SessionInUse();
    SessionInUse(const SessionInUse&) = delete;
    SessionInUse& operator=(const SessionInUse&) = delete;

  private:
    DeviceSession* previous_;
};

// The session in use on this thread, or null when none is.
DeviceSession* sessionInUse();
// The session in use on this thread; a routine of this layer called with none in use is a
// fault of the front-end, which ends the program with a message rather than let it write
// anywhere.
DeviceSession& deviceSession();
