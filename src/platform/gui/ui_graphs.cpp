// SPDX-License-Identifier: GPL-3.0-or-later
// The graph and strip-chart operations on control handles.
#include <vector>

#include "platform/gui/graph_widget.h"
#include "platform/gui/strip_chart_widget.h"
#include "platform/gui/ui_registry.h"
#include "platform/gui/window_thread.h"

using namespace ui;

namespace {

// Turns calls that name a panel and a control by number into work on the graph or strip chart
// behind them. Each public function first makes sure it runs on the window thread, then looks the
// widget up, checks its arguments and hands over to the widget. The lookup gives null both for a
// control that is gone and for one of another kind, so both come back as UIE_BAD_CONTROL. Nothing
// is kept here between calls: plots, cursors, ranges and traces live in the widgets.
GraphWidget* graphOf(int panel, int control) {
    ControlRec* c = findControl(panel, control);
    return c ? dynamic_cast<GraphWidget*>(c->widget.data()) : nullptr;
}

// A graph gives null here, just as a strip chart does in graphOf, which lets the axis functions
// try one after the other.
StripChartWidget* stripOf(int panel, int control) {
    ControlRec* c = findControl(panel, control);
    return c ? dynamic_cast<StripChartWidget*>(c->widget.data()) : nullptr;
}

// Both PlotXY overloads end here, already on the window thread. The samples are copied into points
// of doubles, so plotCurve sees one form whatever Y is, and its result goes back to the caller
// unchanged.
template <typename Y>
int plot(int panel, int control, const double* x, const Y* y, int count, PlotStyle plotStyle,
         PointStyle pointStyle, LineStyle lineStyle, int pointFrequency, int colour) {
    GraphWidget* g = graphOf(panel, control);
    if (!g)
        return UIE_BAD_CONTROL;
    // Null arrays are refused even for a count of 0; valid arrays with a count of 0 go on and hand
    // plotCurve an empty list.
    if (!x || !y || count < 0)
        return UIE_BAD_ARGUMENT;
    // Takes every pointFrequency-th sample, starting with the first: a count of 10 and a frequency
    // of 3 give samples 0, 3, 6 and 9. Zero or a negative frequency becomes 1, as the loop below
    // would otherwise not advance.
    const int step = pointFrequency > 0 ? pointFrequency : 1;
    std::vector<QPointF> points;
    // Room for the largest case, a step of 1. The count must be known not to be negative by now,
    // since the cast would turn -1 into a huge size.
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; i += step)
        points.emplace_back(x[i], static_cast<double>(y[i]));
    return g->plotCurve(points, plotStyle, pointStyle, lineStyle, colour);
}

} // namespace

int PlotXY(int panel, int control, const double* x, const unsigned short* y, int count,
           PlotStyle plotStyle, PointStyle pointStyle, LineStyle lineStyle, int pointFrequency,
           int colour) {
    // Off the window thread the function hands itself over and returns the result of that second
    // run, which passes this check. The lambda captures by reference, so it may only run while
    // this call is still waiting; the other functions here follow the same pattern.
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] {
            return PlotXY(panel, control, x, y, count, plotStyle, pointStyle, lineStyle,
                          pointFrequency, colour);
        });
    return plot(panel, control, x, y, count, plotStyle, pointStyle, lineStyle, pointFrequency,
                colour);
}

int PlotXY(int panel, int control, const double* x, const double* y, int count, PlotStyle plotStyle,
           PointStyle pointStyle, LineStyle lineStyle, int pointFrequency, int colour) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread([&] {
            return PlotXY(panel, control, x, y, count, plotStyle, pointStyle, lineStyle,
                          pointFrequency, colour);
        });
    return plot(panel, control, x, y, count, plotStyle, pointStyle, lineStyle, pointFrequency,
                colour);
}

// The corners are passed on in the order given, without sorting, and the widget's result is
// returned as it is.
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2,
                  int frameColour, int fillColour) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return PlotRectangle(panel, control, x1, y1, x2, y2, frameColour, fillColour); });
    GraphWidget* g = graphOf(panel, control);
    if (!g)
        return UIE_BAD_CONTROL;
    return g->plotRectangle(x1, y1, x2, y2, frameColour, fillColour);
}

