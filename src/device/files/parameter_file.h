// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file on disk: the 45 block words written to and read from a file, in the
// format of protocol/parameter_file.h.
#pragma once

#include "protocol/parameter_file.h"

// Writes the 45 block words of `words` (a whole parameter model) to path, replacing the file.
// 1 when the file was written, 0 when it could not be.
int SendParaToFile(const unsigned short* words, const char* path);
// Reads path into the block words of `words`; a word whose key the file lacks keeps its value,
// a value takes its low 16 bits. The number of words read, or -1 when the file could not be
// read (no word changed).
int ReadParaFromFile(unsigned short* words, const char* path);
