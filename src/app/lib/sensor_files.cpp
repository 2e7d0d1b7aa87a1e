// SPDX-License-Identifier: GPL-3.0-or-later
// kvor::Sensor's calls that work with files: a recording into the recorder's data file and a
// calibration file's table into X-FLASH, by the device routines and the steps kvor-ctl's
// `record` and `flash` take.
#include <cmath>
#include <exception>
#include <set>
#include <string>

#include "app/lib/sensor_impl.h"
#include "app/steps/recording_setup.h"
#include "app/steps/xflash_table.h"
#include "device/model/acquisition_buffers.h"
#include "device/recorder/recorder_file.h"
#include "device/recorder/recording_run.h"
#include "device/xflash/xflash_programming.h"
#include "protocol/calibration_file.h"

namespace kvor {

namespace {

// The samples a plan asks for: its count, or the intervals its seconds hold.
long plannedSamples(const RecordPlan& plan) {
    // Checked first because the interval is the divisor below; a zero never gets that far.
    if (!RecordIntervalValid(plan.intervalMs))
        throw UsageError("the recording interval must be 100 to 3600000 ms in steps of 100 ms, "
                         "not " +
                         std::to_string(plan.intervalMs));
    // Both left at zero passes here and is refused below as 0 samples.
    if (plan.samples != 0 && plan.seconds != 0)
        throw UsageError("a recording takes samples or seconds, not both");
    long samples = plan.samples;
    // The bound is the longest recording, all samples at 3600 s each, and keeps the quotient
    // within a long; longer, negative or NaN seconds leave 0, which is refused below. Part
    // intervals are dropped: 2.5 s at 1000 ms gives 2. The 1e-9 makes up for rounding, so a
    // quotient of 2.9999999999 counts as 3.
    if (plan.samples == 0 && plan.seconds > 0 && plan.seconds <= RECORD_MAX_SAMPLES * 3600.0)
        samples = static_cast<long>(std::floor(plan.seconds * 1000.0 / plan.intervalMs + 1e-9));
    if (!RecordSamplesValid(samples))
        throw UsageError("a recording takes 1 to 32000 samples, not " + std::to_string(samples) +
                         (plan.samples == 0 ? " (from the seconds given)" : ""));
    if (plan.path.empty())
        throw UsageError("a recording needs the path of its data file");
    if (!RecorderPathFits(plan.path))
        throw FileError("file name too long: " + plan.path);
    return samples;
}

unsigned short channelNumber(Channel channel) {
    return channel == Channel::Master ? 1 : 0;
}

} // namespace

void SensorCore::onCaller(const std::function<void()>& task) {
    // Without a queue the task runs right here, on the thread that called.
    if (caller != nullptr)
        caller->callOnCaller(task);
    else
        task();
}

int SensorCore::record(const RecordPlan& plan, const RecordProgress& progress) {
    // The plan and the controller are both checked before StartRecorderFile, so a refused call
    // leaves an existing data file as it was.
    const long samples = plannedSamples(plan);
    requireServed();
    if (!StartRecorderFile(plan.path))
        throw FileError("cannot replace " + plan.path);
    events.forget();
    int rows = 0;
    std::exception_ptr thrown;
    // An exception must not cross the device layer's loop: the recording stops after the row.
    events.onRowWritten = [&](int written) {
        rows = written;
        // After a throw the callback is not called again, though `rows` still follows what was
        // written.
        if (!progress || thrown)
            return;
        try {
            onCaller([&] { progress(written, static_cast<int>(samples)); });
        } catch (...) {
            thrown = std::current_exception();
        }
        if (thrown || stopRequested())
            acquisition().runState = REC_STOPPED;
    };
    RunRecording(PolledRecordingPlan(samples, plan.intervalMs));
    events.onRowWritten = nullptr;
    // Taken before the reset to RUN_STOPPED, because this state alone tells how the recording
    // ended.
    const int end = acquisition().runState;
    acquisition().runState = RUN_STOPPED;
    if (thrown)
        std::rethrow_exception(thrown);
    if (end == REC_FILE_ERROR)
        throw FileError(std::string("cannot write ") + recorderFile().rec_fname,
                        session.status.szStatus);
    // A stop is a normal end: a plan of 100 samples stopped after 40 rows returns 40.
    if (end != REC_COMPLETED && end != REC_STOPPED)
        fail("recording ended after " + std::to_string(rows) +
             " rows: the controller stopped answering");
    return rows;
}

void SensorCore::flashCalibration(const std::string& path, Channel channel,
                                  const FlashProgress& progress) {
    // The number selects the table in the file, its first X-FLASH page and the head its header
    // goes to, so all the steps below must use the same one.
    const unsigned short head = channelNumber(channel);
    // Read before anything goes out: a file the window would refuse programs nothing.
    CalibrationChannel header;
    std::string reason;
    if (!ReadTableFile(path, head, header, reason))
        throw FileError("calibration file not read: " + path + ": " + reason);
    requireServed();
    // SendTableHeader is given only the head number, so the header has to be in place before that
    // last step.
    TakeFileHeader(head, header);
    events.forget();
    XflashPages pages;
    // The first page is set before programming starts, since the status and page events are
    // counted from it.
    pages.begin(FirstTablePage(head));
    std::exception_ptr thrown;
    events.onFlashStatus = [&](const std::string& text) { pages.noteStatus(text); };
    events.onFlashPage = [&] { pages.pageStarted(); };
    events.onFlashProgress = [&](int words) {
        // An exception from the callback only silences further progress; the programming itself
        // runs on and the exception waits in `thrown`.
        if (!progress || thrown)
            return;
        try {
            onCaller([&] { progress(words, LIN_TABLE_WORDS); });
        } catch (...) {
            thrown = std::current_exception();
        }
    };
    ProgramLookupTable(head);
    // The hooks refer to `pages` and `thrown` on this stack, so they are removed before any of the
    // exits below.
    events.onFlashStatus = nullptr;
    events.onFlashPage = nullptr;
    events.onFlashProgress = nullptr;
    // Leaves before the header is sent, even when every page was programmed.
    if (thrown)
        std::rethrow_exception(thrown);
    // The header goes out only after a complete table, so that it never describes one with pages
    // missing.
    const std::set<int> missing = pages.missing();
    if (!missing.empty())
        fail("X-FLASH table incomplete: page(s) " + PageList(missing) +
             " not programmed; the calibration header was not sent");
    // Time-outs noted while the pages were programmed must not decide which error a failed header
    // raises.
    events.forget();
    if (!SendTableHeader(head))
        fail(std::string("calibration header not sent to ") + HeadName(head));
}

} // namespace kvor
