// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and atomically saving SimpleIni documents, shared by the .ini objects and the port
// map (internal to the platform layer).
#pragma once

#include <string>

#include <QString>

// Byte strings only: the program's texts are Latin-1, and no wide-character variant is used.
// The implementation is compiled in from the header (the packaged header leaves it out unless
// asked), so the platform does not depend on the shared library and its ICU.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

namespace platform {

// A document as the program's .ini files want it: single-byte text, one value per key,
// " = " between key and value.
void configureIniDocument(CSimpleIniA& document);

// Reads the file at `path` into `document`, adding to what it holds. False when the file is
// missing or cannot be read.
bool loadIniFile(CSimpleIniA& document, const QString& path);

// Replaces the file at `path` with `document`, CR LF line ends, through a temporary file that
// is renamed over the old one. False on failure, and the old file is then untouched.
bool saveIniFileAtomically(const CSimpleIniA& document, const QString& path);

// A section or key name without surrounding blanks, the form names are matched in.
std::string trimmedName(const char* name);

} // namespace platform
