// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the recorder header reader the tests rely on: any bytes are taken or refused with a
// reason, and a header taken holds values in their ranges and ends on a CR LF.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "recorder_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RecorderHeader header;
    std::string error;
    if (!readRecorderHeader(bytes, header, error)) {
        fuzzCheck(!error.empty(), "a refused header says why");
        return 0;
    }
    fuzzCheck(header.month >= 1 && header.month <= 12 && header.day >= 1 && header.day <= 31,
              "the date is a calendar date");
    fuzzCheck(header.hour <= 23 && header.minute <= 59 && header.second <= 59,
              "the time is a clock time");
    fuzzCheck(std::isfinite(header.increment) && header.increment >= 0,
              "the increment is a finite number of seconds");
    fuzzCheck(header.samples >= 0 && header.samples <= INT32_MAX, "the sample count is sane");
    fuzzCheck(!header.columns.empty(), "there is a column line");
    for (const std::string& column : header.columns)
        fuzzCheck(!column.empty() && column.find_first_of("\t\r\n") == std::string::npos,
                  "a column name is one field");
    fuzzCheck(header.rowsStart >= 2 && header.rowsStart <= size &&
                  bytes.substr(header.rowsStart - 2, 2) == "\r\n",
              "the rows start after a CR LF");
    return 0;
}
