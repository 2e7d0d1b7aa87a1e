// SPDX-License-Identifier: GPL-3.0-or-later
// Curves merged on their x values into CSV rows.
#include "ui/workbench/curve_csv.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Joins the curves on x: rowsByX gathers their points in a sorted map, and CurvesToCsv prints a
// header and then one line per entry. The cells point into the curves' own y values, so the curves
// must stay unchanged until the text is built.
constexpr const char* LINE_END = "\r\n";

using Row = std::vector<const double*>; // one cell per curve; null when empty

// Points (1,10), (2,20) and a second curve's (2,5) give the lines "1,10," and "2,20,5".
std::map<double, Row> rowsByX(const ChartCurves& curves) {
    std::map<double, Row> rows;
    const std::size_t columns = curves.curves.size();
    for (std::size_t c = 0; c < columns; ++c) {
        const ChartCurve& curve = curves.curves[c];
        for (std::size_t i = 0; i < curve.x.size() && i < curve.y.size(); ++i) {
            // NaN has no place in the map's ordering and would break its lookups.
            if (std::isnan(curve.x[i]))
                continue;
            Row& row = rows[curve.x[i]];
            row.resize(columns, nullptr);
            // When a curve repeats an x, its last point wins.
            row[c] = &curve.y[i];
        }
    }
    return rows;
}

} // namespace

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

std::string CsvNumber(double value) {
    char text[32];
    // to_chars ignores the locale, so the decimal point never becomes a comma; it writes no
    // terminator, hence the end pointer.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string CurvesToCsv(const ChartCurves& curves) {
    std::string csv = CsvField(curves.xName);
    // Appended piece by piece: `"," + std::string` trips a false -Wrestrict of GCC 12 at -O2.
    for (const ChartCurve& curve : curves.curves) {
        csv += ',';
        csv += CsvField(curve.name);
    }
    csv += LINE_END;
    for (const auto& [x, row] : rowsByX(curves)) {
        csv += CsvNumber(x);
        for (const double* cell : row) {
            csv += ',';
            if (cell)
                csv += CsvNumber(*cell);
        }
        csv += LINE_END;
    }
    return csv;
}
