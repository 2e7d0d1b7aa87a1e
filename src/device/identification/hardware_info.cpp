// SPDX-License-Identifier: GPL-3.0-or-later
// The controller's hardware description (command 10): pixel counts, firmware version, head
// type and A/D scale, and what follows from them: the x values of the video samples and the
// full scales. The front-end shows the head's texts and controls.
#include <iterator>

#include "device/device_events.h"
#include "device/link/com232.h"
#include "device/link/exchange.h"
#include "device/link/line_loss.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/identification.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "protocol/commands.h"
#include "protocol/frame_codec.h"

namespace {

constexpr int DESCRIPTION_OFFSET = 4; // eleven words from byte 4, high byte first

// The model's fields the description's words go to, in their order.
unsigned short SensorModel::*const kDescription[] = {
    &SensorModel::ccdtype, &SensorModel::ccdmaxpixel,  &SensorModel::ccdresolution,
    &SensorModel::pcbtype, &SensorModel::ccdvirtpixel, &SensorModel::ccdsubpixel,
    &SensorModel::ccdpixB, &SensorModel::ccdpixE,      &SensorModel::softversion,
    &SensorModel::hwtype,  &SensorModel::adcmax};

// Video line lengths the program draws; each gives 128 samples 1/128 of the line apart.
const unsigned short kVideoLines[] = {256, 512, 768, 1024, 1280, 1536, 2048, 2560, 4096, 8192};

void storeDescription(SensorModel& model, const unsigned char* answerFrame) {
    for (std::size_t i = 0; i < std::size(kDescription); ++i)
        model.*kDescription[i] =
            FrameWordAt(answerFrame, DESCRIPTION_OFFSET + 2 * static_cast<int>(i));
}

// A line length the program does not know is drawn as a 2048-subpixel line.
void fillVideoX() {
    SensorModel& model = sensorModel();

    int step = 16;
    bool known = false;
    for (unsigned short length : kVideoLines)
        known = known || length == model.ccdvirtpixel;
    if (known)
        step = model.ccdvirtpixel / MAXPOINT;
    else
        model.ccdvirtpixel = 2048;
    for (int i = 0; i < MAXPOINT; ++i)
        acquisition().xArray128[i] = i * step;
}

} // namespace

int GetHARDWAREInfo(unsigned short port) {
    SensorModel& model = sensorModel();
    SensorLink& line = sensorLink();

    model.parameter[PW_COMMAND] = kvor::CMD_HARDWARE;
    model.parameter[PW_ARGUMENT] = 0;
    writeCommandFrame(port, kvor::CMD_HARDWARE, 0);
    line.answerKind = ANSWER_NONE;
    // Unlike WaitRxFull, a time-out leaves answerKind at ANSWER_NONE.
    if (waitForAnswer(ANY_ANSWER) < 0)
        SetStatus(lineFailureText("Timeout-RS-232..."));
    // Words of an answer with another code are no description: the scales keep their values.
    if (line.answerKind != ANSWER_ORDINARY ||
        FrameWordAt(line.answerFrame, 2) != kvor::CMD_HARDWARE)
        return 0;
    storeDescription(model, line.answerFrame);
    const unsigned short reportedLine = model.ccdvirtpixel;
    fillVideoX();
    deviceEvents().hardwareDescribed(reportedLine);
    if (model.ccdtype != 1 && model.ccdtype != 4) {
        model.ADCMAX = 1024;
        model.YAXISMAX = 4096;
        return 1;
    }
    model.ADCMAX = model.adcmax == 1024 ? 1024 : 256;
    model.YAXISMAX = model.ccdvirtpixel;
    return 1;
}
