// SPDX-License-Identifier: GPL-3.0-or-later
// Applies the configured line fault to the controller's answers, counting occurrences so a
// fault can hit only the nth answer of one command (a lost third data block, say).
#pragma once

#include "options.h"
#include "reply.h"

namespace kvorsim {

class FaultInjector {
  public:
    // `framed` is false for the raw answers (firmware text, data blocks), which have no code
    // word for the wrong-code fault to change.
    void apply(const FaultSettings& fault, Reply& reply, bool framed);
    // Starts counting afresh, e.g. after the fault settings changed; a dead line comes back.
    void reset();
    bool lineDead() const { return dead_; }

  private:
    void applyDrop(const FaultSettings& fault, Reply& reply);

    int occurrences_ = 0;
    int answersBeforeDrop_ = 0;
    bool dead_ = false;
    std::uint32_t junkState_ = 0x2545F491;
};

} // namespace kvorsim
