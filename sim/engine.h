// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol engine of the virtual controller: takes the bytes the PC sends, answers every
// command as the sensor controller does and keeps the controller's state (parameter blocks in
// RAM and EEPROM, X-FLASH, calibration headers, role, baud rate). It knows nothing of the line
// itself; a front such as PtySimulator moves the bytes. Not thread-safe: one owner at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fault_injector.h"
#include "frame_splitter.h"
#include "line_model.h"
#include "measurement.h"
#include "options.h"
#include "parameter_blocks.h"
#include "reply.h"
#include "xflash_memory.h"

namespace kvorsim {

class Engine {
  public:
    using Clock = std::chrono::steady_clock;

    explicit Engine(Options options = {});

    // Feeds bytes from the PC in any portions; returns the answers to the frames completed.
    std::vector<Reply> receive(std::span<const std::uint8_t> bytes);
    // Frames the controller sends unasked: recorder frames every recorderIntervalMs while the
    // RS-232 mode in RAM is 1, 2 or 3. Call it often; the first frame comes one interval
    // after the mode was seen switched on.
    std::vector<Reply> spontaneous(Clock::time_point now);
    // When `spontaneous` next has something to send, if anything is scheduled.
    std::optional<Clock::time_point> nextSpontaneousDue() const { return nextRecorderFrame_; }

    const Options& options() const { return options_; }
    // Replaces variants, faults, pacing and seed; fault counting starts afresh. The EEPROM path
    // and the baud rate of a running line are kept.
    void setOptions(const Options& options);
    void setFault(const FaultSettings& fault);

    Block ramBlock(int block) const { return ram_.at(static_cast<std::size_t>(block)); }
    Block eepromBlock(int block) const { return eeprom_.at(static_cast<std::size_t>(block)); }
    void setRamBlock(int block, const Block& words) {
        ram_.at(static_cast<std::size_t>(block)) = words;
    }
    std::uint16_t xflashWord(std::uint16_t address) const { return xflash_.word(address); }
    // Channel 1 = MASTER (A), 0 = SLAVE (B).
    CalibrationHeader calibrationHeader(int channel) const;
    // 1 = MASTER, 0 = SLAVE.
    int role() const { return role_; }
    int baudIndex() const { return baudIndex_; }
    int rs232Mode() const { return ram_[BLOCK_COMMON][P0_RS232_MODE]; }
    // Scans evaluated so far; every measurement or recorder frame takes one new scan.
    std::int64_t scan() const { return scan_; }
    // The evaluation of the most recent scan.
    Measurement currentMeasurement() const;
    // Every command frame taken from the line, in order, exactly as received.
    const std::vector<CommandFrame>& receivedFrames() const { return received_; }
    void clearReceivedFrames() { received_.clear(); }
    // Bytes dropped while looking for a sync word.
    std::size_t skippedBytes() const { return splitter_.skippedBytes(); }
    // True once the drop fault has killed the line.
    bool lineDead() const { return faults_.lineDead(); }

  private:
    std::optional<Reply> answer(const CommandFrame& frame);
    Reply finish(std::uint16_t command, Bytes bytes, bool framed);

    Bytes parameterAnswer(std::uint16_t code, std::uint16_t block, BlockSet& store,
                          const CommandFrame& frame);
    Words16 leadingWordsOfNextScan();
    Bytes measurementAnswer();
    Bytes recorderAnswer();
    Bytes umTeachAnswer() const;
    Bytes hardwareAnswer() const;
    Bytes firmwareAnswer() const;
    Bytes dataBlockAnswer(std::uint16_t start, std::uint16_t selector) const;
    Bytes teachAnswer(const CommandFrame& frame);
    Bytes xflashWriteAnswer(const CommandFrame& frame);

    Measurement measureScan(std::int64_t scan) const;
    void nextScan();
    void saveEepromIfKept();

    Options options_;
    FrameSplitter splitter_;
    FaultInjector faults_;
    LineModel line_;
    BlockSet ram_;
    BlockSet eeprom_;
    XFlashMemory xflash_;
    CalibrationHeader headerA_;
    CalibrationHeader headerB_;
    int role_ = 1;
    int baudIndex_;
    std::int64_t scan_ = 0;
    std::uint16_t analogMax_ = 0;
    std::uint16_t analogMin_ = 0xFFFF;
    std::optional<Clock::time_point> nextRecorderFrame_;
    std::vector<CommandFrame> received_;
};

} // namespace kvorsim
