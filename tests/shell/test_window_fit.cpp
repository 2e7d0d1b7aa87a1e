// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a 1280 x 720 logical screen (1920 x 1080 at 150 %): it fits with its
// frame, every control can be brought into view, it can be resized, and its place and size
// come back at the next start.
#include <algorithm>
#include <memory>
#include <string>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "app/program.h"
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

    std::unique_ptr<QTemporaryDir> projectDir_;
};

TEST_F(WindowFit, At150Percent_TheMainWindowFitsTheScreenWithItsFrame) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->availableGeometry().size(), QSize(1280, 720)) << "the test's screen";
    ASSERT_TRUE(window()->isVisible());
    const QRect frame = window()->frameGeometry();
    EXPECT_TRUE(screen->availableGeometry().contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_EQ(Inspect_Panel(panelHandles().pHandle)->size(),
              QSize(kMainPanelDecl.width, kMainPanelDecl.height))
        << "the panel keeps its layout and scrolls";
    expectEveryControlReachable();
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
