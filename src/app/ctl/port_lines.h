// SPDX-License-Identifier: GPL-3.0-or-later
// Output of a command worked on several ports at once: every line names its port, as its first
// field or as the first member of its JSON object.
#pragma once

#include <string>

// `text` as a JSON string; the program's texts are Latin-1, so a byte outside printable ASCII
// is the code point of its character.
std::string JsonString(const std::string& text);
// Every line of `text` with the port as its first field: "PORT<separator>line". A port that
// holds the separator, a quote or a line break is quoted as a CSV field is.
std::string PortFieldLines(const std::string& port, const std::string& text, char separator);
// Every line of `text`, each a JSON object, with "port" as its first member.
std::string PortJsonLines(const std::string& port, const std::string& text);
