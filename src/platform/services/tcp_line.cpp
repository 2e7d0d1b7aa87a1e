// SPDX-License-Identifier: GPL-3.0-or-later
// A serial line on a device server over TCP, with or without the telnet COM-port option.
//
// Behaviour worth knowing:
// - Received bytes go through the telnet decoder (rfc2217) into a queue of at most the input
//   queue size; what does not fit stays in the network until the program reads, so a server
//   that sends without end can neither grow memory nor make bytes get lost.
// - Negotiation: this side asks for BINARY both ways and offers the COM-port option, waits for
//   the answers, then sets speed, 8 data bits, parity, stop bits and no flow control, and waits
//   until the server confirmed each. Every other option the server asks for is refused, once.
// - The connection dropping, or a server that takes no bytes while MAX_PENDING_OUTPUT wait, is
//   reported as a line failure, like a serial device that vanished.
// - No proxy is ever used: the bytes go to the configured host only.
// - A host name is looked up within the open's time-out (host_lookup.h).
#include "platform/services/tcp_line.h"

#include "platform/services/host_lookup.h"

#include <algorithm>
#include <utility>

#include <QNetworkProxy>
#include <QTcpSocket>

namespace platform {

namespace {

constexpr std::uint8_t FIRST_SETTING = telnet::SET_BAUDRATE;
constexpr std::uint8_t LAST_SETTING = telnet::SET_CONTROL;
constexpr unsigned ALL_SETTINGS = ((1u << (LAST_SETTING + 1)) - 1) & ~((1u << FIRST_SETTING) - 1);

int remainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

std::span<const std::uint8_t> bytesOf(const char* data, qint64 count) {
    return {reinterpret_cast<const std::uint8_t*>(data), static_cast<std::size_t>(count)};
}

} // namespace

TcpLine::TcpLine(QObject* parent) : ComLine(parent) {}

TcpLine::~TcpLine() {
    close();
}

bool TcpLine::isOpen() const {
    return socket_ != nullptr && !failed_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpLine::close() {
    if (socket_ == nullptr)
        return;
    // close() may run inside one of the socket's own signals: it is cut loose and deleted from
    // the event loop.
    QTcpSocket* socket = std::exchange(socket_, nullptr);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    input_.clear();
}

OpenResult TcpLine::open(const NetworkAddress& address, const QString& device,
                         const LineSettings& settings, int timeoutMs) {
    close();
    telnet_ = address.telnet;
    failed_ = false;
    opening_ = true;
    inputLimit_ = settings.inputQueueSize > 0 ? settings.inputQueueSize : DEFAULT_INPUT_QUEUE;
    arrivals_ = 0;
    decoder_.reset();
    refusals_.reset();
    comPort_ = binaryToServer_ = binaryFromServer_ = Answer::Pending;
    settingsAnswered_ = 0;
    baudRateAnswered_ = 0;
    control_ = telnet::CONTROL_NO_FLOW;

    socket_ = new QTcpSocket(this);
    socket_->setProxy(QNetworkProxy::NoProxy);
    socket_->setReadBufferSize(inputLimit_);
    connect(socket_, &QTcpSocket::readyRead, this, &TcpLine::onSocketReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &TcpLine::onSocketError);
    connect(socket_, &QTcpSocket::disconnected, this, &TcpLine::markFailed);
    // The lookup and the connection share the one time-out.
    const QDeadlineTimer deadline(timeoutMs);
    QString failure;
    const QList<QHostAddress> hosts = lookUpHost(address.host, timeoutMs, &failure);
    if (hosts.isEmpty()) {
        opening_ = false;
        close();
        return OpenResult::failed(RS232_NO_SERIAL_PORT_FOUND, COM_OPEN_NO_CONNECTION,
                                  QStringLiteral("No connection to %1: %2").arg(device, failure));
    }
    // A name may stand for several addresses (localhost for ::1 and 127.0.0.1): each is tried
    // in turn while time is left.
    QAbstractSocket::SocketError error = QAbstractSocket::SocketTimeoutError;
    bool connected = false;
    for (const QHostAddress& host : hosts) {
        failed_ = false;
        socket_->connectToHost(host, address.port);
        connected = socket_->waitForConnected(remainingMs(deadline));
        if (connected || deadline.hasExpired())
            break;
        error = socket_->error();
        failure = socket_->errorString();
        socket_->abort();
    }

    OpenResult result;
    if (!connected) {
        if (deadline.hasExpired()) {
            error = QAbstractSocket::SocketTimeoutError;
            failure = socket_->errorString();
        }
        const int code =
            error == QAbstractSocket::SocketTimeoutError ? RS232_TIMEOUT : RS232_CANNOT_OPEN_PORT;
        result = OpenResult::failed(code, COM_OPEN_NO_CONNECTION,
                                    QStringLiteral("No connection to %1: %2").arg(device, failure));
    } else {
        // Frames are small and answered at once; Nagle's delay would only hold them back.
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (telnet_)
            result = negotiate(device, settings, timeoutMs);
    }
    opening_ = false;
    if (result.code == 0 && !isOpen())
        result = OpenResult::failed(RS232_CANNOT_OPEN_PORT, COM_OPEN_NO_CONNECTION,
                                    QStringLiteral("%1 closed the connection").arg(device));
    if (result.code < 0)
        close();
    return result;
}

OpenResult TcpLine::negotiate(const QString& device, const LineSettings& settings, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    auto stalled = [&] {
        if (!isOpen())
            return OpenResult::failed(
                RS232_CANNOT_OPEN_PORT, COM_OPEN_NO_CONNECTION,
                QStringLiteral("%1 closed the connection during the telnet negotiation")
                    .arg(device));
        return OpenResult::failed(
            RS232_TIMEOUT, COM_OPEN_NO_ANSWER,
            QStringLiteral("No answer from %1 to the telnet negotiation").arg(device));
    };

    telnet::Bytes out;
    telnet::appendNegotiation(out, telnet::WILL, telnet::OPTION_BINARY);
    telnet::appendNegotiation(out, telnet::DO, telnet::OPTION_BINARY);
    telnet::appendNegotiation(out, telnet::WILL, telnet::OPTION_COM_PORT);
    send(out);
    if (!waitUntil(
            [this] {
                return comPort_ != Answer::Pending && binaryToServer_ != Answer::Pending &&
                       binaryFromServer_ != Answer::Pending;
            },
            deadline))
        return stalled();
    if (comPort_ == Answer::Refused)
        return OpenResult::failed(
            RS232_CANNOT_OPEN_PORT, COM_OPEN_NO_COM_PORT_OPTION,
            QStringLiteral("%1 refuses the COM-port option (RFC 2217)").arg(device));
    if (binaryToServer_ == Answer::Refused || binaryFromServer_ == Answer::Refused)
        return OpenResult::failed(RS232_CANNOT_OPEN_PORT, COM_OPEN_OTHER_FAILURE,
                                  QStringLiteral("%1 refuses binary transmission").arg(device));

    const auto baudRate = static_cast<std::uint32_t>(settings.baudRate);
    out.clear();
    telnet::appendComPortCommand(out, telnet::SET_BAUDRATE, baudRate, 4);
    telnet::appendComPortCommand(out, telnet::SET_DATASIZE, settings.dataBits, 1);
    telnet::appendComPortCommand(out, telnet::SET_PARITY, settings.parity + telnet::PARITY_NONE, 1);
    telnet::appendComPortCommand(out, telnet::SET_STOPSIZE, settings.stopBits, 1);
    telnet::appendComPortCommand(out, telnet::SET_CONTROL, telnet::CONTROL_NO_FLOW, 1);
    send(out);
    if (!waitUntil([this] { return settingsAnswered_ == ALL_SETTINGS; }, deadline))
        return stalled();
    // The server answers with the speed it really set; another one would garble every byte.
    if (baudRateAnswered_ != baudRate)
        return OpenResult::failed(RS232_INVALID_PARAMETER, COM_OPEN_OTHER_FAILURE,
                                  QStringLiteral("%1 set %2 baud instead of %3")
                                      .arg(device)
                                      .arg(baudRateAnswered_)
                                      .arg(baudRate));
    return {};
}

// Data bytes that come before the remote line is set were sent at a speed not yet known, so
// they are dropped; that also keeps the queue from filling up before the server's answers.
bool TcpLine::waitUntil(const std::function<bool()>& done, const QDeadlineTimer& deadline) {
    for (;;) {
        pull();
        input_.clear();
        if (done())
            return true;
        if (!isOpen() || deadline.hasExpired())
            return false;
        socket_->waitForReadyRead(remainingMs(deadline));
    }
}

// Moves received bytes from the socket into the queue, through the telnet decoder, as far as
// the queue has room; true when data bytes were queued.
bool TcpLine::pull() {
    const qint64 before = input_.size();
    char chunk[4096];
    while (socket_ != nullptr && input_.size() < inputLimit_) {
        // Each byte read yields at most one data byte, so the queue never exceeds its limit.
        const qint64 room = std::min<qint64>(sizeof chunk, inputLimit_ - input_.size());
        const qint64 count = socket_->read(chunk, room);
        if (count <= 0)
            break;
        if (telnet_)
            decoder_.decode(bytesOf(chunk, count), *this);
        else
            input_.append(chunk, count);
    }
    if (input_.size() == before)
        return false;
    ++arrivals_;
    return true;
}

void TcpLine::onSocketReadyRead() {
    if (pull() && !opening_)
        emit readyRead();
}

void TcpLine::onSocketError(QAbstractSocket::SocketError error) {
    // A time-out only ends one of the waits.
    if (error != QAbstractSocket::SocketTimeoutError)
        markFailed();
}

void TcpLine::markFailed() {
    if (failed_ || socket_ == nullptr)
        return;
    failed_ = true;
    if (!opening_)
        emit failed();
}

qint64 TcpLine::read(char* buffer, qint64 count) {
    const qint64 taken = std::min(count, static_cast<qint64>(input_.size()));
    std::copy_n(input_.constData(), taken, buffer);
    input_.remove(0, taken);
    // Room again: bytes that waited in the socket come up; they are announced from the event
    // loop, never from inside this read.
    if (taken > 0 && pull())
        QMetaObject::invokeMethod(this, &ComLine::readyRead, Qt::QueuedConnection);
    return taken;
}

bool TcpLine::waitForReadyRead(int ms) {
    const unsigned before = arrivals_;
    const QDeadlineTimer deadline(ms);
    pull();
    // A full queue takes nothing more until it is read.
    while (arrivals_ == before && isOpen() && input_.size() < inputLimit_ &&
           !deadline.hasExpired()) {
        socket_->waitForReadyRead(remainingMs(deadline));
        pull();
    }
    return arrivals_ != before;
}

void TcpLine::send(const telnet::Bytes& bytes) {
    if (socket_ == nullptr)
        return;
    socket_->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    socket_->flush();
    if (socket_ != nullptr && socket_->bytesToWrite() > MAX_PENDING_OUTPUT)
        markFailed();
}

qint64 TcpLine::write(const char* buffer, qint64 count) {
    if (!isOpen())
        return -1;
    if (telnet_) {
        telnet::Bytes escaped;
        telnet::appendData(escaped, bytesOf(buffer, count));
        send(escaped);
    } else {
        send(telnet::Bytes(buffer, buffer + count));
    }
    return count;
}

qint64 TcpLine::pushOut(int ms) {
    const QDeadlineTimer deadline(ms);
    while (isOpen() && socket_->bytesToWrite() > 0 && !deadline.hasExpired()) {
        if (!socket_->waitForBytesWritten(remainingMs(deadline)))
            break;
    }
    return isOpen() ? socket_->bytesToWrite() : 0;
}

void TcpLine::clearInput() {
    input_.clear();
    // What the socket holds already arrived too; the decoder still sees any commands in it.
    while (socket_ != nullptr && socket_->bytesAvailable() > 0) {
        pull();
        input_.clear();
    }
}

void TcpLine::clearOutput() {
    // Bytes handed to the network cannot be called back; nothing waits on this side of it
    // once pushOut has run.
}

bool TcpLine::setHardwareFlowControl(bool on) {
    if (!telnet_)
        return !on;
    const std::uint8_t control = on ? telnet::CONTROL_HARDWARE_FLOW : telnet::CONTROL_NO_FLOW;
    if (control != control_) {
        telnet::Bytes out;
        telnet::appendComPortCommand(out, telnet::SET_CONTROL, control, 1);
        send(out);
        control_ = control;
    }
    return true;
}

void TcpLine::onData(std::span<const std::uint8_t> data) {
    input_.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

void TcpLine::onNegotiation(std::uint8_t verb, std::uint8_t option) {
    const bool agreed = verb == telnet::DO || verb == telnet::WILL;
    if (option == telnet::OPTION_COM_PORT && (verb == telnet::DO || verb == telnet::DONT)) {
        if (comPort_ == Answer::Pending)
            comPort_ = agreed ? Answer::Accepted : Answer::Refused;
        return;
    }
    if (option == telnet::OPTION_BINARY) {
        Answer& answer =
            verb == telnet::DO || verb == telnet::DONT ? binaryToServer_ : binaryFromServer_;
        if (answer == Answer::Pending)
            answer = agreed ? Answer::Accepted : Answer::Refused;
        return;
    }
    if (const auto refusal = refusals_.refuse(verb, option)) {
        telnet::Bytes out;
        telnet::appendNegotiation(out, *refusal, option);
        send(out);
    }
}

void TcpLine::onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) {
    if (option != telnet::OPTION_COM_PORT || payload.empty())
        return;
    const int command = payload[0] - telnet::SERVER_OFFSET;
    const auto value = telnet::comPortValue(payload);
    if (command < FIRST_SETTING || command > LAST_SETTING || !value)
        return;
    settingsAnswered_ |= 1u << command;
    if (command == telnet::SET_BAUDRATE)
        baudRateAnswered_ = *value;
}

} // namespace platform
