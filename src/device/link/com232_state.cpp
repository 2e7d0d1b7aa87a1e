// SPDX-License-Identifier: GPL-3.0-or-later
// Storage of the port numbers, the serial buffers and the answer flags.
#include "device/link/com232.h"

unsigned short rs232port, rs232baudrate;
unsigned short rs232portOld, rs232baudrateOld;
unsigned char szReadBuf[COM_BUFFER_SIZE];
unsigned char szWriteBuf[COM_BUFFER_SIZE];
int rx_flag;
int graph_flag;
