// SPDX-License-Identifier: GPL-3.0-or-later
// Factory values of the parameter blocks, used when no EEPROM file holds others.
#include "parameter_blocks.h"

namespace kvorsim {

BlockSet factoryBlocks() {
    const Block common{1, 0, 0, 1, 1, 2, 1, 100, 100, 0, 1, 0, 0, 0, 0};
    const Block channel{500, 1, 50, 512, 1, 2048, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return {common, channel, channel};
}

} // namespace kvorsim
