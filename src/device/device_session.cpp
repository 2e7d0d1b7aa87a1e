// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one sensor session and the accessors of its parts.
#include "device/device_session.h"

DeviceSession& deviceSession() {
    static DeviceSession session;
    return session;
}

SensorLink& sensorLink() {
    return deviceSession().link;
}
SensorModel& sensorModel() {
    return deviceSession().model;
}
Acquisition& acquisition() {
    return deviceSession().acquisition;
}
StatusLine& statusLine() {
    return deviceSession().status;
}
RecorderFile& recorderFile() {
    return deviceSession().recorder;
}
