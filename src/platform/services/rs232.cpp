// SPDX-License-Identifier: GPL-3.0-or-later
// Serial-port services on one line object per COM number (a local serial device or a
// connection to a device server, com_line.h): blocking reads and writes with the port's
// time-out, and the receive callback delivered from the event loop or inside a blocking wait
// (ComWaitForInput).
//
// Behaviour worth knowing:
// - Opening a port that is already open closes it first and opens it again with the new
//   settings; its receive callback is removed with the close.
// - A non-empty device name is taken as the device path or network address; an empty one asks
//   the port map.
// - The queue sizes are accepted for the callers' sake; a serial device's input is buffered
//   without a limit, a network line's up to the input queue size.
// - Only the receive event (LWRS_RECEIVE) is signalled; the other bits may be in the mask.
// - Any failure of an open line (a vanished device, a dropped line or connection) closes the
//   port at once and is kept for GetComLineError; later calls on that port report it as not
//   open.
// - The device a port was opened on is kept beyond its close, for GetComDevice.
// - Opening a serial device asks its driver for low latency and reads the USB adapter's
//   latency timer (serial_line.cpp); GetComLowLatency and GetComUsbLatency tell what came.
// - A serial line announces received bytes only once the wake count is queued: the receive
//   callback's notify count, or a wait's own count (SetComWakeCount), the smaller of the two
//   when both are set. A frame paced byte by byte thus wakes the program once. GetInQLen counts
//   the bytes before that, and ComRd waits for them; the callback sees announced bytes only.
#include "platform/services/rs232.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>

#include "platform/services/com_line.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/network_address.h"
#include "platform/services/serial_line.h"
#include "platform/services/tcp_line.h"

namespace {

constexpr int LAST_PORT = 255;
constexpr double DEFAULT_TIMEOUT_SECONDS = 1.5;
constexpr long MAX_BAUD_RATE = 4000000;

struct ComPort {
    // Created by the first open of its kind and kept for later opens of that kind, so that a
    // close inside one of its own signals never destroys the object that emits it; an open of
    // another kind has it deleted from the event loop.
    QPointer<platform::ComLine> line;
    double timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    int lineError = 0;
    ComOpenFailure openFailure = COM_OPEN_OK;
    std::string openFailureText;
    // The device of the last successful open, Latin-1 as given; empty before the first.
    std::string device;

    ComCallbackPtr callback = nullptr;
    int eventMask = 0;
    int notifyCount = 0;
    void* callbackData = nullptr;
    // callbackData while a receive callback is installed on the open port, else null: read by
    // any thread (GetComCallbackData), written by the port's own.
    std::atomic<void*> servedData{nullptr};
    // Set by SetComWakeCount; 0 when no wait asked for one.
    int waitWakeCount = 0;
    bool inCallback = false;
    // True while ComWaitForInput waits on the port: it runs the receive callback itself, so
    // readyRead inside it only counts.
    bool waitServing = false;
    // Counts every change of the input queue that this file sees (bytes read, a flush, a
    // readyRead), so that a callback's return tells whether the queue moved while it ran.
    unsigned queueChanges = 0;
    // Non-zero while ComRd or ComWrt wait inside the line object, which may emit readyRead there.
    int blockingCalls = 0;
    bool recheckPosted = false;
};

// Each port is used on one thread at a time: the thread that opened it, where its line object
// lives and its receive callback runs. Threads that use different ports share no entry.
std::array<ComPort, LAST_PORT + 1> ports; // index 0 unused
// The line monitor's view of the traffic, when one listens; called on the thread of the port.
std::atomic<ComTap*> installedTap{nullptr};

ComTap* tap() {
    return installedTap.load(std::memory_order_acquire);
}
// The most a flush shows the monitor of the bytes it discards.
constexpr int FLUSH_SHOWN_BYTES = 4096;

bool validPort(int port) {
    return port >= 1 && port <= LAST_PORT;
}

bool isOpen(const ComPort& p) {
    return p.line != nullptr && p.line->isOpen();
}

// The queued bytes worth a wake-up: what the receive callback or a waiting caller needs.
int wakeCountOf(const ComPort& p) {
    int count = p.waitWakeCount;
    if (p.callback != nullptr && (p.eventMask & LWRS_RECEIVE) != 0)
        count = count > 0 ? std::min(count, p.notifyCount) : p.notifyCount;
    return std::max(count, 1);
}

void applyWakeCount(ComPort& p) {
    if (isOpen(p))
        p.line->setWakeCount(wakeCountOf(p));
}

void removeCallback(ComPort& p) {
    p.callback = nullptr;
    p.eventMask = 0;
    p.notifyCount = 0;
    p.callbackData = nullptr;
    p.servedData.store(nullptr);
    applyWakeCount(p);
}

void closePort(ComPort& p) {
    removeCallback(p);
    if (p.line != nullptr)
        p.line->close();
}

int milliseconds(double seconds) {
    return static_cast<int>(std::lround(seconds * 1000));
}

int timeoutMs(const ComPort& p) {
    return milliseconds(p.timeoutSeconds);
}

class BlockingCall {
  public:
    explicit BlockingCall(ComPort& p) : port_(p) { ++port_.blockingCalls; }
    ~BlockingCall() { --port_.blockingCalls; }
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;

