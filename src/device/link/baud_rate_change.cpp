// SPDX-License-Identifier: GPL-3.0-or-later
// Telling the sensor its new baud rate and following it with the port.
#include "device/link/baud_rate_change.h"

#include <cstring>

#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/rs232.h"
#include "protocol/commands.h"

namespace {

constexpr const char* RAW_TCP_TEXT = "Baudrate-change refused: raw TCP port keeps its speed!";

// Tells the sensor its new baud rate, still at the old speed; true when it answered.
bool sendBaudRateCommand(unsigned short newIndex) {
    SensorModel& model = sensorModel();

    model.parameter[PW_COMMAND] = kvor::CMD_BAUDRATE;
    std::memset(model.frameWords, 0, sizeof model.frameWords);
    sensorLink().answerKind = ANSWER_NONE;
    writeCommandFrame(sensorLink().port, kvor::CMD_BAUDRATE, newIndex);
    SetStatus("Try to change baudrate...");
    ShowStatusBoth();
    return waitForAnswer(1) > 0;
}

// The sensor now listens at the new speed: the port follows it.
bool reopenAtNewSpeed() {
    SensorLink& line = sensorLink();

    FlushInQ(line.port);
    FlushOutQ(line.port);
    CloseCom(line.port);
    const int result = OpenSensorPort(line.port, line.baudIndex);
    if (result < 0)
        SetStatus(PortOpenFailureText(sensorLink().port, result));
    return result >= 0;
}

} // namespace

int PushBAUDRATE(unsigned short newIndex) {
    SensorLink& line = sensorLink();

    // Behind a plain TCP connection the remote port keeps its speed: a sensor told to change
    // would no longer be understood.
    if (ComCanSetBaudRate(line.port) == 0) {
        SetStatus(RAW_TCP_TEXT);
        ShowStatusBoth();
        return -2;
    }
    line.baudIndex = newIndex;
    int result = -1;
    if (sendBaudRateCommand(newIndex)) {
        SetStatus("Baudrate-change OK!");
        // The sensor listens at the new speed from now on, whatever Discard restores later.
        line.baudIndexBefore = line.baudIndex;
        result = reopenAtNewSpeed() ? 1 : 0;
    } else {
        SetStatus(lineFailureText("Timeout: changing RS-232-baudrate..."));
    }
    ShowStatusBoth();
    return result;
}
