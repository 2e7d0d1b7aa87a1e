// SPDX-License-Identifier: GPL-3.0-or-later
// The watch for a lost line and for its device's return.
#include "device/link/line_watch.h"

#include "device/link/com232.h"
#include "device/link/line_loss.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"

namespace {

// Long enough for the line to be asked for its state (a wait of nothing looks at the queue only).
constexpr double HANGUP_LOOK_SECONDS = 0.001;

} // namespace

LineWatch::Change LineWatch::look() {
    if (!lost_) {
        // A session with no event loop of its own notices a hang-up only when it looks at the
        // line: a look that waits for nothing, which also takes in what came unasked.
        ComWaitForInput(sensorLink().port, kvor::FRAME_SIZE, HANGUP_LOOK_SECONDS);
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
