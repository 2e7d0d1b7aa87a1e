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

namespace {

// Standard output is one stream for the whole process, also when several ports write to it
// from threads of their own: one result goes out whole before the next.
std::mutex outputLock;
std::atomic<bool> readerGone{false};
bool failureReported = false; // under outputLock

int writeStandardOutput(const std::string& bytes) {
    const std::lock_guard<std::mutex> lock(outputLock);
    if (readerGone)
        return EXIT_DONE;
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                         std::fflush(stdout) == 0;
    if (written)
        return EXIT_DONE;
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

} // namespace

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
