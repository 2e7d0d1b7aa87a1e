// SPDX-License-Identifier: GPL-3.0-or-later
// The line monitor window. The monitor records into its ring on the hot path; the window
// formats and appends what came once a second, so a fast RUN costs one ring entry per frame
// and no drawing per frame (each append costs a new layout and repaint of the list, which
// four times a second took several per cent of RUN's frame rate at 115200 baud).
#include "ui/monitor/line_monitor_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "device/link/com232.h"
#include "device/monitor/line_monitor.h"
#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "platform/services/repeating_timer.h"
#include "protocol/command_names.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr double REFRESH_SECONDS = 1.0;
// The most entries the list shows; the ring keeps more, and Save as text writes them all.
constexpr std::size_t SHOWN_ENTRIES = 5000;
constexpr int ALL_CODES = -1;

class LineMonitorWindow {
  public:
    LineMonitor monitor;

    void open();
    void close();
    void discard();
    void pause(bool paused);
    void clear();
    void filterBy(int code);
    void save();
    void refresh();
    std::string text() const;

  private:
    bool load();
    bool shown(const LineEntry& entry) const;
    // The numbers of the newest shown entries, at most `limit`, oldest first.
    std::vector<std::uint64_t> newestShown(std::size_t limit) const;
    void rebuild();
    bool newLines(std::string& lines, std::size_t& added);
    std::uint64_t entriesEnd() const {
        const auto held = monitor.hold();
        return monitor.entries().end();
    }
    void showCount();

    RepeatingTimer refreshTimer_;
    int panel_ = 0;
    bool paused_ = false;
    int filterCode_ = ALL_CODES;
    std::uint64_t shownUpTo_ = 0;
    std::size_t linesShown_ = 0;
};

LineMonitorWindow window;

bool LineMonitorWindow::load() {
    if (panel_ > 0)
        return true;
    panel_ = LoadPanel(0, PANEL_RESOURCE, PANEL_MONITOR);
    if (panel_ < 0) {
        panel_ = 0;
        return false;
    }
    InsertListItem(panel_, MONITOR_RING_FILTER, -1, "All codes", ALL_CODES);
    int count = 0;
    const kvor::NamedCode* codes = kvor::namedCodes(&count);
    for (int i = 0; i < count; ++i) {
        char label[40];
        std::snprintf(label, sizeof label, "%s (%d)", codes[i].name, codes[i].code);
        InsertListItem(panel_, MONITOR_RING_FILTER, -1, label, codes[i].code);
    }
    SetCtrlVal(panel_, MONITOR_RING_FILTER, ALL_CODES);
    SetCtrlAttribute(panel_, MONITOR_LIST, ATTR_MAX_LINES, static_cast<int>(SHOWN_ENTRIES));
    return true;
}

void LineMonitorWindow::open() {
    if (!load()) {
        SetStatus("Line monitor could not be opened!");
        ShowStatus();
        return;
    }
    if (!paused_)
        monitor.start();
    refreshTimer_.start(REFRESH_SECONDS, [this] { refresh(); });
    refresh();
    DisplayPanel(panel_);
}

void LineMonitorWindow::close() {
    monitor.stop();
    refreshTimer_.stop();
    if (panel_ > 0)
        HidePanel(panel_);
}

void LineMonitorWindow::discard() {
    close();
    if (panel_ > 0)
        DiscardPanel(panel_);
    panel_ = 0;
    paused_ = false;
    filterCode_ = ALL_CODES;
    monitor.clear();
    shownUpTo_ = 0;
    linesShown_ = 0;
}

void LineMonitorWindow::pause(bool paused) {
    paused_ = paused;
    if (paused)
        monitor.stop();
    else
        monitor.start();
    showCount();
}

void LineMonitorWindow::clear() {
    monitor.clear();
    rebuild();
}

void LineMonitorWindow::filterBy(int code) {
    filterCode_ = code;
    rebuild();
}

bool LineMonitorWindow::shown(const LineEntry& entry) const {
    if (filterCode_ == ALL_CODES)
        return true;
    // Events without a code (flushes, the port opened or lost) stay, as the context.
    const int code = EntryCode(entry);
    return code == filterCode_ ||
           (code < 0 && entry.kind != LineEntryKind::Sent && entry.kind != LineEntryKind::Received);
}

std::vector<std::uint64_t> LineMonitorWindow::newestShown(std::size_t limit) const {
    const LineRing& ring = monitor.entries();
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t n = ring.end(); n > ring.begin() && numbers.size() < limit; --n)
        if (shown(ring.at(n - 1)))
            numbers.push_back(n - 1);
    return {numbers.rbegin(), numbers.rend()};
}

