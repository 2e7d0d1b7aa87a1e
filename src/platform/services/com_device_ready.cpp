// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a device that went away is back: a device path that exists again, or a device
// server that accepts a connection again. Asked once a second while the program waits for a
// lost device, so it never blocks: a network address is tried by a connection attempt on a
// thread of its own, and the answer is the outcome of the last attempt that ended, told once; a
// question while no attempt runs starts the next one. The attempt waits for its connection itself,
// so the answer comes also where the asking thread processes no events (a session's own thread).
#include <atomic>
#include <memory>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QThread>

#include "platform/services/host_lookup.h"
#include "platform/services/network_address.h"
#include "platform/services/rs232.h"

namespace {

// An attempt gives up on the server after this; its lookup and its connections share it.
constexpr int ATTEMPT_MS = 1500;

struct Attempt {
    QString device;
    bool accepted = false; // written before `ended` is set
    std::atomic<bool> ended{false};
};

// The server accepted: the connection has served its purpose and is closed at once, so the
// port is free for the open that follows.
bool serverAccepts(const platform::NetworkAddress& address) {
    const QDeadlineTimer deadline(ATTEMPT_MS);
    QString error;
    for (const QHostAddress& host : platform::lookUpHost(address.host, ATTEMPT_MS, &error)) {
        QTcpSocket socket;
        socket.setProxy(QNetworkProxy::NoProxy);
        socket.connectToHost(host, address.port);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.abort();
            return true;
        }
        if (deadline.hasExpired())
            break;
    }
    return false;
}

struct NetworkProbe {
    QString device;
    bool accepted = false;
    std::shared_ptr<Attempt> attempt;
    std::unique_ptr<QThread> thread;

    // An attempt still running when the program ends is waited for: it ends within ATTEMPT_MS.
    ~NetworkProbe() {
        if (thread)
            thread->wait();
    }

    // Takes the outcome of an attempt that ended, if it was about the device asked for now.
    void takeOutcome() {
        if (!thread || !attempt->ended.load())
            return;
        thread->wait();
        thread.reset();
        if (attempt->device == device)
            accepted = attempt->accepted;
    }

    void startAttempt(const platform::NetworkAddress& address) {
        attempt = std::make_shared<Attempt>();
        attempt->device = device;
        thread.reset(QThread::create([address, outcome = attempt] {
            outcome->accepted = serverAccepts(address);
            outcome->ended.store(true);
        }));
        thread->start();
    }
};

NetworkProbe& probe() {
    static NetworkProbe p;
    return p;
}

int networkDeviceReady(const QString& device) {
    platform::NetworkAddress address;
    if (!platform::parseNetworkAddress(device, &address))
        return 0;
    NetworkProbe& p = probe();
    if (p.device != device) {
        p.device = device;
        p.accepted = false;
    }
    p.takeOutcome();
    // A server that accepted is told once, with no attempt running: the caller opens the port
    // next, and a probe connecting meanwhile would take the server's line over from it.
    if (p.accepted) {
        p.accepted = false;
        return 1;
    }
    if (!p.thread)
        p.startAttempt(address);
    return 0;
}

} // namespace

int ComDeviceReady(const char* device) {
    if (device == nullptr || *device == '\0')
        return 0;
    const QString name = QString::fromLatin1(device);
    if (platform::isNetworkDevice(name))
        return networkDeviceReady(name);
    // exists() follows a by-id link to its target, so a link left dangling counts as gone.
    return QFileInfo::exists(name) ? 1 : 0;
}
