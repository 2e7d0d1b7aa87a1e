// SPDX-License-Identifier: GPL-3.0-or-later
// The listener installed in the session in use, or one that ignores everything.
#include "device/device_events.h"

#include "device/device_session.h"

namespace {

// Holds no state: one serves every session without a listener of its own.
IgnoringDeviceEvents noEvents;

} // namespace

DeviceEvents& deviceEvents() {
    DeviceEvents* installed = deviceSession().events;
    return installed ? *installed : noEvents;
}

void SetDeviceEvents(DeviceEvents* events) {
    deviceSession().events = events;
}
