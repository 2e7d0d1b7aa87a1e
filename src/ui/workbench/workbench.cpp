// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's buttons, the strip chart's frame times and the statistics window.
#include "ui/workbench/workbench.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "device/link/com232.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/evaluation_limits.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/gui/chart_export.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "platform/services/timing.h"
#include "ui/acquisition/measurement_curves.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"
#include "ui/workbench/curve_csv.h"

namespace {

// The statistics window is filled at most this often during RUN (seconds).
constexpr double TABLE_INTERVAL = 0.25;

// The view in front of the main panel and how its files are named.
struct FrontView {
    const char* fileName; // default file name without extension
    std::vector<int> controls;
    const char* xName; // x column when the graph names no x axis
};

bool visible(int panel, int control) {
    int shown = 0;
    GetCtrlAttribute(panel, control, ATTR_VISIBLE, &shown);
    return shown != 0;
}

// After RUN the strip chart, in VIDEO both profiles, in DATA the graph DATA drew last.
FrontView frontView(int panel) {
    if (visible(panel, MAIN_GRAPH_VIDEO_A))
        return {"video", {MAIN_GRAPH_VIDEO_A, MAIN_GRAPH_VIDEO_B}, "Position [pixel]"};
    if (visible(panel, MAIN_GRAPH_DATA_NORM))
        return {"data-norm", {MAIN_GRAPH_DATA_NORM}, "Scan"};
    if (visible(panel, MAIN_GRAPH_DATA_RAW))
        return {"data-raw", {MAIN_GRAPH_DATA_RAW}, "Scan"};
    return {"strip-chart", {MAIN_STRIPCHART}, "Time [s]"};
}

// The curves of every graph of the view, as one table.
ChartCurves frontCurves(int panel, const FrontView& view) {
    ChartCurves all;
    for (int control : view.controls) {
        ChartCurves one;
        if (GetChartCurves(panel, control, &one) < 0)
            continue;
        if (all.xName.empty())
            all.xName = one.xName;
        for (ChartCurve& c : one.curves)
            all.curves.push_back(std::move(c));
    }
    if (all.xName.empty())
        all.xName = view.xName;
    return all;
}

int askForFile(const char* defaultName, const char* filter, const char* title, char* path,
               std::size_t size) {
    return FileSelectPopup(programFiles().proj_dir, defaultName, filter, title, VAL_SAVE_BUTTON, 0,
                           1, 1, 1, path, size);
}

// "name.csv" -> "name-statistics.csv"
std::string statisticsPath(const char* csvPath) {
    std::string path = csvPath;
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    const std::size_t stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    return path.substr(0, stem) + "-statistics" + path.substr(stem);
}

// The status line names the file without its folder, which would not fit; SetStatus cuts a
// long name at the line's length.
void report(const char* what, const char* path) {
    const char* slash = std::strrchr(path, '/');
    SetStatus((std::string(what) + " " + (slash ? slash + 1 : path)).c_str());
    ShowStatus();
}

FrameSample currentFrame() {
    SensorModel& model = sensorModel();

    FrameSample f;
    f.value = {double(model.Aval), double(model.Bval), double(model.Mvalue)};
    f.outside = {
        OutsideTolerance(model.Aval, model.parameter[PW_TEACH_VALUE_A], model.tolup, model.tollo),
        OutsideTolerance(model.Bval, model.parameter[PW_TEACH_VALUE_B], model.tolup, model.tollo),
        OutsideTolerance(model.Mvalue, model.tVal, model.tolup, model.tollo)};
    return f;
}

template <void (Workbench::*action)()> int onCommit(int, int, int event, void* data, int, int) {
    // Only the commit acts: the right click belongs to the help boxes, which these buttons
    // have none of.
    if (event == EVENT_COMMIT && data)
        (static_cast<Workbench*>(data)->*action)();
    return 0;
}

int onStatsPanel(int panel, int event, void*, int, int) {
    if (event == EVENT_CLOSE)
        HidePanel(panel);
    return 0;
}

} // namespace

Workbench::Workbench()
    : frameTimes_(STRIP_FRAMES, std::numeric_limits<double>::quiet_NaN()),
      statistics_(STRIP_FRAMES) {}

