// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU time this process has used, for tests that check a wait does not spin.
#pragma once

// User plus system CPU seconds of the whole process so far.
double processCpuSeconds();
