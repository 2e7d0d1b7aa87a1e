// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point of the layers below the window: one QCoreApplication (event loop, timers,
// serial and network notifications, no window system), then every GoogleTest case.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
