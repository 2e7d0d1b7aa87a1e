// SPDX-License-Identifier: GPL-3.0-or-later
// The program started and ended as its entry point does, on one thread or two.
#include "window_program_test.h"

#include <cstdlib>
#include <cstring>

#include "app/program.h"
#include "device/device_session.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/services/files.h"
#include "platform/services/timing.h"
#include "ui/shell/panel_decls.h"
#include "ui/shell/window_session_thread.h"
#include "window_session_settle.h"

std::unique_ptr<WindowSessionThread> WindowProgramTest::sessionThread_;

bool WindowProgramTest::windowSessionThreaded() {
    const char* value = std::getenv("KVOR_TEST_WINDOW_THREAD");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void WindowProgramTest::settle() {
    if (!sessionThread_)
        return;
    // A press made from inside another settle (an action armed for a running loop) waits only
    // until the running operation took it; the outer settle waits for the operation's end.
    static int depth = 0;
    ++depth;
    if (depth > 1)
        SettleHandedOver(*sessionThread_);
    else
        SettleWindowSession(*sessionThread_);
    --depth;
}

void WindowProgramTest::onSession(const std::function<void()>& job) {
    if (!sessionThread_) {
        job();
        return;
    }
    sessionThread_->post(job);
    settle();
}

void WindowProgramTest::startProgram() {
    startProgram(WindowOptions{});
}

void WindowProgramTest::startProgram(const WindowOptions& options) {
    if (windowSessionThreaded() && sessionThreadWanted()) {
        sessionThread_ = std::make_unique<WindowSessionThread>(deviceSession());
        ASSERT_EQ(StartProgram(options, *sessionThread_), 0);
        settle();
    } else {
        ASSERT_EQ(StartProgram(options), 0);
    }
    programStarted_ = true;
}

void WindowProgramTest::endProgramNow() {
    if (programStarted_ && sessionThread_)
        EndProgram(*sessionThread_);
    else if (programStarted_)
        EndProgram();
    // A thread left by a start that failed ends as well.
    sessionThread_.reset();
    programStarted_ = false;
}

int WindowProgramTest::runWinMain(const WindowOptions& options) {
    if (!windowSessionThreaded())
        return WinMain(options);
    sessionThread_ = std::make_unique<WindowSessionThread>(deviceSession());
    const int result = WinMain(options, *sessionThread_);
    sessionThread_.reset();
    return result;
}

void WindowProgramTest::SetUp() {
    projectDir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(projectDir_->isValid());
    SetProjectDirOverride(projectDir_->path().toLatin1().constData());
    PopupSeam_SetScripted(true);
    PopupSeam_Clear();
    RegisterPanels();
}

void WindowProgramTest::TearDown() {
    endProgramNow();
    SetProjectDirOverride(nullptr);
}

QString WindowProgramTest::projectPath(const char* fileName) const {
    return projectDir_->filePath(QString::fromLatin1(fileName));
}

void WindowProgramTest::processFor(double seconds) {
    const double end = Timer() + seconds;
    while (Timer() < end)
        ProcessSystemEvents();
}
