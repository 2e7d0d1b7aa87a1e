// SPDX-License-Identifier: GPL-3.0-or-later
// The listener that hands each test its own sensor session.
#include "fresh_session.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "device/device_session.h"

namespace {

class FreshSessionPerTest : public ::testing::EmptyTestEventListener {
  public:
    explicit FreshSessionPerTest(void (*prepare)(DeviceSession&)) : prepare_(prepare) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        session_ = std::make_unique<DeviceSession>();
        if (prepare_ != nullptr)
            prepare_(*session_);
        inUse_.emplace(*session_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        inUse_.reset();
        session_.reset();
    }

  private:
    void (*prepare_)(DeviceSession&);
    std::unique_ptr<DeviceSession> session_;
    std::optional<SessionInUse> inUse_;
};

} // namespace

void GiveEachTestAFreshSession(void (*prepare)(DeviceSession&)) {
    // GoogleTest owns the listener from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSessionPerTest(prepare));
}
