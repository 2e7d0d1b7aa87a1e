// SPDX-License-Identifier: GPL-3.0-or-later
// Role and calibration-header commands: one frame, one ordinary answer, a status text before
// and after. Channel and role numbers: 1 MASTER, 0 SLAVE.
#include "xflash/roles_and_header.h"

#include "acquisition/acquisition_buffers.h"
#include "parameters/parameter_model.h"
#include "parameters/parameter_panels.h"
#include "platform/ui.h"
#include "serial/com232.h"
#include "serial/exchange.h"
#include "serial/line_loss.h"
#include "protocol/commands.h"
#include "shell/status_line.h"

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

// Sends pp as it stands with the command and waits for the ordinary answer.
void sendSetupCommand(const SetupCommand& c) {
    parameter[PW_SYNC] = kvor::SYNC_OUT;
    parameter[PW_COMMAND] = c.command;
    parameter[PW_ARGUMENT] = c.argument;
    rx_flag = 0;
    writeCommandFrame(rs232port, c.command, c.argument);
    SetStatus(c.waitingText);
    ShowStatus();
    SetStatus(waitForAnswer(1, TIMEOUT) > 0 ? c.successText : lineFailureText("Timeout-RS-232..."));
    ShowStatus();
    // A RUN loop suspended in this button's event processing sends its next request at once
    // instead of waiting out its own time-out.
    if (stop_flag == 0)
        rx_flag = 8;
}

// The panel's fields are taken first, so edits made on the panel are what is sent.
void sendHeader(const SetupCommand& c) {
    GetCalibPanelValues();
    CopyCalibDataToPP(c.argument);
    sendSetupCommand(c);
}

} // namespace

int CC_BTNSetAsMaster(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        sendSetupCommand(SET_MASTER);
    return 0;
}

int CC_BTNSetAsSlave(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        sendSetupCommand(SET_SLAVE);
    return 0;
}

int CC_BTNWriteXFCAL_A(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        sendHeader(HEADER_MASTER);
    return 0;
}

int CC_BTNWriteXFCAL_B(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        sendHeader(HEADER_SLAVE);
    return 0;
}