  private:
    ComPort& port_;
};

// The receive callback is installed for received bytes and the notify count is queued.
bool callbackDue(ComPort& p) {
    return p.callback != nullptr && (p.eventMask & LWRS_RECEIVE) != 0 && isOpen(p) &&
           p.line->bytesAvailable() >= p.notifyCount;
}

// Calls the receive callback once; true when the queue moved while it ran.
bool callCallback(int port) {
    ComPort& p = ports[port];
    const qint64 queued = p.line->bytesAvailable();
    const unsigned changesBefore = p.queueChanges;
    p.inCallback = true;
    p.callback(port, LWRS_RECEIVE, p.callbackData);
    p.inCallback = false;
    return p.queueChanges != changesBefore || !isOpen(p) || p.line->bytesAvailable() != queued;
}

void onReadyRead(int port);

// Looks at the queue again from the event loop of the port's thread, where the callback may
// run. A line deleted before then takes the call with it; its successor starts afresh.
void postRecheck(int port) {
    ComPort& p = ports[port];
    if (p.recheckPosted || p.line == nullptr)
        return;
    p.recheckPosted = true;
    QMetaObject::invokeMethod(
        p.line.data(),
        [port] {
            ports[port].recheckPosted = false;
            onReadyRead(port);
        },
        Qt::QueuedConnection);
}

// With paced bytes readyRead comes about once per byte, so the queue is counted every time and
// the callback runs once it holds the notify count.
void onReadyRead(int port) {
    ComPort& p = ports[port];
    ++p.queueChanges;
    // Never re-entered for the same port; the queue is looked at again when it returns. A
    // blocking wait looks at it again itself.
    if (p.inCallback || p.waitServing)
        return;
    if (p.blockingCalls > 0) {
        postRecheck(port);
        return;
    }
    if (!callbackDue(p))
        return;
    // Another block may be due: bytes that came while the callback ran (QSerialPort does not
    // signal them while its readyRead is still being handled), or a second block left after
    // it took the first. A callback that leaves the queue as it was is not called again until
    // more bytes come, so a full queue never keeps the loop busy.
    if (callCallback(port) && callbackDue(p))
        postRecheck(port);
}

// The receive callback for ComWaitForInput: called once per notify count queued, again while
// more is due, on the calling thread. Stops when a call leaves the queue as it was, so that a
// callback that takes nothing never keeps the wait busy. True when it was called.
bool serveCallback(int port) {
    ComPort& p = ports[port];
    bool called = false;
    while (!p.inCallback && callbackDue(p)) {
        called = true;
        if (!callCallback(port))
            break;
    }
    return called;
}

// Whether a wait may go to sleep without a look at the driver's queue first: fewer bytes are
// taken in than it waits for, and the line wakes once its wake count (at most the wait's count)
// is queued, so bytes the driver holds already end the sleep at once, as the look would have.
bool waitBlocksAnyway(ComPort& p, int count, const QDeadlineTimer& deadline) {
    return !deadline.hasExpired() && p.line->bytesAvailable() < count && p.line->wakesAtWakeCount();
}

// While ComWaitForInput waits: the line wakes once the wait's count (or the callback's notify
// count, when smaller) is queued, and readyRead leaves the callback to the wait.
class WaitServing {
  public:
    WaitServing(ComPort& p, int count) : port_(p), wasServing_(p.waitServing) {
        port_.waitServing = true;
        const int kept = port_.waitWakeCount;
        port_.waitWakeCount = count;
        applyWakeCount(port_);
        port_.waitWakeCount = kept;
    }
    ~WaitServing() {
        port_.waitServing = wasServing_;
        applyWakeCount(port_);
    }
    WaitServing(const WaitServing&) = delete;
    WaitServing& operator=(const WaitServing&) = delete;

