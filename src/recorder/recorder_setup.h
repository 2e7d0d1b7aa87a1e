// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder data file chosen on the recorder panel.
#pragma once

inline constexpr int PATH_SIZE = 260;

extern char rec_fname[PATH_SIZE];
