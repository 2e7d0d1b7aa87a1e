// SPDX-License-Identifier: GPL-3.0-or-later
// Fixtures of the serial-link tests: the program against the virtual controller on COM1
// (SensorTest), and in addition a pty on COM2 whose far end the test plays, for answers the
// controller would never give (a wrong sync word, junk, bytes nobody asked for).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pty_pair.h"
#include "sensor_fixture.h"

class SerialTest : public SensorTest {
  protected:
    // The last text shown in the main panel's and in the connection panel's status display.
    static std::string mainStatus();
    static std::string connectionStatus();
    static void clearStatusHistories();
    // Command frames the controller received, flattened to bytes.
    std::vector<std::uint8_t> receivedFrameBytes() const;

    // Watches `port` where the program's session lives, as an exchange waits for its answer
    // (the receive callback runs inside the wait), until `done` holds there or `seconds` have
    // passed; returns the last answer of `done`. A session with a thread of its own takes in
    // what the line brought only while it waits for it.
    static bool watchLineUntil(unsigned short port, const std::function<bool()>& done,
                               double seconds);
    static void watchLineFor(unsigned short port, double seconds);
    // The session's answer state, as the receive callback leaves it.
    struct AnswerState {
        int answerKind;
        int frameUndrawn;
        unsigned short firstWord; // of the answer frame taken
    };
    static AnswerState answerState();
    // No answer taken and nothing to draw, as before a request.
    static void clearAnswerState();
};

class PeerTest : public SerialTest {
  protected:
    static constexpr unsigned short PEER_PORT = 2;

    void SetUp() override;
    void TearDown() override;

    // Sends `bytes` from the far end once the test is waiting inside the program's loop.
    void answerSoon(const std::string& bytes, int afterMs = 50);

    PtyPair peer_;
};

// A 36-byte answer frame: the two leading words, then zeros.
std::string answerFrame(unsigned short firstWord, unsigned short secondWord);
std::string hexBytes(const std::vector<std::uint8_t>& bytes);
