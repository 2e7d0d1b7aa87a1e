// SPDX-License-Identifier: GPL-3.0-or-later
// The library as a program of its own uses it: only <kvor/sensor.h>, no Qt application object
// of the test's own (the library must make one), against the virtual controller on a pty.
// Each frame a run hands out is compared with the measurement the controller sent for it; two
// controllers keep different teach values and seeds, so a frame or block taken from the wrong
// line shows.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <kvor/sensor.h>

#include "controller.h"
#include "measurement.h"

namespace {

bool sameMeasurement(const kvor::Frame& f, const kvorsim::Measurement& m) {
    return f.master == m.aval && f.slave == m.bval && f.value == m.mvalue &&
           f.valueMm == m.umValue / 1000.0;
}

// Runs `count` frames and checks that they are consecutive measurements of this controller:
// scans k, k+1, ... of its line as the simulator computes them for its seed. The run asks for
// frames one at a time, so none is skipped; a frame of another controller (another seed and
// teach value) matches no scan of this one.
void expectRunOfOwnFrames(kvor::Sensor& sensor, const Controller& controller, long count) {
    std::vector<kvor::Frame> frames;
    sensor.run(count, [&](const kvor::Frame& f) { frames.push_back(f); });
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].time_s, frames[i - 1].time_s) << "frame " << i;
    const std::int64_t lastScan = controller.scan();
    for (std::int64_t first = 1; first + count - 1 <= lastScan; ++first) {
        bool all = true;
        for (long i = 0; i < count && all; ++i)
            all = sameMeasurement(frames[static_cast<std::size_t>(i)],
                                  controller.measurementOfScan(first + i));
        if (all)
            return;
    }
    const kvor::Frame& f = frames.back();
    ADD_FAILURE() << "the frames are no run of this controller's scans 1.." << lastScan
                  << "; last frame: master " << f.master << " slave " << f.slave << " value "
                  << f.value << " mm " << f.valueMm;
}

TEST(Sensor, Identify_ReturnsWhatTheControllerSays) {
    Controller controller(1);
    kvor::Sensor sensor(controller.path(), 19200);
    const kvorsim::Variant variant;
    const kvor::Identification id = sensor.identify();
    EXPECT_EQ(id.firmware.rfind(variant.firmwareText, 0), 0u) << id.firmware;
    EXPECT_EQ(id.softwareVersion, variant.softversion);
    EXPECT_EQ(id.ccdType, variant.ccdType);
    EXPECT_EQ(id.ccdVirtualPixel, variant.ccdVirtPixel);
    EXPECT_EQ(id.hardwareType, variant.hwType);
    EXPECT_EQ(id.adcMax, variant.adcMax);
    EXPECT_TRUE(id.served);
    EXPECT_EQ(sensor.portName(), controller.path());
}

TEST(Sensor, Run_HandsOutEachFrameTheControllerSent) {
    Controller controller(7);
    kvor::Sensor sensor(controller.path());
    expectRunOfOwnFrames(sensor, controller, 5);
}

TEST(Sensor, Run_StopFromTheCallbackEndsTheRunThere) {
    Controller controller(3);
    kvor::Sensor sensor(controller.path());
    int frames = 0;
    sensor.run(100, [&](const kvor::Frame&) {
        if (++frames == 2)
            sensor.stop();
    });
    EXPECT_EQ(frames, 2);
}

// An exception from the callback ends the run and reaches the caller; the line is idle after
// it, so the next run works.
TEST(Sensor, Run_CallbackExceptionReachesTheCallerAndTheSensorStaysUsable) {
    Controller controller(4);
    kvor::Sensor sensor(controller.path());
    EXPECT_THROW(sensor.run(10, [](const kvor::Frame&) { throw std::runtime_error("mine"); }),
                 std::runtime_error);
    expectRunOfOwnFrames(sensor, controller, 3);
}

TEST(Sensor, RunFor_EndsAfterTheTimeWithFrames) {
    Controller controller(5);
    kvor::Sensor sensor(controller.path());
    std::vector<double> times;
    sensor.runFor(0.3, [&](const kvor::Frame& f) { times.push_back(f.time_s); });
    ASSERT_FALSE(times.empty());
    EXPECT_LT(times.front(), 0.3);
}

