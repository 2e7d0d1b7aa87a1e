// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the window-fit tests: one QApplication on the offscreen platform with a single
// 1920 x 1080 screen at 150 % (QT_SCALE_FACTOR), which gives a 1280 x 720 logical screen, the
// smallest the main window has to fit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include <unistd.h>

#include "fresh_session.h"
#include "ui/shell/window_line_waiter.h"

namespace {

constexpr const char* kScreen = R"({
  "synchronousWindowSystemEvents": true,
  "windowFrameMargins": true,
  "screens": [ { "name": "Laptop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ]
})";

// The screen description goes into a file of its own, named in the platform's options.
std::string writeScreenFile() {
    char path[] = "/tmp/kvor-window-fit-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return {};
    const std::string text = kScreen;
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written ? path : std::string();
}

} // namespace

int main(int argc, char** argv) {
    const std::string screenFile = writeScreenFile();
    if (screenFile.empty()) {
        std::fprintf(stderr, "cannot write the screen description\n");
        return 1;
    }
    const std::string platform = "offscreen:configfile=" + screenFile;
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    setenv("QT_SCALE_FACTOR", "1.5", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        ::testing::InitGoogleTest(&argc, argv);
        GiveEachTestAFreshSession(UseWindowWaits);
        result = RUN_ALL_TESTS();
    }
    std::remove(screenFile.c_str());
    return result;
}
