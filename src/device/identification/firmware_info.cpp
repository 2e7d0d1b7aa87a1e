// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's firmware text (command 7, a 72-byte answer read by polling the input queue)
// and the check of the model line it names.
#include <algorithm>
#include <cstring>

#include "device/device_events.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/event_loop.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"

namespace {

struct ForeignModel {
    const char* prefix;
    const char* text;
};

constexpr const char* SERVED_PREFIX = "K-VOR-QX-55";

// Model lines of other programs, in the order they are compared; each prefix is compared over
// its own length.
const ForeignModel kForeignModels[] = {
    {"K-VOR-ZD", "Incompatible hardware detected!\nPlease use K-VOR-ZD-Zirir software version!"},
    {"K-VOR-QX", "Incompatible hardware detected!\nPlease use K-VOR-QX-Zirir software version!"},
    {"K-VOR-WN", "Incompatible hardware detected!\nPlease use K-VOR-WN-Zirir software version!"},
    {"K-VOR-PF-QX",
     "Incompatible hardware detected!\nPlease use K-VOR-PF-QX-Zirir  HJ-QX software version!"},
    {"K-VOR-PF-ZD",
     "Incompatible hardware detected!\nPlease use K-VOR-PF-ZD-Zirir  HJ-ZD software version!"},
};

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Bytes queued after the request, once a whole text is there or the time is up. The queue is
// looked at before each sleep: bytes taken in during the request's own write bring no further
// event.
int waitForText(unsigned short port) {
    const QueuedBytesWake wake(port, kvor::FIRMWARE_TEXT_SIZE);
    const double start = Timer();
    for (;;) {
        const int waiting = GetInQLen(port);
        if (waiting >= kvor::FIRMWARE_TEXT_SIZE || comLineLost())
            return waiting;
        if (Timer() - start > TIMEOUT) {
            ReportAnswerTimeout();
            return waiting;
        }
        ProcessSystemEventsFor(TIMEOUT - (Timer() - start));
    }
}

// The text is the first 72 bytes up to a zero byte; only bytes actually read count.
void takeVersionText(int bytesRead) {
    SensorModel& model = sensorModel();

    const int length = std::clamp(bytesRead, 0, VERSION_TEXT_SIZE);
    std::memcpy(model.szVersion, sensorLink().szReadBuf, static_cast<std::size_t>(length));
    model.szVersion[length] = '\0';
    SetStatus(model.szVersion);
}

} // namespace

int GetVERSIONInfo(unsigned short port) {
    // The text is longer than a frame: it must stay in the queue for the read below.
    InstallComCallback(port, 0, 0, 0, nullptr, nullptr);
    FlushInQ(port);
    FlushOutQ(port);
    sensorModel().parameter[PW_COMMAND] = kvor::CMD_FIRMWARE;
    sensorModel().parameter[PW_ARGUMENT] = 0;
    writeCommandFrame(port, kvor::CMD_FIRMWARE, 0);
    SetStatus("Waiting for firmware info ...");
    ShowStatusBoth();
    const int waiting = waitForText(port);
    const int toRead = std::min(waiting, COM_BUFFER_SIZE);
    const int bytesRead =
        toRead > 0 ? ComRd(port, reinterpret_cast<char*>(sensorLink().szReadBuf), toRead) : 0;
    takeVersionText(bytesRead);
    InstallReceiveCallback(port);
    FlushInQ(port);
    FlushOutQ(port);
    sensorLink().rx_flag = 0;
    return waiting;
}

int CheckFirmwareModel() {
    if (startsWith(sensorModel().szVersion, SERVED_PREFIX)) {
        deviceEvents().sensorButtonsUsable(true);
        return 1;
    }
    deviceEvents().sensorButtonsUsable(false);
    for (const ForeignModel& m : kForeignModels) {
        if (startsWith(sensorModel().szVersion, m.prefix)) {
            deviceEvents().sensorButtonsUsable(false);
            deviceEvents().incompatibleHardware(m.text);
        }
    }
    return 0;
}
