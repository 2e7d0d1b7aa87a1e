// SPDX-License-Identifier: GPL-3.0-or-later
// Graph drawing on Qt Charts: pooled series for curves and rectangles, axes, and the two
// cursors painted over the plot area.
#include "platform/gui/graph_widget.h"

#include <algorithm>
#include <cmath>

#include <QAreaSeries>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QTimer>
#include <QValueAxis>

#include "platform/gui/chart_legend.h"
#include "platform/gui/refresh_interval.h"

namespace ui {
namespace {

// Plot calls only store values in slots_ and mark the slot stale; a single-shot timer later lets
// updateSeries copy the stale slots into their Qt series, so a burst of calls costs one redraw.
// deletePlot frees slots but keeps their series, and takeSlot hands them out again in drawing
// order, with lastTaken_ as the position reached. Axis ranges do not wait for the timer: autoscale
// works on the stored values and sets them at once. The cursors are no series; drawForeground
// paints them over the finished chart.
QColor rgb(int colour) {
    return QColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
}

QString labelFormat(int digits) {
    // Digits outside 0 to 9 are clamped; 2 gives the printf format "%.2f".
    return QStringLiteral("%.%1f").arg(std::clamp(digits, 0, 9));
}

// The style is stored as a plain number in the view, so a value outside the three cases also ends
// as a solid line.
Qt::PenStyle penStyle(LineStyle style) {
    switch (style) {
    case VAL_DASH:
        return Qt::DashLine;
    case VAL_DOT:
        return Qt::DotLine;
    case VAL_SOLID:
        break;
    }
    return Qt::SolidLine;
}

} // namespace

GraphWidget::GraphWidget(const QString& title, bool showTitle, QWidget* parent)
    // Built with its own chart: the default one of QChartView(parent) would be released, not
    // deleted, by setChart and leak.
    : QChartView(new QChart(), parent) {
    QChart* chart = this->chart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    if (showTitle)
        chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(8);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    xAxis_ = new QValueAxis;
    leftAxis_ = new QValueAxis;
    rightAxis_ = new QValueAxis;
    for (QValueAxis* a : {xAxis_, leftAxis_, rightAxis_}) {
        // Scale labels are short numbers; shown whole rather than cut to an ellipsis by a
        // layout that underestimates their room.
        a->setTruncateLabels(false);
        a->setLabelFormat(labelFormat(0));
        a->setRange(0, 10);
    }
    // An axis must belong to the chart before attach() can tie a series to it; addAxis also passes
    // its ownership to the chart.
    chart->addAxis(xAxis_, Qt::AlignBottom);
    chart->addAxis(leftAxis_, Qt::AlignLeft);
    chart->addAxis(rightAxis_, Qt::AlignRight);
    // The right axis only mirrors a scale; it takes no room on screen.
    rightAxis_->setVisible(false);
    setRenderHint(QPainter::Antialiasing, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAccessibleName(title);
    seriesTimer_ = new QTimer(this);
    seriesTimer_->setSingleShot(true);
    seriesTimer_->setInterval(CHART_REFRESH_MS);
    connect(seriesTimer_, &QTimer::timeout, this, [this] { updateSeries(); });
}

// A running timer is not restarted, so a steady stream of changes cannot push the redraw back
// beyond one interval.
void GraphWidget::markStale(Slot& s) {
    s.stale = true;
    if (!seriesTimer_->isActive())
        seriesTimer_->start();
}

// Repaints the viewport on the next timer tick without marking a slot, for changes that touch no
// series.
void GraphWidget::requestRedraw() {
    redrawPending_ = true;
    if (!seriesTimer_->isActive())
        seriesTimer_->start();
}

// Brings one slot's series in line with its view. It runs for freed slots too: both point lists
// then stay empty, which clears the plot from the screen while the series remains in the chart for
// reuse.
void GraphWidget::updateSlotSeries(Slot& s) {
    if (s.restyle) {
        if (s.rectangle) {
            s.area->setPen(QPen(rgb(s.view.colour), 1));
            s.area->setBrush(rgb(s.view.fillColour));
        } else {
            QPen pen(rgb(s.view.colour));
            pen.setWidth(s.view.plotStyle == VAL_FAT_LINE ? 2 : 1);
            // A scatter plot drops the connecting line, whatever its line style.
            pen.setStyle(s.view.plotStyle == VAL_SCATTER
                             ? Qt::NoPen
                             : penStyle(static_cast<LineStyle>(s.view.lineStyle)));
            s.line->setPen(pen);
            s.line->setPointsVisible(s.view.pointStyle != VAL_NO_POINT &&
                                     s.view.pointStyle != VAL_SIMPLE_DOT);
            s.line->setMarkerSize(4);
        }
    }
    QList<QPointF> upper, lower;
    if (s.used && s.rectangle) {
        // The area is filled between the edge at y2 and the edge at y1: corners (1, 0) and (2, 5)
        // give upper points (1, 5), (2, 5) and lower points (1, 0), (2, 0).
        upper = {{s.view.x1, s.view.y2}, {s.view.x2, s.view.y2}};
        lower = {{s.view.x1, s.view.y1}, {s.view.x2, s.view.y1}};
    } else if (s.used) {
        upper.reserve(static_cast<qsizetype>(s.view.x.size()));
        for (std::size_t i = 0; i < s.view.x.size(); ++i)
            upper.append(QPointF(s.view.x[i], s.view.y[i]));
    }
    // A plot drawn again with the same points (a bar that did not move) costs no geometry.
    if (s.line->points() != upper)
        s.line->replace(upper);
    // Only rectangles have a lower line; for curves the pointer is null.
    if (s.lower && s.lower->points() != lower)
        s.lower->replace(lower);
    const QString name = QString::fromLatin1(s.view.name.c_str());
    if (!s.rectangle && s.line->name() != name)
        s.line->setName(name);
    s.stale = false;
    s.restyle = false;
}

void GraphWidget::updateSeries() {
    // viewportEvent calls this ahead of the timeout, and the tick still pending would then repeat
    // the work for nothing.
    seriesTimer_->stop();
    for (Slot& s : slots_)
        if (s.stale)
            updateSlotSeries(s);
    // Runs after the slots, because a slot's use or name may have changed since the last pass.
    if (chart()->legend()->isVisible())
        updateLegend();
    if (redrawPending_) {
        redrawPending_ = false;
        viewport()->update();
    }
}

// The legend lists the named curves in use; rectangles and free slots stay out of it.
void GraphWidget::updateLegend() {
    for (const Slot& s : slots_) {
        // Markers are found by the series that was added to the chart. For a rectangle that is the
        // area; its line is only the upper edge.
        QAbstractSeries* series = s.rectangle ? static_cast<QAbstractSeries*>(s.area) : s.line;
        const bool listed = s.used && !s.rectangle && !s.view.name.empty();
        for (QLegendMarker* marker : chart()->legend()->markers(series))
            if (marker->isVisible() != listed)
                marker->setVisible(listed);
    }
}

// Gives false for a handle that no used slot carries. The new name reaches the series and the
// legend with the next updateSeries.
bool GraphWidget::setPlotName(int handle, const QString& name) {
    for (Slot& s : slots_) {
        if (!s.used || s.handle != handle)
            continue;
        s.view.name = name.toLatin1().toStdString();
        markStale(s);
        return true;
    }
    return false;
}

void GraphWidget::setLegendVisible(bool visible) {
    // While the legend is hidden updateSeries skips the markers, so they have to be caught up when
    // it appears.
    if (setChartLegendVisible(chart(), visible) && visible)
        updateLegend();
}

bool GraphWidget::legendVisible() const {
    return chart()->legend()->isVisible();
}

bool GraphWidget::viewportEvent(QEvent* event) {
    // A paint for any other reason (an expose, a grab) shows the plots as they are now.
    if (event->type() == QEvent::Paint && seriesTimer_->isActive())
        updateSeries();
    return QChartView::viewportEvent(event);
}

void GraphWidget::attach(QAbstractSeries* series) {
    // The series must be in the chart before its axes are attached. The right axis is left out, so
    // all plots are scaled by the left one.
    chart()->addSeries(series);
    series->attachAxis(xAxis_);
    series->attachAxis(leftAxis_);
}

// The reference points into slots_ and holds only until the next call, which may grow the vector.
GraphWidget::Slot& GraphWidget::takeSlot(bool rectangle) {
    // Reuse a free slot after the last one taken, so that plots stack in drawing order.
    for (std::size_t i = lastTaken_; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.used && s.rectangle == rectangle) {
            // Slots passed over stay unused until deletePlot(-1) rewinds the position. With free
            // slots curve, rectangle, curve, a rectangle takes the second, and the next curve
            // takes the third, not the first.
            lastTaken_ = i + 1;
            s.used = true;
            return s;
        }
    }
    Slot s;
    s.rectangle = rectangle;
    s.used = true;
    s.line = new QLineSeries(this);
    if (rectangle) {
        s.lower = new QLineSeries(this);
        s.area = new QAreaSeries(s.line, s.lower);
        attach(s.area);
    } else {
        attach(s.line);
    }
    // The vector stores a copy, so the caller must get back() and not the local slot.
    slots_.push_back(s);
    lastTaken_ = slots_.size();
    return slots_.back();
}

int GraphWidget::plotCurve(const std::vector<QPointF>& points, PlotStyle plotStyle,
                           PointStyle pointStyle, LineStyle lineStyle, int colour) {
    Slot& s = takeSlot(false);
    s.handle = nextHandle_++;
    // Compares with the plot that last used this slot, so it must come before the view is reset. A
    // flag already set is kept: if red turns to blue and blue is plotted again before the timer
    // fires, the colours match although the pen is still red.
    s.restyle = s.restyle || s.view.colour != colour || s.view.plotStyle != plotStyle ||
                s.view.lineStyle != lineStyle || s.view.pointStyle != pointStyle ||
                s.view.handle == 0;
    // The reset also drops the name, so a redrawn curve needs setPlotName again.
    s.view = PlotView{};
    s.view.handle = s.handle;
    s.view.colour = colour;
    s.view.plotStyle = plotStyle;
    s.view.pointStyle = pointStyle;
    s.view.lineStyle = lineStyle;
    s.view.x.reserve(points.size());
    s.view.y.reserve(points.size());
    for (const QPointF& p : points) {
        s.view.x.push_back(p.x());
        s.view.y.push_back(p.y());
    }
    markStale(s);
    autoscale();
    return s.handle;
}

int GraphWidget::plotRectangle(double x1, double y1, double x2, double y2, int frameColour,
                               int fillColour) {
    Slot& s = takeSlot(true);
    s.handle = nextHandle_++;
    // As for curves, the old view is compared before it is replaced, and a view handle of 0 marks
    // a slot that has held no plot yet.
    s.restyle = s.restyle || s.view.handle == 0 || s.view.colour != frameColour ||
                s.view.fillColour != fillColour;
    s.view = PlotView{};
    s.view.handle = s.handle;
    s.view.isRectangle = true;
    s.view.colour = frameColour;
    s.view.fillColour = fillColour;
    s.view.x1 = x1;
    s.view.y1 = y1;
    s.view.x2 = x2;
    s.view.y2 = y2;
    // No autoscale here, since rectangles do not count towards the axis ranges.
    markStale(s);
    return s.handle;
}

int GraphWidget::deletePlot(int handle) {
    bool found = false;
    for (Slot& s : slots_) {
        if (!s.used || (handle != -1 && s.handle != handle))
            continue;
        s.used = false;
        // Only the slot's handle is cleared. The view keeps its handle and colours, so the next
        // plot in this slot can tell whether the pen has to change.
        s.handle = 0;
        s.view.x.clear();
        s.view.y.clear();
        markStale(s);
        found = true;
    }
    // Handle -1 removes all plots and starts the drawing order anew; it succeeds even on an empty
    // graph. Removing a single plot leaves the position alone, and neither case changes an axis
    // range.
    if (handle == -1)
        lastTaken_ = 0;
    return found || handle == -1 ? 0 : UIE_BAD_ARGUMENT;
}

QValueAxis* GraphWidget::axis(GraphAxis which) const {
    switch (which) {
    case VAL_XAXIS:
        return xAxis_;
    case VAL_LEFT_YAXIS:
        return leftAxis_;
    case VAL_RIGHT_YAXIS:
        return rightAxis_;
    }
    return xAxis_;
}

void GraphWidget::setAxisRange(GraphAxis which, AxisScaling mode, double min, double max) {
    modes_[which] = mode;
    // Outside manual mode min and max are ignored. In manual mode a reversed range is widened as
    // well: 5 to 3 becomes 5 to 6.
    if (mode == VAL_MANUAL) {
        // A range of zero width cannot be drawn; widen it by one unit.
        axis(which)->setRange(min, max > min ? max : min + 1);
    } else {
        autoscale();
    }
}

// Reads the range from the axis itself, so an autoscaled axis reports its current limits. Each
// pointer may be null when that value is not wanted.
void GraphWidget::axisRange(GraphAxis which, AxisScaling* mode, double* min, double* max) const {
    if (mode)
        *mode = modes_[which];
    if (min)
        *min = axis(which)->min();
    if (max)
        *max = axis(which)->max();
}

// Works on the stored values, so the range is right before the series are updated. Without a point
// the old range stays.
void GraphWidget::autoscale() {
    for (GraphAxis which : {VAL_XAXIS, VAL_LEFT_YAXIS}) {
        if (modes_[which] != VAL_AUTOSCALE)
            continue;
        double lo = 0, hi = 0;
        bool any = false;
        for (const Slot& s : slots_) {
            if (!s.used || s.rectangle)
                continue;
            const auto& v = which == VAL_XAXIS ? s.view.x : s.view.y;
            for (double d : v) {
                // The first value replaces the starting zero, so 3 and 7 give the range 3 to 7,
                // not 0 to 7. If all values are 4, the range becomes 4 to 5.
                lo = any ? std::min(lo, d) : d;
                hi = any ? std::max(hi, d) : d;
                any = true;
            }
        }
        if (any)
            axis(which)->setRange(lo, hi > lo ? hi : lo + 1);
    }
}

void GraphWidget::setAxisName(GraphAxis which, const QString& name) {
    axis(which)->setTitleText(name);
}

void GraphWidget::setAxisLabelsVisible(GraphAxis which, bool visible) {
    axis(which)->setLabelsVisible(visible);
    // Without labels, a small graph needs no inner grid lines that would squeeze its layout.
    axis(which)->setTickCount(visible ? 5 : 2);
}

QString GraphWidget::axisName(GraphAxis which) const {
    return axis(which)->titleText();
}

void GraphWidget::setAxisPrecision(GraphAxis which, int digits) {
    // Kept as the caller gave it, while the label format clamps it.
    precision_[which] = digits;
    axis(which)->setLabelFormat(labelFormat(digits));
}

int GraphWidget::axisPrecision(GraphAxis which) const {
    return precision_[which];
}

std::vector<PlotView> GraphWidget::plots() const {
    std::vector<PlotView> out;
    for (const Slot& s : slots_)
        if (s.used)
            out.push_back(s.view);
    // Handles only grow, so sorting by them gives the order of the plot calls even where reused
    // slots lie in another order. The result holds copies that include changes not yet on screen.
    std::sort(out.begin(), out.end(),
              [](const PlotView& a, const PlotView& b) { return a.handle < b.handle; });
    return out;
}

void GraphWidget::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    const QRectF area = chart()->plotArea();
    painter->save();
    // Keeps a cursor outside the axis ranges from being painted over the scales and the title.
    painter->setClipRect(area);
    for (const Cursor& c : cursors_) {
        // No series is named, so the chart maps through its first one; this fits every plot
        // because attach() gives them all the same axes.
        const QPointF p = chart()->mapToPosition(QPointF(c.x, c.y));
        painter->setPen(QPen(rgb(c.colour), 1));
        painter->drawLine(QPointF(p.x(), area.top()), QPointF(p.x(), area.bottom()));
        if (c.pointStyle == VAL_NO_POINT)
            continue;
        // The style decides only whether the point is filled; its shape is a circle with a radius
        // of 4.
        painter->setBrush(c.pointStyle == VAL_EMPTY_CIRCLE || c.pointStyle == VAL_EMPTY_SQUARE
                              ? Qt::NoBrush
                              : QBrush(rgb(c.colour)));
        painter->drawEllipse(p, 4, 4);
    }
    painter->restore();
}

} // namespace ui
