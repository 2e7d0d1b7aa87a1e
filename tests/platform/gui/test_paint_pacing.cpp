// SPDX-License-Identifier: GPL-3.0-or-later
// Repaints while a long operation processes events: at most one per chart refresh and window,
// a repaint asked for sooner held back, and done where the operation releases it (right after
// a request went out) or else a little later by itself.
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/gui/refresh_interval.h"
#include "platform/gui/ui.h"
#include "platform/services/timing.h"

namespace {

class PaintCounter : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

constexpr double REFRESH_S = ui::CHART_REFRESH_MS / 1000.0;

// Processes events as a long operation does until the widget painted `count` times, at most
// one second.
bool paintedWithin(PaintCounter& w, int count) {
    const double start = Timer();
    while (w.paints < count && Timer() - start < 1.0)
        ProcessSystemEventsFor(0.01);
    return w.paints >= count;
}

// The window toolkit paces repaints once its run-time is started, as the program starts it.
class PaintPacing : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(InitCVIRTEEx(nullptr, nullptr, nullptr), 1); }
};

TEST_F(PaintPacing, RepaintAskedForTooSoon_IsHeld_UntilReleasedWhenDue) {
    PaintCounter w;
    w.resize(40, 40);
    w.show();
    ASSERT_TRUE(paintedWithin(w, 1));
    bool judged = false;
    // A pass on a machine too slow to ask again within the refresh interval says nothing.
    for (int attempt = 0; attempt < 20 && !judged; ++attempt) {
        Delay(REFRESH_S + 0.005);
        const int before = w.paints;
        w.update();
        ASSERT_TRUE(paintedWithin(w, before + 1)) << "a repaint after the interval is not held";
        const double painted = Timer();
        w.update();
        ProcessSystemEventsFor(0);
        ReleaseDuePaints();
        ProcessSystemEventsFor(0);
        if (Timer() - painted > REFRESH_S * 0.6)
            continue;
        EXPECT_EQ(w.paints, before + 1) << "held repaint done before it was due";
        Delay(REFRESH_S - (Timer() - painted) + 0.002);
        ReleaseDuePaints();
        ProcessSystemEventsFor(0);
        EXPECT_EQ(w.paints, before + 2) << "due repaint not done when released";
        judged = true;
    }
    EXPECT_TRUE(judged);
}

TEST_F(PaintPacing, HeldRepaint_IsDoneLaterWithoutARelease) {
    PaintCounter w;
    w.resize(40, 40);
    w.show();
    ASSERT_TRUE(paintedWithin(w, 1));
    const int before = w.paints;
    w.update();
    w.update();
    EXPECT_TRUE(paintedWithin(w, before + 1));
    w.update();
    EXPECT_TRUE(paintedWithin(w, before + 2));
}

} // namespace
