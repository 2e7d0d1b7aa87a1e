// SPDX-License-Identifier: GPL-3.0-or-later
// The connection items of an application settings file on disk, read the same way by every
// front-end.
#pragma once

#include "protocol/settings_connection.h"

// Reads the file at path; nothing found when it cannot be read.
SettingsConnection ReadSettingsConnection(const char* path);
