// SPDX-License-Identifier: GPL-3.0-or-later
// Word access in frame buffers: every word on the line is 16 bits, high byte first. For the
// routines that build or read bytes themselves (the data-block request and the 128-byte blocks
// of the acquisition, the firmware text of the identification) besides FillTxBuf and GetRxBuf.
#pragma once

// The word at bytes offset and offset + 1.
inline unsigned short FrameWordAt(const unsigned char* bytes, int offset) {
    return static_cast<unsigned short>((bytes[offset] << 8) | bytes[offset + 1]);
}

// Writes value into bytes offset (high byte) and offset + 1 (low byte).
inline void PutFrameWord(unsigned char* bytes, int offset, unsigned short value) {
    bytes[offset] = static_cast<unsigned char>(value >> 8);
    bytes[offset + 1] = static_cast<unsigned char>(value & 0xFF);
}
