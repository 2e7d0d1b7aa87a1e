// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter commands, each one request/answer exchange through the shared write and wait:
// read and write a parameter block, read a calibration header, read the µm values, reset the
// analog maxima and minima.
#include "device/parameters/parameter_transfer.h"

#include <cstdint>

#include "device/device_events.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/evaluation_limits.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

constexpr const char* TIMEOUT_TEXT = "Timeout-RS-232...";
constexpr int ORDINARY_ANSWER = 1;
constexpr int WIDE_ANSWER = 18;

constexpr const char* MISALIGNED_TEXT = "read error - not sync byte 0xAA!";

// Junk ahead of an answer shifts the 36 bytes the receive path takes, and the shifted words
// would pass for the answer: only a frame that starts with the sync word goes into the model.
bool answerAligned() {
    return FrameWordAt(sensorLink().answerFrame, 0) == kvor::SYNC_IN;
}

void showStatus(const char* text) {
    SetStatus(text);
    ShowStatus();
}

using FrameWriter = int (*)(unsigned short port, unsigned short command, unsigned short argument);

// Writes the command frame from frameWords and clears answerKind for the wait; the waiting text
// goes up only when the whole frame went out.
void sendCommand(unsigned short command, unsigned short argument, const char* waitingText,
                 FrameWriter write = writeCommandFrame) {
    const int written = write(sensorLink().port, command, argument);
    if (written == kvor::FRAME_SIZE && waitingText)
        showStatus(waitingText);
    sensorLink().answerKind = ANSWER_NONE;
}

const char* const kTransmitTexts[] = {"Transmit para0 - Line Ok!", "Transmit para1 - Line Ok!",
                                      "Transmit para2 - Line Ok!"};

void takeCalibrationHeader(unsigned short channel) {
    SensorModel& model = sensorModel();

    GetRxBuf();
    CopyPPtoCalibData(channel);
    const CalibrationChannel* c = calibrationChannel(channel);
    if (c == nullptr)
        return;
    deviceEvents().calibrationHeaderRead(channel);
    float& slope = channel == 1 ? model.umSlopeA : model.umSlopeB;
    if (c->range > 1)
        slope = static_cast<float>(c->range) / static_cast<float>(model.ccdvirtpixel);
    SetStatus(channel == 1 ? "Calibration-frame0 received! - Line Ok!"
                           : "Calibration-frame1 received! - Line Ok!");
}

// The measuring range of a channel in whole mm: Offset to Offset + Range.
void millimetreRange(const CalibrationChannel& c) {
    sensorModel().mmYMIN = static_cast<double>(c.offset / 1000u);
    sensorModel().mmYMAX = static_cast<double>((static_cast<uint64_t>(c.offset) + c.range) / 1000u);
}

void takeMillimetreTargets() {
    SensorModel& model = sensorModel();

    const unsigned short a = model.parameter[PW_TEACH_VALUE_A];
    const unsigned short b = model.parameter[PW_TEACH_VALUE_B];
    const unsigned short mode = model.parameter[PW_EVAL_MODE];
    if (mode == 3) {
        model.tVal = model.ccdvirtpixel;
        model.mmTval = 30.0;
        model.mmYMIN = 25.0;
        model.mmYMAX = 35.0;
        return;
    }
    model.mmTolup = model.umupTHD / 1000.0;
    model.mmTollo = model.umloTHD / 1000.0;
    if (mode == 0) {
        model.tVal = b;
        model.mmTval = model.umTeachB / 1000.0;
        millimetreRange(model.calibration.slave);
    } else if (mode == 2) {
        model.tVal = static_cast<unsigned short>(model.ccdvirtpixel - (a + b));
        model.mmTval = 60.0 - (model.umTeachA / 1000.0 + model.umTeachB / 1000.0);
        model.mmYMIN = 0.0;
        model.mmYMAX = 10.0;
    } else {
        model.tVal = a;
        model.mmTval = model.umTeachA / 1000.0;
        millimetreRange(model.calibration.master);
    }
}

// The sensor has taken the new set-point; read all three blocks back from RAM, whatever the
// RAM/EEPROM/File choice, stopping at the first block that does not come. Returns the result
// of the last block read.
int readBlocksBackFromRam() {
    int result = PushGET(TARGET_RAM, 0);
    for (unsigned short block = 1; block <= 2 && result == 1; ++block) {
        Delay(CHAIN_PAUSE);
        result = PushGET(TARGET_RAM, block);
    }
    return result;
}

} // namespace

void handBackToRunLoop() {
    if (acquisition().runState != RUN_GOING)
        return;
    sensorLink().frameUndrawn = 0;
    sensorLink().answerKind = ANSWER_MEASUREMENT;
}

