// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV text of curves: rows merged on x, empty cells, quoted names, numbers that read back
// exactly.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ui/workbench/curve_csv.h"

namespace {

// Feeds hand-written curves to CurvesToCsv and compares the whole text, line ends included, then
// checks CsvNumber apart from it by reading its text back. Each table row carries its own label,
// which SCOPED_TRACE prints when that row fails.
struct CsvCase {
    const char* what;
    ChartCurves curves;
    const char* expected;
};

// In the second case the x values 2, 0.5 and 1 come from two curves. They merge into the ascending
// rows 0.5, 1 and 2, and a curve without a point at an x leaves its cell empty, as in "1,,3".
const CsvCase kCases[] = {
    {"two curves on the same x",
     {"Scan", {{"A [pixel]", 0, {0, 1, 2}, {10, 11, 12}}, {"B [pixel]", 0, {0, 1, 2}, {5, 6, 7}}}},
     "Scan,A [pixel],B [pixel]\r\n0,10,5\r\n1,11,6\r\n2,12,7\r\n"},
    {"curves on different x leave cells empty, rows ascend",
     {"Time [s]", {{"A", 0, {2, 0.5}, {1, 2}}, {"B", 0, {1}, {3}}}},
     "Time [s],A,B\r\n0.5,2,\r\n1,,3\r\n2,1,\r\n"},
    {"names with a comma or a quote are quoted",
     {"x", {{"Value, filtered", 0, {1}, {1}}, {"say \"hi\"", 0, {1}, {2}}}},
     "x,\"Value, filtered\",\"say \"\"hi\"\"\"\r\n1,1,2\r\n"},
    {"no curves: the header alone", {"x", {}}, "x\r\n"},
    {"fractions are written in their shortest exact form",
     {"t", {{"mm", 0, {0.1, 1.0 / 3}, {-2.25, 1e-7}}}},
     "t,mm\r\n0.1,-2.25\r\n0.3333333333333333,1e-07\r\n"},
};

TEST(CurveCsv, RowsPerXColumnsPerCurveAndAHeaderNamingEach) {
    for (const CsvCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CurvesToCsv(c.curves), c.expected);
    }
}

TEST(CurveCsv, EveryNumberReadsBackToTheSameDouble) {
    const double values[] = {0.1, 1.0 / 3, 4095.0, 2.5e-9, -123.456789012345, 1e300};
    for (double v : values) {
        const std::string text = CsvNumber(v);
        // Compared for equality, without a tolerance: one digit too few in the text would already
        // give a neighbouring double.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
}

} // namespace
