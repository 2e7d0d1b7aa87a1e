// SPDX-License-Identifier: GPL-3.0-or-later
// A COM port on a serial device server, reached over TCP: the line's bytes over a plain
// connection (tcp://), or telnet with the COM-port option of RFC 2217 (rfc2217://), which also
// sets the remote port's speed and framing. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <functional>

#include <QAbstractSocket>
#include <QByteArray>
#include <QDeadlineTimer>

#include "platform/services/com_line.h"
#include "platform/services/network_address.h"
#include "platform/services/telnet_codec.h"

class QTcpSocket;

namespace platform {

class TcpLine final : public ComLine, private telnet::Listener {
    Q_OBJECT

  public:
    // Received bytes queued when the open names no input queue size. Beyond the queue size
    // the bytes wait in the network (TCP flow control), so nothing is lost and memory stays
    // bounded whatever the server sends.
    static constexpr qint64 DEFAULT_INPUT_QUEUE = 4096;
    // Bytes that may wait to be sent because the server takes none; beyond it the line counts
    // as broken.
    static constexpr qint64 MAX_PENDING_OUTPUT = 64 * 1024;

    explicit TcpLine(QObject* parent = nullptr);
    ~TcpLine() override;

    // Connects and, for rfc2217://, negotiates and sets the remote line. The connection and
    // the negotiation each wait at most `timeoutMs`. `device` is the address as written, for
    // the failure texts.
    OpenResult open(const NetworkAddress& address, const QString& device,
                    const LineSettings& settings, int timeoutMs);

    bool isOpen() const override;
    void close() override;
    qint64 bytesAvailable() override { return input_.size(); }
    // Announces every arrival: a receive low-water mark (SO_RCVLOWAT) on the socket held back
    // the acknowledgements of the server's paced bytes as well, and RUN over loopback fell
    // from 0.95 to 0.71-0.83 of the line.
    void setWakeCount(qint64) override {}
    qint64 read(char* buffer, qint64 count) override;
    bool waitForReadyRead(int ms) override;
    qint64 write(const char* buffer, qint64 count) override;
    qint64 pushOut(int ms) override;
    void clearInput() override;
    void clearOutput() override;
    bool setHardwareFlowControl(bool on) override;
    bool canSetBaudRate() const override { return telnet_; }

  private:
    enum class Answer { Pending, Accepted, Refused };

    OpenResult negotiate(const QString& device, const LineSettings& settings, int timeoutMs);
    bool waitUntil(const std::function<bool()>& done, const QDeadlineTimer& deadline);
    bool pull();
    void send(const telnet::Bytes& bytes);
    void onSocketReadyRead();
    void onSocketError(QAbstractSocket::SocketError error);
    void markFailed();

    void onData(std::span<const std::uint8_t> data) override;
    void onNegotiation(std::uint8_t verb, std::uint8_t option) override;
    void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) override;

    QTcpSocket* socket_ = nullptr;
    bool telnet_ = false;
    // Set during open(), whose own result reports what goes wrong meanwhile.
    bool opening_ = false;
    bool failed_ = false;
    QByteArray input_;
    qint64 inputLimit_ = DEFAULT_INPUT_QUEUE;
    // Counts the pulls that queued received bytes, so that a wait can tell that some came.
    unsigned arrivals_ = 0;

    telnet::Decoder decoder_;
    telnet::Refusals refusals_;
    Answer comPort_ = Answer::Pending;
    Answer binaryToServer_ = Answer::Pending;
    Answer binaryFromServer_ = Answer::Pending;
    // Bit n set once the server answered COM-port command n (SET-BAUDRATE .. SET-CONTROL).
    unsigned settingsAnswered_ = 0;
    std::uint32_t baudRateAnswered_ = 0;
    std::uint8_t control_ = telnet::CONTROL_NO_FLOW;
};

} // namespace platform