int PushGET(unsigned short target, unsigned short block) {
    SensorModel& model = sensorModel();

    if (target == TARGET_FILE)
        return 0;
    if (target == TARGET_RAM)
        model.parameter[PW_COMMAND] = kvor::CMD_READ_RAM;
    else if (target == TARGET_EEPROM)
        model.parameter[PW_COMMAND] = kvor::CMD_READ_EEPROM;
    CopyVarsToPP(block);
    sendCommand(model.parameter[PW_COMMAND], block, "Waiting for parameter-frame ...");
    int result = -1;
    const int answered = waitForAnswer(ORDINARY_ANSWER);
    if (answered > 0 && !answerAligned()) {
        SetStatus(MISALIGNED_TEXT);
        result = 0;
    } else if (answered > 0) {
        // frameWords may have been rewritten by a later frame; decode the answer itself once more.
        GetRxBuf();
        CopyPPtoVars(block);
        SetStatus("Parameter-frame received! - Line Ok!");
        result = 1;
    } else {
        SetStatus(lineFailureText(TIMEOUT_TEXT));
    }
    ShowStatus();
    return result;
}

void PushSEND(unsigned short target, unsigned short block) {
    SensorModel& model = sensorModel();

    model.parameter[PW_SYNC] = kvor::SYNC_OUT;
    model.parameter[PW_ARGUMENT] = block;
    model.parameter[PW_COMMAND] =
        target == TARGET_EEPROM ? kvor::CMD_WRITE_EEPROM : kvor::CMD_WRITE_RAM;
    CopyVarsToPP(block);
    sendCommand(model.parameter[PW_COMMAND], block, block <= 2 ? kTransmitTexts[block] : nullptr,
                writeCommandFrameAfterQueuedOutput);
    if (waitForAnswer(ORDINARY_ANSWER) > 0)
        SetStatus("Transmission successful - Line Ok!");
    else
        SetStatus(lineFailureText(TIMEOUT_TEXT));
    ShowStatus();
}

int PushGETCALIB(unsigned short channel) {
    SensorModel& model = sensorModel();

    model.parameter[PW_SYNC] = kvor::SYNC_OUT;
    model.parameter[PW_COMMAND] = kvor::CMD_READ_CALIB;
    for (unsigned short& word : model.frameWords)
        word = 0;
    sendCommand(kvor::CMD_READ_CALIB, channel, "Waiting for calibration-frame ...");
    int result = -1;
    const int answered = waitForAnswer(ORDINARY_ANSWER);
    if (answered > 0 && !answerAligned()) {
        SetStatus(MISALIGNED_TEXT);
        sensorLink().answerKind = ANSWER_NONE;
        result = 0;
    } else if (answered > 0) {
        takeCalibrationHeader(channel);
        result = 1;
    } else {
        SetStatus(lineFailureText(TIMEOUT_TEXT));
        sensorLink().answerKind = ANSWER_NONE;
    }
    ShowStatus();
    return result;
}

int GetUMTeachValues(unsigned short port) {
    sensorModel().parameter[PW_COMMAND] = kvor::CMD_UM_TEACH;
    writeCommandFrame(port, kvor::CMD_UM_TEACH, 0);
    sensorLink().answerKind = ANSWER_NONE;
    showStatus("Reading \xB5m-Teach/Tol values...");
    const int result = waitForAnswer(ANY_ANSWER) > 0 ? sensorLink().answerKind : -1;
    if (result == WIDE_ANSWER) {
        CopyPPtoRAW16();
        SetStatus("Read um-Teach values OK!");
    } else if (result < 0) {
        SetStatus(lineFailureText(TIMEOUT_TEXT));
    } else {
        // Some other frame answered; the values it carries are not µm values.
        SetStatus("Read um-Teach values failed!");
    }
    ShowStatus();
    handBackToRunLoop();
    return result;
}

int PushBINSWPixel() {
    if (GetUMTeachValues(sensorLink().port) != WIDE_ANSWER)
        return 0;
    takeMillimetreTargets();
    deviceEvents().millimetreScaleRead();
    return 1;
}

void ResetMaxMin() {
    sensorModel().parameter[PW_COMMAND] = kvor::CMD_RESET_MAXMIN;
    sendCommand(kvor::CMD_RESET_MAXMIN, 0, nullptr);
    showStatus("Reset Max/Min values...");
    SetStatus(waitForAnswer(ORDINARY_ANSWER) > 0 ? "Reset Max/Min OK!"
                                                 : lineFailureText(TIMEOUT_TEXT));
    ShowStatus();
    handBackToRunLoop();
}

int PushTEACH() {
    sensorModel().parameter[PW_COMMAND] = kvor::CMD_TEACH;
    CopyVarsToPP(0);
    writeCommandFrame(sensorLink().port, kvor::CMD_TEACH, 0);
    SetStatus("Teaching new setpoint value ...");
    ShowStatus();
    sensorLink().answerKind = ANSWER_NONE;
    if (waitForAnswer(1) < 0) {
        SetStatus(lineFailureText("Timeout RS232-Line!"));
        ShowStatus();
        acquisition().runState = RUN_STOPPED;
        return -1;
    }
    return readBlocksBackFromRam() == 1 ? 1 : 0;
}
