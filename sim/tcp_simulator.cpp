// SPDX-License-Identifier: GPL-3.0-or-later
// TCP front of the virtual controller: the listening socket, one client at a time, the telnet
// layer of RFC 2217 and the bytes that wait for a slow client.
#include "tcp_simulator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "descriptors.h"

namespace kvorsim {

namespace {

// Non-blocking keeps accept, recv and send from stalling the serving loop. FD_CLOEXEC keeps a
// started child program from inheriting the socket and holding the connection open.
void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// The address as a socket address; numeric only, so no name is ever looked up.
bool socketAddress(const NetworkOptions& network, sockaddr_storage& out, socklen_t& length) {
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(network.port);
    if (::getaddrinfo(network.address.c_str(), service.c_str(), &hints, &found) != 0 ||
        found == nullptr)
        return false;
    // sockaddr_storage has room for an IPv4 or an IPv6 address, and length tells bind how much of
    // it is used.
    std::memcpy(&out, found->ai_addr, found->ai_addrlen);
    length = found->ai_addrlen;
    ::freeaddrinfo(found);
    return true;
}

} // namespace

TcpSimulator::TcpSimulator(Options options, NetworkOptions network)
    : LineSimulator(std::move(options)), network_(std::move(network)) {}

TcpSimulator::~TcpSimulator() {
    // Must happen here and not be left to the base class: once this destructor is done, virtual
    // calls no longer reach the overrides of this class.
    stop();
}

bool TcpSimulator::openLine(std::string& error) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (!socketAddress(network_, address, length)) {
        error = "not a numeric address: " + network_.address;
        return false;
    }
    listenFd_ = ::socket(address.ss_family, SOCK_STREAM, 0);
    if (listenFd_ < 0) {
        error = systemError("socket");
        return false;
    }
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listenFd_, 4) != 0) {
        error = systemError("bind/listen");
        closeFd(listenFd_);
        return false;
    }
    setNonBlocking(listenFd_);
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    // Reads the port back from the socket, because with port 0 in the settings the system picks
    // one. It arrives in network byte order.
    port_ =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                                          : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
    // Listening does not yet open the line: lineOpen_ becomes true in acceptClient, once there is
    // a client.
    return true;
}

std::uint16_t TcpSimulator::port() const {
    std::lock_guard lock(mutex_);
    return port_;
}

std::string TcpSimulator::url() const {
    std::lock_guard lock(mutex_);
    // An address with a colon is IPv6 and gets brackets, so that its own colons stay apart from
    // the one before the port.
    const bool v6 = network_.address.find(':') != std::string::npos;
    return std::string(network_.rfc2217 ? "rfc2217://" : "tcp://") + (v6 ? "[" : "") +
           network_.address + (v6 ? "]" : "") + ":" + std::to_string(port_);
}

int TcpSimulator::connections() const {
    std::lock_guard lock(mutex_);
    // Counts accepted clients over the life of the object; closing a line does not lower it.
    return connections_;
}

RemoteLine TcpSimulator::remoteLine() const {
    std::lock_guard lock(mutex_);
    // Defaults come back before the first client. closeLine leaves server_ in place, so the values
    // of the last client stay readable until acceptClient replaces them.
    return server_ ? server_->remoteLine() : RemoteLine{};
}

std::vector<std::pair<std::uint8_t, std::uint8_t>> TcpSimulator::negotiations() const {
    std::lock_guard lock(mutex_);
    return server_ ? server_->negotiations() : std::vector<std::pair<std::uint8_t, std::uint8_t>>{};
}

// Only queues the bytes; service moves them to waiting_. They bypass server_->send, so they reach
// the client exactly as given, without any telnet treatment.
void TcpSimulator::sendRaw(const Bytes& bytes) {
    {
        std::lock_guard lock(mutex_);
        raw_.insert(raw_.end(), bytes.begin(), bytes.end());
    }
    // Without this the serving loop could sleep on in poll with the bytes still queued.
    wake();
}

// Ends the present client only; the listening socket stays open, so another client can connect
// afterwards. Output still in waiting_ is thrown away.
void TcpSimulator::closeLine() {
    closeWhenSent_ = false;
    waiting_.clear();
    if (clientFd_ >= 0) {
        // FIN after the bytes already sent: whatever the client has not read stays readable.
        ::shutdown(clientFd_, SHUT_WR);
        closeFd(clientFd_);
    }
    lineClosed();
}

// Final shutdown: unlike closeLine it gives up the listening socket too, so no client can connect
// any more.
void TcpSimulator::releaseLine() {
    closeLine();
    closeFd(listenFd_);
}

