// SPDX-License-Identifier: GPL-3.0-or-later
// Storage of the acquisition run state and buffers.
#include "device/model/acquisition_buffers.h"

int stop_flag;
unsigned short adcbufA[256], adcbufB[256];
unsigned short mvalBUFA[SCANS], mvalBUFB[SCANS], mvalBUFAB[SCANS];
unsigned short trgBUFA[SCANS], trgBUFB[SCANS];
double xArray128[MAXPOINT];
double xArrayMVAL[SCANS];
