// SPDX-License-Identifier: GPL-3.0-or-later
// Constants of the serial protocol between the PC and the sensor controller. Shared by the
// program and the virtual controller, so it holds plain constants only.
#pragma once

namespace kvor {

// Every message on the line is a 36-byte frame of 16-bit words, high byte first.
inline constexpr int FRAME_SIZE = 36;
inline constexpr unsigned short SYNC_OUT = 0x0055; // PC to sensor
inline constexpr unsigned short SYNC_IN = 0x00AA;  // sensor to PC

// The two answers that are longer than a frame.
inline constexpr int FIRMWARE_TEXT_SIZE = 72;
inline constexpr int DATA_BLOCK_BYTES = 128; // 64 words

enum Command : unsigned short {
    CMD_DUMMY = 0,
    CMD_WRITE_RAM = 1,
    CMD_READ_RAM = 2,
    CMD_WRITE_EEPROM = 3,
    CMD_READ_EEPROM = 4,
    CMD_ECHO = 5,
    CMD_TEACH = 6,
    CMD_FIRMWARE = 7,
    CMD_MEASURE = 8,
    CMD_DATA64 = 9,
    CMD_HARDWARE = 10,
    CMD_RESET_MAXMIN = 11,
    CMD_UM_TEACH = 16,
    CMD_RECORD = 18,
    CMD_SET_ROLE = 102,
    CMD_WRITE_CALIB = 103,
    CMD_READ_CALIB = 104,
    CMD_XFLASH_CLEAR = 180,
    CMD_XFLASH_WRITE = 182,
    CMD_BAUDRATE = 190,
};

// Baud rate by index; any index outside 0..4 means 19200.
inline constexpr int BAUD_TABLE[5] = {9600, 19200, 38400, 57600, 115200};
inline constexpr int baudForIndex(int index) {
    return (index >= 0 && index < 5) ? BAUD_TABLE[index] : 19200;
}

// X-FLASH word addresses accepted for clearing and writing.
inline constexpr unsigned short XFLASH_FIRST = 0x1100;
inline constexpr unsigned short XFLASH_LAST = 0x1F00;

} // namespace kvor