int DeleteGraphPlot(int panel, int control, int plotHandle, RedrawMode redraw) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return DeleteGraphPlot(panel, control, plotHandle, redraw); });
    GraphWidget* g = graphOf(panel, control);
    if (!g)
        return UIE_BAD_CONTROL;
    // The result is kept until after the redraw request, so that a failed deletion is still
    // reported. The request depends on the mode alone, not on whether the deletion worked.
    const int result = g->deletePlot(plotHandle);
    // Graphs redraw once per screen refresh; "immediate" only asks for the next one.
    if (redraw == VAL_IMMEDIATE_DRAW)
        g->requestRedraw();
    return result;
}

int SetAxisScalingMode(int panel, int control, GraphAxis axis, AxisScaling mode, double min,
                       double max) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetAxisScalingMode(panel, control, axis, mode, min, max); });
    // A control is one kind or the other, so the order of the two lookups doesn't matter;
    // UIE_BAD_CONTROL is left for controls that are neither.
    if (GraphWidget* g = graphOf(panel, control)) {
        g->setAxisRange(axis, mode, min, max);
        return 0;
    }
    if (StripChartWidget* s = stripOf(panel, control)) {
        // A strip chart takes a range for its left y axis only; any other axis is an argument
        // error, though the control itself is valid.
        if (axis != VAL_LEFT_YAXIS)
            return UIE_BAD_ARGUMENT;
        s->setYRange(mode, min, max);
        return 0;
    }
    return UIE_BAD_CONTROL;
}

int GetAxisScalingMode(int panel, int control, GraphAxis axis, AxisScaling* mode, double* min,
                       double* max) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetAxisScalingMode(panel, control, axis, mode, min, max); });
    if (GraphWidget* g = graphOf(panel, control)) {
        g->axisRange(axis, mode, min, max);
        return 0;
    }
    // Same axis rule as in SetAxisScalingMode, so what can be set on a strip chart can also be
    // read back.
    if (StripChartWidget* s = stripOf(panel, control)) {
        if (axis != VAL_LEFT_YAXIS)
            return UIE_BAD_ARGUMENT;
        s->yRange(mode, min, max);
        return 0;
    }
    return UIE_BAD_CONTROL;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetGraphCursor(panel, control, cursor, x, y); });
    GraphWidget* g = graphOf(panel, control);
    if (!g)
        return UIE_BAD_CONTROL;
    // Cursors count from 1. The check comes before cursor() is asked for a reference, so only 1
    // and 2 ever reach it from here.
    if (cursor != 1 && cursor != 2)
        return UIE_BAD_ARGUMENT;
    GraphWidget::Cursor& c = g->cursor(cursor);
    // The reference writes straight into the widget, which learns of the move only through
    // cursorsChanged. Setting the same place again is silent, except that a NaN coordinate differs
    // even from itself and so counts as a move each time.
    if (c.x != x || c.y != y) {
        c.x = x;
        c.y = y;
        g->cursorsChanged();
    }
    return 0;
}

int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetGraphCursor(panel, control, cursor, x, y); });
    GraphWidget* g = graphOf(panel, control);
    if (!g)
        return UIE_BAD_CONTROL;
    if (cursor != 1 && cursor != 2)
        return UIE_BAD_ARGUMENT;
    // Either pointer may be null when the caller wants just one coordinate.
    if (x)
        *x = g->cursor(cursor).x;
    if (y)
        *y = g->cursor(cursor).y;
    return 0;
}

int SetCursorAttribute(int panel, int control, int cursor, CursorAttribute attribute, int value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetCursorAttribute(panel, control, cursor, attribute, value); });
    GraphWidget* g = graphOf(panel, control);
    if (!g)
        return UIE_BAD_CONTROL;
    if (cursor != 1 && cursor != 2)
        return UIE_BAD_ARGUMENT;
    // The conditional below yields the field itself, not a copy, so the assignment lands in the
    // widget's cursor. Unlike SetGraphCursor, this notifies the widget even if the value stays the
    // same.
    GraphWidget::Cursor& c = g->cursor(cursor);
    (attribute == ATTR_CURSOR_POINT_STYLE ? c.pointStyle : c.colour) = value;
    g->cursorsChanged();
    return 0;
}

