// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and atomic saving of the EEPROM file.
#include "eeprom_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kvorsim {

// Moves the parameter blocks between memory and a plain text file. Loading fills a local set and
// assigns it to the caller's only after the last word has passed, so a failure halfway leaves
// `blocks` as it was.
bool loadEeprom(const std::string& path, BlockSet& blocks) {
    std::ifstream in(path);
    if (!in)
        return false;
    BlockSet read{};
    for (Block& block : read) {
        std::string line;
        if (!std::getline(in, line))
            return false;
        std::istringstream words(line);
        for (std::uint16_t& word : block) {
            // Parsed as a long so that -1 or 65536 fails the range check instead of wrapping into
            // 16 bits.
            long value = -1;
            if (!(words >> value) || value < 0 || value > 0xFFFF)
                return false;
            word = static_cast<std::uint16_t>(value);
        }
    }
    blocks = read;
    return true;
}

bool saveEeprom(const std::string& path, const BlockSet& blocks) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out)
            return false;
        for (const Block& block : blocks) {
            for (std::size_t i = 0; i < block.size(); ++i)
                out << (i ? " " : "") << block[i];
            out << '\n';
        }
        // Flushing now brings a write error into the stream state before the rename replaces the
        // old file.
        out.flush();
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace kvorsim
