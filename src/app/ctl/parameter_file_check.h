// SPDX-License-Identifier: GPL-3.0-or-later
// Why a file given to `send` is no parameter file, in words a user can act on: missing, not
// readable, no parameter section, no parameter key.
#pragma once

#include <string>

// Empty when `path` is a parameter file that holds at least one of the 45 keys with a whole
// number; else the reason, e.g. "no such file".
std::string ParameterFileProblem(const std::string& path);
