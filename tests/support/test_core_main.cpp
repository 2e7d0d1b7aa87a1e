// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point of the layers below the window: one QCoreApplication (event loop, timers,
// serial and network notifications, no window system), then every GoogleTest case; for programs
// that talk to a sensor, each case on a fresh sensor session.
#include <QCoreApplication>
#include <gtest/gtest.h>

#ifdef KVOR_FRESH_SESSION_PER_TEST
#include "fresh_session.h"
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef KVOR_FRESH_SESSION_PER_TEST
    GiveEachTestAFreshSession();
#endif
    return RUN_ALL_TESTS();
}