// The profiles VIDEO returns are those the controller sent at its latest scan: MASTER and
// SLAVE each around its own line position, not swapped, not shifted.
TEST(Sensor, Video_ReturnsBothProfilesTheControllerSent) {
    Controller controller(12);
    kvor::Sensor sensor(controller.path());
    const kvor::VideoProfiles profiles = sensor.video();
    const kvorsim::Variant variant;
    const std::int64_t scan = controller.scan();
    const kvorsim::Measurement m = controller.measurementOfScan(scan);
    const kvorsim::LineModel line(controller.seed);
    const kvorsim::VideoProfile master = line.videoProfile(kvorsim::Channel::Master, scan, m.aval,
                                                           variant.ccdVirtPixel, variant.adcMax);
    const kvorsim::VideoProfile slave = line.videoProfile(kvorsim::Channel::Slave, scan, m.bval,
                                                          variant.ccdVirtPixel, variant.adcMax);
    ASSERT_EQ(profiles.x.size(), std::size_t{kvorsim::VIDEO_SAMPLES});
    EXPECT_EQ(profiles.master, std::vector<std::uint16_t>(master.begin(), master.end()));
    EXPECT_EQ(profiles.slave, std::vector<std::uint16_t>(slave.begin(), slave.end()));
    EXPECT_NE(profiles.master, profiles.slave);
    EXPECT_EQ(profiles.x.front(), 0.0);
    EXPECT_GT(profiles.x.back(), profiles.x.front());
}

// DATA returns the last 256 scans, oldest first: raw as both positions, normalised as the
// measured values.
TEST(Sensor, Data_ReturnsTheLastScansTheControllerSent) {
    Controller controller(13);
    kvor::Sensor sensor(controller.path());
    for (const bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "raw" : "normalised");
        const kvor::ScanBuffers buffers = sensor.data(raw);
        const std::int64_t last = controller.scan();
        std::vector<std::uint16_t> master, slave, value;
        for (std::int64_t scan = last - 255; scan <= last; ++scan) {
            const kvorsim::Measurement m = controller.measurementOfScan(scan);
            master.push_back(m.aval);
            slave.push_back(m.bval);
            value.push_back(m.mvalue);
        }
        EXPECT_EQ(buffers.raw, raw);
        EXPECT_EQ(buffers.master, raw ? master : std::vector<std::uint16_t>{});
        EXPECT_EQ(buffers.slave, raw ? slave : std::vector<std::uint16_t>{});
        EXPECT_EQ(buffers.value, raw ? std::vector<std::uint16_t>{} : value);
    }
}

// TEACH makes the controller take its current positions as the set-points; the sensor reads
// the blocks back, so the next read shows them.
TEST(Sensor, Teach_SetsThePositionsAsTeachValues) {
    Controller controller(14, 1111);
    kvor::Sensor sensor(controller.path());
    sensor.teach();
    const kvorsim::Measurement m = controller.measurement();
    ASSERT_NE(m.aval, 1111);
    EXPECT_EQ(controller.ramWord(kvorsim::BLOCK_MASTER, kvorsim::PX_TEACH_VALUE), m.aval);
    const kvor::Parameters read = sensor.readParameters(kvor::Memory::Ram);
    EXPECT_EQ(read.word(kvorsim::BLOCK_MASTER, kvorsim::PX_TEACH_VALUE), m.aval);
    EXPECT_EQ(read.word(kvorsim::BLOCK_SLAVE, kvorsim::PX_TEACH_VALUE), m.bval);
}

// After the reset the analog maximum and minimum start again from the next frame's value.
TEST(Sensor, ResetMaxMin_StartsTheAnalogExtremesAgain) {
    Controller controller(15);
    kvor::Sensor sensor(controller.path());
    kvor::Frame last;
    sensor.run(20, [&](const kvor::Frame& f) { last = f; });
    ASSERT_LT(last.min, last.max) << "twenty frames of one value: the reset would not show";
    sensor.resetMaxMin();
    sensor.run(1, [&](const kvor::Frame& f) { last = f; });
    EXPECT_EQ(last.max, last.value);
    EXPECT_EQ(last.min, last.value);
}

// A controller whose firmware is older than the library serves opens and tells what it is,
// but the calls that need a served controller refuse it.
TEST(Sensor, OlderFirmware_IdentifiesButRefusesRunAndParameters) {
    Controller controller(1, 0, kvorsim::Fault::None, 200);
    kvor::Sensor sensor(controller.path(), 19200);
    const kvor::Identification id = sensor.identify();
    EXPECT_FALSE(id.served);
    EXPECT_EQ(id.softwareVersion, 200u);
    EXPECT_THROW(sensor.run(1, nullptr), kvor::WrongAnswerError);
    EXPECT_THROW(sensor.readParameters(kvor::Memory::Ram), kvor::WrongAnswerError);
    EXPECT_THROW(sensor.video(), kvor::WrongAnswerError);
    EXPECT_THROW(sensor.data(true), kvor::WrongAnswerError);
    EXPECT_THROW(sensor.teach(), kvor::WrongAnswerError);
    EXPECT_THROW(sensor.resetMaxMin(), kvor::WrongAnswerError);
}

