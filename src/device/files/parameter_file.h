// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file on disk: the 45 block words written to a file in the format of
// protocol/parameter_file.h, and read from one by protocol/parameter_file_reader.h.
#pragma once

#include <vector>

#include "protocol/parameter_file.h"
#include "protocol/parameter_file_reader.h"

// Writes the 45 block words of `words` (a whole parameter model) to path, replacing the file.
// 1 when the file was written, 0 when it could not be.
int SendParaToFile(const unsigned short* words, const char* path);
// The file at path read whole (bounded to 1 MiB) and taken apart item by item; `read` is false
// when the file could not be read (missing, not a file, above 1 MiB).
ParameterFileValues ReadParameterFileValues(const char* path);
// Reads path into the block words of `words`: a key with a word value sets its word; a word
// whose key the file lacks, or holds something else than a word, keeps its value (those keys
// are listed in `problems` when it is not null). The number of words taken, or -1 when the
// file could not be read (no word changed).
int ReadParaFromFile(unsigned short* words, const char* path,
                     std::vector<ParameterValueProblem>* problems = nullptr);
