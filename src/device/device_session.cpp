// SPDX-License-Identifier: GPL-3.0-or-later
// The session object, the guard that puts one in use on a thread, and the accessors of the
// parts of the session in use.
#include "device/device_session.h"

#include <cstdio>
#include <cstdlib>

#include "platform/services/rs232.h"

namespace {

constexpr int HIGHEST_PORT = 255;

thread_local DeviceSession* current = nullptr;

} // namespace

DeviceSession::DeviceSession(unsigned short port) {
    link.port = port;
}

DeviceSession::~DeviceSession() {
    for (int port = 1; port <= HIGHEST_PORT; ++port) {
        if (GetComCallbackData(port) == this)
            CloseCom(port);
    }
}

SessionInUse::SessionInUse(DeviceSession& session) : previous_(current) {
    current = &session;
}

SessionInUse::~SessionInUse() {
    current = previous_;
}

DeviceSession* sessionInUse() {
    return current;
}

DeviceSession& deviceSession() {
    if (current == nullptr) {
        std::fputs("kvor: a device routine ran with no sensor session in use\n", stderr);
        std::abort();
    }
    return *current;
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
AnswerMatch& answerMatch() {
    return deviceSession().answers;
}
