// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual controller on a pty for the library's tests: a seed of its own and, if given, a
// teach value, a fault or an older firmware version; what it measured and holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine.h"
#include "measurement.h"
#include "pty_simulator.h"

struct Controller {
    std::uint64_t seed;
    std::unique_ptr<kvorsim::PtySimulator> sim;

    explicit Controller(std::uint64_t seed, std::uint16_t teachValue = 0,
                        kvorsim::Fault fault = kvorsim::Fault::None,
                        std::uint16_t softversion = kvorsim::Variant{}.softversion)
        : seed(seed) {
        kvorsim::Options options;
        options.pace = false;
        options.seed = seed;
        options.fault.kind = fault;
        options.variant.softversion = softversion;
        sim = std::make_unique<kvorsim::PtySimulator>(options);
        if (!sim->start())
            ADD_FAILURE() << sim->errorText();
        if (teachValue != 0)
            sim->engine([teachValue](kvorsim::Engine& e) {
                auto master = e.ramBlock(kvorsim::BLOCK_MASTER);
                master[kvorsim::PX_TEACH_VALUE] = teachValue;
                e.setRamBlock(kvorsim::BLOCK_MASTER, master);
                return 0;
            });
    }
    ~Controller() { sim->stop(); }

    std::string path() const { return sim->devicePath(); }
    kvorsim::Measurement measurement() const {
        return sim->engine([](kvorsim::Engine& e) { return e.currentMeasurement(); });
    }
    std::int64_t scan() const {
        return sim->engine([](kvorsim::Engine& e) { return e.scan(); });
    }
    // What the controller measures at `scan`, as it answers a measurement request there.
    kvorsim::Measurement measurementOfScan(std::int64_t scanNumber) const {
        return sim->engine([&](kvorsim::Engine& e) {
            const kvorsim::BlockSet ram = {e.ramBlock(0), e.ramBlock(1), e.ramBlock(2)};
            const kvorsim::CalibrationHeader a = e.calibrationHeader(1);
            const kvorsim::CalibrationHeader b = e.calibrationHeader(0);
            const kvorsim::SensorSetup setup{ram, a, b, kvorsim::Variant{}.ccdVirtPixel};
            return kvorsim::measure(kvorsim::LineModel(seed), setup, scanNumber);
        });
    }
    std::uint16_t ramWord(int block, int k) const {
        return sim->engine(
            [&](kvorsim::Engine& e) { return e.ramBlock(block)[static_cast<std::size_t>(k)]; });
    }
    // The command codes of the frames the controller received, in order.
    std::vector<unsigned> commands() const {
        std::vector<unsigned> codes;
        for (const auto& frame : sim->receivedFrames())
            codes.push_back(static_cast<unsigned>(frame[2] << 8 | frame[3]));
        return codes;
    }
};
