// SPDX-License-Identifier: GPL-3.0-or-later
// kvor::Parameters: the three parameter blocks, and the window's parameter file they are saved
// to and loaded from.
#include <string>

#include "device/files/parameter_file.h"
#include "kvor/sensor.h"
#include "protocol/parameter_words.h"

namespace kvor {

namespace {

// Keeps each parameter word beside a mark saying whether it was set, and moves whole sets to and
// from the parameter file. Access by block and word goes through one bounds check, which throws
// UsageError for a pair outside the blocks. Saving demands that every word is present, while
// loading accepts a file with gaps, so a set just loaded may still be refused by save(). The file
// side is indexed by blockWord() and the set by indexOf(); the two must not be mixed.
int indexOf(int block, int k) {
    if (block < 0 || block >= Parameters::BLOCKS || k < 0 || k >= Parameters::BLOCK_WORDS)
        throw UsageError("no parameter word " + std::to_string(k) + " in block " +
                         std::to_string(block));
    return block * Parameters::BLOCK_WORDS + k;
}

// One line per value that is not a word, with its place in the file: a damaged file must say
// so, not arrive with words cut or missing.
std::string problemsText(const ParameterFileValues& values, const std::string& path) {
    constexpr std::size_t VALUE_CHARS = 40;
    std::string text;
    for (const ParameterValueProblem& p : values.problems) {
        const char* why =
            p.fault == ParameterValueFault::NotANumber ? "not a number" : "not 0..65535";
        text += "\n" + path + ":" + std::to_string(p.line) + ": [" + p.section + "] " +
                ProblemItemText(p, VALUE_CHARS) + ": " + why;
    }
    return text;
}

} // namespace

std::uint16_t Parameters::word(int block, int k) const {
    // Presence is not checked here: a caller that must tell an unset word from a stored one asks
    // has() first.
    return words_[indexOf(block, k)];
}

void Parameters::setWord(int block, int k, std::uint16_t value) {
    const int i = indexOf(block, k);
    words_[i] = value;
    // The mark depends on the call, not on the value, so a word set to 0 is present too.
    present_[i] = true;
}

bool Parameters::has(int block, int k) const {
    return present_[indexOf(block, k)];
}

void Parameters::save(const std::string& path) const {
    unsigned short model[PARAMETER_WORDS] = {};
    for (int block = 0; block < BLOCKS; ++block) {
        for (int k = 0; k < BLOCK_WORDS; ++k) {
            // Completeness is checked before SendParaToFile() is called, so an incomplete set
            // never reaches the file.
            if (!has(block, k))
                throw FileError("parameter file not written, word " + std::to_string(k) +
                                " of block " + std::to_string(block) + " is missing: " + path);
            model[blockWord(block, k)] = word(block, k);
        }
    }
    if (SendParaToFile(model, path.c_str()) != 1)
        throw FileError("cannot write the parameter file " + path);
}

Parameters Parameters::load(const std::string& path) {
    const ParameterFileValues values = ReadParameterFileValues(path.c_str());
    // One bad value refuses the whole file, even when the other words could be used.
    if (!values.problems.empty())
        throw FileError("parameter file refused: " + path + problemsText(values, path));
    Parameters parameters;
    bool any = false;
    for (int block = 0; block < BLOCKS; ++block) {
        for (int k = 0; k < BLOCK_WORDS; ++k) {
            if (values.taken[blockWord(block, k)]) {
                parameters.setWord(block, k, values.words[blockWord(block, k)]);
                any = true;
            }
        }
    }
    // A file that was read but gave no word is refused too; a single word is enough to pass.
    if (!values.read || !any)
        throw FileError("parameter file not read: " + path);
    return parameters;
}

} // namespace kvor