  private:
    ComPort& port_;
    bool wasServing_;
};

// A line reports a failure only while it is open, and only once.
void onLineFailed(int port) {
    ComPort& p = ports[port];
    // Closing at once also stops the flood of read errors a dropped serial line raises.
    p.lineError = RS232_UNKNOWN_IO_ERROR;
    closePort(p);
    if (ComTap* t = tap())
        t->comClosed(port, true);
}

// Tells the tap which bytes a flush is about to discard: they are read out first, which
// discards them just the same.
void showFlushedInput(ComTap& t, int port, platform::ComLine& line) {
    // Bytes not announced yet are counted, not shown: taking them in here could pull them from
    // under a readiness the line was already told of.
    const qint64 total = line.queuedBytes();
    if (total <= 0)
        return;
    char bytes[FLUSH_SHOWN_BYTES];
    const qint64 count = line.read(bytes, std::min<qint64>(total, FLUSH_SHOWN_BYTES));
    t.comInputFlushed(port, bytes, static_cast<int>(std::max<qint64>(count, 0)),
                      static_cast<int>(total));
}

bool onApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && app->thread() == QThread::currentThread();
}

// A new line object on the calling thread: the application's lives as long as the application
// object; another thread's (a port's own thread in kvor-ctl) is deleted when its thread ends.
template <typename Line> Line* newLine() {
    const bool applicationThread = onApplicationThread();
    auto* line = new Line(applicationThread ? QCoreApplication::instance() : nullptr);
    if (!applicationThread && QThread::currentThread() != nullptr)
        QObject::connect(QThread::currentThread(), &QThread::finished, line, &QObject::deleteLater);
    return line;
}

// The line object of `port` for an open of kind `Line` on the calling thread: the one it has
// when that is of this kind and lives on this thread, else a new one.
template <typename Line> Line& lineOfKind(int port) {
    ComPort& p = ports[port];
    auto* kept = qobject_cast<Line*>(p.line.data());
    if (kept != nullptr && kept->thread() == QThread::currentThread())
        return *kept;
    if (p.line != nullptr)
        p.line->deleteLater();
    p.recheckPosted = false;
    auto* line = newLine<Line>();
    QObject::connect(line, &platform::ComLine::readyRead, line, [port] { onReadyRead(port); });
    QObject::connect(line, &platform::ComLine::failed, line, [port] { onLineFailed(port); });
    p.line = line;
    return *line;
}

// Runs `action` on the state of `port` when it names an open port; else returns the code for
// a bad port number or a closed port.
template <typename Action> int onOpenPort(int port, Action action) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    ComPort& p = ports[port];
    if (!isOpen(p))
        return RS232_PORT_NOT_OPEN;
    return action(p);
}

bool validLineSettings(long baudRate, int parity, int dataBits, int stopBits, int inputQueueSize,
                       int outputQueueSize) {
    return baudRate > 0 && baudRate <= MAX_BAUD_RATE && parity >= 0 && parity <= 4 &&
           dataBits >= 5 && dataBits <= 8 && (stopBits == 1 || stopBits == 2) &&
           inputQueueSize >= 0 && outputQueueSize >= 0;
}

// Notes why an open failed and passes its error code on.
int openFailed(int port, const platform::OpenResult& result) {
    ports[port].openFailure = result.failure;
    ports[port].openFailureText = result.text.toLatin1().toStdString();
    return result.code;
}

// The device text of an open: the name given, else the port map's entry; a failure when the
// map names nothing.
platform::OpenResult deviceOf(int port, const char* deviceName, QString* device) {
    if (deviceName != nullptr && *deviceName != '\0') {
        *device = QString::fromLatin1(deviceName);
        return {};
    }
    char mapped[MAX_PATHNAME_LEN];
    const int result = ComPortDevice(port, mapped, sizeof mapped);
    if (result < 0)
        return platform::OpenResult::failed(
            result,
            result == RS232_NO_SERIAL_PORT_FOUND ? COM_OPEN_NO_DEVICE : COM_OPEN_OTHER_FAILURE,
            QStringLiteral("COM%1 names no device").arg(port));
    *device = QString::fromLatin1(mapped);
    return {};
}

// FlushInQ, and with `alsoOutput` FlushOutQ in the same request to the line.
int flushInput(int port, bool alsoOutput) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (ComTap* t = tap())
            showFlushedInput(*t, port, *p.line);
        // Both the line object's buffer and the driver's queue or the socket's.
        if (alsoOutput)
            p.line->clearBoth();
        else
            p.line->clearInput();
        ++p.queueChanges;
        return 0;
    });
}

} // namespace