void Workbench::attach(int mainPanel) {
    mainPanel_ = mainPanel;
    // A main panel loaded anew has an empty strip chart: the frame times and statistics of an
    // earlier one would not describe it.
    frameTimes_.assign(STRIP_FRAMES, std::numeric_limits<double>::quiet_NaN());
    statistics_ = RunStatistics(STRIP_FRAMES);
    lastShown_ = -1;
    InstallCtrlCallback(mainPanel, MAIN_BTN_SAVE_IMAGE, onCommit<&Workbench::saveImage>, this);
    InstallCtrlCallback(mainPanel, MAIN_BTN_EXPORT_CSV, onCommit<&Workbench::exportCsv>, this);
    InstallCtrlCallback(mainPanel, MAIN_BTN_STATISTICS, onCommit<&Workbench::showStatistics>, this);
    SetCtrlAttribute(mainPanel, MAIN_BTN_SAVE_IMAGE, ATTR_SHORTCUT_KEY, VAL_MENUKEY_MODIFIER | 'S');
    SetCtrlAttribute(mainPanel, MAIN_BTN_EXPORT_CSV, ATTR_SHORTCUT_KEY, VAL_MENUKEY_MODIFIER | 'E');
    SetCtrlAttribute(mainPanel, MAIN_STRIPCHART, ATTR_XAXIS_TIME, 1);
    for (int chart : {MAIN_STRIPCHART, MAIN_GRAPH_VIDEO_A, MAIN_GRAPH_VIDEO_B, MAIN_GRAPH_DATA_NORM,
                      MAIN_GRAPH_DATA_RAW})
        SetCtrlAttribute(mainPanel, chart, ATTR_LEGEND_VISIBLE, 1);
    statsPanel_ = LoadPanel(0, PANEL_RESOURCE, PANEL_STATS);
    if (statsPanel_ > 0) {
        InstallPanelCallback(statsPanel_, onStatsPanel, this);
        InstallCtrlCallback(statsPanel_, STATS_BTN_RESET, onCommit<&Workbench::resetStatistics>,
                            this);
        SetCtrlAttribute(statsPanel_, STATS_TABLE, ATTR_TEXT_FONT, "Monospace");
        showTable();
    }
}

void Workbench::detach() {
    if (statsPanel_ > 0)
        DiscardPanel(statsPanel_);
    statsPanel_ = 0;
    mainPanel_ = 0;
}

void Workbench::frameTaken() {
    frameTimes_.erase(frameTimes_.begin());
    frameTimes_.push_back(Timer());
    SetStripChartTimes(mainPanel_, MAIN_STRIPCHART, frameTimes_.data(),
                       static_cast<int>(frameTimes_.size()));
    statistics_.add(currentFrame());
    int shown = 0;
    GetPanelAttribute(statsPanel_, ATTR_PANEL_VISIBLE, &shown);
    if (shown && Timer() - lastShown_ >= TABLE_INTERVAL)
        showTable();
}

void Workbench::showTable() {
    lastShown_ = Timer();
    ResetTextBox(statsPanel_, STATS_TABLE,
                 StatisticsTable(statistics_.overWindow(), statistics_.sinceReset()).c_str());
}

void Workbench::showStatistics() {
    showTable();
    DisplayPanel(statsPanel_);
}

void Workbench::resetStatistics() {
    statistics_.reset();
    showTable();
}

// A file dialog inside a running mode would hold its loop past the answer time-out.
bool Workbench::refuseWhileRunning() {
    if (acquisition().runState != RUN_GOING)
        return false;
    SetStatus("Press STOP before saving the view!");
    ShowStatus();
    return true;
}

void Workbench::saveImage() {
    if (refuseWhileRunning())
        return;
    const FrontView view = frontView(mainPanel_);
    char path[MAX_PATHNAME_LEN];
    const std::string name = std::string(view.fileName) + ".png";
    if (askForFile(name.c_str(), "*.png;*.svg", "Save image", path, sizeof path) ==
        VAL_NO_FILE_SELECTED)
        return;
    const int written = SaveCtrlDisplayToFile(mainPanel_, view.controls.data(),
                                              static_cast<int>(view.controls.size()), path);
    report(written == 0 ? "Image saved:" : "Image NOT saved:", path);
}

void Workbench::exportCsv() {
    if (refuseWhileRunning())
        return;
    const FrontView view = frontView(mainPanel_);
    char path[MAX_PATHNAME_LEN];
    const std::string name = std::string(view.fileName) + ".csv";
    if (askForFile(name.c_str(), "*.csv", "Export CSV", path, sizeof path) == VAL_NO_FILE_SELECTED)
        return;
    const std::string csv = CurvesToCsv(frontCurves(mainPanel_, view));
    bool written = WriteWholeFile(path, csv.data(), csv.size()) == 0;
    // The strip chart's statistics go beside its curves.
    if (written && view.controls.front() == MAIN_STRIPCHART) {
        const std::string stats = StatisticsCsv(statistics_.overWindow(), statistics_.sinceReset());
        written = WriteWholeFile(statisticsPath(path).c_str(), stats.data(), stats.size()) == 0;
    }
    report(written ? "CSV exported:" : "CSV NOT exported:", path);
}
