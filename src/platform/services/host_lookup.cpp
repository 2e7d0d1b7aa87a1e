// SPDX-License-Identifier: GPL-3.0-or-later
// Host name lookup with a time-out. QAbstractSocket::waitForConnected resolves a name by a
// blocking call that no time-out bounds, so a resolver that does not answer would freeze the
// window; the lookup runs on a thread of its own here, and a caller that stops waiting leaves
// it to end by itself.
#include "platform/services/host_lookup.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QHostInfo>

namespace platform {

namespace {

struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    QHostInfo result;
};

} // namespace

QList<QHostAddress> lookUpHost(const QString& host, int timeoutMs, QString* error) {
    const QHostAddress literal(host);
    if (!literal.isNull())
        return {literal};
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host] {
        QHostInfo info = QHostInfo::fromName(host);
        std::lock_guard lock(lookup->mutex);
        lookup->result = std::move(info);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return lookup->finished; })) {
        *error = QStringLiteral("no answer to the lookup of %1").arg(host);
        return {};
    }
    if (lookup->result.error() != QHostInfo::NoError || lookup->result.addresses().isEmpty()) {
        *error = lookup->result.errorString();
        return {};
    }
    return lookup->result.addresses();
}

} // namespace platform
