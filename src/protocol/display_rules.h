// SPDX-License-Identifier: GPL-3.0-or-later
// The limits every shown parameter word must keep: a word above its limit is replaced before it
// is shown, so panels and sensor never see a value the controls cannot hold.
#pragma once

// Applies the rules to words 3..13 and 18..23, 33..38 of the 48 parameter words, in the order the
// panels show them. Comparisons are unsigned; the limits that depend on the CCD line use
// virtPixels, the number of virtual pixels of the line.
void ApplyDisplayRules(unsigned short* parameter, unsigned short virtPixels);
