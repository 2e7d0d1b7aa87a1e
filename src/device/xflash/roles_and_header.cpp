// SPDX-License-Identifier: GPL-3.0-or-later
// Role and calibration-header commands: one frame, one ordinary answer, a status text before
// and after. Channel and role numbers: 1 MASTER, 0 SLAVE.
#include "device/xflash/roles_and_header.h"

#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "protocol/calibration_file.h"
#include "protocol/commands.h"

namespace {

struct SetupCommand {
    unsigned short command, argument;
    const char* waitingText;
    const char* successText;
};

const SetupCommand SET_MASTER = {kvor::CMD_SET_ROLE, 1, "Activating Device as MASTER ...",
                                 "Device set as MASTER!"};
const SetupCommand SET_SLAVE = {kvor::CMD_SET_ROLE, 0, "Activating Device as SLAVE ...",
                                "Device set as SLAVE!"};
const SetupCommand HEADER_MASTER = {kvor::CMD_WRITE_CALIB, 1, "Sending Calib-Frame to MASTER ...",
                                    "Calibration Header sent to MASTER!"};
const SetupCommand HEADER_SLAVE = {kvor::CMD_WRITE_CALIB, 0, "Sending Calib-Frame to SLAVE ...",
                                   "Calibration Header sent to SLAVE!"};

// Sends frameWords as it stands with the command and waits for the ordinary answer.
void sendSetupCommand(const SetupCommand& c) {
    SensorModel& model = sensorModel();
    SensorLink& line = sensorLink();

    model.parameter[PW_SYNC] = kvor::SYNC_OUT;
    model.parameter[PW_COMMAND] = c.command;
    model.parameter[PW_ARGUMENT] = c.argument;
    line.answerKind = ANSWER_NONE;
    writeCommandFrame(line.port, c.command, c.argument);
    SetStatus(c.waitingText);
    ShowStatus();
    SetStatus(waitForAnswer(1, TIMEOUT) > 0 ? c.successText : lineFailureText("Timeout-RS-232..."));
    ShowStatus();
    // A RUN loop suspended in this button's event processing sends its next request at once
    // instead of waiting out its own time-out.
    if (acquisition().runState == RUN_GOING)
        line.answerKind = ANSWER_MEASUREMENT;
}

} // namespace

void PushSetRole(unsigned short role) {
    sendSetupCommand(role == 1 ? SET_MASTER : SET_SLAVE);
}

void PushSendCalibHeader(unsigned short channel) {
    const SetupCommand& c = channel == 1 ? HEADER_MASTER : HEADER_SLAVE;
    CopyCalibDataToPP(c.argument);
    sendSetupCommand(c);
}

void CompleteCalibHeader(unsigned short channel) {
    CalibrationChannel& block = *calibrationChannel(channel);

    block.header[0] = sensorModel().hwtype;
    block.header[2] = 1;
    block.header[3] = LIN_TABLE_WORDS;
}
