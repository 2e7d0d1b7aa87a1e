// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a channel's calibration file whole into memory, bounded, then parsing its text.
#include "device/files/calibration_file.h"

#include <cstdio>
#include <vector>

#include "platform/services/files.h"

namespace {

// A calibration file holds about 1100 numbers; anything near this size is not one, and the
// limit keeps the whole-file read bounded.
constexpr std::size_t CALIB_FILE_MAX_BYTES = 1024 * 1024;

CalibrationFileResult unreadable(char* reason, std::size_t reasonSize, const char* why) {
    if (reason != nullptr && reasonSize > 0)
        std::snprintf(reason, reasonSize, "%s", why);
    return CALIB_FILE_UNREADABLE;
}

} // namespace

CalibrationFileResult ReadCalibrationFile(const char* path, CalibrationChannel& block,
                                          unsigned short* table, char* reason,
                                          std::size_t reasonSize) {
    if (path == nullptr || table == nullptr)
        return unreadable(reason, reasonSize, "the file cannot be opened");
    std::vector<char> text(CALIB_FILE_MAX_BYTES + 1, '\0');
    std::size_t length = 0;
    switch (ReadTextFile(path, text.data(), text.size(), &length)) {
    case 0:
        return ParseCalibrationFile(text.data(), length, block, table, reason, reasonSize);
    case READ_TEXT_TOO_LARGE:
        return unreadable(reason, reasonSize, "the file is larger than 1 MiB");
    case READ_TEXT_CANNOT_OPEN:
        return unreadable(reason, reasonSize, "the file cannot be opened");
    default:
        return unreadable(reason, reasonSize, "the file cannot be read");
    }
}
