// SPDX-License-Identifier: GPL-3.0-or-later
// Storage of the recorder data file's path.
#include "device/recorder/recorder_file.h"

char rec_fname[PATH_SIZE];
