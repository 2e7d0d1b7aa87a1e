// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a calibration file's text into words and reading its decimal numbers, bounded so
// that no word or number can run past the text or overflow.
#pragma once

#include <cstddef>
#include <cstdint>

// A text read whole into memory and the position of the next word.
struct WordScanner {
    const char* text;
    std::size_t length;
    std::size_t position;
};

struct Word {
    const char* start;
    std::size_t length;
};

// The next word separated by blanks, tabs or line ends; false at the end of the text.
bool NextWord(WordScanner& scanner, Word& word);
// True when the word's first characters are `tag` (only as many as the tag has).
bool WordBeginsWith(const Word& word, const char* tag);
// Reads a word made only of an optional sign and decimal digits whose value fits 32 bits
// (-2147483648 to 4294967295); false for anything else.
bool WordToNumber(const Word& word, std::int64_t& value);
