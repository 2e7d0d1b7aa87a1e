// SPDX-License-Identifier: GPL-3.0-or-later
// Actions a test arms before the press that starts one of the program's long loops, run from
// inside that loop's event processing: a STOP click once enough frames went out, say.
#pragma once

#include <functional>
#include <vector>

class QTimer;

class LoopActions {
  public:
    LoopActions() = default;
    LoopActions(const LoopActions&) = delete;
    LoopActions& operator=(const LoopActions&) = delete;
    ~LoopActions();

    // Runs `action` once, on the first event pass where `condition` holds (checked on every
    // pass). Gives up after `seconds`, notes that, and runs `fallback` instead.
    void whenInsideLoop(std::function<bool()> condition, std::function<void()> action,
                        double seconds = 10, std::function<void()> fallback = {});
    bool gaveUp() const { return gaveUp_; }
    // Drops the actions not yet run, before the program they would act on goes away.
    void clear();

  private:
    std::vector<QTimer*> timers_;
    bool gaveUp_ = false;
};