int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    if (!validLineSettings(baudRate, parity, dataBits, stopBits, inputQueueSize, outputQueueSize))
        return openFailed(
            port, platform::OpenResult::failed(RS232_INVALID_PARAMETER, COM_OPEN_OTHER_FAILURE,
                                               QStringLiteral("Invalid line settings")));
    QString device;
    if (const platform::OpenResult named = deviceOf(port, deviceName, &device); named.code < 0)
        return openFailed(port, named);
    // What can fail before the line is tried fails before the port that is open now is closed.
    const bool network = platform::isNetworkDevice(device);
    platform::NetworkAddress address;
    if (network && !platform::parseNetworkAddress(device, &address))
        return openFailed(port, platform::OpenResult::failed(
                                    RS232_NO_SERIAL_PORT_FOUND, COM_OPEN_BAD_ADDRESS,
                                    QStringLiteral("Not a network port address: %1").arg(device)));
    if (!network) {
        if (const platform::OpenResult checked = platform::SerialLine::checkDevice(device);
            checked.code < 0)
            return openFailed(port, checked);
    }

    ComPort& p = ports[port];
    if (isOpen(p))
        closePort(p);
    const platform::LineSettings settings{baudRate, parity, dataBits, stopBits, inputQueueSize};
    const platform::OpenResult opened =
        network ? lineOfKind<platform::TcpLine>(port).open(address, device, settings,
                                                           milliseconds(DEFAULT_TIMEOUT_SECONDS))
                : lineOfKind<platform::SerialLine>(port).open(device, settings);
    if (opened.code < 0)
        return openFailed(port, opened);
    p.openFailure = COM_OPEN_OK;
    p.openFailureText.clear();
    p.lineError = 0;
    p.device = device.toLatin1().toStdString();
    p.timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    p.waitWakeCount = 0;
    removeCallback(p);
    if (ComTap* t = tap())
        t->comOpened(port, p.device.c_str());
    return 0;
}

int GetComOpenFailure(int port) {
    return validPort(port) ? ports[port].openFailure : COM_OPEN_OTHER_FAILURE;
}

int GetComOpenFailureText(int port, char* text, std::size_t size) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    if (text != nullptr && size > 0)
        std::snprintf(text, size, "%s", ports[port].openFailureText.c_str());
    return 0;
}

int ComCanSetBaudRate(int port) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    const ComPort& p = ports[port];
    if (isOpen(p))
        return p.line->canSetBaudRate() ? 1 : 0;
    char device[MAX_PATHNAME_LEN];
    if (ComPortDevice(port, device, sizeof device) < 0)
        return 1;
    return ComDeviceKind(device) == COM_DEVICE_TCP ? 0 : 1;
}

int GetComUsbLatency(int port) {
    return onOpenPort(port, [](ComPort& p) -> int { return p.line->usbLatencyMs(); });
}

int GetComLowLatency(int port) {
    return onOpenPort(port, [](ComPort& p) -> int { return p.line->lowLatency() ? 1 : 0; });
}

int CloseCom(int port) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        closePort(p);
        if (ComTap* t = tap())
            t->comClosed(port, false);
        return 0;
    });
}

int ComWrt(int port, const char* buffer, int count) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (buffer == nullptr || count < 0)
            return RS232_INVALID_PARAMETER;
        if (count == 0)
            return 0;
        BlockingCall blocking(p);
        if (p.line->write(buffer, count) != count)
            return RS232_UNKNOWN_IO_ERROR;
        const qint64 pending = p.line->pushOut(timeoutMs(p));
        if (!isOpen(p))
            return RS232_PORT_NOT_OPEN;
        const int written = pending >= count ? 0 : count - static_cast<int>(pending);
        if (ComTap* t = tap(); t != nullptr && written > 0)
            t->comWritten(port, buffer, written);
        return written;
    });
}

int ComRd(int port, char* buffer, int count) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (buffer == nullptr || count < 0)
            return RS232_INVALID_PARAMETER;
        BlockingCall blocking(p);
        QDeadlineTimer deadline(timeoutMs(p));
        qint64 received = 0;
        while (received < count && isOpen(p)) {
            const qint64 chunk = p.line->read(buffer + received, count - received);
            if (chunk > 0) {
                received += chunk;
                ++p.queueChanges;
            }
            if (received >= count || deadline.hasExpired())
                break;
            // Every byte counts here: a read that ends at its time-out returns what came, and
            // the bytes below the wake count are already there when a caller read what
            // GetInQLen counted.
            p.line->setWakeCount(1);
            p.line->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        }
        applyWakeCount(p);
        if (received == 0 && !isOpen(p))
            return RS232_PORT_NOT_OPEN;
        if (ComTap* t = tap(); t != nullptr && received > 0)
            t->comRead(port, buffer, static_cast<int>(received));
        return static_cast<int>(received);
    });
}

