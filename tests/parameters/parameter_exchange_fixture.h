// SPDX-License-Identifier: GPL-3.0-or-later
// The program against the virtual controller for the parameter commands: the mode fixture's
// presses and wire view, plus access to the controller's blocks and headers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "../acquisition/mode_fixture.h"

class ParameterExchange : public ModeTest {
  protected:
    void TearDown() override;

    // Sets the controller's RAM block `block` word `k`.
    void setSensorWord(int block, int k, std::uint16_t value);
    // Stores a calibration header in the controller as command 103 would.
    void setSensorHeader(int channel, std::uint32_t range, std::uint32_t offset);
    void silence(int command, int occurrence = 0);
    void late(int command, int milliseconds);
    // The command code of every frame the controller received.
    std::vector<int> commands() const;
};
