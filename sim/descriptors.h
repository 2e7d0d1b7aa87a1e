// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX descriptor chores the simulator's fronts share: closing one that may be unset,
// and the text of a failed system call.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <unistd.h>

namespace kvorsim {

// Closes `fd` when it is set and marks it unset.
inline void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// "<what>: <strerror(errno)>", for errorText().
inline std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace kvorsim
