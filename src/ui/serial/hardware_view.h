// SPDX-License-Identifier: GPL-3.0-or-later
// The panels' side of the hardware description.
#pragma once

// Shows what the model now holds of the head: the video graphs' x range over the line length
// the controller reported, the CCD texts, the gain items and the DATA mode controls.
void ShowHardwareDescription(unsigned short reportedLine);
