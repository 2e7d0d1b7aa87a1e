// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point: one QApplication on the offscreen platform, then every GoogleTest case.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Set before the application object exists; CTest's discovery runs this binary at build
    // time, where the test environment does not apply.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
