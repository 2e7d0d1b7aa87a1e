// SPDX-License-Identifier: GPL-3.0-or-later
// Storage of the transfer target and the last parameter file chosen.
#include "ui/parameters/parameter_file.h"

int target;
char para_pathname[260];