std::optional<PacedOutput::Clock::time_point> TcpSimulator::nextLineDeadline() const {
    // Once everything is sent no socket event need follow, so a deadline of now brings the loop
    // round for service to close the line. While bytes still wait, POLLOUT does the waking.
    if (closeWhenSent_ && waiting_.empty())
        return PacedOutput::Clock::now();
    return std::nullopt;
}

void TcpSimulator::watch(std::vector<pollfd>& fds) {
    // POLLOUT is asked for only while output waits. A socket with free buffer space is always
    // writable, so asking for it constantly would make the loop spin.
    if (clientFd_ >= 0)
        fds.push_back(
            pollfd{clientFd_, static_cast<short>(POLLIN | (waiting_.empty() ? 0 : POLLOUT)), 0});
    if (listenFd_ >= 0)
        fds.push_back(pollfd{listenFd_, POLLIN, 0});
}

void TcpSimulator::service(std::span<const pollfd> fds) {
    // The present client first: a client that closed and connected again is seen closing
    // before its new connection is taken.
    for (const pollfd& fd : fds) {
        // Entries are matched by descriptor, not by position, since watch leaves out the client
        // when there is none.
        if (fd.fd != clientFd_ || clientFd_ < 0)
            continue;
        // Hang-up and error also go through the read, where recv reports the end and the line is
        // closed in one place.
        if (fd.revents & (POLLIN | POLLHUP | POLLERR))
            readFromClient();
        // Checked again because readFromClient may just have closed the client.
        if (clientFd_ >= 0 && (fd.revents & POLLOUT))
            flushToClient();
    }
    for (const pollfd& fd : fds) {
        if (fd.fd == listenFd_ && listenFd_ >= 0 && (fd.revents & POLLIN))
            acceptClient();
    }
    Bytes raw;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short and releases it before flushToClient, which locks mutex_
        // itself when the connection fails. Raw bytes are discarded when no client is connected.
        raw.swap(raw_);
    }
    if (clientFd_ >= 0 && !raw.empty()) {
        waiting_.insert(waiting_.end(), raw.begin(), raw.end());
        flushToClient();
    }
    if (closeWhenSent_ && waiting_.empty()) {
        std::lock_guard lock(mutex_);
        closeLine();
    }
}

void TcpSimulator::acceptClient() {
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0)
        return;
    setNonBlocking(fd);
    // Each paced byte leaves when it is due, as on a serial line.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard lock(mutex_);
    // The newest client wins: one still connected is closed to make room.
    if (clientFd_ >= 0)
        closeLine();
    clientFd_ = fd;
    // A new server_ for each client, so telnet negotiation starts afresh and no state of the last
    // connection carries over.
    server_.emplace(network_.rfc2217, network_.negotiation);
    ++connections_;
    lineOpen_ = true;
}

void TcpSimulator::readFromClient() {
    std::uint8_t buffer[4096];
    const ssize_t count = ::recv(clientFd_, buffer, sizeof buffer, 0);
    // 0 means the client closed its side. EAGAIN and EINTR only mean nothing to read now, and the
    // next poll tries again; any other error ends the line.
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) {
        std::lock_guard lock(mutex_);
        closeLine();
        return;
    }
    if (count < 0)
        return;
    Bytes data;
    Bytes replies;
    {
        std::lock_guard lock(mutex_);
        // Splits the input: data gets the bytes meant for the controller, replies the telnet
        // answers, which go straight to waiting_ and are not paced.
        server_->receive({buffer, static_cast<std::size_t>(count)}, data, replies);
    }
    if (!replies.empty()) {
        waiting_.insert(waiting_.end(), replies.begin(), replies.end());
        flushToClient();
    }
    takeFromPc(data);
}

// Sends until the socket takes no more and keeps the rest. If 100 bytes wait and 60 are taken
// before EAGAIN, 40 stay, and watch then asks for POLLOUT.
void TcpSimulator::flushToClient() {
    std::size_t sent = 0;
    while (sent < waiting_.size()) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error return; otherwise
        // SIGPIPE would end the process.
        const ssize_t count =
            ::send(clientFd_, waiting_.data() + sent, waiting_.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            break;
        std::lock_guard lock(mutex_);
        closeLine();
        // closeLine has emptied waiting_, so the erase below must not run with the old count.
        return;
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(sent));
}

long TcpSimulator::sendToPc(std::span<const std::uint8_t> bytes) {
    if (clientFd_ < 0)
        return -1;
    // The limit is tested before adding, so waiting_ can go past it by the bytes of one call. -1
    // means none of the bytes were taken.
    if (waiting_.size() >= MAX_WAITING_OUTPUT) {
        outputBlocked_ = true;
        return -1;
    }
    server_->send(bytes, waiting_);
    flushToClient();
    // Reports all bytes as sent even if some remain in waiting_, since they are now kept here.
    // Bytes added by the telnet layer are not counted.
    return static_cast<long>(bytes.size());
}

} // namespace kvorsim
