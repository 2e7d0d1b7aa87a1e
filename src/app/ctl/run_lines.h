// SPDX-License-Identifier: GPL-3.0-or-later
// One line of `kvor-ctl run` per measurement frame: the time since the start and the values the
// window shows for the frame, as tab- or comma-separated text or as a JSON object.
#pragma once

#include <string>

enum class RunFormat { Tsv, Csv, Json };

// false for a name other than tsv, csv and json.
bool RunFormatByName(const std::string& name, RunFormat& format);
// The header line (empty for JSON).
std::string RunHeaderLine(RunFormat format, bool millimetres);
// The line of the frame now in the model, `seconds` after the start.
std::string RunFrameLine(RunFormat format, bool millimetres, double seconds);
