// SPDX-License-Identifier: GPL-3.0-or-later
// Moving the calibration headers between the calibration panel's six record fields and the
// calibration record.
#include "parameters/parameter_model.h"
#include "parameters/parameter_panels.h"
#include "platform/ui.h"
#include "serial/identification.h"
#include "shell/app_shell.h"
#include "shell/panel_ids.h"

namespace {

struct RecordFields {
    int header1, range, offset;
};

constexpr RecordFields MASTER_FIELDS = {CALIB_HEADER1_A, CALIB_RANGE_A, CALIB_OFFSET_A};
constexpr RecordFields SLAVE_FIELDS = {CALIB_HEADER1_B, CALIB_RANGE_B, CALIB_OFFSET_B};

// Number of values in a channel's look-up table, which the header announces.
constexpr unsigned short TABLE_VALUES = 1024;

void readFields(const RecordFields& fields, CalibrationChannel& block) {
    unsigned int value = 0;
    if (GetCtrlVal(pCalib, fields.header1, &value) == 0)
        block.header[1] = static_cast<unsigned short>(value);
    if (GetCtrlVal(pCalib, fields.range, &value) == 0)
        block.range = value;
    if (GetCtrlVal(pCalib, fields.offset, &value) == 0)
        block.offset = value;
    block.header[0] = hwtype;
    block.header[3] = TABLE_VALUES;
    block.header[2] = 1;
}

void showFields(const RecordFields& fields, const CalibrationChannel& block) {
    SetCtrlVal(pCalib, fields.header1, static_cast<int>(block.header[1]));
    // Range and Offset use all 32 bits, beyond what an int holds.
    SetCtrlVal(pCalib, fields.range, static_cast<double>(block.range));
    SetCtrlVal(pCalib, fields.offset, static_cast<double>(block.offset));
}

} // namespace

void GetCalibPanelValues() {
    readFields(MASTER_FIELDS, calibration.master);
    readFields(SLAVE_FIELDS, calibration.slave);
}

void SetCalibPanelValues(unsigned short which) {
    if (which >= 1)
        showFields(MASTER_FIELDS, calibration.master);
    if (which == 0 || which >= 2)
        showFields(SLAVE_FIELDS, calibration.slave);
}
