// SPDX-License-Identifier: GPL-3.0-or-later
// Read-only views of panels, graphs and strip charts for tests and screenshots.
#include "platform/gui/ui_inspect.h"

#include "platform/gui/graph_widget.h"
#include "platform/gui/strip_chart_widget.h"
#include "platform/gui/ui_registry.h"

using namespace ui;

// Looks up widgets and copies out what graphs, strip charts and text controls hold, and keeps the
// text history it reports. Unknown handles give null or an empty list rather than an error code.
// Nothing here switches threads, so callers should already be on the window thread.
QWidget* Inspect_Panel(int panel) {
    PanelRec* p = findPanel(panel);
    return p ? p->widget.data() : nullptr;
}

QWidget* Inspect_Control(int panel, int control) {
    ControlRec* c = findControl(panel, control);
    return c ? c->widget.data() : nullptr;
}

// An empty list can mean a graph without plots, a control of another kind or none at all.
std::vector<PlotView> Inspect_GraphPlots(int panel, int control) {
    auto* g = dynamic_cast<GraphWidget*>(Inspect_Control(panel, control));
    return g ? g->plots() : std::vector<PlotView>{};
}

std::vector<double> Inspect_StripTrace(int panel, int control, int trace) {
    auto* s = dynamic_cast<StripChartWidget*>(Inspect_Control(panel, control));
    return s ? s->trace(trace) : std::vector<double>{};
}

namespace ui {
void recordText(ControlRec& rec, const QString& text) {
    constexpr std::size_t LIMIT = 512;
    if (rec.kind != CtrlKind::StringField && rec.kind != CtrlKind::TextBox)
        return;
    // Added first and trimmed after, so the 513th text pushes out the oldest and 512 remain.
    rec.textHistory.push_back(text.toLatin1().toStdString());
    if (rec.textHistory.size() > LIMIT)
        rec.textHistory.pop_front();
}
} // namespace ui

std::vector<std::string> Inspect_TextHistory(int panel, int control) {
    ControlRec* c = findControl(panel, control);
    return c ? std::vector<std::string>(c->textHistory.begin(), c->textHistory.end())
             : std::vector<std::string>{};
}

void Inspect_ClearTextHistory(int panel, int control) {
    if (ControlRec* c = findControl(panel, control))
        c->textHistory.clear();
}

std::vector<int> Inspect_Panels() {
    std::vector<int> handles;
    // The map is sorted by handle and LoadPanel hands out rising numbers, which gives load order.
    // Records whose widget is gone are skipped.
    for (const auto& [handle, rec] : panels())
        if (rec.widget)
            handles.push_back(handle);
    return handles;
}
