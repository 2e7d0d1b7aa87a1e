// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the curves of graphs and strip charts, and rendering controls into a PNG or SVG.
#include "platform/gui/chart_export.h"

#include <algorithm>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QWidget>

#include "platform/gui/graph_widget.h"
#include "platform/gui/strip_chart_widget.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_registry.h"
#include "platform/services/path_text.h"

using namespace ui;

namespace {

// Both entry points resolve panel and control numbers through findControl and then go separate
// ways. GetChartCurves casts the widget to one of the two chart kinds and lets the matching reader
// fill a cleared result. SaveCtrlDisplayToFile builds a widget list that stackedSize measures and
// paintStacked draws from top to bottom; these two must follow the same stacking rule, or the
// picture is cut off or left with empty space.
void readGraph(const GraphWidget& graph, ChartCurves* out) {
    out->xName = graph.axisName(VAL_XAXIS).toLatin1().toStdString();
    for (const PlotView& plot : graph.plots()) {
        // A rectangle keeps its corners in x1 to y2 and has no x and y lists, so it would come out
        // as a curve without points.
        if (plot.isRectangle)
            continue;
        out->curves.push_back({plot.name, plot.colour, plot.x, plot.y});
    }
}

void readStripChart(const StripChartWidget& strip, ChartCurves* out) {
    out->xName = strip.xName().toLatin1().toStdString();
    // Trace numbers start at 1, so traceCount() itself is a valid number.
    for (int trace = 1; trace <= strip.traceCount(); ++trace) {
        if (!strip.traceVisible(trace))
            continue;
        ChartCurve curve;
        curve.name = strip.traceName(trace).toLatin1().toStdString();
        curve.colour = strip.traceColour(trace);
        for (const QPointF& p : strip.drawnPoints(trace)) {
            curve.x.push_back(p.x());
            curve.y.push_back(p.y());
        }
        out->curves.push_back(std::move(curve));
    }
}

std::vector<QWidget*> widgetsOf(int panel, const int* controls, int count) {
    std::vector<QWidget*> widgets;
    for (int i = 0; i < count; ++i) {
        ControlRec* c = findControl(panel, controls[i]);
        // One unknown control empties the whole list, which the caller reports as UIE_BAD_CONTROL,
        // rather than saving a picture with a gap.
        if (!c)
            return {};
        widgets.push_back(c->widget);
    }
    return widgets;
}

QSize stackedSize(const std::vector<QWidget*>& widgets) {
    QSize size(0, 0);
    // The widest control sets the width and the heights add up: 300x100 above 200x50 gives
    // 300x150.
    for (QWidget* w : widgets)
        size = QSize(std::max(size.width(), w->width()), size.height() + w->height());
    return size;
}

// Each control paints itself through the painter, so an SVG keeps lines and texts as vectors.
void paintStacked(QPainter& painter, const std::vector<QWidget*>& widgets) {
    int top = 0;
    for (QWidget* w : widgets) {
        w->render(&painter, QPoint(0, top), QRegion(), QWidget::DrawChildren);
        top += w->height();
    }
}

bool writeSvg(const std::vector<QWidget*>& widgets, const QString& path) {
    // QSaveFile writes to a temporary file, so a return before commit() leaves an existing file at
    // this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QSize size = stackedSize(widgets);
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("kvor-qxdu"));
    {
        // The inner block ends the painter before commit(), because the generator writes its
        // document to the file only when painting ends.
        QPainter painter;
        if (!painter.begin(&svg))
            return false;
        paintStacked(painter, widgets);
    }
    return file.commit();
}

bool writePng(const std::vector<QWidget*>& widgets, const QString& path) {
    // The image is sized in device pixels but painted in widget units: at ratio 2 a 300x150 stack
    // becomes 600x300 pixels. front() needs a non-empty list, which SaveCtrlDisplayToFile has
    // checked.
    const qreal ratio = widgets.front()->devicePixelRatioF();
    QImage image(stackedSize(widgets) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintStacked(painter, widgets);
    }
    QSaveFile file(path);
    // The order matters: when opening or encoding fails, commit() is not reached and the target
    // stays untouched.
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

} // namespace

int GetChartCurves(int panel, int control, ChartCurves* curves) {
    ControlRec* c = findControl(panel, control);
    if (!c)
        return UIE_BAD_CONTROL;
    if (!curves)
        return UIE_BAD_ARGUMENT;
    *curves = ChartCurves{};
    // A null widget fails both casts and ends as UIE_BAD_CONTROL, with the caller's curves already
    // cleared.
    if (auto* graph = dynamic_cast<GraphWidget*>(c->widget.data()))
        readGraph(*graph, curves);
    else if (auto* strip = dynamic_cast<StripChartWidget*>(c->widget.data()))
        readStripChart(*strip, curves);
    else
        return UIE_BAD_CONTROL;
    return 0;
}

int SaveCtrlDisplayToFile(int panel, const int* controls, int count, const char* path) {
    if (!controls || count <= 0 || !path)
        return UIE_BAD_ARGUMENT;
    const std::vector<QWidget*> widgets = widgetsOf(panel, controls, count);
    if (widgets.empty())
        return UIE_BAD_CONTROL;
    const QString file = platform::pathFromText(path);
    const bool svg = file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    const bool written = svg ? writeSvg(widgets, file) : writePng(widgets, file);
    return written ? 0 : UIE_BAD_ARGUMENT;
}
