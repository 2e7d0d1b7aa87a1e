// SPDX-License-Identifier: GPL-3.0-or-later
// The library's own application object, for programs that have no Qt of their own.
#include "app/lib/core_application.h"

#include <mutex>

#include <QCoreApplication>

void EnsureCoreApplication() {
    // Sensors may be opened on several threads at once; one of them makes the object.
    static std::mutex making;
    const std::lock_guard<std::mutex> lock(making);
    if (QCoreApplication::instance() != nullptr)
        return;
    // Qt keeps references to argc and argv for the object's lifetime.
    static int argc = 1;
    static char name[] = "kvor";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}
