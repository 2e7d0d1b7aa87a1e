// SPDX-License-Identifier: GPL-3.0-or-later
// Tells whether the port was closed by a line failure and words the status text for it.
#include "device/link/line_loss.h"

#include <cstdio>

#include "device/device_session.h"
#include "device/link/com232.h"
#include "device/status_line.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"

int comLineLost() {
    return GetComLineError(sensorLink().port) < 0 ? 1 : 0;
}

const char* lineFailureText(const char* timeoutText) {
    DeviceSession& session = deviceSession();
    const unsigned short port = session.link.port;

    if (!comLineLost())
        return timeoutText;
    // The device that was open, not what the port number maps to now: the map entry may have
    // gone with the device (kvor-sim removes its own when it stops).
    char device[MAX_PATHNAME_LEN] = "";
    if (GetComDevice(port, device, sizeof device) < 0)
        std::snprintf(device, sizeof device, "COM%u", static_cast<unsigned>(port));
    // A long path is cut inside the brackets so the line still reads as a whole sentence.
    static constexpr char FORMAT[] = "Serial port closed: device removed (%.*s)";
    const int room = STATUS_TEXT_SIZE - static_cast<int>(sizeof FORMAT - 1 - 4);
    std::snprintf(session.lineFailureText, sizeof session.lineFailureText, FORMAT, room, device);
    return session.lineFailureText;
}
