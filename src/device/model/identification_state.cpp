// SPDX-License-Identifier: GPL-3.0-or-later
// Storage of the firmware text and the hardware description.
#include "device/model/identification.h"

char szVersion[VERSION_TEXT_SIZE + 1];
unsigned short ccdtype, ccdmaxpixel, ccdresolution, pcbtype, ccdvirtpixel, ccdsubpixel, ccdpixB,
    ccdpixE, softversion, hwtype, adcmax;
unsigned short ADCMAX, YAXISMAX;
