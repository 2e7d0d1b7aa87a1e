// SPDX-License-Identifier: GPL-3.0-or-later
// Strip chart on Qt Charts: a history per trace, trimmed to one screen, replaced in place.
#include "platform/gui/strip_chart_widget.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>

#include "platform/gui/chart_legend.h"
#include "platform/gui/refresh_interval.h"

namespace ui {
namespace {
// Takes a packed 0xRRGGBB value, so 0xFF8000 becomes red 255, green 128, blue 0. Bits above the
// low 24 are masked off.
QColor rgb(int colour) {
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}
} // namespace

// Built with its own chart: the default one of QChartView(parent) would be released, not
// deleted, by setChart and leak.
StripChartWidget::StripChartWidget(const QString& title, QWidget* parent)
    : QChartView(new QChart(), parent) {
    QChart* chart = this->chart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(8);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    xAxis_ = new QValueAxis;
    yAxis_ = new QValueAxis;
    for (QValueAxis* a : {xAxis_, yAxis_}) {
        // Scale labels are short numbers; shown whole rather than cut to an ellipsis by a
        // layout that underestimates their room.
        a->setTruncateLabels(false);
        a->setLabelFormat(QStringLiteral("%.0f"));
    }
    xAxis_->setLabelsVisible(false);
    // Both axes must belong to the chart before the loop below attaches series to them; attachAxis
    // fails for an axis the chart does not hold.
    chart->addAxis(xAxis_, Qt::AlignBottom);
    chart->addAxis(yAxis_, Qt::AlignLeft);
    // Every series is created up front, so changing the trace count later only hides series and
    // clears histories, and series_[t] is valid for any t below MAX_TRACES.
    for (int i = 0; i < MAX_TRACES; ++i) {
        series_[i] = new QLineSeries(this);
        chart->addSeries(series_[i]);
        series_[i]->attachAxis(xAxis_);
        series_[i]->attachAxis(yAxis_);
        colours_[i] = 0x000000;
        series_[i]->setPen(QPen(rgb(colours_[i]), 1));
    }
    setRenderHint(QPainter::Antialiasing, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAccessibleName(title);
    seriesTimer_ = new QTimer(this);
    // Single shot: refresh() and setTimes() arm it when new data comes, so an idle chart costs no
    // timer wakeups.
    seriesTimer_->setSingleShot(true);
    seriesTimer_->setInterval(CHART_REFRESH_MS);
    connect(seriesTimer_, &QTimer::timeout, this, [this] { updateSeries(); });
    setPointsPerScreen(pointsPerScreen_);
    setTraceCount(1);
    yAxis_->setRange(0, 100);
}

// Deals interleaved values out to the traces in turn, starting at the first trace on each call.
// With two traces, start 0 and skip 0, six values give the first trace indices 0, 2, 4 and the
// second 1, 3, 5. With start 1 and skip 1 only indices 1, 3, 5 are read, and they go to the first,
// second and first trace.
void StripChartWidget::append(const double* values, int count, int start, int skip) {
    if (!values || count <= 0)
        return;
    const int step = 1 + std::max(0, skip);
    int trace = 0;
    for (int i = std::max(0, start); i < count; i += step) {
        history_[trace].push_back(values[i]);
        // Dropping one point is enough: a history grows by one here, and setPointsPerScreen has
        // already cut it to the current limit.
        if (static_cast<int>(history_[trace].size()) > pointsPerScreen_)
            history_[trace].pop_front();
        trace = (trace + 1) % traceCount_;
    }
    refresh();
}

// Autoscaling sets the y axis at once from the histories, while the series wait for the timer.
// Only visible traces count, and with no points at all the old range stays.
void StripChartWidget::refresh() {
    if (mode_ == VAL_AUTOSCALE) {
        double lo = 0, hi = 0;
        bool any = false;
        for (int t = 0; t < traceCount_; ++t) {
            if (!series_[t]->isVisible())
                continue;
            for (double v : history_[t]) {
                lo = any ? std::min(lo, v) : v;
                hi = any ? std::max(hi, v) : v;
                any = true;
            }
        }
        // A flat trace still needs a range with some height: if every value is 5, the axis runs
        // from 5 to 6.
        if (any)
            yAxis_->setRange(lo, hi > lo ? hi : lo + 1);
    }
    // A running timer is left alone. Restarting it on each append would keep pushing the update
    // back while data comes faster than the interval.
    if (!seriesTimer_->isActive())
        seriesTimer_->start();
}

// Takes a trace number counted from 1 and pairs its history, oldest first, with x positions.
// updateSeries draws exactly this result.
std::vector<QPointF> StripChartWidget::drawnPoints(int trace) const {
    std::vector<QPointF> points;
    if (trace < 1 || trace > traceCount_)
        return points;
    const std::deque<double>& h = history_[trace - 1];
    points.reserve(h.size());
    const int size = static_cast<int>(h.size());
    if (timeAxis_) {
        // The newest point takes the last time; a point older than the times has none.
        const int timed = static_cast<int>(times_.size());
        for (int i = 0; i < size; ++i) {
            // Aligns both lists at their newest ends. With 5 points and 3 times, points 0 and 1
            // get negative indices and are left out, and points 2 to 4 take times 0 to 2.
            const int t = timed - (size - i);
            if (t >= 0 && !std::isnan(times_[t]))
                points.emplace_back(times_[t], h[i]);
        }
        return points;
    }
    // Newest point at the right edge, whatever the length of the history.
    const int offset = pointsPerScreen_ - size;
    // With 100 points per screen and 3 points held, they land at x = 97, 98 and 99, the right end
    // of the axis range 0 to 99.
    for (int i = 0; i < size; ++i)
        points.emplace_back(offset + i, h[i]);
    return points;
}

void StripChartWidget::updateSeries() {
    // Traces hidden by setTraceVisible are updated too, so they are current when shown again.
    for (int t = 0; t < traceCount_; ++t) {
        const std::vector<QPointF> points = drawnPoints(t + 1);
        series_[t]->replace(QList<QPointF>(points.begin(), points.end()));
    }
    if (timeAxis_)
        updateTimeRange();
}

void StripChartWidget::updateTimeRange() {
    double lo = 0, hi = 0;
    bool any = false;
    for (double t : times_) {
        if (std::isnan(t))
            continue;
        lo = any ? std::min(lo, t) : t;
        hi = any ? std::max(hi, t) : t;
        any = true;
    }
    if (any)
        xAxis_->setRange(lo, hi > lo ? hi : lo + 1);
}

void StripChartWidget::setTimeAxis(bool on) {
    if (timeAxis_ == on)
        return;
    timeAxis_ = on;
    xAxis_->setLabelsVisible(on);
    xAxis_->setTitleText(on ? QStringLiteral("Time [s]") : QString());
    xAxis_->setLabelFormat(on ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    // Switching off restores the point scale from the present screen width, which may have changed
    // meanwhile. Switching on needs no range here, as updateSeries derives it from the times.
    if (!on)
        xAxis_->setRange(0, pointsPerScreen_ - 1);
    refresh();
}

void StripChartWidget::setTimes(const double* seconds, int count) {
    times_.assign(seconds, seconds + std::max(0, count));
    // The times move only the x axis: no autoscale pass over the traces.
    if (!seriesTimer_->isActive())
        seriesTimer_->start();
}

QString StripChartWidget::xName() const {
    return timeAxis_ ? xAxis_->titleText() : QStringLiteral("Point");
}

void StripChartWidget::setTraceName(int trace, const QString& name) {
    if (trace < 1 || trace > MAX_TRACES || series_[trace - 1]->name() == name)
        return;
    series_[trace - 1]->setName(name);
}

QString StripChartWidget::traceName(int trace) const {
    return trace < 1 || trace > MAX_TRACES ? QString() : series_[trace - 1]->name();
}

// The legend lists the traces in use that are shown.
void StripChartWidget::updateLegend() {
    // Skipped while the legend is hidden, so setLegendVisible has to call this once it shows the
    // legend.
    if (!chart()->legend()->isVisible())
        return;
    for (int t = 0; t < MAX_TRACES; ++t) {
        const bool listed = t < traceCount_ && series_[t]->isVisible();
        for (QLegendMarker* marker : chart()->legend()->markers(series_[t]))
            if (marker->isVisible() != listed)
                marker->setVisible(listed);
    }
}

void StripChartWidget::setLegendVisible(bool visible) {
    if (setChartLegendVisible(chart(), visible) && visible)
        updateLegend();
}

bool StripChartWidget::legendVisible() const {
    return chart()->legend()->isVisible();
}

bool StripChartWidget::viewportEvent(QEvent* event) {
    // A paint for any other reason (an expose, a grab) shows the traces as they are now.
    if (event->type() == QEvent::Paint && seriesTimer_->isActive()) {
        // Stopped first so the same data is not processed again by the timeout. The update must
        // come before the base class call, which does the painting.
        seriesTimer_->stop();
        updateSeries();
    }
    return QChartView::viewportEvent(event);
}

void StripChartWidget::setPointsPerScreen(int points) {
    // Fewer than two points would leave the axis range 0 to points - 1 without any width.
    if (points < 2 || points == pointsPerScreen_)
        return;
    pointsPerScreen_ = points;
    for (auto& h : history_)
        while (static_cast<int>(h.size()) > pointsPerScreen_)
            h.pop_front();
    if (!timeAxis_)
        xAxis_->setRange(0, pointsPerScreen_ - 1);
}

void StripChartWidget::setTraceCount(int traces) {
    traceCount_ = std::clamp(traces, 1, MAX_TRACES);
    // Clearing the histories keeps old points from reappearing if the count rises again. A trace
    // hidden here stays hidden until setTraceVisible shows it.
    for (int t = traceCount_; t < MAX_TRACES; ++t) {
        series_[t]->setVisible(false);
        history_[t].clear();
    }
    updateLegend();
}

void StripChartWidget::setTraceColour(int trace, int colour) {
    if (trace < 1 || trace > MAX_TRACES || colours_[trace - 1] == colour)
        return;
    colours_[trace - 1] = colour;
    series_[trace - 1]->setPen(QPen(rgb(colour), 1));
}

int StripChartWidget::traceColour(int trace) const {
    return trace < 1 || trace > MAX_TRACES ? 0 : colours_[trace - 1];
}

void StripChartWidget::setTraceVisible(int trace, bool visible) {
    if (trace < 1 || trace > MAX_TRACES)
        return;
    if (series_[trace - 1]->isVisible() != visible) {
        series_[trace - 1]->setVisible(visible);
        updateLegend();
    }
}

bool StripChartWidget::traceVisible(int trace) const {
    return trace >= 1 && trace <= MAX_TRACES && series_[trace - 1]->isVisible();
}

void StripChartWidget::setYRange(AxisScaling mode, double min, double max) {
    mode_ = mode;
    // In other modes min and max are ignored; under VAL_AUTOSCALE the next refresh() computes the
    // limits. A manual range of 10 to 10 becomes 10 to 11.
    if (mode == VAL_MANUAL)
        yAxis_->setRange(min, max > min ? max : min + 1);
}

// Each pointer may be null. The limits are read from the axis, so under autoscaling they are the
// ones last computed.
void StripChartWidget::yRange(AxisScaling* mode, double* min, double* max) const {
    if (mode)
        *mode = mode_;
    if (min)
        *min = yAxis_->min();
    if (max)
        *max = yAxis_->max();
}

void StripChartWidget::setYName(const QString& name) {
    yAxis_->setTitleText(name);
}
QString StripChartWidget::yName() const {
    return yAxis_->titleText();
}

void StripChartWidget::setYPrecision(int digits) {
    precision_ = std::clamp(digits, 0, 9);
    // Only %1 is replaced, so 2 digits give the printf-style format "%.2f".
    yAxis_->setLabelFormat(QStringLiteral("%.%1f").arg(precision_));
}

// Returns a copy, oldest value first. A trace above the current count gives an empty result, since
// setTraceCount clears it and append never fills it.
std::vector<double> StripChartWidget::trace(int trace) const {
    if (trace < 1 || trace > MAX_TRACES)
        return {};
    return {history_[trace - 1].begin(), history_[trace - 1].end()};
}

} // namespace ui
