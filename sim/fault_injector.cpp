// SPDX-License-Identifier: GPL-3.0-or-later
// The line faults of the virtual controller.
#include "fault_injector.h"

#include <algorithm>

namespace kvorsim {

// Alters finished answers according to the configured fault. apply() checks for a dead line first,
// then the command filter; drops go to applyDrop(), other kinds are counted against the wanted
// occurrence. The counters and the dead flag last until reset(), while the junk generator simply
// runs on.
void FaultInjector::reset() {
    occurrences_ = 0;
    answersBeforeDrop_ = 0;
    dead_ = false;
}

// With dropAfter at 3, two matching answers pass, and the third is sent and kills the line. At 0
// or below, the first one is lost as well.
void FaultInjector::applyDrop(const FaultSettings& fault, Reply& reply) {
    if (fault.dropAfter <= 0) {
        reply.bytes.clear();
    } else if (++answersBeforeDrop_ < fault.dropAfter) {
        return;
    }
    dead_ = true;
    reply.dropLineAfter = true;
}

void FaultInjector::apply(const FaultSettings& fault, Reply& reply, bool framed) {
    if (dead_) {
        reply.bytes.clear();
        return;
    }
    const bool matches = fault.command < 0 || fault.command == reply.command;
    if (fault.kind == Fault::None || !matches)
        return;
    if (fault.kind == Fault::Drop) {
        applyDrop(fault, reply);
        return;
    }
    // Only matching answers are counted; an occurrence of 0 hits each of them.
    ++occurrences_;
    if (fault.occurrence != 0 && occurrences_ != fault.occurrence)
        return;
    switch (fault.kind) {
    case Fault::Silence:
        reply.bytes.clear();
        break;
    case Fault::Late:
        reply.delay = std::chrono::milliseconds(std::max(fault.lateMs, 0));
        break;
    case Fault::WrongCode:
        if (framed)
            putWord(reply.bytes, 2, fault.wrongCode);
        break;
    case Fault::Garbage: {
        // Junk never contains 0x00, so it can never look like the start of a sync word.
        Bytes junk;
        for (int i = 0; i < fault.garbageBytes; ++i) {
            junkState_ = junkState_ * 1664525u + 1013904223u;
            // The remainder is 0 to 254, so the byte is 1 to 255.
            junk.push_back(static_cast<std::uint8_t>(1 + (junkState_ >> 24) % 255));
        }
        reply.bytes.insert(reply.bytes.begin(), junk.begin(), junk.end());
        break;
    }
    case Fault::Short:
        reply.bytes.resize(std::min<std::size_t>(
            reply.bytes.size(), static_cast<std::size_t>(std::max(fault.shortBytes, 0))));
        break;
    case Fault::Double: {
        // The copy is needed because a vector cannot insert a range of its own elements.
        const Bytes once = reply.bytes;
        reply.bytes.insert(reply.bytes.end(), once.begin(), once.end());
        break;
    }
    case Fault::None:
    case Fault::Drop:
        break;
    }
}

} // namespace kvorsim
