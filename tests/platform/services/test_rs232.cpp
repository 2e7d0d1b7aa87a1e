// SPDX-License-Identifier: GPL-3.0-or-later
// The RS-232 services against a pseudo-terminal registered as a COM port: line settings, error
// codes, bytes both ways, the receive callback and a device that vanishes.
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "cpu_time.h"
#include "event_pump.h"
#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"
#include "platform/services/timing.h"
#include "pty_pair.h"
#include "without_file_privileges.h"

namespace {

constexpr int PORT = 7;
constexpr int FRAME = 36;
constexpr int NOTIFY_MASK = 0x8006;

std::string patternBytes(int count, int first = 0) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>((first + i * 37) & 0xFF);
    return bytes;
}

// What the receive callback saw; the callback reads one frame per call unless told otherwise.
struct CallbackLog {
    int calls = 0;
    int port = 0;
    int events = 0;
    void* data = nullptr;
    bool allOnGuiThread = true;
    bool allInsideEventProcessing = true;
    int depth = 0;
    int maxDepth = 0;
    bool readFrame = true;
    std::string received;
    std::function<void()> duringFirstCall;
};

CallbackLog callbackLog;

void recordingCallback(int port, int eventMask, void* callbackData) {
    CallbackLog& log = callbackLog;
    ++log.depth;
    log.maxDepth = std::max(log.maxDepth, log.depth);
    ++log.calls;
    log.port = port;
    log.events = eventMask;
    log.data = callbackData;
    log.allOnGuiThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
    log.allInsideEventProcessing &= pumpDepth() > 0;
    if (log.readFrame) {
        char frame[FRAME];
        const int n = ComRd(port, frame, FRAME);
        if (n > 0)
            log.received.append(frame, static_cast<std::size_t>(n));
    }
    if (log.calls == 1 && log.duringFirstCall)
        log.duringFirstCall();
    --log.depth;
}

class Rs232Test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(projectDir.isValid());
        SetProjectDirOverride(projectDir.path().toLatin1().constData());
        ASSERT_TRUE(pty.ok());
        ASSERT_EQ(SetComPortDevice(PORT, pty.slavePath().c_str()), 0);
        callbackLog = CallbackLog{};
    }

    void TearDown() override {
        CloseCom(PORT);
        SetProjectDirOverride(nullptr);
    }

    int open() { return OpenComConfig(PORT, "", 19200, 0, 8, 1, 4096, 4096); }

    void openWithCallback(int notifyCount = FRAME) {
        ASSERT_EQ(open(), 0);
        ASSERT_EQ(InstallComCallback(PORT, NOTIFY_MASK, notifyCount, 0x55, recordingCallback,
                                     &callbackLog),
                  0);
    }

    bool waitForQueued(int count) {
        return pumpEventsUntil([count] { return GetInQLen(PORT) >= count; }, 2.0);
    }

    QTemporaryDir projectDir;
    PtyPair pty;
};

TEST_F(Rs232Test, Open_SetsEightBitsNoParityOneStopBitNoHandshakeRawLine) {
    ASSERT_EQ(open(), 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(pty.slaveFd(), &tio), 0);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & PARENB, 0u);
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
    // Raw: no echo back to the sensor and no line editing of binary frames.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(SetCTSMode(PORT, 0), 0);

    // Opening again closes and reopens; the line still works afterwards.
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ComWrt(PORT, "ok", 2), 2);
    EXPECT_EQ(pty.receive(2, 1000), "ok");

    EXPECT_EQ(CloseCom(PORT), 0);
    EXPECT_EQ(CloseCom(PORT), RS232_PORT_NOT_OPEN);
    EXPECT_EQ(GetComLineError(PORT), 0);
}