int ComWaitForInput(int port, int count, double maxSeconds) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (count < 1 || !(maxSeconds >= 0) || maxSeconds > 3600)
            return RS232_INVALID_PARAMETER;
        const WaitServing serving(p, count);
        const QDeadlineTimer deadline(milliseconds(maxSeconds));
        for (;;) {
            const bool called = serveCallback(port);
            if (!isOpen(p))
                return RS232_PORT_NOT_OPEN;
            // The callback took what it was called for; its caller looks at the rest itself.
            if (called)
                return static_cast<int>(p.line->bytesAvailable());
            if (waitBlocksAnyway(p, count, deadline)) {
                const bool came =
                    p.line->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
                if (came || !isOpen(p))
                    continue;
            }
            const qint64 queued = p.line->queuedBytes();
            // Bytes the line has not taken in yet: the callback sees them only once they are.
            const bool pending = queued > p.line->bytesAvailable();
            const bool forCallback = p.callback != nullptr && (p.eventMask & LWRS_RECEIVE) != 0;
            if (queued >= count && !(forCallback && pending))
                return static_cast<int>(queued);
            // Pending bytes are looked at once more, even at the end.
            if (deadline.hasExpired() && !pending)
                return RS232_TIMEOUT;
            if (!p.line->waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
                deadline.hasExpired() && isOpen(p) && p.line->queuedBytes() == queued)
                return queued >= count ? static_cast<int>(queued) : RS232_TIMEOUT;
        }
    });
}

int GetInQLen(int port) {
    return onOpenPort(port,
                      [&](ComPort& p) -> int { return static_cast<int>(p.line->queuedBytes()); });
}

int FlushInQ(int port) {
    return flushInput(port, false);
}

int FlushInAndOutQ(int port) {
    return flushInput(port, true);
}

int FlushOutQ(int port) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        p.line->clearOutput();
        return 0;
    });
}

int SetComTime(int port, double timeoutSeconds) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        // Zero means "do not wait": reads return what is queued, writes what went out at once.
        if (!(timeoutSeconds >= 0) || timeoutSeconds > 3600)
            return RS232_INVALID_PARAMETER;
        p.timeoutSeconds = timeoutSeconds;
        return 0;
    });
}

int SetCTSMode(int port, int mode) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (mode != 0 && mode != 1)
            return RS232_INVALID_PARAMETER;
        return p.line->setHardwareFlowControl(mode == 1) ? 0 : RS232_INVALID_PARAMETER;
    });
}

int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (eventMask == 0 || callback == nullptr) {
            removeCallback(p);
            return 0;
        }
        if (((eventMask & LWRS_RECEIVE) != 0 && notifyCount < 1) || eventCharacter < 0 ||
            eventCharacter > 255)
            return RS232_INVALID_PARAMETER;
        p.callback = callback;
        p.eventMask = eventMask;
        p.notifyCount = notifyCount;
        p.callbackData = callbackData;
        p.servedData.store(callbackData);
        applyWakeCount(p);
        // Bytes queued already are reported from the event loop, never from inside this call.
        postRecheck(port);
        return 0;
    });
}

void* GetComCallbackData(int port) {
    if (!validPort(port))
        return nullptr;
    // Cleared with the callback, which every close removes; this thread may not look at a line
    // another thread uses.
    return ports[port].servedData.load();
}

int SetComWakeCount(int port, int count) {
    return onOpenPort(port, [&](ComPort& p) -> int {
        if (count < 0)
            return RS232_INVALID_PARAMETER;
        p.waitWakeCount = count;
        applyWakeCount(p);
        return 0;
    });
}

int GetComDevice(int port, char* device, std::size_t size) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    const ComPort& p = ports[port];
    if (p.device.empty())
        return RS232_PORT_NOT_OPEN;
    if (device != nullptr && size > 0)
        std::snprintf(device, size, "%s", p.device.c_str());
    return 0;
}

void SetComTap(ComTap* newTap) {
    installedTap.store(newTap, std::memory_order_release);
}

int GetComLineError(int port) {
    if (!validPort(port))
        return RS232_INVALID_PORT_NUMBER;
    return ports[port].lineError;
}
