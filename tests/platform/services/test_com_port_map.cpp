// SPDX-License-Identifier: GPL-3.0-or-later
// COM port numbers to device paths: the default names, the map file in the project directory
// and the network addresses it may hold instead of a path.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/services/com_port_map.h"
#include "platform/services/files.h"
#include "platform/services/rs232.h"

namespace {

// The project directory is redirected to a fresh temporary one for each test, so every test starts
// without a map file and leaves the real project alone. Tests change the map through
// SetComPortDevice or by writing the file themselves, then read it back as resolved paths, as a
// list of ports or as raw bytes. The redirection must come before the first map call and is taken
// back at the end.
class ComPortMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(projectDir.isValid());
        SetProjectDirOverride(projectDir.path().toLatin1().constData());
    }
    void TearDown() override { SetProjectDirOverride(nullptr); }

    // Folds path and error code into one string, so a table can expect either: port 1 gives
    // "/dev/ttyS0", port 97 gives "error -6".
    std::string device(int port) {
        char path[64] = "unchanged";
        const int result = ComPortDevice(port, path, sizeof path);
        return result == 0 ? std::string(path) : "error " + std::to_string(result);
    }

    std::string mapFileBytes() {
        QFile file(projectDir.filePath(COM_PORT_MAP_FILE));
        // Opened without text translation, so the comparisons see the line ends as they are on
        // disk.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "missing";
    }

    QTemporaryDir projectDir;
};

