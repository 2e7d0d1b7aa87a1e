// SPDX-License-Identifier: GPL-3.0-or-later
// SEND and GET: the three parameter blocks to or from the sensor's RAM or EEPROM, or to or
// from a parameter file, by the radio group that always has one of its three buttons on.
#include "ui/parameters/send_get_buttons.h"

#include <string>
#include <string_view>
#include <vector>

#include "device/model/parameter_model.h"
#include "device/parameters/parameter_chains.h"
#include "device/parameters/parameter_transfer.h"
#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "ui/parameters/parameter_file.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/help_texts.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr const char* DEFAULT_FILE = "K-VOR-PARA.ini";
constexpr const char* FILE_TYPES = "*.ini";

struct TargetButton {
    int control;
    int target;
};

const TargetButton kTargetButtons[] = {
    {MAIN_RBT_RAM, TARGET_RAM}, {MAIN_RBT_EEPROM, TARGET_EEPROM}, {MAIN_RBT_FILE, TARGET_FILE}};

void showStatus(const char* text) {
    SetStatus(text);
    ShowStatus();
}

// A button switched on becomes the only one on; one switched off hands the choice back to RAM.
void selectTarget(int control) {
    PanelHandles& panels = panelHandles();

    int on = 0;
    GetCtrlVal(panels.pHandle, control, &on);
    if (on != 1) {
        parameterTarget().target = TARGET_RAM;
        SetCtrlVal(panels.pHandle, MAIN_RBT_RAM, 1);
        return;
    }
    for (const TargetButton& b : kTargetButtons) {
        if (b.control == control)
            parameterTarget().target = b.target;
        else
            SetCtrlVal(panels.pHandle, b.control, 0);
    }
}

int choosePath(const char* title, FileSelectButton button) {
    return FileSelectPopup(programFiles().proj_dir, DEFAULT_FILE, FILE_TYPES, title, button, 0, 1,
                           1, 1, parameterTarget().para_pathname,
                           sizeof parameterTarget().para_pathname);
}

void saveToChosenFile() {
    showStatus(SendParaToFile(sensorModel().parameter, parameterTarget().para_pathname) == 1
                   ? "Parameter saved to file!"
                   : "Parameter saving to file failed!");
}

void sendToFile() {
    GetPanelValues();
    if (choosePath("K-VOR-QX-DU-Series Parameter File", VAL_OK_BUTTON) <= 0) {
        showStatus("Parameter saving to file failed!");
        return;
    }
    if (GetFileInfo(parameterTarget().para_pathname, nullptr) == 1 &&
        ConfirmPopup("ATTENTION!", "Parameter-File already exist! - Overwrite ?") != 1) {
        showStatus("Parameter not saved to file!");
        return;
    }
    saveToChosenFile();
}

// Each block goes out whatever became of the one before.
void sendToSensor() {
    GetPanelValues();
    SendParameterBlocks(static_cast<unsigned short>(parameterTarget().target));
    int millimetres = 0;
    GetCtrlVal(panelHandles().pHandle, MAIN_BINSW_PIXEL, &millimetres);
    if (millimetres == 1)
        PushBINSWPixel();
    handBackToRunLoop();
}

// "Parameter file: not taken: Eval-Mode = banana, Average = 99999999": as many keys as the
// status line holds, then ", ..." for the rest.
std::string notTakenText(const std::vector<ParameterValueProblem>& problems) {
    // With the longest key (16 characters) the first item always fits, with room for MORE.
    constexpr std::size_t VALUE_CHARS = 16;
    constexpr std::string_view MORE = ", ...";
    std::string text = "Parameter file: not taken: ";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const std::string item = (i == 0 ? "" : ", ") + ProblemItemText(problems[i], VALUE_CHARS);
        const bool last = i + 1 == problems.size();
        if (text.size() + item.size() + (last ? 0 : MORE.size()) > STATUS_TEXT_SIZE) {
            text += MORE;
            break;
        }
        text += item;
    }
    return text;
}

// The values that are words are taken; the keys whose values are not are named.
void getFromFile() {
    if (choosePath("K-VOR-QX-DU-Series-Parameter-File", VAL_LOAD_BUTTON) <= 0) {
        showStatus("Parameter not read from file!");
        return;
    }
    std::vector<ParameterValueProblem> problems;
    const int taken =
        ReadParaFromFile(sensorModel().parameter, parameterTarget().para_pathname, &problems);
    if (taken <= 0 && problems.empty()) {
        showStatus("Parameter not read from file!");
        return;
    }
    showStatus(problems.empty() ? "Parameter read from file!" : notTakenText(problems).c_str());
    // With nothing taken the model is as it was, and so are the panels with the user's edits.
    if (taken > 0)
        ShowReadParameters();
}

} // namespace

int CC_RBTRam(int, int control, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        selectTarget(control);
    return 0;
}

int CC_RBTEeprom(int, int control, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        selectTarget(control);
    return 0;
}

int CC_RBTFile(int, int control, int event, void*, int, int) {
    if (event == EVENT_VAL_CHANGED)
        selectTarget(control);
    return 0;
}

int CC_BTNSend(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelpText(panel, control);
    } else if (event == EVENT_COMMIT) {
        showStatus("Transmit...");
        if (parameterTarget().target == TARGET_FILE)
            sendToFile();
        else
            sendToSensor();
    }
    return 0;
}

int CC_BTNGet(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_RIGHT_CLICK) {
        ShowHelpText(panel, control);
    } else if (event == EVENT_COMMIT) {
        if (parameterTarget().target == TARGET_FILE)
            getFromFile();
        else if (ReadParameterBlocks(static_cast<unsigned short>(parameterTarget().target)) == 1)
            ShowReadParameters();
        // A RUN loop that this GET ran inside goes on with its next request at once.
        if (parameterTarget().target != TARGET_FILE)
            handBackToRunLoop();
    }
    return 0;
}
