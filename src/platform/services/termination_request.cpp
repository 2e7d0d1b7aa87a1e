// SPDX-License-Identifier: GPL-3.0-or-later
// A self-pipe: the signal handler only writes one byte into a pipe, the only thing it may do
// safely; a socket notifier on the pipe's other end wakes the event loop, which then calls the
// program.
#include "platform/services/termination_request.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace {

constexpr int SIGNALS[] = {SIGTERM, SIGHUP};

struct TerminationWatch {
    void (*callback)() = nullptr;
    int pipe[2] = {-1, -1};
    // Owned by the application object, so gone with it.
    QPointer<QSocketNotifier> notifier;
};

TerminationWatch& watch() {
    static TerminationWatch w;
    return w;
}

// The write end, read by the handler without touching the watch object.
volatile std::sig_atomic_t writeEnd = -1;

void setDefaultHandlers() {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    for (int signal : SIGNALS)
        ::sigaction(signal, &action, nullptr);
}

extern "C" void onTerminationSignal(int) {
    const int savedErrno = errno;
    // The first request only asks; the next one, of either signal, ends the process at once.
    setDefaultHandlers();
    const char byte = 1;
    // A full pipe already holds a request; the byte is not needed then.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

bool openPipe(TerminationWatch& w) {
    if (w.pipe[0] >= 0)
        return true;
    if (::pipe(w.pipe) != 0)
        return false;
    for (int fd : w.pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    writeEnd = w.pipe[1];
    return true;
}

void drainPipe(int readEnd) {
    char bytes[16];
    while (::read(readEnd, bytes, sizeof bytes) > 0) {
    }
}

void onPipeReadable() {
    TerminationWatch& w = watch();
    drainPipe(w.pipe[0]);
    if (w.callback != nullptr)
        w.callback();
}

void setOwnHandlers() {
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    // Both signals blocked while the handler runs, so that it resets both before either
    // comes again.
    for (int signal : SIGNALS)
        sigaddset(&action.sa_mask, signal);
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    for (int signal : SIGNALS)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

void InstallTerminationHandler(void (*onRequest)()) {
    TerminationWatch& w = watch();
    w.callback = onRequest;
    if (onRequest == nullptr) {
        setDefaultHandlers();
        if (!w.notifier.isNull())
            w.notifier->setEnabled(false);
        return;
    }
    if (QCoreApplication::instance() == nullptr || !openPipe(w))
        return;
    drainPipe(w.pipe[0]);
    if (w.notifier.isNull()) {
        w.notifier =
            new QSocketNotifier(w.pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(w.notifier, &QSocketNotifier::activated, onPipeReadable);
    }
    w.notifier->setEnabled(true);
    setOwnHandlers();
}

#else

void InstallTerminationHandler(void (*)()) {}

#endif
