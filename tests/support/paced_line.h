// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture whose virtual controller paces its answers at the line's baud rate, as a real one
// does, instead of answering at once.
#pragma once

#include "options.h"

template <class Fixture> class OnAPacedLine : public Fixture {
  protected:
    kvorsim::Options simOptions() const override {
        kvorsim::Options options = Fixture::simOptions();
        options.pace = true;
        return options;
    }
};
