// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the banner once at start-up.
#include "ui/shell/banner.h"

#include "platform/ui.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {
constexpr int BANNER_COLOUR = 0x0080FF;
}

void ShowInfoText(int, int backgroundColour, int textColour, const char* text, int left, int top,
                  int pointSize) {
    const int id = NewCtrl(panelHandles().pHandle, CTRL_TEXT_MSG, "", top, left);
    if (id < 0)
        return;
    SetCtrlAttribute(panelHandles().pHandle, id, ATTR_TEXT_FONT, VAL_APP_META_FONT);
    SetCtrlAttribute(panelHandles().pHandle, id, ATTR_TEXT_BGCOLOR, backgroundColour);
    SetCtrlAttribute(panelHandles().pHandle, id, ATTR_TEXT_COLOR, textColour);
    SetCtrlAttribute(panelHandles().pHandle, id, ATTR_TEXT_POINT_SIZE, pointSize);
    SetCtrlVal(panelHandles().pHandle, id, text);
}

void ShowLogo(int style) {
    if (style != 2)
        return;
    SetCtrlAttribute(panelHandles().pHandle, MAIN_DECORATION, ATTR_FRAME_COLOR, BANNER_COLOUR);
    SetCtrlAttribute(panelHandles().pHandle, MAIN_LOGO, ATTR_TOP, 8);
    SetCtrlAttribute(panelHandles().pHandle, MAIN_LOGO, ATTR_LEFT, 300);
    // A missing image leaves the picture empty, without a message.
    DisplayImageFile(panelHandles().pHandle, MAIN_LOGO, "vk.bmp");
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, "Velmark GmbH", 15, 9, 11);
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, "Phone +49 (0) 0000 0000-0", 15, 24, 11);
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, "www.velmark.example", 15, 39, 11);
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, programFiles().szSoftName, 300, 32, 18);
    ShowInfoText(0, BANNER_COLOUR, VAL_WHITE, programFiles().szSoftVersion, 480, 38, 11);
}
