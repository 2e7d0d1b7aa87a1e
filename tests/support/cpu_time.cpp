// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU time this process has used (see cpu_time.h).
#include "cpu_time.h"

#include <sys/resource.h>

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
