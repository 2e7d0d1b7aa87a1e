// SPDX-License-Identifier: GPL-3.0-or-later
// Presses, views and the replacement controller of the fault tests.
#include "fault_fixture.h"

#include <regex>
#include <thread>

#include <QFile>
#include <QTest>

#include "device/link/com232.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/gui/ui_inspect.h"
#include "platform/services/com_port_map.h"
#include "platform/services/rs232.h"
#include "ui/recorder/recorder_setup.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/calib_service_state.h"
#include "ui/shell/panel_ids.h"

// Pending loop actions go first, because their lambdas may refer to locals of a test body that has
// already returned. The replacement controller is stopped last, so it keeps running throughout the
// base teardown.
void FaultTest::TearDown() {
    loop_.clear();
    SensorTest::TearDown();
    if (replugged_)
        replugged_->stop();
}

void FaultTest::click(int panel, int control) {
    QTest::mouseClick(Inspect_Control(panel, control), Qt::LeftButton);
    settle();
}

void FaultTest::whenInsideLoop(std::function<bool()> condition, std::function<void()> action,
                               double seconds, std::function<void()> fallback) {
    loop_.whenInsideLoop(std::move(condition), std::move(action), seconds, std::move(fallback));
}

std::vector<std::string> FaultTest::statusHistory() {
    return Inspect_TextHistory(panelHandles().pHandle, MAIN_STATUS);
}

// Gives an empty string when no status was shown, since back() on an empty vector is undefined.
std::string FaultTest::lastStatus() {
    const auto history = statusHistory();
    return history.empty() ? std::string() : history.back();
}

void FaultTest::clearStatusHistory() {
    Inspect_ClearTextHistory(panelHandles().pHandle, MAIN_STATUS);
}

// The result stays -1 if the call stores nothing, and dimmedButtons() counts that as dimmed
// because it is not 0.
int FaultTest::dimmed(int panel, int control) {
    int value = -1;
    GetCtrlAttribute(panel, control, ATTR_DIMMED, &value);
    return value;
}

std::string FaultTest::dimmedButtons() {
    PanelHandles& panels = panelHandles();

    struct Button {
        int panel;
        int control;
        const char* name;
    };
    // Tests compare the joined names as one exact string, so the order and spelling here matter:
    // RUN and GET dimmed give "RUN GET".
    const Button buttons[] = {
        {panels.pHandle, MAIN_BTN_RUN, "RUN"},     {panels.pHandle, MAIN_BTN_VIDEO, "VIDEO"},
        {panels.pHandle, MAIN_BTN_DATA, "DATA"},   {panels.pHandle, MAIN_BTN_GET, "GET"},
        {panels.pHandle, MAIN_BTN_SEND, "SEND"},   {panels.pHandle, MAIN_BTN_TEACH, "TEACH"},
        {panels.pHandle, MAIN_BTN_RESET, "RESET"}, {panels.pRec, REC_BTN_START, "REC-START"},
    };
    std::string names;
    for (const Button& b : buttons)
        if (dimmed(b.panel, b.control) != 0)
            names += std::string(names.empty() ? "" : " ") + b.name;
    return names;
}

void FaultTest::loadCalibrationTable(int fileButton, const char* name, int multiplier) {
    PanelHandles& panels = panelHandles();

    DisplayPanel(panels.pCalib);
    // The lookup buttons are shown in the service state only.
    CC_TBOXinfo(panels.pCalib, CALIB_INFO, EVENT_RIGHT_DOUBLE_CLICK, nullptr, 0, 0);
    QByteArray text = "[HEADER]\r\nHW-Type\t40550\r\nHeader-Value\t300\r\nRange\t74565\r\n"
                      "Offset\t703710\r\nMode\t1\r\nCount\t1024\r\n[XFLASH]\r\n";
    // One decimal word per line, as many as the Count entry above states. With multiplier 61 the
    // last word is 1023 * 61 = 62403; with 65 it wraps from 66495 to 959.
    for (int i = 0; i < 1024; ++i)
        text += QByteArray::number(tableWord(i, multiplier)) + "\r\n";
    const std::string path = projectPath(name).toStdString();
    QFile file(QString::fromStdString(path));
    // A failure returns from this function only, so a caller has to check HasFatalFailure() before
    // going on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing flushes the buffered text, so the click below reads a complete file.
    file.close();
    // Set before the click, which returns only after the button's callback has asked for the file.
    PopupSeam_AnswerFile(path.c_str());
    click(panels.pCalib, fileButton);
}

// Shows the first controller's frames even after replug(); use sensor() for the replacement's.
std::string FaultTest::wire() const {
    return wireText(wireFrames(*sim_));
}

bool FaultTest::replug() {
    replugged_ = std::make_unique<kvorsim::PtySimulator>(simOptions());
    if (!replugged_->start())
        return false;
    // The device path exists only once the simulator has started, and the map entry must be in
    // place before the port is reopened.
    if (SetComPortDevice(1, replugged_->devicePath().c_str()) != 0)
        return false;
    return fromSession([] {
        SensorLink& line = sensorLink();
        CloseCom(line.port);
        return InitRS232(line.port, line.baudIndex) == 0;
    });
}

ProgramWithoutFilePrivileges::ProgramWithoutFilePrivileges() {
    window_.emplace();
    const std::thread::id here = std::this_thread::get_id();
    // When the session runs on the constructing thread, window_ already covers it and session_
    // stays empty.
    SensorTest::onSession([this, here] {
        if (std::this_thread::get_id() != here)
            session_.emplace();
    });
}

// Rights belong to a thread, so session_ is released on the session's thread. window_ follows as a
// member, so the object must be destroyed on the thread that built it.
ProgramWithoutFilePrivileges::~ProgramWithoutFilePrivileges() {
    if (session_)
        SensorTest::onSession([this] { session_.reset(); });
}

// An empty or header-only file passes with rows at 0, so callers needing data must check the
// count. On failure, rows holds the good rows before the bad line.
bool wellFormedRecorderRows(const std::string& bytes, std::size_t& rows, std::string& bad) {
    static const std::regex row("-?[0-9]+(\t-?[0-9]+){5}\r");
    rows = 0;
    std::size_t line = 0, begin = 0;
    while (begin < bytes.size()) {
        const std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos) {
            bad = "unterminated last line: " + bytes.substr(begin);
            return false;
        }
        const std::string text = bytes.substr(begin, end - begin);
        if (++line > 9) {
            if (!std::regex_match(text, row)) {
                bad = "line " + std::to_string(line) + ": " + text;
                return false;
            }
            ++rows;
        }
        begin = end + 1;
    }
    return true;
}

// A file that cannot be opened gives the same empty result as an empty one.
std::string fileBytes(const std::string& path) {
    QFile file(QString::fromLatin1(path.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}