TEST_F(ComPortMapTest, WithoutMapFile_UsesTheDefaultDeviceNames) {
    struct Case {
        int port;
        std::string expected;
    };
    // Three blocks of 32 ports, each counting its devices from 0: port 64 is 64 - 33 = 31 in the
    // ttyUSB block. Ports 97 to 255 are valid numbers without a default name, which is a different
    // error from a number outside 1 to 255.
    const Case cases[] = {
        {1, "/dev/ttyS0"},    {32, "/dev/ttyS31"},   {33, "/dev/ttyUSB0"}, {64, "/dev/ttyUSB31"},
        {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {97, "error -6"},     {255, "error -6"},
        {0, "error -2"},      {256, "error -2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(device(c.port), c.expected) << "COM" << c.port;
}

TEST_F(ComPortMapTest, DefaultComPortOfDevice_IsTheNumberTheDefaultNamesGive) {
    for (int port = 1; port <= 96; ++port)
        EXPECT_EQ(DefaultComPortOfDevice(device(port).c_str()), port) << device(port);
    // Near misses must not be taken for a port. Plain arithmetic would make ttyS32 port 33, which
    // belongs to ttyUSB0; a missing number, a leading zero and trailing characters are refused
    // too.
    for (const char* other :
         {"/dev/ttyS32", "/dev/ttyUSB", "/dev/ttyUSB01", "/dev/ttyUSB3x", "/dev/ttyACM100",
          "/dev/pts/3", "/dev/serial/by-id/usb-x", "", "tcp://127.0.0.1:4001"})
        EXPECT_EQ(DefaultComPortOfDevice(other), 0) << other;
    EXPECT_EQ(DefaultComPortOfDevice(nullptr), 0);
}

TEST_F(ComPortMapTest, MapEntries_OverrideDefaults_AndAreKeptAcrossChanges) {
    ASSERT_EQ(SetComPortDevice(5, "/dev/pts/9"), 0);
    ASSERT_EQ(SetComPortDevice(100, "/dev/serial/by-id/usb-sensor"), 0);
    EXPECT_EQ(device(5), "/dev/pts/9");
    EXPECT_EQ(device(100), "/dev/serial/by-id/usb-sensor");
    // A file made from nothing gets the section header and CRLF line ends.
    EXPECT_EQ(mapFileBytes(),
              "[PORTS]\r\nCOM5 = /dev/pts/9\r\nCOM100 = /dev/serial/by-id/usb-sensor\r\n");

    // Removing one entry brings its default back and leaves the other.
    ASSERT_EQ(SetComPortDevice(5, nullptr), 0);
    EXPECT_EQ(device(5), "/dev/ttyS4");
    EXPECT_EQ(device(100), "/dev/serial/by-id/usb-sensor");
}

TEST_F(ComPortMapTest, SetComPortDevice_KeepsWhatElseAHandWrittenFileHolds) {
    // Differs on purpose from what the program writes: bare LF, a lower-case section and key,
    // comments and a foreign section.
    const std::string handWritten = "; the bench in lab 2\n"
                                    "[NOTES]\nowner = lab 2\n"
                                    "[ports]\n; the adapter at the left\ncom2 = /dev/ttyUSB7\n"
                                    "\n; keep this file\n";
    {
        // The enclosing block closes the file, so its bytes are on disk before the map is read.
        QFile file(projectDir.filePath(COM_PORT_MAP_FILE));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(handWritten.c_str());
    }
    EXPECT_EQ(device(2), "/dev/ttyUSB7");
    ASSERT_EQ(SetComPortDevice(3, "/dev/ttyUSB8"), 0);
    EXPECT_EQ(device(2), "/dev/ttyUSB7");
    EXPECT_EQ(device(3), "/dev/ttyUSB8");
    // The new entry follows the last one of its section, ahead of the blank line, and takes over
    // the file's LF line ends.
    EXPECT_EQ(mapFileBytes(), "; the bench in lab 2\n"
                              "[NOTES]\nowner = lab 2\n"
                              "[ports]\n; the adapter at the left\ncom2 = /dev/ttyUSB7\n"
                              "COM3 = /dev/ttyUSB8\n"
                              "\n; keep this file\n");
    ASSERT_EQ(SetComPortDevice(3, nullptr), 0);
    EXPECT_EQ(mapFileBytes(), handWritten);
}

// The connection panel and any number of simulators write the map at the same time: each
// change is read, made and written under the map's lock, so none is lost.
TEST_F(ComPortMapTest, SetComPortDevice_AtOnce_LosesNoChange) {
    constexpr int WRITERS = 12;
    // An entry no writer touches: it must survive both rounds, and the file with it alone is the
    // state to return to.
    ASSERT_EQ(SetComPortDevice(1, "/dev/ttyUSB0"), 0);
    const std::string before = mapFileBytes();
    for (const bool adding : {true, false}) {
        std::vector<std::thread> writers;
        std::atomic<int> failed = 0;
        for (int i = 0; i < WRITERS; ++i) {
            // The port is captured by value because i changes while the threads run. The rest is
            // captured by reference, which holds since all writers are joined within the same
            // round.
            writers.emplace_back([&, port = 10 + i] {
                const std::string path = "/dev/pts/" + std::to_string(port);
                failed += SetComPortDevice(port, adding ? path.c_str() : nullptr) == 0 ? 0 : 1;
            });
        }
        for (std::thread& writer : writers)
            writer.join();
        EXPECT_EQ(failed, 0);
        int ports[256];
        const int count = ComPortMapEntries(ports, 256);
        // Ascending order is expected whichever thread came first: 1, 10 to 21 after adding, and 1
        // alone after removing.
        std::vector<int> expected{1};
        for (int i = 0; adding && i < WRITERS; ++i)
            expected.push_back(10 + i);
        EXPECT_EQ(std::vector<int>(ports, ports + count), expected) << mapFileBytes();
    }
    EXPECT_EQ(mapFileBytes(), before);
}

TEST_F(ComPortMapTest, NetworkAddresses_AreTaken_AndBadOnesRefused) {
    struct Case {
        const char* entry;
        int kind;
    };
    // The order matters: "/dev/ttyUSB0" is the last accepted entry and only refused ones follow,
    // so it must still be COM3's device at the end.
    const Case cases[] = {
        {"tcp://127.0.0.1:4001", COM_DEVICE_TCP},
        {"rfc2217://127.0.0.1:1", COM_DEVICE_RFC2217},
        {"RFC2217://127.0.0.1:65535", COM_DEVICE_RFC2217},
        {"tcp://[::1]:4001", COM_DEVICE_TCP},
        {"tcp://localhost:4001", COM_DEVICE_TCP},
        {"rfc2217://sensor-line-3.example:4001", COM_DEVICE_RFC2217},
        {"/dev/ttyUSB0", COM_DEVICE_SERIAL},
        {"tcp://127.0.0.1", COM_DEVICE_BAD_ADDRESS},
        {"tcp://127.0.0.1:", COM_DEVICE_BAD_ADDRESS},
        {"tcp://127.0.0.1:0", COM_DEVICE_BAD_ADDRESS},
        {"tcp://127.0.0.1:65536", COM_DEVICE_BAD_ADDRESS},
        {"tcp://127.0.0.1:-1", COM_DEVICE_BAD_ADDRESS},
        {"tcp://127.0.0.1:+80", COM_DEVICE_BAD_ADDRESS},
        {"tcp://127.0.0.1:4001/", COM_DEVICE_BAD_ADDRESS},
        {"tcp://:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://127.0.0:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://127.0.0.256:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://::1:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://[127.0.0.1]:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://[::1:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://user@127.0.0.1:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://-sensor:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://sensor..lab:4001", COM_DEVICE_BAD_ADDRESS},
        {"tcp://sen sor:4001", COM_DEVICE_BAD_ADDRESS},
        {"telnet://127.0.0.1:4001", COM_DEVICE_BAD_ADDRESS},
        {"://127.0.0.1:4001", COM_DEVICE_BAD_ADDRESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(ComDeviceKind(c.entry), c.kind);
        // Every entry goes to the same port, so a refused one that was stored all the same would
        // replace the entry before it.
        EXPECT_EQ(SetComPortDevice(3, c.entry),
                  c.kind == COM_DEVICE_BAD_ADDRESS ? RS232_INVALID_PARAMETER : 0);
    }
    // A label of a host name has at most 63 characters.
    const std::string longestLabel = "tcp://" + std::string(63, 'a') + ".example:4001";
    EXPECT_EQ(ComDeviceKind(longestLabel.c_str()), COM_DEVICE_TCP);
    const std::string tooLongLabel = "tcp://" + std::string(64, 'a') + ".example:4001";
    EXPECT_EQ(ComDeviceKind(tooLongLabel.c_str()), COM_DEVICE_BAD_ADDRESS);
    // COM3's default would be /dev/ttyS2, so this path can come only from the map.
    EXPECT_EQ(device(3), "/dev/ttyUSB0");
}

TEST_F(ComPortMapTest, BadArguments_AreRefused) {
    char small[8];
    ASSERT_EQ(SetComPortDevice(4, "/dev/a-rather-long-device-name"), 0);
    EXPECT_LT(ComPortDevice(4, small, sizeof small), 0);
    // A path that does not fit leaves an empty string, not a cut name that could denote another
    // device.
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(SetComPortDevice(0, "/dev/x"), RS232_INVALID_PORT_NUMBER);
    EXPECT_EQ(SetComPortDevice(256, "/dev/x"), RS232_INVALID_PORT_NUMBER);
    // Written as it stands, the line break would add a second entry, for COM5, to the file.
    EXPECT_LT(SetComPortDevice(4, "/dev/x\nCOM5 = /dev/y"), 0);
}

} // namespace
