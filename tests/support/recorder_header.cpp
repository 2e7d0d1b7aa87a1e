// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder header reader (see recorder_header.h): strict about labels, line ends and
// number syntax, so that any drift in what the program writes shows up in the tests.
#include "recorder_header.h"

#include <charconv>
#include <cmath>

namespace {

// Reads the header strictly in file order: nextLine cuts one CR LF-ended line and moves the offset
// on, the label must match the table entry for that line, and readValue parses the rest by the
// same index. The column line follows and is split at its tabs. The first fault stops the reading
// with a reason in `error`, and fields read before it stay set.
constexpr int LABELLED_LINES = 8;
// The order is the file's line order and also the index readValue switches on, so the two must
// change together. \xB5 is a single byte, the Latin-1 micro sign, not its two-byte UTF-8 form.
constexpr const char* LABELS[LABELLED_LINES] = {
    "Date:",
    "Time:",
    "Time-Increment[s]:",
    "Number of Samples:",
    "Range Master [\xB5m]:",
    "Range Slave [\xB5m]:",
    "Offset Master [\xB5m]:",
    "Offset Slave [\xB5m]:",
};

// The next CR LF-ended line from `at`, without its line end; false when there is none or the
// line holds a lone CR or LF.
bool nextLine(std::string_view bytes, std::size_t& at, std::string_view& line, std::string& error) {
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string_view::npos) {
        error = "a header line without CR LF";
        return false;
    }
    line = bytes.substr(at, end - at);
    // The search stops only at a full CR LF, so a lone one is still inside the line: "a\nb\r\n"
    // yields "a\nb" and is refused.
    if (line.find_first_of("\r\n") != std::string_view::npos) {
        error = "a line end other than CR LF";
        return false;
    }
    at = end + 2;
    return true;
}

// The whole of `text` as an integer in [low, high].
template <typename Int> bool wholeInteger(std::string_view text, Int low, Int high, Int& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    Int parsed{};
    const auto [end, problem] = std::from_chars(first, last, parsed);
    // from_chars skips no blanks and takes no plus sign, and it reports overflow as an error.
    // Comparing `end` with `last` refuses trailing characters, as in "12x". `value` is left
    // untouched on failure.
    if (text.empty() || problem != std::errc() || end != last || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

// "nn<sep>nn<sep>nnnn"-like fields: exactly the digits counts given, separated by `sep`.
bool fixedFields(std::string_view text, char sep, const int (&widths)[3], int (&values)[3]) {
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // With widths 2, 2, 4, "03-15-2024" is read at offsets 0, 3 and 6, and `at` ends at 10,
        // the text's size; anything left over fails the final check.
        if (i > 0 && (at >= text.size() || text[at++] != sep))
            return false;
        const std::string_view field = text.substr(at, widths[i]);
        // The digit check comes before the parse because from_chars would accept a minus sign, so
        // "-1" would pass as a two-character field.
        if (static_cast<int>(field.size()) != widths[i] ||
            field.find_first_not_of("0123456789") != std::string_view::npos ||
            !wholeInteger(field, 0, 9999, values[i]))
            return false;
        at += field.size();
    }
    return at == text.size();
}

bool readValue(int index, std::string_view value, RecorderHeader& header, std::string& error) {
    int fields[3] = {};
    // Each case returns true on success; a break means a bad value and leads to the shared message
    // after the switch.
    switch (index) {
    case 0:
        if (!fixedFields(value, '-', {2, 2, 4}, fields) || fields[0] < 1 || fields[0] > 12 ||
            fields[1] < 1 || fields[1] > 31)
            break;
        header.month = fields[0];
        header.day = fields[1];
        header.year = fields[2];
        return true;
    case 1:
        if (!fixedFields(value, ':', {2, 2, 2}, fields) || fields[0] > 23 || fields[1] > 59 ||
            fields[2] > 59)
            break;
        header.hour = fields[0];
        header.minute = fields[1];
        header.second = fields[2];
        return true;
    case 2: {
        const char* last = value.data() + value.size();
        const auto [end, problem] = std::from_chars(value.data(), last, header.increment);
        // from_chars also reads "inf" and "nan" as doubles, hence the isfinite test.
        if (value.empty() || problem != std::errc() || end != last ||
            !std::isfinite(header.increment) || header.increment < 0)
            break;
        return true;
    }
    case 3:
        if (!wholeInteger<std::int64_t>(value, 0, INT32_MAX, header.samples))
            break;
        return true;
    default: {
        std::int32_t* const calibration[] = {&header.rangeMaster, &header.rangeSlave,
                                             &header.offsetMaster, &header.offsetSlave};
        if (!wholeInteger<std::int32_t>(value, INT32_MIN, INT32_MAX, *calibration[index - 4]))
            break;
        return true;
    }
    }
    error = std::string("bad value \"") + std::string(value) + "\" after " + LABELS[index];
    return false;
}

} // namespace

bool readRecorderHeader(std::string_view bytes, RecorderHeader& header, std::string& error) {
    std::size_t at = 0;
    std::string_view line;
    for (int i = 0; i < LABELLED_LINES; ++i) {
        if (!nextLine(bytes, at, line, error))
            return false;
        // Only the first tab separates label and value; a further one stays in the value and makes
        // it fail.
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || line.substr(0, tab) != LABELS[i]) {
            error = std::string("header line \"") + std::string(line) + "\" where " + LABELS[i] +
                    " belongs";
            return false;
        }
        if (!readValue(i, line.substr(tab + 1), header, error))
            return false;
    }
    if (!nextLine(bytes, at, line, error))
        return false;
    // Drops the names left from an earlier read into the same header.
    header.columns.clear();
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // On the last name `tab` is npos and the huge count is cut to the rest of the line. "A\tB"
        // gives "A" from 0 and "B" from 2; an empty line or a trailing tab gives an empty name,
        // which is refused.
        const std::string_view name = line.substr(start, tab - start);
        if (name.empty()) {
            error = "an empty column name";
            return false;
        }
        header.columns.emplace_back(name);
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    header.rowsStart = at;
    return true;
}
