// SPDX-License-Identifier: GPL-3.0-or-later
// The sensor session: the one owner of the link, the sensor model, the acquisition state, the
// status line and the recorder file. The routines of this layer reach its parts through
// sensorLink(), sensorModel(), acquisition(), statusLine() and recorderFile(); a front-end
// holds the session for as long as it talks to the controller.
#pragma once

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/sensor_model.h"
#include "device/recorder/recorder_file.h"
#include "device/status_line.h"

struct DeviceSession {
    SensorLink link;
    SensorModel model;
    Acquisition acquisition;
    StatusLine status;
    RecorderFile recorder;
};

// The program's one session, created on first use.
DeviceSession& deviceSession();
