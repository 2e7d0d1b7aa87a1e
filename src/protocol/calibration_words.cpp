// SPDX-License-Identifier: GPL-3.0-or-later
// Word splitting and bounded number reading for calibration files.
#include "protocol/calibration_words.h"

#include <cstring>

namespace {

constexpr std::int64_t LARGEST = 4294967295LL;       // unsigned 32-bit values: Range, Offset
constexpr std::int64_t MOST_NEGATIVE = 2147483648LL; // signed 32-bit values

// The separators between words; every other byte, a zero byte too, belongs to a word.
bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool NextWord(WordScanner& scanner, Word& word) {
    while (scanner.position < scanner.length && isSeparator(scanner.text[scanner.position]))
        ++scanner.position;
    if (scanner.position >= scanner.length)
        return false;
    const std::size_t start = scanner.position;
    while (scanner.position < scanner.length && !isSeparator(scanner.text[scanner.position]))
        ++scanner.position;
    word = {scanner.text + start, scanner.position - start};
    return true;
}

bool WordBeginsWith(const Word& word, const char* tag) {
    const std::size_t n = std::strlen(tag);
    return word.length >= n && std::memcmp(word.start, tag, n) == 0;
}

bool WordToNumber(const Word& word, std::int64_t& value) {
    std::size_t i = 0;
    const bool negative = word.length > 0 && word.start[0] == '-';
    if (word.length > 0 && (word.start[0] == '-' || word.start[0] == '+'))
        i = 1;
    if (i == word.length)
        return false;
    const std::int64_t limit = negative ? MOST_NEGATIVE : LARGEST;
    std::int64_t magnitude = 0;
    for (; i < word.length; ++i) {
        const char c = word.start[i];
        if (c < '0' || c > '9')
            return false;
        // Checked on every digit, so a long run of digits stops before it can overflow.
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}
