// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture that starts the program's panels and state as WinMain does, in a temporary project
// directory, with popups answered by the test and COM1 mapped to a device that does not exist
// (no sensor); the test drives the event processing itself.
#pragma once

#include <memory>

#include <QTemporaryDir>
#include <gtest/gtest.h>

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Processes events for the given number of seconds.
    static void processFor(double seconds);
    QString projectPath(const char* fileName) const;

    std::unique_ptr<QTemporaryDir> projectDir_;
};
