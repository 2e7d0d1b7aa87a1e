// SPDX-License-Identifier: GPL-3.0-or-later
// The COM port in use, the line constants and the buffers and flags of the receive path.
#pragma once

inline constexpr double TIMEOUT = 1.5; // seconds: the wait for any one answer
inline constexpr int eventMask = 0x8006;
inline constexpr int COM_BUFFER_SIZE = 4096;

extern unsigned short rs232port, rs232baudrate;
extern unsigned short rs232portOld, rs232baudrateOld;

extern unsigned char szReadBuf[COM_BUFFER_SIZE];
extern unsigned char szWriteBuf[COM_BUFFER_SIZE];

// Answer flag: 0 nothing yet, 1 ordinary answer, 8 measurement answer, 18 answer with code
// 16, 18 or 19, -1 the wait timed out.
extern int rx_flag;
// 1 when a frame arrived that has not been drawn yet.
extern int graph_flag;
