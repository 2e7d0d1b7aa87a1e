// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing and reading a channel's calibration file, and the calibration panel's two file
// buttons.
#include "ui/xflash/calibration_file.h"

#include <cstdio>
#include <cstring>

#include "device/files/calibration_file.h"
#include "device/model/parameter_model.h"
#include "device/status_line.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "ui/parameters/parameter_panels.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

namespace {

constexpr const char* NO_FILE_TEXT = "No Calibration-Data-File selected!";

struct ChannelControls {
    unsigned short channel;
    // The channel's table in the sensor model.
    unsigned short (SensorModel::*table)[LIN_ARRAY_WORDS];
    int fileName, lookupButton, headerButton;
    const char* readText;
};

const ChannelControls MASTER_CONTROLS = {1,
                                         &SensorModel::linArrayA,
                                         CALIB_FILE_NAME_A,
                                         CALIB_BTN_LOOKUP_A,
                                         CALIB_BTN_HEADER_A,
                                         "Calibration-Data-File read for MASTER!"};
const ChannelControls SLAVE_CONTROLS = {0,
                                        &SensorModel::linArrayB,
                                        CALIB_FILE_NAME_B,
                                        CALIB_BTN_LOOKUP_B,
                                        CALIB_BTN_HEADER_B,
                                        "Calibration-Data-File read for SLAVE!"};

void fail(const char* reason) {
    char text[STATUS_TEXT_SIZE + 1];
    std::snprintf(text, sizeof text, "Calibration file not read: %s", reason);
    SetStatus(text);
    ShowStatus();
}

// The file dialog and the read. The reason of a failure is in the status line.
CalibrationFileResult chooseAndRead(char* path, unsigned short channel, unsigned short* table) {
    CalibrationChannel* block = calibrationChannel(channel);
    if (path == nullptr || table == nullptr || block == nullptr) {
        fail("no such channel");
        return CALIB_FILE_UNREADABLE;
    }
    const int chosen = FileSelectPopup(programFiles().proj_dir, "XF-LINEAR.DAT", "*.dat",
                                       "K-VOR-XFLASH-Calibration-File", VAL_LOAD_BUTTON, 0, 1, 1, 1,
                                       path, MAX_PATHNAME_LEN);
    if (chosen == VAL_NO_FILE_SELECTED) {
        fail("no file selected");
        return CALIB_FILE_UNREADABLE;
    }
    char reason[STATUS_TEXT_SIZE + 1] = "";
    const CalibrationFileResult read =
        ReadCalibrationFile(path, *block, table, reason, sizeof reason);
    if (read != CALIB_FILE_READ)
        fail(reason);
    return read;
}

int selectCalibFile(const ChannelControls& c) {
    PanelHandles& panels = panelHandles();

    char path[MAX_PATHNAME_LEN] = "";
    unsigned short* table = sensorModel().*c.table;
    const CalibrationFileResult read = chooseAndRead(path, c.channel, table);
    // A value that does not fit its word refuses the file whole: the table, the header and the
    // panel keep what an earlier file gave them, so nothing of this file can be programmed.
    if (read == CALIB_FILE_DOES_NOT_FIT)
        return 0;
    if (read == CALIB_FILE_READ) {
        ResetTextBox(panels.pCalib, c.fileName, path);
        SetCalibPanelValues(c.channel);
        SetStatus(c.readText);
        ShowStatus();
    } else {
        std::memset(table, 0, LIN_ARRAY_WORDS * sizeof table[0]);
        ResetTextBox(panels.pCalib, c.fileName, NO_FILE_TEXT);
    }
    // The table is all zero after a failed read; such a table must never reach the sensor.
    SetCtrlAttribute(panels.pCalib, c.lookupButton, ATTR_DIMMED, read != CALIB_FILE_READ);
    SetCtrlAttribute(panels.pCalib, c.headerButton, ATTR_DIMMED, read != CALIB_FILE_READ);
    return 0;
}

} // namespace

int ReadCalibrationDataFromFile(char* path, int, unsigned short channel, unsigned short* table) {
    return chooseAndRead(path, channel, table) == CALIB_FILE_READ ? 1 : 0;
}

int CC_PICBTNSelectCalibFileMA(int, int, int event, void*, int, int) {
    return event == EVENT_COMMIT ? selectCalibFile(MASTER_CONTROLS) : 0;
}

int CC_PICBTNSelectCalibFileSL(int, int, int event, void*, int, int) {
    return event == EVENT_COMMIT ? selectCalibFile(SLAVE_CONTROLS) : 0;
}