// Two sensors open at once, used in turn: every frame and every parameter block comes from
// the sensor's own controller.
TEST(Sensor, TwoSensorsAtOnce_EachTalksToItsOwnController) {
    Controller a(11, 1111);
    Controller b(22, 2222);
    kvor::Sensor sa(a.path());
    kvor::Sensor sb(b.path());
    EXPECT_NE(sa.portName(), sb.portName());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        expectRunOfOwnFrames(sa, a, 3);
        expectRunOfOwnFrames(sb, b, 3);
    }
    EXPECT_EQ(sa.readParameters(kvor::Memory::Ram).word(1, kvorsim::PX_TEACH_VALUE), 1111);
    EXPECT_EQ(sb.readParameters(kvor::Memory::Ram).word(1, kvorsim::PX_TEACH_VALUE), 2222);
    // Each sensor's profiles are those of its own controller's line.
    const kvor::VideoProfiles pa = sa.video();
    const kvor::VideoProfiles pb = sb.video();
    const kvorsim::Variant variant;
    const kvorsim::VideoProfile expectedA = kvorsim::LineModel(a.seed).videoProfile(
        kvorsim::Channel::Master, a.scan(), a.measurementOfScan(a.scan()).aval,
        variant.ccdVirtPixel, variant.adcMax);
    EXPECT_EQ(pa.master, std::vector<std::uint16_t>(expectedA.begin(), expectedA.end()));
    EXPECT_NE(pa.master, pb.master);
}

// Parameters read from RAM, saved to the parameter file and loaded again are the same words;
// written back with one word changed, the controller's RAM holds it.
TEST(Sensor, Parameters_RoundTripThroughTheFileAndTheController) {
    Controller controller(9, 1234);
    kvor::Sensor sensor(controller.path());
    const kvor::Parameters read = sensor.readParameters(kvor::Memory::Ram);
    const auto path = std::filesystem::temp_directory_path() /
                      ("kvor-lib-para-" + std::to_string(::getpid()) + ".ini");
    read.save(path.string());
    kvor::Parameters loaded = kvor::Parameters::load(path.string());
    std::filesystem::remove(path);
    for (int block = 0; block < kvor::Parameters::BLOCKS; ++block) {
        for (int k = 0; k < kvor::Parameters::BLOCK_WORDS; ++k)
            EXPECT_EQ(loaded.word(block, k), read.word(block, k)) << block << "/" << k;
    }
    loaded.setWord(1, kvorsim::PX_TEACH_VALUE, 3210);
    sensor.writeParameters(kvor::Memory::Ram, loaded);
    EXPECT_EQ(controller.ramWord(1, kvorsim::PX_TEACH_VALUE), 3210);
}

TEST(Sensor, Parameters_BrokenFileIsAFileError) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("kvor-lib-broken-" + std::to_string(::getpid()) + ".ini");
    const std::vector<std::string> texts = {"no parameters here\n", ""};
    for (const std::string& text : texts) {
        std::ofstream(path) << text;
        EXPECT_THROW(kvor::Parameters::load(path.string()), kvor::FileError) << text;
    }
    std::filesystem::remove(path);
    EXPECT_THROW(kvor::Parameters::load(path.string()), kvor::FileError);
}

// Each failure to open a sensor is thrown as the kind kvor-ctl's exit status names.
struct OpenFailure {
    const char* name;
    kvorsim::Fault fault; // of a controller on a pty, when `port` is empty
    const char* port;
    int baud;
    kvor::ErrorKind kind;
};

void PrintTo(const OpenFailure& c, std::ostream* out) {
    *out << c.name;
}

class SensorOpenFailure : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(SensorOpenFailure, ThrowsItsKind) {
    const OpenFailure& c = GetParam();
    Controller controller(1, 0, c.fault);
    const std::string port = c.port[0] != '\0' ? c.port : controller.path();
    try {
        kvor::Sensor sensor(port, c.baud);
        FAIL() << "the sensor opened";
    } catch (const kvor::Error& e) {
        EXPECT_EQ(e.kind(), c.kind) << e.what();
        EXPECT_NE(std::string(e.what()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SensorOpenFailure,
    ::testing::Values(
        OpenFailure{"SilentLine", kvorsim::Fault::Silence, "", 19200, kvor::ErrorKind::NoAnswer},
        OpenFailure{"WrongAnswerCode", kvorsim::Fault::WrongCode, "", 19200,
                    kvor::ErrorKind::WrongAnswer},
        OpenFailure{"NoSuchDevice", kvorsim::Fault::None, "/dev/kvor-no-such-port", 19200,
                    kvor::ErrorKind::Port},
        OpenFailure{"NotAPortText", kvorsim::Fault::None, "foo", 19200, kvor::ErrorKind::Usage},
        OpenFailure{"UnknownBaudRate", kvorsim::Fault::None, "", 12345, kvor::ErrorKind::Usage}),
    [](const auto& info) { return std::string(info.param.name); });

// The silent line's exception is a NoAnswerError and carries the window's status text.
TEST(Sensor, SilentLine_CarriesTheStatusText) {
    Controller controller(1, 0, kvorsim::Fault::Silence);
    try {
        kvor::Sensor sensor(controller.path(), 19200);
        FAIL() << "the sensor opened";
    } catch (const kvor::NoAnswerError& e) {
        EXPECT_NE(e.statusText(), "");
        EXPECT_NE(std::string(e.what()).find(e.statusText()), std::string::npos) << e.what();
    }
}

} // namespace
