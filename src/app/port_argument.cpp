// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a --port argument; the network address is checked by the port map's own rule, so a
// text taken here is one the port map takes too.
#include "app/port_argument.h"

#include <algorithm>
#include <cctype>

#include "platform/services/com_port_map.h"
#include "platform/services/files.h"

namespace {

constexpr int FIRST_PORT = 1;
constexpr int LAST_PORT = 255;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The digits after an optional "COM" in any case; the whole text when there is no prefix.
std::string_view comDigits(std::string_view text) {
    if (text.size() > 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(text[2])) == 'M')
        text.remove_prefix(3);
    return text;
}

// True when the text is a COM number's form, in range or not: then it is never a device.
bool isComForm(std::string_view text, int& number) {
    const std::string_view digits = comDigits(text);
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), isDigit))
        return false;
    number = 0;
    for (char c : digits)
        number = number * 10 + (c - '0');
    return true;
}

// A device path has a path separator, and so has a network address ("scheme://...").
bool isDeviceForm(std::string_view text) {
    return text.find_first_of("/\\") != std::string_view::npos;
}

} // namespace

bool ParsePortArgument(std::string_view text, PortArgument& port) {
    port = {};
    int number = 0;
    if (isComForm(text, number)) {
        if (number < FIRST_PORT || number > LAST_PORT)
            return false;
        port.number = number;
        return true;
    }
    if (!isDeviceForm(text) || text.size() >= static_cast<std::size_t>(MAX_PATHNAME_LEN) ||
        text.find_first_of("\r\n") != std::string_view::npos)
        return false;
    const std::string device(text);
    if (ComDeviceKind(device.c_str()) == COM_DEVICE_BAD_ADDRESS)
        return false;
    port.device = device;
    return true;
}
