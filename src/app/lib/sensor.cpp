// SPDX-License-Identifier: GPL-3.0-or-later
// kvor::Sensor's calls: each is a job on the sensor's own thread, which the caller waits for;
// the frames of a run come back through a bounded queue, and the caller's callbacks run on the
// caller's thread.
#include "kvor/sensor.h"

#include <iterator>

#include "app/lib/core_application.h"
#include "app/lib/sensor_impl.h"
#include "protocol/commands.h"

namespace kvor {

namespace {

// Turns each call into a job on the sensor's own thread and brings its result or exception back to
// the caller. A job claims the sensor through beginJob(), is posted, and frees it after the queue
// is drained; a run instead stays claimed after startRun() returns, until its Frames object is
// finished, closed or destroyed. That object and Impl point at each other, so whichever goes first
// must release the other. The stop flag, shared with the core, is the way to end a run early.
int baudIndexOf(int baud) {
    for (int i = 0; i < static_cast<int>(std::size(BAUD_TABLE)); ++i) {
        if (BAUD_TABLE[i] == baud)
            return i;
    }
    throw UsageError("unknown baud rate " + std::to_string(baud) +
                     " (9600, 19200, 38400, 57600 or 115200)");
}

} // namespace

// --- Sensor::Impl ---------------------------------------------------------------------------

Sensor::Impl::~Impl() {
    // Ends the run and clears the pointer in its Frames object, which may outlive the sensor.
    if (openRun != nullptr)
        openRun->close();
    // Without a core, opening failed before the sensor's thread had made one, and there is nothing
    // to take down.
    if (!core)
        return;
    queue.begin();
    // The core was created on the sensor's thread and is destroyed there too.
    postJob([this] { core.reset(); });
    queue.drain();
}

void Sensor::Impl::beginJob() {
    // The exchange lets just one caller through; a second is refused rather than queued.
    if (busy.exchange(true))
        throw UsageError("the sensor is busy: a run is in progress (end it first)");
    // Cleared only after the claim succeeded, so a refused call cannot undo a stop meant for the
    // running job.
    stop = false;
    queue.begin();
}

void Sensor::Impl::postJob(std::function<void()> job) {
    thread.post([this, job = std::move(job)] {
        std::exception_ptr error;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        // Reached whether the job returned or threw; without it the caller would wait in drain()
        // forever.
        queue.finish(error);
    });
}

std::exception_ptr Sensor::Impl::waitForJob() {
    const std::exception_ptr error = queue.drain();
    // Freed only now that the job has ended, so the next one cannot overlap it.
    busy = false;
    return error;
}

std::exception_ptr Sensor::Impl::runJob(const std::function<void(SensorCore&)>& job) {
    // Capturing job by reference is sound because waitForJob() returns only after it has run. The
    // caller must have called beginJob() already.
    postJob([this, &job] {
        SessionInUse use(core->session);
        job(*core);
    });
    return waitForJob();
}

void Sensor::Impl::open(PortNumber port, int baudIndex) {
    beginJob();
    postJob([this, port, baudIndex] {
        core = std::make_unique<SensorCore>();
        core->port = port;
        core->caller = &queue;
        core->stop = &stop;
        SessionInUse use(core->session);
        core->openAndIdentify(baudIndex);
    });
    if (const std::exception_ptr error = waitForJob())
        std::rethrow_exception(error);
}

void Sensor::Impl::startRun(long count, double seconds) {
    beginJob();
    // Captured by value, as this function returns while the run goes on. The limit not in use is
    // 0: frames(5) passes 5 and 0, framesFor(2.5) passes 0 and 2.5.
    postJob([this, count, seconds] {
        SessionInUse use(core->session);
        core->run(count, seconds, [this](const Frame& f) { queue.pushFrame(f); });
    });
}

void Sensor::Impl::endRun() {
    openRun = nullptr;
    busy = false;
}

// --- Frames -----------------------------------------------------------------------------------

Frames::Frames(Sensor::Impl* impl) : impl_(impl) {
    impl_->openRun = this;
}

Frames::Frames(Frames&& other) noexcept : impl_(other.impl_) {
    // The emptied source no longer ends the run when it is destroyed, and openRun must follow the
    // object to its new address.
    other.impl_ = nullptr;
    if (impl_ != nullptr)
        impl_->openRun = this;
}

Frames::~Frames() {
    close();
}

bool Frames::next(Frame& frame) {
    if (impl_ == nullptr)
        return false;
    // After stop() the frames still queued are dropped, along with any error of the run.
    if (impl_->stop) {
        close();
        return false;
    }
    if (impl_->queue.next(frame))
        return true;
    // The queued frames were all delivered first; only then does an error of the run surface. The
    // sensor is freed before the rethrow, so the caller can use it again.
    const std::exception_ptr error = impl_->queue.drain();
    impl_->endRun();
    impl_ = nullptr;
    if (error)
        std::rethrow_exception(error);
    return false;
}

void Frames::close() noexcept {
    if (impl_ == nullptr)
        return;
    // Set before the drain, which waits for the job's end and would otherwise last as long as the
    // run.
    impl_->stop = true;
    // What ended the run is of no interest once the caller ended it.
    (void)impl_->queue.drain();
    impl_->endRun();
    impl_ = nullptr;
}

// --- Sensor -----------------------------------------------------------------------------------

Sensor::Sensor(const std::string& port, int baud) {
    // An unknown baud rate is refused before a thread or a port number is taken.
    const int baudIndex = baudIndexOf(baud);
    // The sensor's thread and its port need Qt's application object.
    EnsureCoreApplication();
    impl_ = std::make_unique<Impl>();
    impl_->open(TakePortNumber(port), baudIndex);
}

Sensor::~Sensor() = default;
Sensor::Sensor(Sensor&&) noexcept = default;
Sensor& Sensor::operator=(Sensor&&) noexcept = default;

Identification Sensor::identify() {
    return impl_->call([](SensorCore& core) { return core.identify(); });
}

Frames Sensor::frames(long count) {
    if (count < 1)
        throw UsageError("the count of frames must be 1 or more");
    impl_->startRun(count, 0);
    return Frames(impl_.get());
}

Frames Sensor::framesFor(double seconds) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0))
        throw UsageError("the seconds to run must be above 0");
    impl_->startRun(0, seconds);
    return Frames(impl_.get());
}

