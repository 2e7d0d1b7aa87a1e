// SPDX-License-Identifier: GPL-3.0-or-later
// The library's own application object, for programs that have no Qt of their own.
#include "app/lib/core_application.h"

#include <QCoreApplication>

void EnsureCoreApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    // Qt keeps references to argc and argv for the object's lifetime.
    static int argc = 1;
    static char name[] = "kvor";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
}
