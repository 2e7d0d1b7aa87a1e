// SPDX-License-Identifier: GPL-3.0-or-later
// The watch for a lost line and for its device's return.
#include "device/link/line_watch.h"

#include "device/link/com232.h"
#include "device/link/line_loss.h"
#include "platform/services/rs232.h"

LineWatch::Change LineWatch::look() {
    if (!lost_) {
        if (!comLineLost())
            return Change::None;
        lost_ = true;
        // The device that was open, not what the port map names now: the same device is
        // awaited, and its map entry may have gone with it.
        if (GetComDevice(sensorLink().port, device_, sizeof device_) < 0)
            device_[0] = '\0';
        return Change::Lost;
    }
    // Opened again meanwhile (by hand, or another port was chosen): nothing to wait for.
    if (!comLineLost()) {
        lost_ = false;
        return Change::None;
    }
    return ComDeviceReady(device_) == 1 ? Change::Back : Change::None;
}
