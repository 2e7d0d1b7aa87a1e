// SPDX-License-Identifier: GPL-3.0-or-later
// The table of code names; the names follow the command constants of commands.h.
#include "protocol/command_names.h"

#include <iterator>

#include "protocol/commands.h"

namespace kvor {

namespace {

const NamedCode kNames[] = {
    {CMD_DUMMY, "DUMMY"},
    {CMD_WRITE_RAM, "WRITE_RAM"},
    {CMD_READ_RAM, "READ_RAM"},
    {CMD_WRITE_EEPROM, "WRITE_EEPROM"},
    {CMD_READ_EEPROM, "READ_EEPROM"},
    {CMD_ECHO, "ECHO"},
    {CMD_TEACH, "TEACH"},
    {CMD_FIRMWARE, "FIRMWARE"},
    {CMD_MEASURE, "MEASURE"},
    {CMD_DATA64, "DATA64"},
    {CMD_HARDWARE, "HARDWARE"},
    {CMD_RESET_MAXMIN, "RESET_MAXMIN"},
    {CMD_UM_TEACH, "UM_TEACH"},
    {CMD_RECORD, "RECORD"},
    // Decoded like 16 and 18, though the program never sends it.
    {19, "WIDE_19"},
    {CMD_SET_ROLE, "SET_ROLE"},
    {CMD_WRITE_CALIB, "WRITE_CALIB"},
    {CMD_READ_CALIB, "READ_CALIB"},
    {CMD_XFLASH_CLEAR, "XFLASH_CLEAR"},
    {CMD_XFLASH_WRITE, "XFLASH_WRITE"},
    {CMD_BAUDRATE, "BAUDRATE"},
};

} // namespace

const char* commandName(int code) {
    for (const NamedCode& entry : kNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

const NamedCode* namedCodes(int* count) {
    *count = static_cast<int>(std::size(kNames));
    return kNames;
}

} // namespace kvor