namespace {

// Hands each frame of `frames` to `callback`; an exception from it ends the run (the Frames'
// end waits until the line is idle) and goes on to the caller.
void takeFrames(Frames frames, const FrameCallback& callback) {
    Frame frame;
    while (frames.next(frame)) {
        if (callback)
            callback(frame);
    }
}

} // namespace

void Sensor::run(long count, const FrameCallback& callback) {
    takeFrames(frames(count), callback);
}

void Sensor::runFor(double seconds, const FrameCallback& callback) {
    takeFrames(framesFor(seconds), callback);
}

void Sensor::stop() {
    // Only sets the flag and does not wait or claim the sensor, so it works while a run is in
    // progress, also from its callback.
    impl_->stop = true;
}

VideoProfiles Sensor::video() {
    return impl_->call([](SensorCore& core) { return core.video(); });
}

ScanBuffers Sensor::data(bool raw) {
    return impl_->call([raw](SensorCore& core) { return core.data(raw); });
}

void Sensor::teach() {
    impl_->call([](SensorCore& core) { core.teach(); });
}

void Sensor::resetMaxMin() {
    impl_->call([](SensorCore& core) { core.resetMaxMin(); });
}

Parameters Sensor::readParameters(Memory from) {
    return impl_->call([from](SensorCore& core) { return core.readParameters(from); });
}

void Sensor::writeParameters(Memory to, const Parameters& parameters) {
    impl_->call([&](SensorCore& core) { core.writeParameters(to, parameters); });
}

void Sensor::setBaud(int baud) {
    const int index = baudIndexOf(baud);
    impl_->call([index](SensorCore& core) { core.setBaud(index); });
}

int Sensor::record(const RecordPlan& plan, const RecordProgress& progress) {
    return impl_->call([&](SensorCore& core) { return core.record(plan, progress); });
}

void Sensor::flashCalibration(const std::string& path, Channel channel,
                              const FlashProgress& progress) {
    impl_->call([&](SensorCore& core) { core.flashCalibration(path, channel, progress); });
}

std::string Sensor::portName() const {
    // Set once the port was opened, and not changed after.
    return PortNumberName(impl_->core->port);
}

} // namespace kvor
