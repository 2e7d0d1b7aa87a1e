// SPDX-License-Identifier: GPL-3.0-or-later
// What the window shows of a sensor session, copied at one moment: the model, the acquisition
// buffers, the status line, the recorder file and the line's port and baud rate. The session's
// thread takes a view with every event it reports; the window's thread puts it into its own
// session, which never opens a port, so the drawing code reads the session in use there as it
// always has, at the state of the event it draws.
#pragma once

#include "device/device_session.h"

struct SessionView {
    SensorModel model;
    Acquisition acquisition;
    StatusLine status;
    RecorderFile recorder;
    unsigned short port = 0, baudIndex = 0, portBefore = 0, baudIndexBefore = 0;
    bool adapterLatencyHinted = false;
    bool recordingActive = false;
};

// The view of `session` now.
SessionView TakeSessionView(const DeviceSession& session);
// Puts `view` into `shown`, the window thread's session; its port buffers and answer matching
// stay as they are.
void ShowSessionView(const SessionView& view, DeviceSession& shown);
