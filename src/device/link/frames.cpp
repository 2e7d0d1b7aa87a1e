// SPDX-License-Identifier: GPL-3.0-or-later
// The link's frames: the request frame built from words and the answer frame decoded into the
// model's frame words.
#include "device/link/com232.h"
#include "device/model/parameter_model.h"
#include "protocol/frame_codec.h"

static_assert(kvor::WIDE_WORDS == PP_WORDS);

void FillTxBuf(unsigned short command, unsigned short argument, const unsigned short* words) {
    EncodeCommandFrame(sensorLink().requestFrame, command, argument, words);
}

AnswerKind GetRxBuf() {
    return static_cast<AnswerKind>(
        DecodeAnswerFrame(sensorLink().answerFrame, sensorModel().frameWords));
}
