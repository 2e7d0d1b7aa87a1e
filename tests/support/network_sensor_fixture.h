// SPDX-License-Identifier: GPL-3.0-or-later
// The program against the virtual controller behind a serial device server: the controller
// served on 127.0.0.1 as raw TCP or with RFC 2217, its address registered as COM1, so that the
// program started by the fixture opens its network port against it. The network counterpart of
// SensorTest, with the presses and the wire view its tests need.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "loop_actions.h"
#include "tcp_simulator.h"
#include "window_program_test.h"
#include "wire_frame.h"

enum class NetworkKind { Tcp, Rfc2217 };

// "Tcp" or "Rfc2217", for the names of parameterised tests and their listings.
std::string networkKindName(const ::testing::TestParamInfo<NetworkKind>& info);
void PrintTo(NetworkKind kind, std::ostream* os);

class NetworkSensorTest : public WindowProgramTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    virtual NetworkKind kind() const = 0;
    // The simulator's options for this test; pacing is off unless a test turns it on.
    virtual kvorsim::Options simOptions() const;

    // A full click (mouse-down, then release) on a panel's control; returns when the callbacks
    // it started have returned and the window drew what they reported.
    static void click(int panel, int control);
    // From inside the program's loops: clicks the main panel's STOP once the controller has
    // received `frames` frames (or after 10 s, which the test sees in gaveUp()).
    void stopAfterFrames(std::size_t frames);
    bool gaveUp() const { return loop_.gaveUp(); }

    // The command frames the controller received, and the same in hex for failure messages.
    std::vector<WireFrame> frames() const;
    std::string wire() const;
    static std::string lastStatus();

    std::unique_ptr<kvorsim::TcpSimulator> sim_;
    LoopActions loop_;
};

// Both kinds of network line, by the test's parameter.
class NetworkSensorByKind : public NetworkSensorTest,
                            public ::testing::WithParamInterface<NetworkKind> {
  protected:
    NetworkKind kind() const override { return GetParam(); }
};