TEST_F(Rs232Test, Open_ReportsEachFailureWithItsCode) {
    const QString missing = projectDir.filePath("no-such-device");
    const QString regularFile = projectDir.filePath("plain-file");
    {
        QFile file(regularFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a tty");
    }
    const QString directory = projectDir.filePath("a-directory");
    ASSERT_TRUE(QDir().mkpath(directory));

    struct Case {
        const char* what;
        int port;
        QString device; // registered for the port when not empty
        long baud;
        int parity, dataBits, stopBits;
        int expected;
    };
    const Case cases[] = {
        {"port 0", 0, {}, 19200, 0, 8, 1, RS232_INVALID_PORT_NUMBER},
        {"port 256", 256, {}, 19200, 0, 8, 1, RS232_INVALID_PORT_NUMBER},
        {"missing device", 20, missing, 19200, 0, 8, 1, RS232_NO_SERIAL_PORT_FOUND},
        {"no default device", 97, {}, 19200, 0, 8, 1, RS232_NO_SERIAL_PORT_FOUND},
        {"regular file", 21, regularFile, 19200, 0, 8, 1, RS232_CANNOT_OPEN_PORT},
        {"directory", 22, directory, 19200, 0, 8, 1, RS232_CANNOT_OPEN_PORT},
        {"baud 0", PORT, {}, 0, 0, 8, 1, RS232_INVALID_PARAMETER},
        {"parity 5", PORT, {}, 19200, 5, 8, 1, RS232_INVALID_PARAMETER},
        {"data bits 9", PORT, {}, 19200, 0, 9, 1, RS232_INVALID_PARAMETER},
        {"data bits 4", PORT, {}, 19200, 0, 4, 1, RS232_INVALID_PARAMETER},
        {"stop bits 3", PORT, {}, 19200, 0, 8, 3, RS232_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.device.isEmpty()) {
            ASSERT_EQ(SetComPortDevice(c.port, c.device.toLatin1().constData()), 0);
        }
        EXPECT_EQ(OpenComConfig(c.port, "", c.baud, c.parity, c.dataBits, c.stopBits, 4096, 4096),
                  c.expected);
        if (c.port >= 1 && c.port <= 255) {
            EXPECT_EQ(GetInQLen(c.port), RS232_PORT_NOT_OPEN);
        }
    }
}

TEST_F(Rs232Test, OpenFailure_TellsAMissingDeviceFromOneThisUserMayNotOpen) {
    PtyPair locked;
    ASSERT_TRUE(locked.ok());
    ASSERT_EQ(::chmod(locked.slavePath().c_str(), 0), 0);
    const std::string missing = projectDir.filePath("no-such-device").toStdString();
    struct Case {
        const char* what;
        int port;
        std::string device;
        long baud;
        int code;
        int failure;
        std::string text; // what GetComOpenFailureText says
    };
    const Case cases[] = {
        {"mode 000", 30, locked.slavePath(), 19200, RS232_CANNOT_OPEN_PORT, COM_OPEN_NO_PERMISSION,
         "No permission to open " + locked.slavePath()},
        {"missing device", 31, missing, 19200, RS232_NO_SERIAL_PORT_FOUND, COM_OPEN_NO_DEVICE,
         "No device " + missing},
        {"baud 0", 32, pty.slavePath(), 0, RS232_INVALID_PARAMETER, COM_OPEN_OTHER_FAILURE,
         "Invalid line settings"},
        {"opens", 33, pty.slavePath(), 19200, 0, COM_OPEN_OK, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<WithoutFilePrivileges> asUser;
        if (c.failure == COM_OPEN_NO_PERMISSION)
            asUser.emplace();
        EXPECT_EQ(OpenComConfig(c.port, c.device.c_str(), c.baud, 0, 8, 1, 4096, 4096), c.code);
        asUser.reset();
        EXPECT_EQ(GetComOpenFailure(c.port), c.failure);
        char text[MAX_PATHNAME_LEN + 40] = "unchanged";
        ASSERT_EQ(GetComOpenFailureText(c.port, text, sizeof text), 0);
        EXPECT_EQ(std::string(text), c.text);
        CloseCom(c.port);
    }
    // A later open that works forgets the earlier failure.
    ASSERT_EQ(::chmod(locked.slavePath().c_str(), 0600), 0);
    EXPECT_EQ(OpenComConfig(30, locked.slavePath().c_str(), 19200, 0, 8, 1, 4096, 4096), 0);
    EXPECT_EQ(GetComOpenFailure(30), COM_OPEN_OK);
    char text[16] = "unchanged";
    ASSERT_EQ(GetComOpenFailureText(30, text, sizeof text), 0);
    EXPECT_EQ(std::string(text), "");
    EXPECT_EQ(GetComOpenFailureText(0, text, sizeof text), RS232_INVALID_PORT_NUMBER);
    CloseCom(30);
}

TEST_F(Rs232Test, CallsOnAClosedPort_ReturnNotOpen_OnABadNumber_InvalidPort) {
    char buffer[8] = {};
    const std::vector<std::pair<const char*, std::function<int(int)>>> calls = {
        {"ComWrt", [&](int port) { return ComWrt(port, "x", 1); }},
        {"ComRd", [&](int port) { return ComRd(port, buffer, 1); }},
        {"GetInQLen", [](int port) { return GetInQLen(port); }},
        {"FlushInQ", [](int port) { return FlushInQ(port); }},
        {"FlushOutQ", [](int port) { return FlushOutQ(port); }},
        {"FlushInAndOutQ", [](int port) { return FlushInAndOutQ(port); }},
        {"SetComTime", [](int port) { return SetComTime(port, 1.5); }},
        {"SetCTSMode", [](int port) { return SetCTSMode(port, 0); }},
        {"InstallComCallback",
         [](int port) { return InstallComCallback(port, 0x8006, 36, 0x55, recordingCallback, 0); }},
        {"CloseCom", [](int port) { return CloseCom(port); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(PORT), RS232_PORT_NOT_OPEN);
        EXPECT_EQ(call(0), RS232_INVALID_PORT_NUMBER);
        EXPECT_EQ(call(256), RS232_INVALID_PORT_NUMBER);
    }
}

TEST_F(Rs232Test, ComWrt_PushesEveryByteUnchangedToTheLine) {
    ASSERT_EQ(open(), 0);
    // Every byte value, CR, LF, XON/XOFF and NUL included, must pass untranslated.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    EXPECT_EQ(ComWrt(PORT, bytes.data(), static_cast<int>(bytes.size())), 256);
    // No event processing in between: the bytes must already be on their way.
    const std::string arrived = pty.receive(bytes.size(), 2000);
    EXPECT_EQ(arrived, bytes) << "on the line: " << hexBytes(arrived);
}

TEST_F(Rs232Test, ComRd_ReturnsQueuedBytes_AndWhatCameWithinTheTimeOut) {
    ASSERT_EQ(open(), 0);
    const std::string frame = patternBytes(FRAME, 3);
    ASSERT_TRUE(pty.send(frame));
    char buffer[64] = {};
    ASSERT_EQ(ComRd(PORT, buffer, FRAME), FRAME);
    EXPECT_EQ(std::string(buffer, FRAME), frame) << hexBytes(std::string(buffer, FRAME));

    // Fewer bytes than asked for: the read ends at the time-out with what came.
    ASSERT_EQ(SetComTime(PORT, 0.2), 0);
    ASSERT_TRUE(pty.send("abcde"));
    const double start = Timer();
    EXPECT_EQ(ComRd(PORT, buffer, 10), 5);
    const double took = Timer() - start;
    EXPECT_EQ(std::string(buffer, 5), "abcde");
    EXPECT_GE(took, 0.15);
    EXPECT_LT(took, 1.5);
}

TEST_F(Rs232Test, FlushInQ_DiscardsQueuedBytesForGood) {
    ASSERT_EQ(open(), 0);
    ASSERT_TRUE(pty.send(patternBytes(20)));
    ASSERT_TRUE(waitForQueued(20));
    EXPECT_EQ(GetInQLen(PORT), 20);
    EXPECT_EQ(FlushInQ(PORT), 0);
    EXPECT_EQ(GetInQLen(PORT), 0);

    ASSERT_TRUE(pty.send("NEW"));
    char buffer[8] = {};
    ASSERT_EQ(ComRd(PORT, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "NEW");
}

// An event handled in the same pass before the line's own readiness discards what the driver
// held, so the line is then told of bytes that are gone. That is no failure of the device: the
// port stays open, and the next frame reaches the callback.
TEST_F(Rs232Test, InputFlushedBeforeTheLineIsServed_LeavesThePortOpenAndWorking) {
    openWithCallback();
    const std::string frame = patternBytes(FRAME, 3);
    ASSERT_TRUE(pty.send(frame));
    const double start = Timer();
    while (GetInQLen(PORT) < FRAME && Timer() - start < 2.0)
        ::usleep(1000);
    ASSERT_EQ(GetInQLen(PORT), FRAME);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { FlushInQ(PORT); }, Qt::QueuedConnection);
    QCoreApplication::processEvents();
    pumpEventsFor(0.1);
    EXPECT_EQ(GetComLineError(PORT), 0);
    EXPECT_EQ(GetInQLen(PORT), 0);
    EXPECT_EQ(callbackLog.calls, 0);

    ASSERT_TRUE(pty.send(frame));
    EXPECT_TRUE(pumpEventsUntil([] { return callbackLog.calls == 1; }, 2.0));
    EXPECT_EQ(callbackLog.received, frame);
}

TEST_F(Rs232Test, Callback_RunsNestedInEventProcessingOnceAFrameIsQueued_NotBefore) {
    openWithCallback();
    const std::string frame = patternBytes(FRAME, 9);
    ASSERT_TRUE(pty.send(frame.substr(0, FRAME - 1)));
    ASSERT_TRUE(waitForQueued(FRAME - 1));
    pumpEventsFor(0.3);
    EXPECT_EQ(callbackLog.calls, 0) << "called with only 35 bytes queued";

    ASSERT_TRUE(pty.send(frame.substr(FRAME - 1)));
    EXPECT_TRUE(pumpEventsUntil([] { return callbackLog.calls > 0; }, 2.0));
    pumpEventsFor(0.2);
    EXPECT_EQ(callbackLog.calls, 1);
    EXPECT_EQ(callbackLog.port, PORT);
    EXPECT_NE(callbackLog.events & LWRS_RECEIVE, 0);
    EXPECT_EQ(callbackLog.data, &callbackLog);
    EXPECT_TRUE(callbackLog.allOnGuiThread);
    EXPECT_TRUE(callbackLog.allInsideEventProcessing);
    EXPECT_EQ(callbackLog.received, frame) << hexBytes(callbackLog.received);
}

TEST_F(Rs232Test, Callback_TwoFramesAtOnce_EachReadFrameBringsTheNextCall) {
    openWithCallback();
    const std::string frames = patternBytes(2 * FRAME, 1);
    ASSERT_TRUE(pty.send(frames));
    EXPECT_TRUE(pumpEventsUntil([] { return callbackLog.calls >= 2; }, 2.0));
    pumpEventsFor(0.2);
    EXPECT_EQ(callbackLog.calls, 2);
    EXPECT_EQ(callbackLog.received, frames);
}

TEST_F(Rs232Test, Callback_ThatReadsNothing_IsNotCalledAgainUntilMoreBytesCome) {
    openWithCallback();
    callbackLog.readFrame = false;
    ASSERT_TRUE(pty.send(patternBytes(FRAME)));
    EXPECT_TRUE(pumpEventsUntil([] { return callbackLog.calls > 0; }, 2.0));
    pumpEventsFor(0.3);
    EXPECT_EQ(callbackLog.calls, 1);
    EXPECT_EQ(GetInQLen(PORT), FRAME);
}

TEST_F(Rs232Test, Callback_IsNotReenteredWhileItProcessesEvents) {
    openWithCallback();
    // The first call lets a second frame arrive and processes events while it runs, as the
    // program's own waiting loops do.
    callbackLog.duringFirstCall = [this] {
        pty.send(patternBytes(FRAME, 100));
        pumpEventsFor(0.3);
    };
    ASSERT_TRUE(pty.send(patternBytes(FRAME)));
    EXPECT_TRUE(pumpEventsUntil([] { return callbackLog.calls >= 2; }, 3.0));
    EXPECT_EQ(callbackLog.maxDepth, 1);
    EXPECT_EQ(callbackLog.calls, 2);
    EXPECT_EQ(callbackLog.received, patternBytes(FRAME) + patternBytes(FRAME, 100));
}

TEST_F(Rs232Test, Callback_RemovedWithMaskZero_IsNotCalled) {
    openWithCallback();
    ASSERT_EQ(InstallComCallback(PORT, 0, 0, 0, nullptr, nullptr), 0);
    ASSERT_TRUE(pty.send(patternBytes(2 * FRAME)));
    ASSERT_TRUE(waitForQueued(2 * FRAME));
    pumpEventsFor(0.2);
    EXPECT_EQ(callbackLog.calls, 0);
    EXPECT_EQ(GetInQLen(PORT), 2 * FRAME);
}

// The count of queued bytes the device's driver wakes the program at (read from the pty's master
// side, which shares the line settings of the device); a minimum count of 0 wakes at 1 byte.
int driverWakeCount(const PtyPair& pty) {
    termios settings{};
    if (tcgetattr(pty.masterFd(), &settings) != 0)
        return -1;
    return std::max<int>(settings.c_cc[VMIN], 1);
}

// A frame paced byte by byte wakes the program once: the driver holds the bytes until the
// callback's notify count is in. Bytes below it are counted all the same, and the callback
// still gets the whole frame.
TEST_F(Rs232Test, WakeCount_CallbackFrameWakesOnce_FewerBytesAreCounted) {
    openWithCallback();
    EXPECT_EQ(driverWakeCount(pty), FRAME);
    const std::string frame = patternBytes(FRAME, 5);
    ASSERT_TRUE(pty.send(frame.substr(0, 20)));
    ASSERT_TRUE(waitForQueued(20));
    EXPECT_EQ(GetInQLen(PORT), 20);
    EXPECT_EQ(callbackLog.calls, 0);

    ASSERT_TRUE(pty.send(frame.substr(20)));
    EXPECT_TRUE(pumpEventsUntil([] { return callbackLog.calls > 0; }, 2.0));
    pumpEventsFor(0.1);
    EXPECT_EQ(callbackLog.calls, 1);
    EXPECT_EQ(callbackLog.received, frame) << hexBytes(callbackLog.received);
    EXPECT_EQ(driverWakeCount(pty), FRAME);
}

struct WakeCountCase {
    int notifyCount; // 0: no callback
    int waitCount;
    int expected;
};

// A wait's own count, the callback's notify count, the smaller of both, the driver's limit.
TEST_F(Rs232Test, WakeCount_TheDriverWakesAtWhatTheCallbackOrTheWaitNeeds) {
    const WakeCountCase cases[] = {
        {0, 0, 1}, {FRAME, 0, FRAME}, {0, 128, 128}, {FRAME, 72, FRAME}, {0, 300, 255},
    };
    ASSERT_EQ(open(), 0);
    for (const WakeCountCase& c : cases) {
        if (c.notifyCount > 0)
            ASSERT_EQ(InstallComCallback(PORT, NOTIFY_MASK, c.notifyCount, 0, recordingCallback,
                                         &callbackLog),
                      0);
        else
            ASSERT_EQ(InstallComCallback(PORT, 0, 0, 0, nullptr, nullptr), 0);
        ASSERT_EQ(SetComWakeCount(PORT, c.waitCount), 0);
        EXPECT_EQ(driverWakeCount(pty), c.expected)
            << "notify count " << c.notifyCount << ", wait count " << c.waitCount;
    }
    EXPECT_EQ(SetComWakeCount(PORT, -1), RS232_INVALID_PARAMETER);
    EXPECT_EQ(SetComWakeCount(99, 1), RS232_PORT_NOT_OPEN);
    // Every open starts without a count.
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(driverWakeCount(pty), 1);
}

// A wait for a block longer than a frame: the bytes below its count are counted and read, and
// a read that ends at its time-out returns them.
TEST_F(Rs232Test, WakeCount_BytesBelowTheCountAreCountedAndRead) {
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(SetComWakeCount(PORT, 128), 0);
    const std::string block = patternBytes(100, 2);
    ASSERT_TRUE(pty.send(block));
    ASSERT_TRUE(waitForQueued(100));
    EXPECT_EQ(GetInQLen(PORT), 100);
    ASSERT_EQ(SetComTime(PORT, 0.2), 0);
    char buffer[128] = {};
    EXPECT_EQ(ComRd(PORT, buffer, 128), 100);
    EXPECT_EQ(std::string(buffer, 100), block) << hexBytes(std::string(buffer, 100));
    EXPECT_EQ(driverWakeCount(pty), 128);

    // A flush drops the bytes the driver holds back as well.
    ASSERT_TRUE(pty.send(patternBytes(50)));
    ASSERT_TRUE(waitForQueued(50));
    EXPECT_EQ(FlushInQ(PORT), 0);
    EXPECT_EQ(GetInQLen(PORT), 0);
}

TEST_F(Rs232Test, DeviceVanishes_PortClosesAtOnceWithoutSpinning) {
    openWithCallback();
    pty.hangUp();
    EXPECT_TRUE(pumpEventsUntil([] { return GetComLineError(PORT) < 0; }, 2.0));

    // A port left open on a dead line would take a whole core here.
    const double cpuBefore = processCpuSeconds();
    pumpEventsFor(0.5);
    EXPECT_LT(processCpuSeconds() - cpuBefore, 0.3);

    EXPECT_EQ(GetInQLen(PORT), RS232_PORT_NOT_OPEN);
    EXPECT_EQ(ComWrt(PORT, "x", 1), RS232_PORT_NOT_OPEN);
    EXPECT_EQ(callbackLog.calls, 0);

    // A new device on the same number opens cleanly and clears the line error.
    PtyPair replacement;
    ASSERT_TRUE(replacement.ok());
    ASSERT_EQ(SetComPortDevice(PORT, replacement.slavePath().c_str()), 0);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(GetComLineError(PORT), 0);
    EXPECT_EQ(ComWrt(PORT, "hi", 2), 2);
    EXPECT_EQ(replacement.receive(2, 1000), "hi");
}

// The device a port was last opened on stays known after the port closed, also when its number
// maps to no device any more; a new open names the new device. COM97 has no default device, so
// no test ever opened it.
TEST_F(Rs232Test, GetComDevice_NamesTheDeviceLastOpened_AlsoAfterALineFailure) {
    char device[MAX_PATHNAME_LEN] = "";
    EXPECT_EQ(GetComDevice(0, device, sizeof device), RS232_INVALID_PORT_NUMBER);
    EXPECT_EQ(GetComDevice(97, device, sizeof device), RS232_PORT_NOT_OPEN);

    ASSERT_EQ(open(), 0);
    ASSERT_EQ(GetComDevice(PORT, device, sizeof device), 0);
    EXPECT_EQ(std::string(device), pty.slavePath());
    pty.hangUp();
    ASSERT_TRUE(pumpEventsUntil([] { return GetComLineError(PORT) < 0; }, 2.0));
    ASSERT_EQ(SetComPortDevice(PORT, nullptr), 0);
    ASSERT_EQ(GetComDevice(PORT, device, sizeof device), 0);
    EXPECT_EQ(std::string(device), pty.slavePath());
    char cut[6] = "";
    ASSERT_EQ(GetComDevice(PORT, cut, sizeof cut), 0);
    EXPECT_EQ(std::string(cut), pty.slavePath().substr(0, sizeof cut - 1));

    PtyPair replacement;
    ASSERT_TRUE(replacement.ok());
    ASSERT_EQ(OpenComConfig(PORT, replacement.slavePath().c_str(), 19200, 0, 8, 1, 4096, 4096), 0);
    ASSERT_EQ(GetComDevice(PORT, device, sizeof device), 0);
    EXPECT_EQ(std::string(device), replacement.slavePath());
}

} // namespace

namespace {

// What a line monitor's tap saw, one text per call.
struct RecordingTap final : ComTap {
    std::vector<std::string> calls;
    void comOpened(int port, const char* device) override {
        calls.push_back("opened " + std::to_string(port) + " " + device);
    }
    void comClosed(int port, bool lost) override {
        calls.push_back((lost ? "lost " : "closed ") + std::to_string(port));
    }
    void comWritten(int, const char* bytes, int count) override {
        calls.push_back("written " + std::string(bytes, static_cast<std::size_t>(count)));
    }
    void comRead(int, const char* bytes, int count) override {
        calls.push_back("read " + std::string(bytes, static_cast<std::size_t>(count)));
    }
    void comInputFlushed(int, const char* bytes, int count, int total) override {
        calls.push_back("flushed " + std::to_string(total) + " " +
                        std::string(bytes, static_cast<std::size_t>(count)));
    }
};

} // namespace

TEST_F(Rs232Test, Tap_SeesEveryByteMoved_TheFlushedOnesIncluded_AndThePortsLife) {
    RecordingTap tap;
    SetComTap(&tap);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ComWrt(PORT, "ping", 4), 4);
    EXPECT_EQ(pty.receive(4, 1000), "ping");
    ASSERT_TRUE(pty.send("pongJUNK"));
    ASSERT_TRUE(waitForQueued(8));
    char buffer[4];
    ASSERT_EQ(ComRd(PORT, buffer, 4), 4);
    EXPECT_EQ(FlushInQ(PORT), 0);
    EXPECT_EQ(FlushInQ(PORT), 0); // nothing left: nothing to tell
    EXPECT_EQ(CloseCom(PORT), 0);
    SetComTap(nullptr);
    EXPECT_EQ(ComWrt(PORT, "x", 1), RS232_PORT_NOT_OPEN);

    const std::vector<std::string> expected = {
        "opened " + std::to_string(PORT) + " " + pty.slavePath(), "written ping", "read pong",
        "flushed 4 JUNK", "closed " + std::to_string(PORT)};
    EXPECT_EQ(tap.calls, expected);
}

// Each flush drops the received bytes it names, as the tap is told, and leaves those it does not
// name; none of them touches what was written, once the far end has it.
TEST_F(Rs232Test, Flushes_DropTheInputTheyName_ShowItToTheTap_AndKeepWhatWasSent) {
    struct Case {
        const char* name;
        int (*flush)(int);
        bool dropsInput;
    };
    const Case cases[] = {
        {"FlushInQ", FlushInQ, true},
        {"FlushOutQ", FlushOutQ, false},
        {"FlushInAndOutQ", FlushInAndOutQ, true},
    };
    ASSERT_EQ(open(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ComWrt(PORT, "SENT", 4), 4);
        EXPECT_EQ(pty.receive(4, 2000), "SENT");
        // Part taken in by the line (shown by the tap), part still with the driver (counted).
        ASSERT_TRUE(pty.send("tak"));
        pumpEventsFor(0.2);
        ASSERT_TRUE(pty.send("en"));
        const double start = Timer();
        while (GetInQLen(PORT) < 5 && Timer() - start < 2.0)
            ::usleep(1000);
        ASSERT_EQ(GetInQLen(PORT), 5);
        RecordingTap tap;
        SetComTap(&tap);
        EXPECT_EQ(c.flush(PORT), 0);
        SetComTap(nullptr);
        if (c.dropsInput) {
            ASSERT_EQ(tap.calls.size(), 1u);
            EXPECT_EQ(tap.calls[0].rfind("flushed 5 ", 0), 0u) << tap.calls[0];
            EXPECT_EQ(std::string("taken").rfind(tap.calls[0].substr(10), 0), 0u) << tap.calls[0];
        } else {
            EXPECT_TRUE(tap.calls.empty());
        }
        ASSERT_TRUE(pty.send("next"));
        char buffer[16] = {};
        const std::string expected = c.dropsInput ? "next" : "takennext";
        ASSERT_EQ(ComRd(PORT, buffer, static_cast<int>(expected.size())),
                  static_cast<int>(expected.size()));
        EXPECT_EQ(std::string(buffer, expected.size()), expected);
    }
}

TEST_F(Rs232Test, Tap_DeviceVanishes_IsToldAsLost) {
    RecordingTap tap;
    ASSERT_EQ(open(), 0);
    SetComTap(&tap);
    pty.hangUp();
    EXPECT_TRUE(pumpEventsUntil([] { return GetComLineError(PORT) < 0; }, 2.0));
    SetComTap(nullptr);
    EXPECT_EQ(tap.calls, std::vector<std::string>{"lost " + std::to_string(PORT)});
}

// The watch for a lost device: a path that exists is ready, one that is gone (a by-id link left
// pointing at a vanished pty included) is not.
TEST_F(Rs232Test, DeviceReady_ForADevicePath_IsWhetherItExists) {
    EXPECT_EQ(ComDeviceReady(pty.slavePath().c_str()), 1);
    const std::string link = projectDir.filePath("by-id-link").toStdString();
    PtyPair other;
    ASSERT_TRUE(other.ok());
    ASSERT_EQ(::symlink(other.slavePath().c_str(), link.c_str()), 0);
    EXPECT_EQ(ComDeviceReady(link.c_str()), 1);
    other.hangUp();
    EXPECT_EQ(ComDeviceReady(link.c_str()), 0);
    EXPECT_EQ(ComDeviceReady(""), 0);
}
