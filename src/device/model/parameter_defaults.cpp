// SPDX-License-Identifier: GPL-3.0-or-later
// The start values of the parameter model and of the calibration headers.
#include "device/model/parameter_defaults.h"

#include <cstring>
#include <initializer_list>

#include "device/model/parameter_model.h"

// Puts fixed start values into the session's sensor model, overwriting the exchange header, the
// three parameter blocks and both calibration headers there. Values read from a sensor or a file
// must therefore come after this call.
void setParameterDefaults() {
    SensorModel& model = sensorModel();

    static const unsigned short kHeader[3] = {0x55, 1, 0};
    static const unsigned short kPara0[BLOCK_WORDS] = {1,   0, 0, 1, 1, 2, 1, 100,
                                                       100, 0, 1, 0, 0, 0, 0};
    // Both channel blocks start from this one table: word 3 is 512 in block 1 and in block 2.
    static const unsigned short kChannel[BLOCK_WORDS] = {500, 1, 50, 512, 1, 2048, 0, 0,
                                                         0,   0, 0,  0,   0, 0,    0};
    std::memcpy(model.parameter, kHeader, sizeof kHeader);
    for (int k = 0; k < BLOCK_WORDS; ++k) {
        model.parameter[blockWord(0, k)] = kPara0[k];
        model.parameter[blockWord(1, k)] = kChannel[k];
        model.parameter[blockWord(2, k)] = kChannel[k];
    }
    // The same header, range and offset go to both channels.
    for (CalibrationChannel* c : {&model.calibration.master, &model.calibration.slave}) {
        c->header[0] = 0x9E66;
        c->header[1] = 0;
        c->header[2] = 1;
        c->header[3] = 1024;
        c->range = 0;
        c->offset = 0;
    }
}
