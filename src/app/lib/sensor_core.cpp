// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of kvor::Sensor's calls, on the sensor's own thread with its session in use: the
// device routines the window's buttons and kvor-ctl's commands run.
#include "kvor/sensor.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>

#include "app/lib/sensor_impl.h"
#include "app/steps/limited_run.h"
#include "device/acquisition/acquisition_modes.h"
#include "device/link/baud_rate_change.h"
#include "device/model/acquisition_buffers.h"
#include "device/model/display_rules.h"
#include "device/model/identification.h"
#include "device/model/parameter_defaults.h"
#include "device/model/parameter_model.h"
#include "device/parameters/parameter_chains.h"
#include "device/parameters/parameter_transfer.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "protocol/commands.h"

namespace kvor {

namespace {

// Anything other than Memory::Ram selects the EEPROM, so a further Memory value would land there
// unless it gets a case here.
unsigned short memoryTarget(Memory memory) {
    return memory == Memory::Ram ? TARGET_RAM : TARGET_EEPROM;
}

// Copies the readings out of the shared sensor model. The time comes from the run's clock because
// the model is not asked for one, and the copy must be taken while the frame is being reported,
// before another exchange changes the model.
Frame frameOfModel(double seconds) {
    const SensorModel& model = sensorModel();

    Frame frame;
    frame.master = model.Aval;
    frame.slave = model.Bval;
    frame.value = model.Mvalue;
    // Micrometres become millimetres: a umValue of 1500 gives 1.5. The double divisor keeps the
    // fraction.
    frame.valueMm = model.umValue / 1000.0;
    frame.max = model.anaMax;
    frame.min = model.anaMin;
    frame.time_s = seconds;
    return frame;
}

// The vectors are copies, so the result stays as it is when a later acquisition reuses the
// buffers.
VideoProfiles profilesOfBuffers() {
    const Acquisition& buffers = acquisition();

    VideoProfiles profiles;
    profiles.x.assign(std::begin(buffers.xArray128), std::end(buffers.xArray128));
    profiles.master.assign(buffers.adcbufA, buffers.adcbufA + MAXPOINT);
    profiles.slave.assign(buffers.adcbufB, buffers.adcbufB + MAXPOINT);
    return profiles;
}

// Just one side is filled: raw scans leave `value` empty, and computed ones leave `master` and
// `slave` empty. `raw` must match the mode PushDATA was given, or old buffer contents would be
// returned.
ScanBuffers scansOfBuffers(bool raw) {
    const Acquisition& buffers = acquisition();

    ScanBuffers scans;
    scans.raw = raw;
    if (raw) {
        scans.master.assign(std::begin(buffers.mvalBUFA), std::end(buffers.mvalBUFA));
        scans.slave.assign(std::begin(buffers.mvalBUFB), std::end(buffers.mvalBUFB));
    } else {
        scans.value.assign(std::begin(buffers.mvalBUFAB), std::end(buffers.mvalBUFAB));
    }
    return scans;
}

// `served` is the caller's verdict from the exchange's events; the other fields are whatever the
// model holds now.
Identification identificationOfModel(bool served) {
    const SensorModel& model = sensorModel();

    Identification id;
    id.firmware = model.szVersion;
    id.softwareVersion = model.softversion;
    id.ccdType = model.ccdtype;
    id.ccdMaxPixel = model.ccdmaxpixel;
    id.ccdVirtualPixel = model.ccdvirtpixel;
    id.ccdSubPixel = model.ccdsubpixel;
    id.hardwareType = model.hwtype;
    id.adcMax = model.adcmax;
    id.served = served;
    return id;
}

} // namespace

void SensorCore::close() {
    // Makes a second close harmless, and skips a port that never opened or that setBaud could not
    // open again.
    if (!open)
        return;
    // The destructor also comes through here, so the session is put in use here rather than
    // relying on a surrounding job.
    SessionInUse use(session);
    InstallReceiveCallback(port.number);
    FlushOutQ(port.number);
    FlushInQ(port.number);
    CloseCom(port.number);
    open = false;
}

void SensorCore::fail(const std::string& what) const {
    // Copied first, so that the message and the exception carry the same status text. "GET failed"
    // with the status "no reply" reads "GET failed: no reply"; an empty status adds no colon.
    const std::string status = session.status.szStatus;
    const std::string message = status.empty() ? what : what + ": " + status;
    // A time-out counts as no answer only if no bad answer was seen as well; with both, or
    // neither, the error is WrongAnswerError. The flags add up until events.forget(), so each
    // exchange that may end here has to be preceded by one.
    if (events.timeoutSeen && !events.badAnswerSeen)
        throw NoAnswerError(message, status);
    throw WrongAnswerError(message, status);
}

void SensorCore::openPort(int baudIndex) {
    setParameterDefaults();
    acquisition().runState = RUN_STOPPED;
    sensorLink().port = port.number;
    sensorLink().baudIndex = static_cast<unsigned short>(baudIndex);
    const int opened = InitRS232(port.number, static_cast<unsigned short>(baudIndex));
    // A negative result is the error code that Rs232ErrorText explains below; zero and above mean
    // the port is open.
    if (opened >= 0) {
        open = true;
        return;
    }
    char reason[200] = "";
    GetComOpenFailureText(port.number, reason, sizeof reason);
    std::string message = "cannot open " + PortNumberName(port) + ": " + Rs232ErrorText(opened);
    if (reason[0] != '\0')
        message += std::string(": ") + reason;
    if (!events.accessHint.empty())
        message += " (" + events.accessHint + ")";
    throw PortError(message, session.status.szStatus);
}

// Outcomes are tested from best to worst: parameters read, another model that described itself,
// another model that did not, and last no usable answer. The first two return and store the
// identification; the rest throw and leave the stored one unchanged.
Identification SensorCore::identify() {
    events.forget();
    // With the old version text cleared, a non-empty one after the exchange must have come from
    // this controller.
    sensorModel().szVersion[0] = '\0';
    InitRS232DataExchange(port.number);
    if (events.parametersWereRead)
        return identification = identificationOfModel(true);
    const std::string firmware = sensorModel().szVersion;
    // Either sign is enough: an incompatibility text, or a firmware name without the event that
    // marks the controller as served.
    const bool otherModel =
        !events.incompatibleText.empty() || (!firmware.empty() && !events.sensorServed);
    if (otherModel && events.hardwareWasDescribed)
        return identification = identificationOfModel(false);
    if (!events.incompatibleText.empty())
        throw WrongAnswerError(events.incompatibleText, session.status.szStatus);
    if (otherModel)
        throw WrongAnswerError("not a K-VOR-QX-55 controller: " + firmware,
                               session.status.szStatus);
    fail("identification failed on " + PortNumberName(port));
}

// Refuses from the stored identification without sending anything. Callers run it before
// events.forget(), while the incompatibility text noted by identify() can still be quoted.
void SensorCore::requireServed() const {
    if (!identification.served)
        throw WrongAnswerError("not served by this library: " + identification.firmware +
                                   (events.incompatibleText.empty()
                                        ? std::string()
                                        : " (" + events.incompatibleText + ")"),
                               session.status.szStatus);
}

void SensorCore::run(long count, double seconds, const FrameCallback& callback) {
    requireServed();
    events.forget();
    std::exception_ptr thrown;
    // An exception must not cross the device layer's loops: it ends the run and is thrown
    // again once the line is idle.
    const LimitedRunEnd end = RunWithLimits(
        events.onFrame, events.onBetweenExchanges, RunLimits{count, seconds},
        [&](double elapsed) {
            // Without a callback the run still goes on to its count, time limit or stop; returning
            // false is what ends it early.
            if (!callback)
                return true;
            try {
                callback(frameOfModel(elapsed));
                return true;
            } catch (...) {
                thrown = std::current_exception();
                return false;
            }
        },
        [this] { return stopRequested(); });
    // Tested before `end`, so the caller gets its own exception and not a report about the line.
    if (thrown)
        std::rethrow_exception(thrown);
    if (!end.stopped)
        fail("RUN ended: the controller stopped answering");
}

VideoProfiles SensorCore::video() {
    requireServed();
    events.forget();
    Acquisition& buffers = acquisition();
    // Cleared so that no samples of an earlier cycle can pass for part of this one.
    std::fill(std::begin(buffers.adcbufA), std::end(buffers.adcbufA), 0);
    std::fill(std::begin(buffers.adcbufB), std::end(buffers.adcbufB), 0);
    bool stored = false;
    // One pair of profiles is all: the mode ends after the cycle that stored it.
    events.onProfiles = [&] {
        stored = true;
        acquisition().runState = RUN_STOPPED;
    };
    PushVIDEO();
    // The hook refers to the local `stored`, so it must be gone before this function returns.
    events.onProfiles = nullptr;
    if (!stored)
        fail("VIDEO: no profile came");
    return profilesOfBuffers();
}

ScanBuffers SensorCore::data(bool raw) {
    requireServed();
    events.forget();
    bool stored = false;
    events.onScans = [&] { stored = true; };
    // 0 asks for the raw scans and 1 for the computed ones, the same choice scansOfBuffers makes
    // below.
    PushDATA(raw ? 0 : 1);
    events.onScans = nullptr;
    if (!stored)
        fail("DATA: the buffers did not come");
    return scansOfBuffers(raw);
}

void SensorCore::teach() {
    requireServed();
    // TEACH sends PARA0 as the window's panels hold it: with the display rules applied.
    ApplyDisplayRules();
    events.forget();
    const int taught = PushTEACH();
    // 1 is success. A negative result is thrown as NoAnswerError whatever the event flags say,
    // while any other value leaves the kind of error to fail().
    if (taught == 1)
        return;
    const std::string status = session.status.szStatus;
    if (taught < 0)
        throw NoAnswerError("TEACH failed: " + status, status);
    fail("TEACH failed");
}

void SensorCore::resetMaxMin() {
    requireServed();
    events.forget();
    ResetMaxMin();
    // Success is recognised by the exact status text, so rewording it in the device layer would
    // turn every reset into a failure here.
    if (std::strcmp(session.status.szStatus, "Reset Max/Min OK!") != 0)
        fail("RESET failed");
}

void SensorCore::openAndIdentify(int baudIndex) {
    // The listener goes in before the port opens, since identify() decides by the events it
    // collects. If identify() throws, `open` is still true and the destructor closes the port.
    SetDeviceEvents(&events);
    openPort(baudIndex);
    identify();
}

Parameters SensorCore::readParameters(Memory from) {
    requireServed();
    events.forget();
    if (ReadParameterBlocks(memoryTarget(from)) != 1)
        fail("GET failed");
    // The words as the window keeps them once it has shown them.
    ApplyDisplayRules();
    Parameters parameters;
    for (int block = 0; block < Parameters::BLOCKS; ++block) {
        for (int k = 0; k < Parameters::BLOCK_WORDS; ++k)
            parameters.setWord(block, k, sensorModel().parameter[blockWord(block, k)]);
    }
    return parameters;
}

void SensorCore::writeParameters(Memory to, const Parameters& parameters) {
    requireServed();
    for (int block = 0; block < Parameters::BLOCKS; ++block) {
        for (int k = 0; k < Parameters::BLOCK_WORDS; ++k) {
            // Words the caller left unset keep the model's value, from the last read or from the
            // defaults openPort loaded.
            if (parameters.has(block, k))
                sensorModel().parameter[blockWord(block, k)] = parameters.word(block, k);
        }
    }
    // Applied after the merge, so the rules see the caller's words together with the kept ones.
    ApplyDisplayRules();
    events.forget();
    SendParameterBlocks(memoryTarget(to));
    if (events.timeoutSeen)
        fail("SEND incomplete: a block was not answered");
}

// Does not call requireServed(), so the rate can also be changed on a controller that was
// identified but is not served.
void SensorCore::setBaud(int baudIndex) {
    events.forget();
    const int changed = PushBAUDRATE(static_cast<unsigned short>(baudIndex));
    const std::string status = session.status.szStatus;
    switch (changed) {
    case 1:
        return;
    case 0:
        // The port did not come back after the change, so close() must not touch it.
        open = false;
        throw PortError("cannot open the port again: " + status, status);
    case -2:
        throw UsageError(status, status);
    default:
        fail("the baud rate was not changed");
    }
}

} // namespace kvor
