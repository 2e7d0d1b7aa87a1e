// SPDX-License-Identifier: GPL-3.0-or-later
// The legend of graphs and strip charts: above the plot, in the small font of their titles.
// Not for use outside src/platform.
#pragma once

#include <QChart>
#include <QLegend>

namespace ui {

// Shows or hides the chart's legend; true when that changed anything.
inline bool setChartLegendVisible(QChart* chart, bool visible) {
    QLegend* legend = chart->legend();
    if (legend->isVisible() == visible)
        return false;
    legend->setVisible(visible);
    if (visible) {
        legend->setAlignment(Qt::AlignTop);
        QFont font = legend->font();
        font.setPointSize(8);
        legend->setFont(font);
    }
    return true;
}

} // namespace ui