int GetCursorAttribute(int panel, int control, int cursor, CursorAttribute attribute, int* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetCursorAttribute(panel, control, cursor, attribute, value); });
    GraphWidget* g = graphOf(panel, control);
    if (!g)
        return UIE_BAD_CONTROL;
    if ((cursor != 1 && cursor != 2) || !value)
        return UIE_BAD_ARGUMENT;
    const GraphWidget::Cursor& c = g->cursor(cursor);
    *value = attribute == ATTR_CURSOR_POINT_STYLE ? c.pointStyle : c.colour;
    return 0;
}

int PlotStripChart(int panel, int control, const double* values, int count, int start, int skip) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return PlotStripChart(panel, control, values, count, start, skip); });
    StripChartWidget* s = stripOf(panel, control);
    if (!s)
        return UIE_BAD_CONTROL;
    if (!values || count < 0)
        return UIE_BAD_ARGUMENT;
    s->append(values, count, start, skip);
    return 0;
}

int SetTraceAttribute(int panel, int control, int trace, TraceAttribute attribute, int value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetTraceAttribute(panel, control, trace, attribute, value); });
    StripChartWidget* s = stripOf(panel, control);
    if (!s)
        return UIE_BAD_CONTROL;
    // Traces count from 1 up to and including MAX_TRACES.
    if (trace < 1 || trace > StripChartWidget::MAX_TRACES)
        return UIE_BAD_ARGUMENT;
    // Legend text doesn't fit an int, so ATTR_TRACE_LG_TEXT ends in UIE_BAD_ATTRIBUTE here; the
    // overload taking a string handles it.
    if (attribute == ATTR_TRACE_COLOR)
        s->setTraceColour(trace, value);
    else if (attribute == ATTR_TRACE_VISIBLE)
        s->setTraceVisible(trace, value != 0);
    else
        return UIE_BAD_ATTRIBUTE;
    return 0;
}

int GetTraceAttribute(int panel, int control, int trace, TraceAttribute attribute, int* value) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return GetTraceAttribute(panel, control, trace, attribute, value); });
    StripChartWidget* s = stripOf(panel, control);
    if (!s)
        return UIE_BAD_CONTROL;
    if (trace < 1 || trace > StripChartWidget::MAX_TRACES || !value)
        return UIE_BAD_ARGUMENT;
    // Must come before the read below, which treats everything but the colour as visibility and
    // would answer a request for the text with that.
    if (attribute == ATTR_TRACE_LG_TEXT)
        return UIE_BAD_ATTRIBUTE;
    *value = attribute == ATTR_TRACE_COLOR ? s->traceColour(trace) : s->traceVisible(trace);
    return 0;
}

int SetPlotAttribute(int panel, int control, int plotHandle, PlotAttribute attribute,
                     const char* text) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetPlotAttribute(panel, control, plotHandle, attribute, text); });
    GraphWidget* g = graphOf(panel, control);
    if (!g)
        return UIE_BAD_CONTROL;
    if (attribute != ATTR_PLOT_LG_TEXT)
        return UIE_BAD_ATTRIBUTE;
    // The widget decides whether the handle can be named; its refusal becomes UIE_BAD_ARGUMENT.
    return g->setPlotName(plotHandle, fromLatin1(text)) ? 0 : UIE_BAD_ARGUMENT;
}

int SetTraceAttribute(int panel, int control, int trace, TraceAttribute attribute,
                      const char* text) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetTraceAttribute(panel, control, trace, attribute, text); });
    StripChartWidget* s = stripOf(panel, control);
    if (!s)
        return UIE_BAD_CONTROL;
    if (trace < 1 || trace > StripChartWidget::MAX_TRACES)
        return UIE_BAD_ARGUMENT;
    if (attribute != ATTR_TRACE_LG_TEXT)
        return UIE_BAD_ATTRIBUTE;
    s->setTraceName(trace, fromLatin1(text));
    return 0;
}

int SetStripChartTimes(int panel, int control, const double* seconds, int count) {
    if (!platform::onWindowThread())
        return platform::callOnWindowThread(
            [&] { return SetStripChartTimes(panel, control, seconds, count); });
    StripChartWidget* s = stripOf(panel, control);
    if (!s)
        return UIE_BAD_CONTROL;
    // Null is accepted together with a count of 0, which passes an empty list of times to the
    // widget; PlotStripChart refuses null at any count.
    if ((!seconds && count > 0) || count < 0)
        return UIE_BAD_ARGUMENT;
    s->setTimes(seconds, count);
    return 0;
}
