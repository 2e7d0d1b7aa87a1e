// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a 1280 x 720 logical screen (1920 x 1080 at 150 %): it fits with its
// frame and shows the whole panel without scrolling, its graphs follow the window's size down
// to the smallest panel, below that every control can be scrolled into view, and its place and
// size come back at the next start.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/program.h"
#include "platform/gui/panel_decl.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/panel_ids.h"

namespace {

class WindowFit : public ::testing::Test {
  protected:
    void SetUp() override {
        projectDir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(projectDir_->isValid());
        SetProjectDirOverride(projectDir_->path().toLatin1().constData());
        // No sensor: COM1 names a device that does not exist.
        ASSERT_EQ(SetComPortDevice(1, path("no-sensor").c_str()), 0);
        PopupSeam_SetScripted(true);
        PopupSeam_Clear();
        RegisterPanels();
        ASSERT_EQ(StartProgram(), 0);
    }
    void TearDown() override {
        EndProgram();
        SetProjectDirOverride(nullptr);
    }
    std::string path(const char* name) const {
        return projectDir_->filePath(QString::fromLatin1(name)).toStdString();
    }
    static QWidget* window() { return Inspect_Panel(panelHandles().pHandle)->window(); }
    static QScrollArea* scroller() { return qobject_cast<QScrollArea*>(window()); }

    // The scroll value that shows the span first..last in a view of `size`: the whole span
    // where it fits, else its start; -1 when the scroll bar cannot get there.
    static int scrollFor(int first, int last, int size, int maximum) {
        if (last - first + 1 > size)
            return first <= maximum ? first : -1;
        const int low = std::max(0, last - size + 1), high = std::min(first, maximum);
        return low <= high ? low : -1;
    }

    // Every control of the main panel can be scrolled into view, wholly where it is not
    // larger than the view; the check scrolls the real scroll bars and maps the control.
    static void expectEveryControlReachable() {
        QScrollArea* area = scroller();
        ASSERT_NE(area, nullptr);
        QWidget* view = area->viewport();
        for (std::size_t i = 0; i < kMainPanelDecl.controlCount; ++i) {
            const ControlDecl& d = kMainPanelDecl.controls[i];
            QWidget* w = Inspect_Control(panelHandles().pHandle, d.id);
            if (!d.visible || !w)
                continue;
            const QRect g = w->geometry();
            const int h = scrollFor(g.left(), g.right(), view->width(),
                                    area->horizontalScrollBar()->maximum());
            const int v = scrollFor(g.top(), g.bottom(), view->height(),
                                    area->verticalScrollBar()->maximum());
            ASSERT_GE(h, 0) << d.label << " cannot be scrolled to sideways";
            ASSERT_GE(v, 0) << d.label << " cannot be scrolled to";
            area->horizontalScrollBar()->setValue(h);
            area->verticalScrollBar()->setValue(v);
            const QRect shown(w->mapTo(view, QPoint(0, 0)), w->size().boundedTo(view->size()));
            EXPECT_TRUE(view->rect().contains(shown))
                << d.label << " at " << shown.x() << "," << shown.y() << " in a view of "
                << view->width() << "x" << view->height();
        }
    }

    // Nothing scrolls, and every control of the main panel lies whole in the window.
    static void expectWholeWithoutScrolling() {
        QScrollArea* area = scroller();
        ASSERT_NE(area, nullptr);
        // The window settles its scroll bars in the event loop, as it does before a user sees
        // it.
        for (int i = 0; i < 5; ++i)
            ProcessSystemEvents();
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        EXPECT_EQ(area->viewport()->size(), area->widget()->size());
        const QRect view = area->viewport()->rect();
        for (std::size_t i = 0; i < kMainPanelDecl.controlCount; ++i) {
            const ControlDecl& d = kMainPanelDecl.controls[i];
            const QRect r = boundingRect(d.id);
            EXPECT_TRUE(view.contains(r))
                << d.label << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                << r.height() << " in a view of " << view.width() << "x" << view.height();
        }
    }

    // The control with its caption, in the panel's coordinates.
    static QRect boundingRect(int control) {
        int top = 0, left = 0, height = 0, width = 0;
        GetCtrlBoundingRect(panelHandles().pHandle, control, &top, &left, &height, &width);
        return QRect(left, top, width, height);
    }

    // The window's size that shows the panel as declared.
    static QSize declaredSize() { return QSize(kMainPanelDecl.width, kMainPanelDecl.height); }

    // The pairs of main-panel controls (captions included) that overlap with the window at
    // `size`; the graphs of the modes share their place by design.
    static std::vector<std::pair<int, int>> overlapsAt(QSize size) {
        window()->resize(size);
        std::vector<std::pair<int, int>> pairs;
        for (std::size_t i = 0; i < kMainPanelDecl.controlCount; ++i)
            for (std::size_t j = i + 1; j < kMainPanelDecl.controlCount; ++j)
                if (boundingRect(kMainPanelDecl.controls[i].id)
                        .intersects(boundingRect(kMainPanelDecl.controls[j].id)))
                    pairs.emplace_back(kMainPanelDecl.controls[i].id,
                                       kMainPanelDecl.controls[j].id);
        return pairs;
    }

    // Where the controls that do not follow the window lie: the left column and the banner's
    // contents.
    static std::vector<QRect> fixedControls() {
        std::vector<QRect> rects;
        for (std::size_t i = 0; i < kMainPanelDecl.controlCount; ++i) {
            const ControlDecl& d = kMainPanelDecl.controls[i];
            const EdgeFollow& f = d.follow;
            if (f.left == 0 && f.top == 0 && f.right == 0 && f.bottom == 0)
                rects.push_back(boundingRect(d.id));
        }
        return rects;
    }

