// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter model before anything was read: the exchange header, the PARA0, PARA1 and
// PARA2 blocks and both channels' calibration headers, as every front-end starts with them.
#pragma once

void setParameterDefaults();
