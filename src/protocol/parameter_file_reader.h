// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a parameter file: the values that are words (decimal 0..65535) are taken, the others
// are named with the line they stand on, so that a damaged file is never taken in silence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/parameter_words.h"

// Why a value of the file was not taken.
enum class ParameterValueFault {
    NotANumber, // not a decimal integer
    NotAWord,   // a number outside 0..65535
};

// A key of the file whose value was not taken.
struct ParameterValueProblem {
    const char* section; // the section and the key as the key table names them
    const char* key;
    int line;         // the line of the file the value stands on, 1 for the first
    std::string text; // the value as the file writes it
    ParameterValueFault fault;
};

// What a parameter file holds for the 45 block words.
struct ParameterFileValues {
    bool read = false; // false: the file could not be read (missing, not a file, above 1 MiB)
    unsigned short words[PARAMETER_WORDS] = {};
    bool taken[PARAMETER_WORDS] = {};            // the words whose key holds a word value
    std::vector<ParameterValueProblem> problems; // in the order of the file's lines
};

// A key's value is the one of its last line in its section, as in every .ini file of the
// program; names are matched without regard to letter case and surrounding blanks.
// The text is the whole file, read by the caller (device/files/parameter_file.h reads it from
// disk).
ParameterFileValues ParameterValuesFromText(std::string_view text);

// Copies the taken words into `words` (a whole parameter model); returns how many.
int TakeParameterValues(const ParameterFileValues& values, unsigned short* words);

// "Eval-Mode = banana", with the value cut to `most` characters ("..." marks a cut) and bytes
// that do not print shown as '?': for a status line or a message.
std::string ProblemItemText(const ParameterValueProblem& problem, std::size_t most);
