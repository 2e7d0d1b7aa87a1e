// SPDX-License-Identifier: GPL-3.0-or-later
// What a UART set to one speed reads from bytes sent at another: the bit stream of the sent
// bytes (start bit, 8 data bits from the lowest, stop bit, idle high between) sampled at the
// reader's speed. At equal speeds the bytes come through unchanged; otherwise junk comes, more
// or fewer bytes than were sent.
#pragma once

#include "frames.h"

namespace kvorsim {

// The bytes a receiver at `readBaud` takes from `sent` sent back to back at `sentBaud`. A byte
// whose stop bit reads low (a framing error) arrives as 0x00, as a tty in raw mode passes it.
Bytes misreadAtSpeed(const Bytes& sent, long sentBaud, long readBaud);

} // namespace kvorsim
