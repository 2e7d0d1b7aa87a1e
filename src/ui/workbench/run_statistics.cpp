// SPDX-License-Identifier: GPL-3.0-or-later
// Running statistics (Welford's update, which stays exact for long runs of close values) and
// their table and CSV forms.
#include "ui/workbench/run_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/workbench/curve_csv.h"

// Folds each frame's channel values into running figures and prints those figures as text.
// RunStatistics::add sends a frame two ways: into a bounded history of recent frames and straight
// into the totals since the last reset. The window's figures are rebuilt from that history on
// request, so a reset of the totals leaves them alone. Both writers take the two finished sets and
// loop over them in the same order, window first.
void ChannelStatistics::add(double value, bool outside) {
    ++count_;
    if (outside)
        ++outside_;
    // The first value replaces the initial 0; otherwise a run of positive values would keep a
    // minimum of 0.
    min_ = count_ == 1 ? value : std::min(min_, value);
    max_ = count_ == 1 ? value : std::max(max_, value);
    // The order matters: delta uses the old mean, the second factor below the new one. For 2 then
    // 4, delta is 2, the mean becomes 3 and squares_ grows by 2 * 1 = 2.
    const double delta = value - mean_;
    mean_ += delta / static_cast<double>(count_);
    squares_ += delta * (value - mean_);
}

double ChannelStatistics::standardDeviation() const {
    // Below two values the unsigned count_ - 1 would be 0 or wrap around.
    return count_ < 2 ? 0 : std::sqrt(squares_ / static_cast<double>(count_ - 1));
}

double ChannelStatistics::outsidePercent() const {
    return count_ ? 100.0 * static_cast<double>(outside_) / static_cast<double>(count_) : 0;
}

bool OutsideTolerance(unsigned short value, unsigned short target, unsigned short up,
                      unsigned short low) {
    // With target 10 and low 20 the lower limit wraps to 65526, so even the value 10 counts as
    // outside.
    const unsigned short upper = static_cast<unsigned short>(target + up);
    const unsigned short lower = static_cast<unsigned short>(target - low);
    return value > upper || value < lower;
}

void RunStatistics::add(const FrameSample& frame) {
    recent_.push_back(frame);
    while (recent_.size() > window_)
        recent_.pop_front();
    for (int c = 0; c < STAT_CHANNELS; ++c)
        sinceReset_[c].add(frame.value[c], frame.outside[c]);
}

void RunStatistics::reset() {
    sinceReset_ = ChannelSet{};
}

// Starts from empty statistics on each call because a running minimum or maximum cannot forget a
// frame that left the window; the cost grows with the frames held.
ChannelSet RunStatistics::overWindow() const {
    ChannelSet set;
    for (const FrameSample& frame : recent_)
        for (int c = 0; c < STAT_CHANNELS; ++c)
            set[c].add(frame.value[c], frame.outside[c]);
    return set;
}

const char* StatisticsChannelName(int channel) {
    static const char* const kNames[STAT_CHANNELS] = {"MASTER", "SLAVE", "Value"};
    return channel >= 0 && channel < STAT_CHANNELS ? kNames[channel] : "";
}

namespace {

constexpr const char* kSetNames[2] = {"Strip chart window", "Since reset"};

std::string tableRow(const char* channel, const ChannelStatistics& s) {
    char line[160];
    // snprintf cuts an overlong row at 159 characters, which would also drop its newline.
    std::snprintf(line, sizeof line, "%-7s %7zu %8.1f %8.1f %9.2f %8.2f %8.1f %7zu %6.1f %%\n",
                  channel, s.count(), s.min(), s.max(), s.mean(), s.standardDeviation(),
                  s.peakToPeak(), s.outside(), s.outsidePercent());
    return line;
}

} // namespace

std::string StatisticsTable(const ChannelSet& window, const ChannelSet& sinceReset) {
    std::string text;
    const ChannelSet* sets[2] = {&window, &sinceReset};
    for (int s = 0; s < 2; ++s) {
        text += std::string(kSetNames[s]) + " [pixel]\n";
        text += "Channel   Count      Min      Max      Mean  Std dev  Pk-Pk   Outside  Share\n";
        for (int c = 0; c < STAT_CHANNELS; ++c)
            text += tableRow(StatisticsChannelName(c), (*sets[s])[c]);
        if (s == 0)
            text += "\n";
    }
    return text;
}

std::string StatisticsCsv(const ChannelSet& window, const ChannelSet& sinceReset) {
    std::string csv = "Frames,Channel,Count,Min [pixel],Max [pixel],Mean [pixel],"
                      "Std dev [pixel],Peak-to-peak [pixel],Outside tolerance,"
                      "Outside tolerance [%]\r\n";
    const ChannelSet* sets[2] = {&window, &sinceReset};
    for (int s = 0; s < 2; ++s) {
        for (int c = 0; c < STAT_CHANNELS; ++c) {
            const ChannelStatistics& st = (*sets[s])[c];
            // Channels without values still get a row, so there are always six data rows.
            csv += CsvField(kSetNames[s]) + "," + StatisticsChannelName(c) + "," +
                   std::to_string(st.count()) + "," + CsvNumber(st.min()) + "," +
                   CsvNumber(st.max()) + "," + CsvNumber(st.mean()) + "," +
                   CsvNumber(st.standardDeviation()) + "," + CsvNumber(st.peakToPeak()) + "," +
                   std::to_string(st.outside()) + "," + CsvNumber(st.outsidePercent()) + "\r\n";
        }
    }
    return csv;
}
