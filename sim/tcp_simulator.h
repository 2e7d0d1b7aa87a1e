// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual controller behind a serial device server: it listens on one TCP address and
// serves the controller to one client at a time, as a raw TCP line (tcp://) or with the telnet
// COM-port option of RFC 2217 (rfc2217://). Answers are paced at the controller's baud rate as
// on the pty. Every public method is thread-safe. Typical use in a test:
//     kvorsim::TcpSimulator sim(options, {.rfc2217 = true});
//     sim.start();
//     SetComPortDevice(1, sim.url().c_str());
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com_port_server.h"
#include "line_simulator.h"
#include "network_options.h"

namespace kvorsim {

class TcpSimulator final : public LineSimulator {
  public:
    // Bytes that may wait for a client that does not read; beyond them the paced output waits.
    static constexpr std::size_t MAX_WAITING_OUTPUT = 16 * 1024;

    explicit TcpSimulator(Options options = {}, NetworkOptions network = {});
    ~TcpSimulator() override;

    // The port listened on; 0 before start().
    std::uint16_t port() const;
    // How the program's port map names this line, e.g. "rfc2217://127.0.0.1:40123".
    std::string url() const;
    std::string portName() const override { return url(); }
    // Clients accepted so far. A new client takes the line over from the one before.
    int connections() const;
    // The remote line as the present or last client set it (RFC 2217 only).
    RemoteLine remoteLine() const;
    // The telnet negotiations of the present or last client (RFC 2217 only).
    std::vector<std::pair<std::uint8_t, std::uint8_t>> negotiations() const;
    // Puts `bytes` on the connection as they are, past the telnet layer: for tests of what a
    // broken or hostile server sends.
    void sendRaw(const Bytes& bytes);

  private:
    bool openLine(std::string& error) override;
    // Closes the present connection, as a device server does whose line went; it goes on
    // listening for the next client.
    void closeLine() override;
    void releaseLine() override;
    void watch(std::vector<pollfd>& fds) override;
    void service(std::span<const pollfd> fds) override;
    bool readyToSend() const override { return clientFd_ >= 0 && !closeWhenSent_; }
    long sendToPc(std::span<const std::uint8_t> bytes) override;
    void dropWhenSent() override { closeWhenSent_ = true; }
    std::optional<PacedOutput::Clock::time_point> nextLineDeadline() const override;

    void acceptClient();
    void readFromClient();
    void flushToClient();

    const NetworkOptions network_;
    std::uint16_t port_ = 0;
    int connections_ = 0;
    // Owned by the serving thread once it runs. The server of the present or last connection
    // is changed there under the lock, which the getters take to read it.
    int listenFd_ = -1;
    int clientFd_ = -1;
    std::optional<ComPortServer> server_;
    // Encoded bytes the client has not taken yet.
    Bytes waiting_;
    // Raw bytes from sendRaw, handed over to the serving thread under the lock.
    Bytes raw_;
    bool closeWhenSent_ = false;
};

} // namespace kvorsim
