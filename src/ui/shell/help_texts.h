// SPDX-License-Identifier: GPL-3.0-or-later
// The help boxes: a right click on a control shows its help text in a box beside it, and a
// click on the box itself closes it.
#pragma once

// Text size of the help boxes in pixels: compact, so the longest texts fit boxes that stay
// inside their panels wherever a control puts them.
inline constexpr int HELP_TEXT_PIXEL_SIZE = 10;

// Toggles the help box of `control` on `panel`, placed beside the control and filled with its
// text; nothing happens for a control without a help text.
void ShowHelpText(int panel, int control);

// Callbacks of the three help boxes: a left or right click on a box hides it.
int CC_HelpText1(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_HelpText2(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CC_HelpText3(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
