// SPDX-License-Identifier: GPL-3.0-or-later
// The standard streams of a console program, on POSIX or Windows.
#include "platform/services/console_streams.h"

#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

int StandardErrorIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0 ? 1 : 0;
#else
    return isatty(STDERR_FILENO) == 1 ? 1 : 0;
#endif
}

void IgnoreBrokenPipe() {
#ifndef Q_OS_WIN
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int WriteFoundNoReader() {
    return errno == EPIPE ? 1 : 0;
}
