// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of RUN frames: a known sequence per channel, the strip chart's window against
// the frames since a reset, and the sensor's tolerance test with its 16-bit limits.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "ui/workbench/run_statistics.h"

namespace {

// Builds RUN frames by hand and checks the statistics at three levels: one channel's running
// figures, the window and since-reset sets that RunStatistics keeps from the same frames, and the
// CSV text made of both sets. The tolerance test is checked apart from them, because the frames
// here carry their outside flag ready-made. Only the value channel can be marked outside through
// this helper.
FrameSample frame(double master, double slave, double value, bool outside = false) {
    FrameSample f;
    f.value = {master, slave, value};
    f.outside = {false, false, outside};
    return f;
}

TEST(ChannelStatistics, KnownSequence_GivesCountExtremesMeanSpreadAndShareOutside) {
    ChannelStatistics s;
    // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, sum of squared deviations 32, sample spread sqrt(32/7).
    const double values[] = {2, 4, 4, 4, 5, 5, 7, 9};
    // Counted up before the test in the loop, so n is 1 for the first value and the flag falls on
    // n = 4 and n = 8: 2 of 8, or 25 percent.
    int n = 0;
    for (double v : values)
        s.add(v, ++n % 4 == 0); // the 4th and 8th lie outside
    EXPECT_EQ(s.count(), 8u);
    EXPECT_EQ(s.min(), 2);
    EXPECT_EQ(s.max(), 9);
    EXPECT_DOUBLE_EQ(s.mean(), 5);
    EXPECT_DOUBLE_EQ(s.standardDeviation(), std::sqrt(32.0 / 7.0));
    EXPECT_EQ(s.peakToPeak(), 7);
    EXPECT_EQ(s.outside(), 2u);
    EXPECT_DOUBLE_EQ(s.outsidePercent(), 25);
}

// The sample spread divides by count - 1, which is 0 for a single value, and the percentage
// divides by the count, which is 0 at the start. Both cases have to give 0 and not a NaN.
TEST(ChannelStatistics, NoValueOrOneValue_HasNoSpread) {
    ChannelStatistics s;
    EXPECT_EQ(s.count(), 0u);
    EXPECT_EQ(s.standardDeviation(), 0);
    EXPECT_EQ(s.outsidePercent(), 0);
    EXPECT_EQ(s.peakToPeak(), 0);
    s.add(4000, true);
    EXPECT_EQ(s.standardDeviation(), 0);
    EXPECT_EQ(s.mean(), 4000);
    EXPECT_EQ(s.outsidePercent(), 100);
}

TEST(RunStatistics, WindowHoldsTheLastFrames_SinceResetCountsFromThePress) {
    RunStatistics stats(3);
    for (int i = 1; i <= 5; ++i)
        stats.add(frame(100 + i, 200 + i, 300 + i, i == 5));
    // Five frames went into a window of three, so frames 3 to 5 are left: MASTER 103 to 105, SLAVE
    // 203 to 205, value 303 to 305 with mean 304. Only frame 5 was marked outside.
    ChannelSet window = stats.overWindow();
    EXPECT_EQ(window[STAT_MASTER].count(), 3u);
    EXPECT_EQ(window[STAT_MASTER].min(), 103);
    EXPECT_EQ(window[STAT_SLAVE].max(), 205);
    EXPECT_DOUBLE_EQ(window[STAT_VALUE].mean(), 304);
    EXPECT_EQ(window[STAT_VALUE].outside(), 1u);
    EXPECT_EQ(stats.sinceReset()[STAT_MASTER].count(), 5u);
    EXPECT_DOUBLE_EQ(stats.sinceReset()[STAT_MASTER].mean(), 103);

    stats.reset();
    EXPECT_EQ(stats.sinceReset()[STAT_VALUE].count(), 0u);
    EXPECT_EQ(stats.overWindow()[STAT_VALUE].count(), 3u) << "the window keeps its frames";
    stats.add(frame(1, 2, 3));
    EXPECT_EQ(stats.sinceReset()[STAT_SLAVE].count(), 1u);
    EXPECT_EQ(stats.sinceReset()[STAT_SLAVE].mean(), 2);
    // The window now holds MASTER 104, 105 and 1: the new frame pushed out the oldest one,
    // although the reset came between them.
    EXPECT_EQ(stats.overWindow()[STAT_MASTER].min(), 1);
}

struct ToleranceCase {
    unsigned short value, target, up, low;
    bool outside;
};

// Exactly at a limit is inside; the limits wrap at 16 bits as the sensor's words do.
const ToleranceCase kTolerance[] = {
    {2000, 2000, 10, 10, false}, {2010, 2000, 10, 10, false}, {2011, 2000, 10, 10, true},
    {1990, 2000, 10, 10, false}, {1989, 2000, 10, 10, true},  {5, 5, 0, 0, false},
    {0, 5, 0, 10, true},         {100, 65530, 10, 0, true},
};

// For value 0, target 5 and low 10 the lower limit 5 - 10 wraps to 65531, so 0 lies below it;
// unwrapped, -5 would leave it inside. With target 65530 and up 10 the upper limit wraps to 4, and
// 100 lies above it.
TEST(RunStatistics, ToleranceTestOfTheSensor) {
    for (const ToleranceCase& c : kTolerance)
        EXPECT_EQ(OutsideTolerance(c.value, c.target, c.up, c.low), c.outside)
            << "value " << c.value << " target " << c.target << " +" << c.up << " -" << c.low;
}

TEST(RunStatistics, CsvHasOneRowPerSetAndChannel) {
    RunStatistics stats(100);
    stats.add(frame(1, 2, 3, true));
    stats.add(frame(3, 4, 5));
    const std::string csv = StatisticsCsv(stats.overWindow(), stats.sinceReset());
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "Frames,Channel,Count,Min [pixel],Max [pixel],Mean [pixel],Std dev [pixel],"
              "Peak-to-peak [pixel],Outside tolerance,Outside tolerance [%]");
    // MASTER had 1 and 3: mean 2, squared deviations 1 + 1, divided by 2 - 1, so the spread is the
    // square root of 2. Without a reset both sets cover the same two frames.
    EXPECT_NE(csv.find("Strip chart window,MASTER,2,1,3,2,1.4142135623730951,2,0,0\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("Since reset,Value,2,3,5,4,1.4142135623730951,2,1,50\r\n"),
              std::string::npos)
        << csv;
}

} // namespace
