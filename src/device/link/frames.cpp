// SPDX-License-Identifier: GPL-3.0-or-later
// The link's frame buffers: the command frame built from pp-like words and the answer decoded
// into pp.
#include "device/link/com232.h"
#include "device/model/parameter_model.h"
#include "protocol/frame_codec.h"

static_assert(kvor::WIDE_WORDS == PP_WORDS);

void FillTxBuf(unsigned short command, unsigned short argument, const unsigned short* words) {
    EncodeCommandFrame(sensorLink().szWriteBuf, command, argument, words);
}

int GetRxBuf() {
    return DecodeAnswerFrame(sensorLink().szReadBuf, sensorModel().pp);
}
