// SPDX-License-Identifier: GPL-3.0-or-later
// Access to the virtual controller's state for the parameter-command tests.
#include "parameter_exchange_fixture.h"

#include "device/model/identification.h"
#include "protocol/commands.h"

// Reaches past the program into the virtual controller, so a test can give it RAM words, a
// calibration header or an answering fault, then read back with commands() which frames arrived.
// State is changed inside sim_->engine calls, faults through sim_->setFault. TearDown sets
// ccdvirtpixel back to 4096 before the base fixture shuts down.
void ParameterExchange::TearDown() {
    onSession([] { sensorModel().ccdvirtpixel = 4096; });
    ModeTest::TearDown();
}

// setRamBlock takes a whole block, so the block is read, changed in one word and stored again,
// keeping the other words.
void ParameterExchange::setSensorWord(int block, int k, std::uint16_t value) {
    sim_->engine([&](kvorsim::Engine& e) {
        kvorsim::Block words = e.ramBlock(block);
        words[static_cast<std::size_t>(k)] = value;
        e.setRamBlock(block, words);
        return 0;
    });
}

// Each word goes in high byte first. A range of 74565 (0x12345) puts 0x2345 in bytes 28 and 29 and
// 0x0001 in bytes 30 and 31.
void ParameterExchange::setSensorHeader(int channel, std::uint32_t range, std::uint32_t offset) {
    std::vector<std::uint8_t> frame(kvor::FRAME_SIZE, 0);
    auto put = [&](int offsetBytes, std::uint16_t word) {
        frame[static_cast<std::size_t>(offsetBytes)] = static_cast<std::uint8_t>(word >> 8);
        frame[static_cast<std::size_t>(offsetBytes) + 1] = static_cast<std::uint8_t>(word);
    };
    put(0, kvor::SYNC_OUT);
    put(2, kvor::CMD_WRITE_CALIB);
    put(4, static_cast<std::uint16_t>(channel));
    // Data words 11..14: Range and Offset, low half first.
    put(6 + 2 * 11, static_cast<std::uint16_t>(range & 0xFFFF));
    put(6 + 2 * 12, static_cast<std::uint16_t>(range >> 16));
    put(6 + 2 * 13, static_cast<std::uint16_t>(offset & 0xFFFF));
    put(6 + 2 * 14, static_cast<std::uint16_t>(offset >> 16));
    sim_->engine([&](kvorsim::Engine& e) {
        e.receive(frame);
        // Drops the frame made here from the engine's record.
        e.clearReceivedFrames();
        return 0;
    });
}

void ParameterExchange::silence(int command, int occurrence) {
    kvorsim::FaultSettings fault;
    fault.kind = kvorsim::Fault::Silence;
    fault.command = command;
    fault.occurrence = occurrence;
    sim_->setFault(fault);
}

void ParameterExchange::late(int command, int milliseconds) {
    kvorsim::FaultSettings fault;
    fault.kind = kvorsim::Fault::Late;
    fault.command = command;
    fault.lateMs = milliseconds;
    sim_->setFault(fault);
}

std::vector<int> ParameterExchange::commands() const {
    std::vector<int> codes;
    for (const Frame& f : frames())
        codes.push_back(f.command());
    return codes;
}
