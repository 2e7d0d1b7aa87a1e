// SPDX-License-Identifier: GPL-3.0-or-later
// The program's panels without a sensor, for the drawing routines: a test sets the parameter
// words and the measurement values of one frame, draws, and reads back what the graphs show.
#pragma once

#include <ostream>
#include <vector>

#include "device/model/parameter_model.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "program_fixture.h"
#include "ui/shell/app_shell.h"

struct Range {
    double min, max;
};

// The x extent of a rectangle.
struct Span {
    double left, right;
    bool operator==(const Span&) const = default;
};

inline void PrintTo(const Span& s, std::ostream* os) {
    *os << "[" << s.left << ", " << s.right << "]";
}

class DisplayTest : public ProgramTest {
  protected:
    static Range axis(int control, GraphAxis which) {
        AxisScaling mode = VAL_AUTOSCALE;
        Range r{0, 0};
        GetAxisScalingMode(panelHandles().pHandle, control, which, &mode, &r.min, &r.max);
        EXPECT_EQ(mode, VAL_MANUAL);
        return r;
    }

    // The x extents of the rectangles on a graph, in drawing order.
    static std::vector<Span> rectangles(int control, int colour) {
        std::vector<Span> spans;
        for (const PlotView& p : Inspect_GraphPlots(panelHandles().pHandle, control))
            if (p.isRectangle && p.colour == colour)
                spans.push_back({p.x1, p.x2});
        return spans;
    }

    static double cursorX(int control, int cursor) {
        double x = -1, y = -1;
        GetGraphCursor(panelHandles().pHandle, control, cursor, &x, &y);
        return x;
    }

    static int cursorStyle(int control, int cursor) {
        int style = -1;
        GetCursorAttribute(panelHandles().pHandle, control, cursor, ATTR_CURSOR_POINT_STYLE,
                           &style);
        return style;
    }

    static int attribute(int panel, int control, CtrlAttribute which) {
        int value = -1;
        GetCtrlAttribute(panel, control, which, &value);
        return value;
    }
};
