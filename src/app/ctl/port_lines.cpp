// SPDX-License-Identifier: GPL-3.0-or-later
// Naming the port in each line of output.
#include "app/ctl/port_lines.h"

#include <cstdio>
#include <functional>

namespace {

// Puts a port's name into each line of a result, as a leading field for separated text or as the
// first member of a JSON object. Both forms pass through eachLine, which keeps line breaks as they
// were; portField and JsonString quote the name.
std::string portField(const std::string& port, char separator) {
    if (port.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos)
        return port;
    std::string quoted = "\"";
    for (const char c : port) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// `text` line by line, each (without its '\n') given to `labelled`; a last line without a
// '\n' keeps going without one.
std::string eachLine(const std::string& text,
                     const std::function<std::string(const std::string&)>& labelled) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const bool whole = end != std::string::npos;
        out += labelled(text.substr(start, whole ? end - start : std::string::npos));
        if (!whole)
            break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

} // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, a byte such as 0xE9 would otherwise be negative and print as more
        // than four hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string PortFieldLines(const std::string& port, const std::string& text, char separator) {
    const std::string field = portField(port, separator) + separator;
    return eachLine(text, [&](const std::string& line) { return field + line; });
}

std::string PortJsonLines(const std::string& port, const std::string& text) {
    const std::string member = "{\"port\":" + JsonString(port);
    return eachLine(text, [&](const std::string& line) {
        // Lines that do not open an object pass unchanged, and line[1] below needs two characters.
        if (line.size() < 2 || line[0] != '{')
            return line;
        // With port COM3, {"a":1} becomes {"port":"COM3","a":1}, while {} gets no comma.
        return member + (line[1] == '}' ? "" : ",") + line.substr(1);
    });
}
