// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV text of curves: one row per x, one column per curve, a header row naming the x axis
// and each curve with its unit. No widget; the export reads the curves from the chart.
#pragma once

#include <string>

#include "platform/gui/chart_export.h"

// Rows in ascending x; a curve without a point at a row's x leaves its cell empty. Numbers
// are written in their shortest exact form, so a reader gets back the values drawn. Names
// with a comma, a quote or a line break are quoted. Lines end in CR LF.
std::string CurvesToCsv(const ChartCurves& curves);

// One CSV field: as it is, or quoted with inner quotes doubled.
std::string CsvField(const std::string& text);
// A number in its shortest form that reads back to the same double.
std::string CsvNumber(double value);
