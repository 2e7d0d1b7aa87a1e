// SPDX-License-Identifier: GPL-3.0-or-later
// One piece of output of the controller: the bytes of an answer (or of a frame sent unasked)
// with how and when the line front must send them.
#pragma once

#include <chrono>
#include <cstdint>

#include "frames.h"

namespace kvorsim {

struct Reply {
    Bytes bytes;
    // The command this answers; 18 for recorder frames sent unasked.
    std::uint16_t command = 0;
    // Baud-rate index the bytes go out at. An answer to a baud-rate change still goes out at
    // the old rate.
    int baudIndex = 1;
    // Pause before the first byte.
    std::chrono::milliseconds delay{0};
    // After these bytes the line goes dead.
    bool dropLineAfter = false;
};

} // namespace kvorsim
