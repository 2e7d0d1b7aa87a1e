// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and sending the three parameter blocks as one chain.
#include "device/parameters/parameter_chains.h"

#include "device/parameters/parameter_transfer.h"
#include "platform/services/timing.h"

// Runs the single-block exchanges one after another with pauses between them; reading gives up at
// the first failure, while sending carries on regardless.
int ReadParameterBlocks(unsigned short from) {
    // Failure may be 0 or -1, so a plain truth test would take a time-out for success.
    if (PushGET(from, 0) != 1)
        return 0;
    for (unsigned short block = 1; block <= 2; ++block) {
        Delay(CHAIN_PAUSE);
        if (PushGET(from, block) != 1)
            return 0;
    }
    Delay(2 * CHAIN_PAUSE);
    if (PushGETCALIB(1) != 1)
        return 0;
    Delay(CHAIN_PAUSE);
    return PushGETCALIB(0) == 1 ? 1 : 0;
}

void SendParameterBlocks(unsigned short to) {
    PushSEND(to, 0);
    Delay(CHAIN_PAUSE);
    PushSEND(to, 1);
    Delay(CHAIN_PAUSE);
    PushSEND(to, 2);
}
