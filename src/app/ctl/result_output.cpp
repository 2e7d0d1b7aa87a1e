// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a command's result to standard output or to a file.
#include "app/ctl/result_output.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <QFile>
#include <QSaveFile>

#include "app/ctl/console_events.h"
#include "app/ctl/exit_status.h"
#include "platform/services/console_streams.h"
#include "platform/services/timing.h"

namespace {

// How long lines written into a pipe or a file may be held back.
constexpr double HOLD_SECONDS = 0.1;

// Standard output is one stream for the whole process, also when several ports write to it
// from threads of their own: one result goes out whole before the next.
std::mutex outputLock;
std::atomic<bool> readerGone{false};
bool failureReported = false; // under outputLock
// Under outputLock: the commands that hold their lines back now, whether lines are held (in
// the stream's buffer) and since when, and whether writing held lines out failed.
int holders = 0;
bool held = false;
double heldSince = 0;
bool heldWriteFailed = false;

bool holding() {
    return holders > 0;
}

// After a write that failed: a reader that closed the pipe has read all it wanted, anything
// else is told once. Under outputLock.
int writeFailed() {
    // `kvor-ctl run | head`: the reader has what it asked for.
    if (WriteFoundNoReader() == 1) {
        readerGone = true;
        return EXIT_DONE;
    }
    if (!failureReported)
        ConsoleEvents::message(std::string("cannot write to standard output: ") +
                               std::strerror(errno));
    failureReported = true;
    return EXIT_FILE;
}

// Writes out the held lines. Under outputLock.
int writeHeld() {
    held = false;
    errno = 0;
    if (std::fflush(stdout) == 0)
        return EXIT_DONE;
    const int status = writeFailed();
    heldWriteFailed = status != EXIT_DONE;
    return status;
}

int writeStandardOutput(const std::string& bytes) {
    const std::lock_guard<std::mutex> lock(outputLock);
    if (readerGone)
        return EXIT_DONE;
    if (heldWriteFailed)
        return EXIT_FILE;
    errno = 0;
    const bool queued = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    if (queued && holding()) {
        if (held)
            return Timer() - heldSince < HOLD_SECONDS ? EXIT_DONE : writeHeld();
        held = true;
        heldSince = Timer();
        return EXIT_DONE;
    }
    if (queued && std::fflush(stdout) == 0)
        return EXIT_DONE;
    return writeFailed();
}

} // namespace

void BeginHeldOutput() {
    if (StandardOutputIsTerminal() == 1)
        return;
    const std::lock_guard<std::mutex> lock(outputLock);
    if (holders++ == 0)
        heldWriteFailed = false;
}

int WriteHeldOutput() {
    const std::lock_guard<std::mutex> lock(outputLock);
    if (heldWriteFailed)
        return EXIT_FILE;
    return held ? writeHeld() : EXIT_DONE;
}

int EndHeldOutput() {
    const int status = WriteHeldOutput();
    if (StandardOutputIsTerminal() == 1)
        return status;
    const std::lock_guard<std::mutex> lock(outputLock);
    if (holders > 0)
        --holders;
    return status;
}

double WriteHeldOutputWhenDue() {
    const std::lock_guard<std::mutex> lock(outputLock);
    if (!held)
        return HOLD_SECONDS;
    const double waited = Timer() - heldSince;
    if (waited < HOLD_SECONDS)
        return HOLD_SECONDS - waited;
    writeHeld();
    return HOLD_SECONDS;
}

bool StandardOutputReaderGone() {
    return readerGone;
}

int WriteResult(const std::string& path, const std::string& bytes) {
    if (path.empty())
        return writeStandardOutput(bytes);
    QSaveFile file(QString::fromLocal8Bit(path.c_str()));
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
    if (saved)
        return EXIT_DONE;
    ConsoleEvents::message("cannot write " + path + ": " + file.errorString().toStdString());
    return EXIT_FILE;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    QFile file(QString::fromLocal8Bit(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    bytes.assign(content.constData(), static_cast<std::size_t>(content.size()));
    return true;
}
