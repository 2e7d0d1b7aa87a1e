// SPDX-License-Identifier: GPL-3.0-or-later
// The graphs' callbacks ignore every event; their help texts are shown by the help boxes.
#include "acquisition/graph_callbacks.h"

int CC_GRAPHVideoMaster(int, int, int, void*, int, int) {
    return 0;
}

int CC_GRAPHVideoSlave(int, int, int, void*, int, int) {
    return 0;
}

int CC_GRAPHDataNorm(int, int, int, void*, int, int) {
    return 0;
}

int CC_GRAPHDataRaw(int, int, int, void*, int, int) {
    return 0;
}
