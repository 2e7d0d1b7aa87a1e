// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the command and answer codes, as a line monitor shows them.
#pragma once

namespace kvor {

// "ECHO" for 5, "READ_RAM" for 2 and so on; null for a code the protocol does not name.
const char* commandName(int code);

// Every named code, in ascending order, for lists to choose from.
struct NamedCode {
    int code;
    const char* name;
};
const NamedCode* namedCodes(int* count);

} // namespace kvor
