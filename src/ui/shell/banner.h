// SPDX-License-Identifier: GPL-3.0-or-later
// The banner at the top of the main panel: colour, logo, the maker's lines, name and version.
#pragma once

void ShowLogo(int style);
void ShowInfoText(int control, int backgroundColour, int textColour, const char* text, int left,
                  int top, int pointSize);
