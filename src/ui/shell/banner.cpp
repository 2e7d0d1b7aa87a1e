// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the banner once at start-up.
#include "ui/shell/banner.h"

#include "platform/gui/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {
// Decorates the top of the main panel in one pass: ShowLogo colours the frame, places the picture
// and has ShowInfoText add a text control for each line. The main panel must be loaded and the
// program's name and version filled in first, as both are read at that moment.
constexpr int BANNER_COLOUR = 0x0080FF;
}

void ShowInfoText(int, int backgroundColour, int textColour, const char* text, int left, int top,
                  int pointSize) {
    PanelHandles& panels = panelHandles();

    // NewCtrl takes top before left, the reverse of this function's parameters. The id is not
    // kept, so a repeated call adds a further control instead of changing the first.
    const int id = NewCtrl(panels.pHandle, CTRL_TEXT_MSG, "", top, left);
    // A negative id means no control was created; only this line of the banner is then missing.
    if (id < 0)
        return;
    SetCtrlAttribute(panels.pHandle, id, ATTR_TEXT_FONT, VAL_APP_META_FONT);
    SetCtrlAttribute(panels.pHandle, id, ATTR_TEXT_BGCOLOR, backgroundColour);
    SetCtrlAttribute(panels.pHandle, id, ATTR_TEXT_COLOR, textColour);
    SetCtrlAttribute(panels.pHandle, id, ATTR_TEXT_POINT_SIZE, pointSize);
    SetCtrlVal(panels.pHandle, id, text);
}

void ShowLogo(int style) {
    PanelHandles& panels = panelHandles();

    if (style != 2)
        return;
    SetCtrlAttribute(panels.pHandle, MAIN_DECORATION, ATTR_FRAME_COLOR, BANNER_COLOUR);
    SetCtrlAttribute(panels.pHandle, MAIN_LOGO, ATTR_TOP, 8);
    SetCtrlAttribute(panels.pHandle, MAIN_LOGO, ATTR_LEFT, 300);
    // A missing image leaves the picture empty, without a message.
    DisplayImageFile(panels.pHandle, MAIN_LOGO, "vk.bmp");
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, "Velmark GmbH", 15, 9, 11);
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, "Phone +49 (0) 0000 0000-0", 15, 24, 11);
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, "www.velmark.example", 15, 39, 11);
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, programFiles().szSoftName, 300, 32, 18);
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, programFiles().szSoftVersion, 480, 38, 11);
}
