// SPDX-License-Identifier: GPL-3.0-or-later
// Start and end of the program for tests.
#include "program_fixture.h"

#include "platform/files.h"
#include "platform/popup_seam.h"
#include "platform/timing.h"
#include "platform/ui.h"
#include "shell/app_shell.h"
#include "shell/panel_decls.h"

void ProgramTest::SetUp() {
    projectDir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(projectDir_->isValid());
    SetProjectDirOverride(projectDir_->path().toLatin1().constData());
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
