// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a channel's calibration file: the header values into the channel's calibration
// block, the 1024 table values into the look-up table.
#include "protocol/calibration_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "protocol/calibration_words.h"

namespace {

constexpr int HEADER_ITEMS = 6;

constexpr const char* HEADER_TAG = "[HEADER]";
constexpr const char* TABLE_TAG = "[XFLASH]";

struct Failure {
    char* text;
    std::size_t size;
};

CalibrationFileResult fail(const Failure& failure, CalibrationFileResult result,
                           const char* reason) {
    if (failure.text != nullptr && failure.size > 0)
        std::snprintf(failure.text, failure.size, "%s", reason);
    return result;
}

// The file's header order: header word 0, header word 1, Range, Offset, header word 2, word 3.
// Header words keep their low 16 bits, Range and Offset their 32 bits.
void storeHeaderItem(CalibrationChannel& block, int item, std::int64_t value) {
    const auto word = static_cast<unsigned short>(value);
    const auto wide = static_cast<std::uint32_t>(value);
    switch (item) {
    case 0:
        block.header[0] = word;
        break;
    case 1:
        block.header[1] = word;
        break;
    case 2:
        block.range = wide;
        break;
    case 3:
        block.offset = wide;
        break;
    case 4:
        block.header[2] = word;
        break;
    default:
        block.header[3] = word;
        break;
    }
}

// Each item is a name (not used) and a number. Values go into the block as they are read, so
// a file that fails later still leaves the header values read before.
bool readHeader(WordScanner& scanner, CalibrationChannel& block) {
    for (int item = 0; item < HEADER_ITEMS; ++item) {
        Word name{}, number{};
        std::int64_t value = 0;
        if (!NextWord(scanner, name) || !NextWord(scanner, number) || !WordToNumber(number, value))
            return false;
        storeHeaderItem(block, item, value);
    }
    return true;
}

// Reads the table values into `values`; returns how many valid numbers came before the first
// word that is not one, at most LIN_TABLE_WORDS. Nothing after the last value is looked at.
int readTable(WordScanner& scanner, unsigned short* values) {
    for (int i = 0; i < LIN_TABLE_WORDS; ++i) {
        Word word{};
        std::int64_t value = 0;
        if (!NextWord(scanner, word) || !WordToNumber(word, value))
            return i;
        values[i] = static_cast<unsigned short>(value);
    }
    return LIN_TABLE_WORDS;
}

CalibrationFileResult parseText(const char* text, std::size_t length, CalibrationChannel& block,
                                unsigned short* table, const Failure& failure) {
    WordScanner scanner{text, length, 0};
    Word word{};
    if (!NextWord(scanner, word))
        return fail(failure, CALIB_FILE_MALFORMED, "the file is empty");
    // Without a header the first word is skipped, and the next one must open the table.
    if (WordBeginsWith(word, HEADER_TAG) && !readHeader(scanner, block))
        return fail(failure, CALIB_FILE_MALFORMED, "bad [HEADER] (six names with 32-bit numbers)");
    if (!NextWord(scanner, word) || !WordBeginsWith(word, TABLE_TAG))
        return fail(failure, CALIB_FILE_MALFORMED, "no [XFLASH] section after the header");
    unsigned short values[LIN_ARRAY_WORDS] = {};
    const int count = readTable(scanner, values);
    if (count < LIN_TABLE_WORDS) {
        char reason[40];
        std::snprintf(reason, sizeof reason, "table value %hu missing or not 32-bit",
                      static_cast<unsigned short>(count + 1));
        return fail(failure, CALIB_FILE_MALFORMED, reason);
    }
    std::memcpy(table, values, sizeof values);
    return CALIB_FILE_READ;
}

} // namespace

CalibrationFileResult ParseCalibrationFile(const char* text, std::size_t length,
                                           CalibrationChannel& block, unsigned short* table,
                                           char* reason, std::size_t reasonSize) {
    const Failure failure{reason, reasonSize};
    if (table == nullptr)
        return fail(failure, CALIB_FILE_UNREADABLE, "the file cannot be opened");
    return parseText(text != nullptr ? text : "", text != nullptr ? length : 0, block, table,
                     failure);
}
