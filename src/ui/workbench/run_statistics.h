// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics of the RUN frames per channel (MASTER position, SLAVE position, evaluated value):
// over the frames in the strip chart's window and since the last reset. No widget; the
// statistics view shows them and the export writes them beside the strip chart's CSV.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>

// Count, extremes, mean and spread of one channel's values, and how many lay outside their
// tolerance band. The spread is the sample standard deviation (n - 1), 0 below two values.
class ChannelStatistics {
  public:
    void add(double value, bool outside);
    std::size_t count() const { return count_; }
    double min() const { return min_; }
    double max() const { return max_; }
    double mean() const { return mean_; }
    double standardDeviation() const;
    double peakToPeak() const { return count_ ? max_ - min_ : 0; }
    std::size_t outside() const { return outside_; }
    // Share of the values outside the band, in percent; 0 without values.
    double outsidePercent() const;

  private:
    std::size_t count_ = 0, outside_ = 0;
    double min_ = 0, max_ = 0, mean_ = 0, squares_ = 0; // squares_: sum of squared deviations
};

enum StatisticsChannel { STAT_MASTER, STAT_SLAVE, STAT_VALUE, STAT_CHANNELS };

// One RUN frame as the statistics see it: each channel's value (pixel) and whether it lies
// outside its tolerance band.
struct FrameSample {
    std::array<double, STAT_CHANNELS> value{};
    std::array<bool, STAT_CHANNELS> outside{};
};

// The sensor's tolerance test: outside when value > target + up or value < target - low,
// both limits taken modulo 2^16 as the sensor's words are.
bool OutsideTolerance(unsigned short value, unsigned short target, unsigned short up,
                      unsigned short low);

using ChannelSet = std::array<ChannelStatistics, STAT_CHANNELS>;

class RunStatistics {
  public:
    // `window`: the number of frames the strip chart shows.
    explicit RunStatistics(std::size_t window) : window_(window) {}

    void add(const FrameSample& frame);
    // Starts the "since reset" statistics afresh; the window keeps its frames.
    void reset();
    ChannelSet overWindow() const;
    const ChannelSet& sinceReset() const { return sinceReset_; }

  private:
    std::size_t window_;
    std::deque<FrameSample> recent_;
    ChannelSet sinceReset_;
};

// The channels' names as shown and exported: "MASTER", "SLAVE", "Value".
const char* StatisticsChannelName(int channel);

// A fixed-width table of both sets, for the statistics view.
std::string StatisticsTable(const ChannelSet& window, const ChannelSet& sinceReset);
// The same as CSV: a header row, then one row per set and channel; lines end in CR LF.
std::string StatisticsCsv(const ChannelSet& window, const ChannelSet& sinceReset);
