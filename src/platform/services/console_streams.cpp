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

namespace {

int isTerminal(std::FILE* stream) {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream)) != 0 ? 1 : 0;
#else
    return isatty(fileno(stream)) == 1 ? 1 : 0;
#endif
}

} // namespace

int StandardErrorIsTerminal() {
    return isTerminal(stderr);
}

int StandardOutputIsTerminal() {
    return isTerminal(stdout);
}

void IgnoreBrokenPipe() {
#ifndef Q_OS_WIN
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int WriteFoundNoReader() {
    return errno == EPIPE ? 1 : 0;
}
