// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a parameter file's text item by item: each of the 45 keys takes the value of its
// last line, when that value is a word.
#include "protocol/parameter_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "protocol/ini_text.h"
#include "protocol/parameter_keys.h"

namespace {

constexpr long long WORD_MAX = 65535;

// A decimal integer as the .ini objects read one: optional sign, digits, nothing else.
bool readNumber(std::string_view text, long long& number, bool& tooLong) {
    // strtoll needs a terminating zero, which a view into the middle of the file's text does not
    // have.
    const std::string copy(text);
    char* end = nullptr;
    // strtoll leaves errno alone on success, so an old ERANGE would otherwise make a good number
    // count as too long.
    errno = 0;
    number = std::strtoll(copy.c_str(), &end, 10);
    tooLong = errno == ERANGE;
    // The whole text must be used up: "12x" stops at the x and an empty value never moves `end`,
    // so both are refused.
    return end != copy.c_str() && *end == '\0';
}

void takeValue(const ParameterKey& key, const IniTextItem& item, ParameterFileValues& values) {
    long long number = 0;
    bool tooLong = false;
    const bool isNumber = readNumber(item.value, number, tooLong);
    if (isNumber && !tooLong && number >= 0 && number <= WORD_MAX) {
        values.words[key.word] = static_cast<unsigned short>(number);
        values.taken[key.word] = true;
        return;
    }
    // Digits too long for 64 bits still count as a number, so they are reported as NotAWord, like
    // 70000 or -1; "abc" gives NotANumber.
    values.problems.push_back(
        {key.section, key.key, item.line, std::string(item.value),
         isNumber ? ParameterValueFault::NotAWord : ParameterValueFault::NotANumber});
}

int keyIndex(const IniTextItem& item) {
    for (int k = 0; k < PARAMETER_KEY_COUNT; ++k) {
        if (SameIniName(item.section, kParameterKeys[k].section) &&
            SameIniName(item.key, kParameterKeys[k].key))
            return k;
    }
    return -1;
}

} // namespace

ParameterFileValues ParameterValuesFromText(std::string_view text) {
    ParameterFileValues values;
    values.read = true;
    const std::vector<IniTextItem> items = SplitIniText(text);
    // These point into `items`, which must stay unchanged until the values are taken.
    const IniTextItem* last[PARAMETER_KEY_COUNT] = {};
    for (const IniTextItem& item : items) {
        const int k = keyIndex(item);
        // A later line replaces an earlier one even when its value is bad: 5 followed by "x" takes
        // nothing and reports only the "x".
        if (k >= 0)
            last[k] = &item;
    }
    for (int k = 0; k < PARAMETER_KEY_COUNT; ++k) {
        if (last[k] != nullptr)
            takeValue(kParameterKeys[k], *last[k], values);
    }
    // The problems were gathered in key order; this puts them in the order of the file's lines.
    std::stable_sort(values.problems.begin(), values.problems.end(),
                     [](const auto& a, const auto& b) { return a.line < b.line; });
    return values;
}

// Words not taken keep what the caller had in `words`.
int TakeParameterValues(const ParameterFileValues& values, unsigned short* words) {
    int taken = 0;
    for (int w = 0; w < PARAMETER_WORDS; ++w) {
        if (values.taken[w]) {
            words[w] = values.words[w];
            ++taken;
        }
    }
    return taken;
}

// `most` bounds the value alone, not the key: with 10, a value of 14 characters becomes its first
// 7 and "...".
std::string ProblemItemText(const ParameterValueProblem& problem, std::size_t most) {
    std::string value = problem.text.size() > most && most >= 3
                            ? problem.text.substr(0, most - 3) + "..."
                            : problem.text.substr(0, most);
    for (char& c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0))
            c = '?';
    }
    return std::string(problem.key) + " = " + value;
}
