// SPDX-License-Identifier: GPL-3.0-or-later
// An x/y graph with plots, filled rectangles and two cursors, drawn with Qt Charts. Plots are
// kept and updated in place: deleting them only frees their series for the next plot, since
// removing and re-adding series per frame costs several times more than replacing points.
// What a graph holds changes at once; its series follow at most once a screen refresh.
#pragma once

#include <vector>

#include <QChartView>
#include <QPointF>

#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"

class QLineSeries;
class QAreaSeries;
class QTimer;
class QValueAxis;

namespace ui {

class GraphWidget : public QChartView {
  public:
    // Small graphs leave the title to a caption outside the chart, which would else squeeze
    // the plot area.
    static constexpr int MIN_TITLED_HEIGHT = 120;

    GraphWidget(const QString& title, bool showTitle, QWidget* parent);

    int plotCurve(const std::vector<QPointF>& points, PlotStyle plotStyle, PointStyle pointStyle,
                  LineStyle lineStyle, int colour);
    int plotRectangle(double x1, double y1, double x2, double y2, int frameColour, int fillColour);
    int deletePlot(int handle); // -1: all
    // Names a plot in the legend; false when there is no such plot.
    bool setPlotName(int handle, const QString& name);
    void setLegendVisible(bool visible);
    bool legendVisible() const;
    void setAxisRange(GraphAxis axis, AxisScaling mode, double min, double max);
    void axisRange(GraphAxis axis, AxisScaling* mode, double* min, double* max) const;
    void setAxisName(GraphAxis axis, const QString& name);
    void setAxisLabelsVisible(GraphAxis axis, bool visible);
    void setAxisPrecision(GraphAxis axis, int digits);
    int axisPrecision(GraphAxis axis) const;
    QString axisName(GraphAxis axis) const;

    struct Cursor {
        double x = 0, y = 0;
        int pointStyle = VAL_SOLID_CIRCLE;
        int colour = 0x000000;
    };
    Cursor& cursor(int index) { return cursors_[index == 2 ? 1 : 0]; }
    void cursorsChanged() { requestRedraw(); }
    // Asks for the graph to be drawn again with the next series update.
    void requestRedraw();

    std::vector<PlotView> plots() const;

  protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    bool viewportEvent(QEvent* event) override;

  private:
    struct Slot {
        bool rectangle = false;
        bool used = false;
        int handle = 0;
        QLineSeries* line = nullptr;  // curve, or the upper edge of a rectangle
        QLineSeries* lower = nullptr; // lower edge of a rectangle
        QAreaSeries* area = nullptr;
        PlotView view;
        bool stale = false;   // the series do not show `view` yet
        bool restyle = false; // and their pen or brush changed too
    };
    Slot& takeSlot(bool rectangle);
    void attach(QAbstractSeries* series);
    QValueAxis* axis(GraphAxis axis) const;
    void autoscale();
    void markStale(Slot& s);
    void updateSeries();
    void updateSlotSeries(Slot& s);
    void updateLegend();

    QValueAxis* xAxis_;
    QValueAxis* leftAxis_;
    QValueAxis* rightAxis_;
    AxisScaling modes_[3] = {VAL_MANUAL, VAL_MANUAL, VAL_MANUAL};
    int precision_[3] = {0, 0, 0};
    std::vector<Slot> slots_;
    std::size_t lastTaken_ = 0; // slots are reused in drawing order to keep their stacking
    int nextHandle_ = 1;
    Cursor cursors_[2];
    // Plots during RUN come several hundred times a second; the series, whose geometry costs
    // most of a frame, are brought up to date once per screen refresh.
    QTimer* seriesTimer_;
    bool redrawPending_ = false;
};

} // namespace ui
