// SPDX-License-Identifier: GPL-3.0-or-later
// The table that binds the callback names of the panel declarations to the functions.
#pragma once

#include <cstddef>

#include "platform/gui/panel_decl.h"

extern const CallbackEntry kCallbackTable[];
extern const std::size_t kCallbackCount;
