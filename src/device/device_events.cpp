// SPDX-License-Identifier: GPL-3.0-or-later
// The listener installed by the front-end, or one that ignores everything.
#include "device/device_events.h"

namespace {

IgnoringDeviceEvents noEvents;
DeviceEvents* installed = &noEvents;

} // namespace

DeviceEvents& deviceEvents() {
    return *installed;
}

void SetDeviceEvents(DeviceEvents* events) {
    installed = events ? events : &noEvents;
}
