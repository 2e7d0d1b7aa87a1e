// SPDX-License-Identifier: GPL-3.0-or-later
// Answers of a serial device server to the telnet negotiation and the COM-port commands.
#include "com_port_server.h"

#include <type_traits>

namespace kvorsim {

ComPortServer::ComPortServer(bool telnet, Negotiation negotiation)
    : telnet_(telnet), negotiation_(negotiation) {}

void ComPortServer::receive(std::span<const std::uint8_t> bytes, Bytes& data, Bytes& replies) {
    if (!telnet_) {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return;
    }
    data_ = &data;
    replies_ = &replies;
    decoder_.decode(bytes, *this);
    data_ = nullptr;
    replies_ = nullptr;
}

void ComPortServer::send(std::span<const std::uint8_t> bytes, Bytes& out) const {
    if (telnet_)
        telnet::appendData(out, bytes);
    else
        out.insert(out.end(), bytes.begin(), bytes.end());
}

void ComPortServer::onData(std::span<const std::uint8_t> data) {
    data_->insert(data_->end(), data.begin(), data.end());
}

// Takes an option the server serves; false for the others.
bool ComPortServer::agree(std::uint8_t verb, std::uint8_t option) {
    const bool on = verb == telnet::WILL || verb == telnet::DO;
    bool* state = nullptr;
    std::uint8_t answer = 0;
    if (option == telnet::OPTION_BINARY) {
        state = verb == telnet::WILL || verb == telnet::WONT ? &clientBinary_ : &serverBinary_;
        answer = verb == telnet::WILL   ? telnet::DO
                 : verb == telnet::WONT ? telnet::DONT
                 : verb == telnet::DO   ? telnet::WILL
                                        : telnet::WONT;
    } else if (option == telnet::OPTION_COM_PORT &&
               (verb == telnet::WILL || verb == telnet::WONT)) {
        if (negotiation_ == Negotiation::RefuseComPort)
            return false;
        state = &comPort_;
        answer = on ? telnet::DO : telnet::DONT;
    } else {
        return false;
    }
    // A request for the state already in effect is not answered (RFC 854), so that two sides
    // never echo each other's requests for ever.
    if (*state != on) {
        *state = on;
        telnet::appendNegotiation(*replies_, answer, option);
    }
    return true;
}

void ComPortServer::onNegotiation(std::uint8_t verb, std::uint8_t option) {
    if (negotiations_.size() < MAX_LOGGED_NEGOTIATIONS)
        negotiations_.emplace_back(verb, option);
    if (negotiation_ == Negotiation::Silent || agree(verb, option))
        return;
    if (const auto refusal = refusals_.refuse(verb, option))
        telnet::appendNegotiation(*replies_, *refusal, option);
}

// Stores a line setting; a value of 0 only asks for the present one.
std::uint32_t ComPortServer::setting(std::uint8_t command, std::uint32_t value) {
    auto store = [value](auto& field) {
        if (value != 0)
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
        return static_cast<std::uint32_t>(field);
    };
    switch (command) {
    case telnet::SET_BAUDRATE:
        return store(line_.baudRate);
    case telnet::SET_DATASIZE:
        return store(line_.dataSize);
    case telnet::SET_PARITY:
        return store(line_.parity);
    case telnet::SET_STOPSIZE:
        return store(line_.stopSize);
    case telnet::SET_CONTROL:
        return store(line_.control);
    default:
        // PURGE-DATA: nothing is buffered here, so there is nothing to purge.
        return value;
    }
}

void ComPortServer::onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) {
    if (negotiation_ == Negotiation::Silent || option != telnet::OPTION_COM_PORT || !comPort_ ||
        payload.empty())
        return;
    const std::uint8_t command = payload[0];
    const auto value = telnet::comPortValue(payload);
    const bool known = (command >= telnet::SET_BAUDRATE && command <= telnet::SET_CONTROL) ||
                       command == telnet::PURGE_DATA;
    if (!known || !value)
        return;
    const int size = command == telnet::SET_BAUDRATE ? 4 : 1;
    telnet::appendComPortCommand(*replies_, command + telnet::SERVER_OFFSET,
                                 setting(command, *value), size);
}

} // namespace kvorsim