void LineMonitorWindow::rebuild() {
    std::string lines;
    std::size_t count = 0;
    {
        const auto held = monitor.hold();
        const std::vector<std::uint64_t> numbers = newestShown(SHOWN_ENTRIES);
        for (std::uint64_t n : numbers) {
            lines += FormatLineEntry(monitor.entries().at(n));
            lines += '\n';
        }
        count = numbers.size();
        shownUpTo_ = monitor.entries().end();
    }
    if (!lines.empty())
        lines.pop_back();
    if (panel_ > 0)
        ResetTextBox(panel_, MONITOR_LIST, lines.c_str());
    linesShown_ = count;
    showCount();
}

// The entries come since `shownUpTo_` and pass the filter, as lines; false when the list must
// be built afresh (entries overwritten before they were shown, or more than the list holds).
bool LineMonitorWindow::newLines(std::string& lines, std::size_t& added) {
    const auto held = monitor.hold();
    const LineRing& ring = monitor.entries();
    if (shownUpTo_ < ring.begin() || ring.end() - shownUpTo_ > SHOWN_ENTRIES)
        return false;
    for (std::uint64_t n = shownUpTo_; n < ring.end(); ++n) {
        if (!shown(ring.at(n)))
            continue;
        if (added++ > 0)
            lines += '\n';
        lines += FormatLineEntry(ring.at(n));
    }
    shownUpTo_ = ring.end();
    return true;
}

void LineMonitorWindow::refresh() {
    if (panel_ <= 0 || entriesEnd() == shownUpTo_)
        return;
    std::string lines;
    std::size_t added = 0;
    if (!newLines(lines, added)) {
        rebuild();
        return;
    }
    if (added > 0) {
        // The first line goes into the empty box's one block instead of below it; beyond
        // SHOWN_ENTRIES the box drops its oldest lines itself.
        if (linesShown_ == 0)
            ResetTextBox(panel_, MONITOR_LIST, lines.c_str());
        else
            InsertTextBoxLine(panel_, MONITOR_LIST, -1, lines.c_str());
        linesShown_ = std::min(linesShown_ + added, SHOWN_ENTRIES);
    }
    showCount();
}

void LineMonitorWindow::showCount() {
    if (panel_ <= 0)
        return;
    char text[96];
    std::size_t kept = 0;
    {
        const auto held = monitor.hold();
        kept = monitor.entries().size();
    }
    std::snprintf(text, sizeof text, "%zu entries kept (at most %zu)%s", kept,
                  monitor.entries().capacity(), paused_ ? ", paused" : "");
    SetCtrlVal(panel_, MONITOR_COUNT, text);
}

std::string LineMonitorWindow::text() const {
    std::string out = "Line monitor: times in ms since the monitor was started\n";
    const auto held = monitor.hold();
    const LineRing& ring = monitor.entries();
    for (std::uint64_t n = ring.begin(); n < ring.end(); ++n) {
        if (!shown(ring.at(n)))
            continue;
        out += FormatLineEntry(ring.at(n));
        out += '\n';
    }
    return out;
}

void LineMonitorWindow::save() {
    char path[MAX_PATHNAME_LEN] = "";
    if (FileSelectPopup(programFiles().proj_dir, "line-monitor.txt", "*.txt",
                        "Save line monitor as text", VAL_SAVE_BUTTON, 0, 1, 1, 1, path,
                        sizeof path) <= 0)
        return;
    const std::string content = text();
    char status[STATUS_TEXT_SIZE + 1];
    if (WriteWholeFile(path, content.data(), content.size()) == 0)
        std::snprintf(status, sizeof status, "Line monitor saved: %s", path);
    else
        std::snprintf(status, sizeof status, "Saving the line monitor failed: %s", path);
    SetStatus(status);
    ShowStatus();
}

} // namespace

const LineMonitor& LineMonitorRecorder() {
    return window.monitor;
}

std::string LineMonitorText() {
    return window.text();
}

void NoteLineTimeout(unsigned short command) {
    window.monitor.noteTimeout(sensorLink().port, command);
}

void DiscardLineMonitor() {
    window.discard();
}

int CC_CBTNLineMonitor(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        window.open();
    return 0;
}

int CC_PANELLineMonitor(int, int event, void*, int, int) {
    if (event == EVENT_CLOSE)
        window.close();
    return 0;
}

int CC_TOGGBTNMonitorPause(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    int paused = 0;
    GetCtrlVal(panel, control, &paused);
    window.pause(paused != 0);
    return 0;
}

int CC_CBTNMonitorClear(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        window.clear();
    return 0;
}

int CC_RINGMonitorFilter(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED)
        return 0;
    int code = ALL_CODES;
    GetCtrlVal(panel, control, &code);
    window.filterBy(code);
    return 0;
}

int CC_CBTNMonitorSave(int, int, int event, void*, int, int) {
    if (event == EVENT_COMMIT)
        window.save();
    return 0;
}
