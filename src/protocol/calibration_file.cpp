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

bool fitsWord(std::int64_t value) {
    return value >= 0 && value <= CALIB_WORD_MAX;
}

// The file's header order: header word 0, header word 1, Range, Offset, header word 2, word 3.
// Range and Offset keep their 32 bits; the header words take only values that fit them.
constexpr int RANGE_ITEM = 2;
constexpr int OFFSET_ITEM = 3;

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
    case RANGE_ITEM:
        block.range = wide;
        break;
    case OFFSET_ITEM:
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

// The header and table as they are read, stored into the channel only when the read allows it.
struct Reading {
    CalibrationChannel header;
    unsigned short table[LIN_ARRAY_WORDS] = {};
};

// Each item is a name (not used) and a number.
CalibrationFileResult readHeader(WordScanner& scanner, Reading& reading, const Failure& failure) {
    for (int item = 0; item < HEADER_ITEMS; ++item) {
        Word name{}, number{};
        std::int64_t value = 0;
        if (!NextWord(scanner, name) || !NextWord(scanner, number) || !WordToNumber(number, value))
            return fail(failure, CALIB_FILE_MALFORMED,
                        "bad [HEADER] (six names with 32-bit numbers)");
        const bool wide = item == RANGE_ITEM || item == OFFSET_ITEM;
        if (!wide && !fitsWord(value)) {
            char reason[64];
            std::snprintf(reason, sizeof reason, "[HEADER] item %d is %lld, not 0..%ld", item + 1,
                          static_cast<long long>(value), CALIB_WORD_MAX);
            return fail(failure, CALIB_FILE_DOES_NOT_FIT, reason);
        }
        storeHeaderItem(reading.header, item, value);
    }
    return CALIB_FILE_READ;
}

// Reads the 1024 table values, then looks at the next word: a further number would make the
// table longer than the look-up table, anything else after the table is not read.
CalibrationFileResult readTable(WordScanner& scanner, unsigned short* values,
                                const Failure& failure) {
    char reason[64];
    for (int i = 0; i < LIN_TABLE_WORDS; ++i) {
        Word word{};
        std::int64_t value = 0;
        if (!NextWord(scanner, word) || !WordToNumber(word, value)) {
            std::snprintf(reason, sizeof reason, "table value %d missing or not 32-bit", i + 1);
            return fail(failure, CALIB_FILE_MALFORMED, reason);
        }
        if (!fitsWord(value)) {
            std::snprintf(reason, sizeof reason, "table value %d is %lld, not 0..%ld", i + 1,
                          static_cast<long long>(value), CALIB_WORD_MAX);
            return fail(failure, CALIB_FILE_DOES_NOT_FIT, reason);
        }
        values[i] = static_cast<unsigned short>(value);
    }
    Word next{};
    std::int64_t value = 0;
    if (NextWord(scanner, next) && WordToNumber(next, value))
        return fail(failure, CALIB_FILE_DOES_NOT_FIT, "more than 1024 table values");
    return CALIB_FILE_READ;
}

CalibrationFileResult parseText(WordScanner& scanner, Reading& reading, const Failure& failure) {
    Word word{};
    if (!NextWord(scanner, word))
        return fail(failure, CALIB_FILE_MALFORMED, "the file is empty");
    // Without a header the first word is skipped, and the next one must open the table.
    if (WordBeginsWith(word, HEADER_TAG)) {
        const CalibrationFileResult header = readHeader(scanner, reading, failure);
        if (header != CALIB_FILE_READ)
            return header;
    }
    if (!NextWord(scanner, word) || !WordBeginsWith(word, TABLE_TAG))
        return fail(failure, CALIB_FILE_MALFORMED, "no [XFLASH] section after the header");
    return readTable(scanner, reading.table, failure);
}

// A file refused for a value that does not fit changes nothing; a malformed one keeps the
// header items read before its fault, as a read that stopped there would.
CalibrationFileResult readText(const char* text, std::size_t length, CalibrationChannel& block,
                               unsigned short* table, const Failure& failure) {
    WordScanner scanner{text, length, 0};
    Reading reading{block};
    const CalibrationFileResult result = parseText(scanner, reading, failure);
    if (result == CALIB_FILE_DOES_NOT_FIT)
        return result;
    block = reading.header;
    if (result == CALIB_FILE_READ)
        std::memcpy(table, reading.table, sizeof reading.table);
    return result;
}

} // namespace

CalibrationFileResult ParseCalibrationFile(const char* text, std::size_t length,
                                           CalibrationChannel& block, unsigned short* table,
                                           char* reason, std::size_t reasonSize) {
    const Failure failure{reason, reasonSize};
    if (table == nullptr)
        return fail(failure, CALIB_FILE_UNREADABLE, "the file cannot be opened");
    return readText(text != nullptr ? text : "", text != nullptr ? length : 0, block, table,
                    failure);
}
