// SPDX-License-Identifier: GPL-3.0-or-later
// Start and end of the program for tests.
#include "program_fixture.h"

#include "app/program.h"
#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/timing.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/panel_decls.h"

void ProgramTest::SetUp() {
    projectDir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(projectDir_->isValid());
    SetProjectDirOverride(projectDir_->path().toLatin1().constData());
    // COM1 names a device that does not exist, so the start-up's port set-up fails at once
    // instead of opening whatever serial port the machine has.
    ASSERT_EQ(SetComPortDevice(1, projectPath("no-sensor").toLatin1().constData()), 0);
    PopupSeam_SetScripted(true);
    PopupSeam_Clear();
    RegisterPanels();
    ASSERT_EQ(StartProgram(), 0);
}

void ProgramTest::TearDown() {
    EndProgram();
    SetProjectDirOverride(nullptr);
}

void ProgramTest::processFor(double seconds) {
    const double end = Timer() + seconds;
    while (Timer() < end)
        ProcessSystemEvents();
}

QString ProgramTest::projectPath(const char* fileName) const {
    return projectDir_->filePath(QString::fromLatin1(fileName));
}
