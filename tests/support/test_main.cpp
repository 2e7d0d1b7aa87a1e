// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point: one QApplication on the offscreen platform, then every GoogleTest case;
// for programs that talk to a sensor, each case on a fresh sensor session.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

#ifdef KVOR_FRESH_SESSION_PER_TEST
#include "fresh_session.h"
#include "ui/shell/window_line_waiter.h"
#endif

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform cannot raise windows and says so each time; nothing else is hidden.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support raise")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application object exists; CTest's discovery runs this binary at build
    // time, where the test environment does not apply.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    previousHandler = qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef KVOR_FRESH_SESSION_PER_TEST
    // The window's programs wait for the line as the window does.
    GiveEachTestAFreshSession(UseWindowWaits);
#endif
    return RUN_ALL_TESTS();
}
