// SPDX-License-Identifier: GPL-3.0-or-later
// Recorder-panel presses, in-run actions and what the controller and the panels saw.
#include "recorder_fixture.h"

#include <cstdio>
#include <utility>

#include <QFile>
#include <QTest>

#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/files.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_ids.h"

// The clock is fixed before the base class sets up, so whatever reads the date during start-up
// already gets the fixed one.
void RecorderRunTest::SetUp() {
    SetDateTimeOverride(FIXED_DATE, FIXED_TIME);
    SensorTest::SetUp();
    // What start-up showed is not the run's.
    Inspect_ClearTextHistory(panelHandles().pRec, REC_STATUS);
    Inspect_ClearTextHistory(panelHandles().pHandle, MAIN_STATUS);
}

// Undoes the set-up in reverse. The armed actions go first, because they may reach for panels that
// the base class is about to take down; the real clock comes back last.
void RecorderRunTest::TearDown() {
    loop_.clear();
    SensorTest::TearDown();
    SetDateTimeOverride(nullptr, nullptr);
}

void RecorderRunTest::setPlan(int samples, double increment, int mode) {
    PanelHandles& panels = panelHandles();

    SetCtrlVal(panels.pRec, REC_NUM_SAMPLES, samples);
    SetCtrlVal(panels.pRec, REC_NUM_INCTIME, increment);
    SetCtrlVal(panels.pRec, REC_RS232_MODE, mode);
}

void RecorderRunTest::click(int control) {
    QTest::mouseClick(Inspect_Control(panelHandles().pRec, control), Qt::LeftButton);
    settle();
}

// The last argument is what happens on giving up: pressing STOP ends the run, so the test gets
// control back and can check gaveUp().
void RecorderRunTest::whenInsideRun(std::function<bool()> condition, std::function<void()> action) {
    loop_.whenInsideLoop(std::move(condition), std::move(action), 10, [] { click(REC_BTN_STOP); });
}

// Frames and their times come from two calls and are paired by index, so the loop ends with the
// shorter list.
std::vector<RecorderRunTest::Request> RecorderRunTest::recorderRequests() const {
    const auto frames = sim_->receivedFrames();
    const auto times = sim_->receivedFrameTimes();
    std::vector<Request> requests;
    for (std::size_t i = 0; i < frames.size() && i < times.size(); ++i) {
        Request r{{}, times[i]};
        // Two bytes make one word, high byte first: 0x00 and 0x12 give 18. A single byte left at
        // the end is dropped.
        for (std::size_t at = 0; at + 1 < frames[i].size(); at += 2)
            r.words.push_back(static_cast<unsigned short>(frames[i][at] << 8 | frames[i][at + 1]));
        if (r.words[1] == 18)
            requests.push_back(r);
    }
    return requests;
}

std::string RecorderRunTest::wire() const {
    std::string text;
    for (const auto& frame : sim_->receivedFrames()) {
        // Two hex digits, a blank and the terminating zero fill the four characters exactly.
        char hex[4];
        for (std::uint8_t b : frame) {
            std::snprintf(hex, sizeof hex, "%02X ", b);
            text += hex;
        }
        text += "\n";
    }
    return text;
}

// A file that cannot be opened reads as empty, so a caller cannot tell it from an empty file.
std::string RecorderRunTest::fileBytes(const std::string& path) {
    QFile file(QString::fromLatin1(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

std::vector<std::string> RecorderRunTest::statusBoxHistory() {
    return Inspect_TextHistory(panelHandles().pRec, REC_STATUS);
}

std::vector<std::string> RecorderRunTest::mainStatusHistory() {
    return Inspect_TextHistory(panelHandles().pHandle, MAIN_STATUS);
}

int RecorderRunTest::attribute(int panel, int control, int attribute) {
    // Starts at -1 so that a call that stores nothing does not look like an attribute of 0.
    int value = -1;
    GetCtrlAttribute(panel, control, static_cast<CtrlAttribute>(attribute), &value);
    return value;
}

std::vector<std::string> recordRows(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Each step continues after the two bytes of CR LF. Text after the last CR LF is not a
    // finished line and is left out.
    for (std::size_t end; (end = bytes.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(bytes.substr(from, end - from));
    // Twelve finished lines give three rows. Exactly nine give no rows, the same result as an
    // incomplete header.
    if (lines.size() < 9)
        return {};
    return {lines.begin() + 9, lines.end()};
}
