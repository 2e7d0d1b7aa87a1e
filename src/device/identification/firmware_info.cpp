// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's firmware text (command 7, a 72-byte answer read by polling the input queue)
// and the check of the model line it names.
#include <algorithm>
#include <cstring>

#include "device/device_events.h"
#include "device/link/answer_match.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/link/line_waiter.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

struct ForeignModel {
    const char* prefix;
    const char* text;
};

constexpr const char* SERVED_PREFIX = "K-VOR-QX-55";
// The start of every model line's text.
constexpr const char* FAMILY_PREFIX = "K-VOR-";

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

// Bytes queued after the request, once `count` are there or the time since `start` is up. The
// queue is looked at before each sleep: bytes taken in during the request's own write bring no
// further event.
int waitForBytes(unsigned short port, int count, double start) {
    const QueuedBytesWake wake(port, count);
    for (;;) {
        const int waiting = GetInQLen(port);
        if (waiting >= count || comLineLost())
            return waiting;
        if (Timer() - start > TIMEOUT) {
            ReportAnswerTimeout();
            return waiting;
        }
        waitForLine(port, count, TIMEOUT - (Timer() - start));
    }
}

bool syncWordAt(const unsigned char* bytes, int count, int at) {
    return at + 1 < count && FrameWordAt(bytes, at) == kvor::SYNC_IN;
}

bool familyNameAt(const unsigned char* bytes, int count, int at) {
    const int length = static_cast<int>(std::strlen(FAMILY_PREFIX));
    return at + length <= count && std::memcmp(bytes + at, FAMILY_PREFIX, length) == 0;
}

// The first place after `at`, within a frame's length, where a frame or a model line's text
// starts; -1 when there is none.
int nextStartWithinAFrame(const unsigned char* bytes, int count, int at) {
    const int end = std::min(at + kvor::FRAME_SIZE, count);
    for (int next = at + 1; next < end; ++next) {
        if (syncWordAt(bytes, count, next) || familyNameAt(bytes, count, next))
            return next;
    }
    return -1;
}

// Where the text starts in what came. A sensor in RS-232 modes 1-3 sends frames of its own:
// the text may come behind whole frames, which start with the sync word, and behind the tail of
// a frame whose head the request's flush dropped. A tail, shorter than a frame, has no mark of
// its own; on a line that has carried bytes nobody asked for, the text behind it is found by
// the name every model line's text starts with. Bytes that show neither are the text's start,
// as they come.
int textStart(const unsigned char* bytes, int count) {
    int at = 0;
    while (at < count) {
        if (syncWordAt(bytes, count, at)) {
            NoteUnaskedBytes();
            at += kvor::FRAME_SIZE;
            continue;
        }
        if (familyNameAt(bytes, count, at) || !UnaskedBytesSeen())
            return at;
        const int next = nextStartWithinAFrame(bytes, count, at);
        if (next < 0)
            return at;
        at = next;
    }
    return at;
}

// Reads what came after the request into answerFrame until a whole text is there behind any
// frames of the sensor's own, or the time is up; returns the bytes from the text's start, which
// is put into `start`.
int readTextBytes(unsigned short port, int* start) {
    unsigned char* bytes = sensorLink().answerFrame;
    const double requested = Timer();
    int count = 0;
    int wanted = kvor::FIRMWARE_TEXT_SIZE;
    for (;;) {
        const int asked = wanted - count;
        const int waiting = waitForBytes(port, asked, requested);
        const int toRead = std::min(waiting, COM_BUFFER_SIZE - count);
        const int bytesRead =
            toRead > 0 ? ComRd(port, reinterpret_cast<char*>(bytes + count), toRead) : 0;
        count += std::max(bytesRead, 0);
        *start = std::min(textStart(bytes, count), count);
        wanted = std::min(*start + kvor::FIRMWARE_TEXT_SIZE, COM_BUFFER_SIZE);
        if (count >= wanted || waiting < asked || bytesRead <= 0) {
            // Bytes behind the text were sent unasked (a frame the sensor began meanwhile).
            if (count > wanted)
                NoteUnaskedBytes();
            return count - *start;
        }
    }
}

// The text is the first 72 bytes up to a zero byte; only bytes actually read count.
void takeVersionText(const unsigned char* text, int bytesRead) {
    SensorModel& model = sensorModel();

    const int length = std::clamp(bytesRead, 0, VERSION_TEXT_SIZE);
    std::memcpy(model.szVersion, text, static_cast<std::size_t>(length));
    model.szVersion[length] = '\0';
    SetStatus(model.szVersion);
}

} // namespace

int GetVERSIONInfo(unsigned short port) {
    // The text is longer than a frame: it must stay in the queue for the read below.
    InstallComCallback(port, 0, 0, 0, nullptr, nullptr);
    FlushInput(port);
    FlushOutQ(port);
    sensorModel().parameter[PW_COMMAND] = kvor::CMD_FIRMWARE;
    sensorModel().parameter[PW_ARGUMENT] = 0;
    writeCommandFrame(port, kvor::CMD_FIRMWARE, 0);
    SetStatus("Waiting for firmware info ...");
    ShowStatusBoth();
    int start = 0;
    const int waiting = readTextBytes(port, &start);
    takeVersionText(sensorLink().answerFrame + start, waiting);
    InstallReceiveCallback(port);
    FlushInput(port);
    FlushOutQ(port);
    sensorLink().answerKind = ANSWER_NONE;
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
