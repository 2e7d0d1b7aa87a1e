// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a device that went away is back: a device path that exists again, or a device
// server that accepts a connection again. Asked once a second while the program waits for a
// lost device, so it never blocks: a network address is tried by a connection attempt in the
// background, and the answer is the outcome of the last attempt that ended; a question while
// no attempt runs starts the next one.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>

#include "platform/services/network_address.h"
#include "platform/services/rs232.h"

namespace {

// An attempt that has not ended by then is given up and made again at the next question.
constexpr int ATTEMPT_MS = 1500;

struct NetworkProbe {
    QString device;
    QPointer<QTcpSocket> socket;
    QDeadlineTimer deadline;
    bool accepted = false;
};

NetworkProbe& probe() {
    static NetworkProbe p;
    return p;
}

void endAttempt(NetworkProbe& p) {
    if (p.socket == nullptr)
        return;
    p.socket->disconnect();
    p.socket->abort();
    p.socket->deleteLater();
    p.socket = nullptr;
}

// The server accepted: the connection has served its purpose and is closed at once, so the
// port is free for the open that follows.
void startAttempt(NetworkProbe& p, const platform::NetworkAddress& address) {
    auto* socket = new QTcpSocket();
    socket->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(socket, &QTcpSocket::connected, socket, [&p] {
        p.accepted = true;
        endAttempt(p);
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [&p] {
        p.accepted = false;
        endAttempt(p);
    });
    p.socket = socket;
    p.deadline.setRemainingTime(ATTEMPT_MS);
    socket->connectToHost(address.host, address.port);
}

int networkDeviceReady(const QString& device) {
    platform::NetworkAddress address;
    if (!platform::parseNetworkAddress(device, &address))
        return 0;
    NetworkProbe& p = probe();
    if (p.device != device) {
        endAttempt(p);
        p.device = device;
        p.accepted = false;
    }
    if (p.socket != nullptr && p.deadline.hasExpired()) {
        endAttempt(p);
        p.accepted = false;
    }
    if (p.socket == nullptr)
        startAttempt(p, address);
    return p.accepted ? 1 : 0;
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
