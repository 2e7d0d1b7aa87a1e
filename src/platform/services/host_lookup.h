// SPDX-License-Identifier: GPL-3.0-or-later
// The address of a device server's host name, looked up within a time-out. Internal to the
// platform layer.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

namespace platform {

// The addresses `host` resolves to, in the resolver's order: at once for an address literal,
// else by a lookup that waits at most `timeoutMs`. Empty on failure, with why in `error`.
QList<QHostAddress> lookUpHost(const QString& host, int timeoutMs, QString* error);

} // namespace platform
