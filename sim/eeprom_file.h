// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the EEPROM parameter blocks in a text file between runs: one line per block, 15
// decimal words separated by blanks.
#pragma once

#include <string>

#include "parameter_blocks.h"

namespace kvorsim {

// Reads the blocks; false (and `blocks` untouched) when the file is missing or malformed.
bool loadEeprom(const std::string& path, BlockSet& blocks);
// Writes through a temporary file and a rename, so a crash never leaves half a file.
bool saveEeprom(const std::string& path, const BlockSet& blocks);

} // namespace kvorsim
