// SPDX-License-Identifier: GPL-3.0-or-later
// A scrolling strip chart of up to eight traces: each call appends points, and the chart shows
// the last "points per screen" of each trace, with per-trace colour and visibility. The history
// changes at once; the drawn traces follow at most once a screen refresh.
#pragma once

#include <deque>
#include <vector>

#include <QChartView>
#include <QPointF>

#include "platform/gui/ui.h"

class QLineSeries;
class QTimer;
class QValueAxis;

namespace ui {

class StripChartWidget : public QChartView {
  public:
    static constexpr int MAX_TRACES = 8;

    StripChartWidget(const QString& title, QWidget* parent);

    void append(const double* values, int count, int start, int skip);
    void setPointsPerScreen(int points);
    int pointsPerScreen() const { return pointsPerScreen_; }
    void setTraceCount(int traces);
    int traceCount() const { return traceCount_; }
    void setTraceColour(int trace, int colour);
    int traceColour(int trace) const;
    void setTraceVisible(int trace, bool visible);
    bool traceVisible(int trace) const;
    void setYRange(AxisScaling mode, double min, double max);
    void yRange(AxisScaling* mode, double* min, double* max) const;
    void setYName(const QString& name);
    QString yName() const;
    void setYPrecision(int digits);
    int yPrecision() const { return precision_; }
    std::vector<double> trace(int trace) const;
    // Names in the legend, which lists the visible traces in their colours.
    void setTraceName(int trace, const QString& name);
    QString traceName(int trace) const;
    void setLegendVisible(bool visible);
    bool legendVisible() const;
    // With a time axis the x axis shows seconds: the newest points of each trace lie at the
    // given times (oldest first); points without a time are not drawn.
    void setTimeAxis(bool on);
    bool timeAxis() const { return timeAxis_; }
    void setTimes(const double* seconds, int count);
    // The points of a trace as drawn: x the time or the place on the screen, y the value.
    std::vector<QPointF> drawnPoints(int trace) const;
    QString xName() const;

  protected:
    bool viewportEvent(QEvent* event) override;

  private:
    void refresh();
    void updateSeries();
    void updateLegend();
    void updateTimeRange();

    QValueAxis* xAxis_;
    QValueAxis* yAxis_;
    QLineSeries* series_[MAX_TRACES];
    std::deque<double> history_[MAX_TRACES];
    int colours_[MAX_TRACES];
    int pointsPerScreen_ = 100;
    int traceCount_ = 1;
    int precision_ = 0;
    AxisScaling mode_ = VAL_MANUAL;
    bool timeAxis_ = false;
    std::vector<double> times_;
    // RUN appends several hundred times a second; replacing the eight series, whose geometry
    // costs most of a frame, is done once per screen refresh.
    QTimer* seriesTimer_;
};

} // namespace ui