    std::unique_ptr<QTemporaryDir> projectDir_;
};

TEST_F(WindowFit, At150Percent_TheMainWindowFitsTheScreenWithItsFrame_NothingScrolls) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->availableGeometry().size(), QSize(1280, 720)) << "the test's screen";
    ASSERT_TRUE(window()->isVisible());
    const QRect frame = window()->frameGeometry();
    EXPECT_TRUE(screen->availableGeometry().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    expectWholeWithoutScrolling();
}

// The window as large as a screen leaves it, from the smallest panel up: nothing scrolls, the
// graph column takes the width and height the left column leaves, and nothing comes to lie
// over something it did not cover at the declared size.
TEST_F(WindowFit, FromTheMinimumUp_TheGraphsFollowTheWindow_NothingScrollsOrOverlaps) {
    const std::vector<std::pair<int, int>> overlapping = overlapsAt(declaredSize());
    const std::vector<QRect> leftColumn = fixedControls();
    const struct {
        const char* name;
        QSize size;
    } cases[] = {
        {"1280 x 720 less the frame", QSize(1280 - 16, 720 - 40)},
        {"1366 x 768 with a task bar", QSize(1366 - 16, 768 - 40 - 40)},
        {"the smallest panel", QSize(kMainPanelDecl.minWidth, kMainPanelDecl.minHeight)},
        {"a large screen", QSize(1900, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window()->resize(c.size);
        ASSERT_EQ(window()->size(), c.size);
        expectWholeWithoutScrolling();
        EXPECT_EQ(fixedControls(), leftColumn) << "the left column moved";
        const int width = scroller()->viewport()->width();
        const int height = scroller()->viewport()->height();
        for (int graph : {MAIN_GRAPH_BAR_A, MAIN_GRAPH_BAR_B, MAIN_STRIPCHART, MAIN_GRAPH_VIDEO_A,
                          MAIN_GRAPH_VIDEO_B, MAIN_GRAPH_DATA_NORM, MAIN_GRAPH_DATA_RAW}) {
            const ControlDecl* d = FindControlDecl(kMainPanelDecl, graph);
            const QRect g = Inspect_Control(panelHandles().pHandle, graph)->geometry();
            EXPECT_EQ(g.left(), d->left) << d->label;
            EXPECT_EQ(width - g.right(), kMainPanelDecl.width - (d->left + d->width - 1))
                << d->label << " does not end where the window ends";
        }
        const QRect strip = Inspect_Control(panelHandles().pHandle, MAIN_STRIPCHART)->geometry();
        const ControlDecl* s = FindControlDecl(kMainPanelDecl, MAIN_STRIPCHART);
        EXPECT_EQ(height - strip.bottom(), kMainPanelDecl.height - (s->top + s->height - 1))
            << "the strip chart does not follow the window's height";
        const QRect status = Inspect_Control(panelHandles().pHandle, MAIN_STATUS)->geometry();
        EXPECT_EQ(width - status.right(), kMainPanelDecl.width - 1332 + 1);
        EXPECT_EQ(height - status.bottom(), kMainPanelDecl.height - 686 + 1);
        EXPECT_EQ(overlapsAt(c.size), overlapping) << "controls came to lie over each other";
    }
}

TEST_F(WindowFit, ResizedSmallerItScrolls_ResizedToThePanelItShowsAllOfIt) {
    window()->resize(900, 500);
    EXPECT_EQ(window()->size(), QSize(900, 500));
    EXPECT_GT(scroller()->verticalScrollBar()->maximum(), 0);
    expectEveryControlReachable();
    // Larger than the panel (on a larger screen): nothing to scroll.
    window()->resize(kMainPanelDecl.width + 40, kMainPanelDecl.height + 40);
    EXPECT_EQ(scroller()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroller()->verticalScrollBar()->maximum(), 0);
    int width = 0, height = 0;
    GetPanelAttribute(panelHandles().pHandle, ATTR_WINDOW_WIDTH, &width);
    GetPanelAttribute(panelHandles().pHandle, ATTR_WINDOW_HEIGHT, &height);
    EXPECT_EQ(QSize(width, height), window()->size());
}

TEST_F(WindowFit, PlaceAndSize_ComeBackAtTheNextStart_KeptOnTheScreen) {
    ASSERT_EQ(SetPanelWindowPlacement(panelHandles().pHandle, 40, 30, 1000, 560, 0), 0);
    const QRect placed = window()->geometry();
    EXPECT_EQ(placed, QRect(40, 30, 1000, 560));
    window()->close();
    EndProgram();
    ASSERT_EQ(StartProgram(), 0);
    EXPECT_EQ(window()->geometry(), placed);

    QFile settings(QString::fromStdString(path(APP_SETTINGS_FILE)));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const std::string text = settings.readAll().toStdString();
    EXPECT_NE(text.find("Panel width = 1000"), std::string::npos) << text;
    EXPECT_NE(text.find("Panel height = 560"), std::string::npos) << text;

    // A place saved on a larger or a second screen is brought back onto this one.
    ASSERT_EQ(SetPanelWindowPlacement(panelHandles().pHandle, 5000, -300, 3000, 2000, 0), 0);
    EXPECT_TRUE(
        QGuiApplication::primaryScreen()->availableGeometry().contains(window()->geometry()));
}

} // namespace
