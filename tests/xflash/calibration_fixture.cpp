// SPDX-License-Identifier: GPL-3.0-or-later
// Calibration files, button presses and the wire for the calibration panel's tests.
#include "calibration_fixture.h"

#include <cstring>

#include <QFile>
#include <QTest>

#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/calib_service_state.h"
#include "ui/shell/panel_ids.h"
#include "ui/xflash/calibration_file.h"

namespace {

// Gives the calibration tests their input and their readings. A test builds a CalibFile, turns it
// into text with calibText, stores it with writeFile and loads it with readFile, which answers the
// file dialog and presses the button. Afterwards it looks at the frames on the wire, the status
// texts and the panel's controls. SetUp has to run first, as it opens the panel and clears what
// the start left behind.
const char* const kHeaderNames[] = {"HW-Type", "Header-Value", "Range", "Offset", "Mode", "Count"};

} // namespace

void CalibrationTest::SetUp() {
    PanelHandles& panels = panelHandles();

    SensorTest::SetUp();
    // Both tables start at zero, so that non-zero words found later come from the test itself.
    onSession([] {
        SensorModel& model = sensorModel();
        std::memset(model.linArrayA, 0, sizeof model.linArrayA);
        std::memset(model.linArrayB, 0, sizeof model.linArrayB);
    });
    DisplayPanel(panels.pCalib);
    // The write and role buttons are shown in the service state only.
    CC_TBOXinfo(panels.pCalib, CALIB_INFO, EVENT_RIGHT_DOUBLE_CLICK, nullptr, 0, 0);
    // Cleared last, so that the tests see neither the frames nor the status texts of the start-up
    // and of the steps above.
    sim_->clearReceived();
    Inspect_ClearTextHistory(panels.pHandle, MAIN_STATUS);
}

QByteArray CalibrationTest::calibText(const CalibFile& file) {
    QByteArray text = "[HEADER]\r\n";
    // The names repeat after six values, so a longer header still gives a complete line for each.
    for (std::size_t i = 0; i < file.header.size(); ++i)
        text +=
            QByteArray(kHeaderNames[i % 6]) + '\t' + QByteArray::number(file.header[i]) + "\r\n";
    text += "[XFLASH]\r\n";
    for (std::int64_t v : file.table)
        text += QByteArray::number(v) + "\r\n";
    return text;
}

CalibrationTest::CalibFile CalibrationTest::sampleFile(int seed) {
    CalibFile file;
    file.header = {0x9E66, 300 + seed, 0x12345 + seed, 0xABCDE + seed, 1, 1024};
    // The seed shifts the whole table: seed 0 starts 3, 64, 125 and seed 1 starts 10, 71, 132. The
    // remainder keeps every entry within 16 bits.
    for (int i = 0; i < LIN_TABLE_WORDS; ++i)
        file.table.push_back((i * 61 + seed * 7 + 3) % 65536);
    return file;
}

std::string CalibrationTest::writeFile(const char* name, const QByteArray& bytes) const {
    QFile file(projectPath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    file.write(bytes);
    return projectPath(name).toStdString();
}

void CalibrationTest::readFile(int fileButton, const std::string& path) {
    // The answer must be waiting before the press that opens the dialog.
    PopupSeam_AnswerFile(path.c_str());
    click(fileButton);
}

void CalibrationTest::click(int control) {
    QTest::mouseClick(Inspect_Control(panelHandles().pCalib, control), Qt::LeftButton);
    settle();
}

std::vector<CalibrationTest::Frame> CalibrationTest::frames() const {
    return wireFrames(*sim_);
}

std::string CalibrationTest::wire() const {
    return wireText(frames());
}

std::vector<std::string> CalibrationTest::statusHistory() {
    return Inspect_TextHistory(panelHandles().pHandle, MAIN_STATUS);
}

std::string CalibrationTest::lastStatus() {
    const auto history = statusHistory();
    return history.empty() ? std::string() : history.back();
}

bool CalibrationTest::dimmed(int control) {
    // Any non-zero value counts as dimmed, also a -1 that was never overwritten.
    int value = -1;
    GetCtrlAttribute(panelHandles().pCalib, control, ATTR_DIMMED, &value);
    return value != 0;
}

std::string CalibrationTest::textBox(int control) {
    char text[512] = "";
    GetCtrlString(panelHandles().pCalib, control, text, sizeof text);
    return text;
}
