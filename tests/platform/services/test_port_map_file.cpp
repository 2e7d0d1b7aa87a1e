// SPDX-License-Identifier: GPL-3.0-or-later
// The port map's entries read and changed line by line (every other byte of the file stays),
// and its locked, atomic replacement.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/services/port_map_file.h"

namespace {

using portmap::PortMapText;

// Each case runs on the whole text, so a byte changed outside the entry fails it. Line breaks
// follow the text: an empty map gets CR LF, one written with LF gets LF. A last line without a
// break stays the kind without one, as COM2 does after COM1.
TEST(PortMapText, Set_ChangesOnlyTheLinesOfTheEntry) {
    struct Case {
        const char* name;
        std::string before;
        int com;
        std::string after;
    };
    const Case cases[] = {
        {"new file, CR LF as the program's .ini files", "", 3, "[PORTS]\r\nCOM3 = /dev/x\r\n"},
        {"no section yet", "; my map\n", 3, "; my map\n[PORTS]\nCOM3 = /dev/x\n"},
        {"no break after the last line", "[PORTS]\nCOM1 = /dev/a", 2,
         "[PORTS]\nCOM1 = /dev/a\nCOM2 = /dev/x"},
        {"after the last entry, before the next section's comment",
         "; top\r\n[PORTS]\r\n; left\r\nCOM1 = /dev/a\r\n\r\n; notes\r\n[NOTES]\r\nx = 1\r\n", 5,
         "; top\r\n[PORTS]\r\n; left\r\nCOM1 = /dev/a\r\nCOM5 = /dev/x\r\n\r\n; notes\r\n"
         "[NOTES]\r\nx = 1\r\n"},
        {"empty section", "[PORTS]\n\n# none yet\n", 7, "[PORTS]\nCOM7 = /dev/x\n\n# none yet\n"},
        {"an entry in any case is replaced where it stands",
         "[ ports ]\n; mine\n  com3=/dev/old\nCOM4 = /dev/b\n", 3,
         "[ ports ]\n; mine\ncom3 = /dev/x\nCOM4 = /dev/b\n"},
        {"every entry of the number", "[PORTS]\nCOM3 = /dev/a\n[PORTS]\nCOM3 = /dev/b\n", 3,
         "[PORTS]\nCOM3 = /dev/x\n[PORTS]\nCOM3 = /dev/x\n"},
        {"a key of another section is no entry", "[NOTES]\nCOM3 = note\n", 3,
         "[NOTES]\nCOM3 = note\n[PORTS]\nCOM3 = /dev/x\n"},
        {"COM03 is not COM3", "[PORTS]\nCOM03 = /dev/a\n", 3,
         "[PORTS]\nCOM03 = /dev/a\nCOM3 = /dev/x\n"},
        {"byte order mark", "\xEF\xBB\xBF[PORTS]\nCOM1 = /dev/a\n", 2,
         "\xEF\xBB\xBF[PORTS]\nCOM1 = /dev/a\nCOM2 = /dev/x\n"},
    };
    for (const Case& c : cases) {
        PortMapText map(c.before);
        map.set(c.com, "/dev/x");
        EXPECT_EQ(map.text(), c.after) << c.name;
        // Read back from the same object, so the lookup must follow the change without parsing the
        // text again from a file.
        EXPECT_EQ(map.device(c.com), "/dev/x") << c.name;
    }
}

// A removed line goes together with its break. When the last line `COM3 = /dev/b` goes, the text
// ends in `[ports]\n`, because the break before it belongs to the header.
TEST(PortMapText, Remove_TakesOnlyTheEntryLines) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"comments and blank lines stay",
         "[PORTS]\r\n; the left one\r\nCOM1 = /dev/a\r\nCOM3 = /dev/b\r\n\r\n; end\r\n",
         "[PORTS]\r\n; the left one\r\nCOM1 = /dev/a\r\n\r\n; end\r\n"},
        {"every entry of the number, in any case",
         "[PORTS]\ncom3 = /dev/a\n[Other]\nCOM3 = note\n[ports]\nCOM3 = /dev/b",
         "[PORTS]\n[Other]\nCOM3 = note\n[ports]\n"},
        {"nothing to remove", "[PORTS]\nCOM30 = /dev/a\n", "[PORTS]\nCOM30 = /dev/a\n"},
    };
    for (const Case& c : cases) {
        PortMapText map(c.before);
        // Always 3, so that the COM30 case shows the whole number is compared and not its first
        // digit.
        map.remove(3);
        EXPECT_EQ(map.text(), c.after) << c.name;
        EXPECT_EQ(map.device(3), std::nullopt) << c.name;
    }
}

TEST(PortMapText, Entries_AreReadAsEveryIniReaderTakesThem) {
    const PortMapText map("COM9 = before any section\n"
                          "[PORTS]\n"
                          "COM1 = /dev/first\n"
                          "  com2\t=\t/dev/spaced  \n"
                          "; COM4 = /dev/commented\n"
                          "COM5\n"
                          "COM6 =\n"
                          "COM300 = /dev/out-of-range\n"
                          "[NOTES]\n"
                          "COM7 = not a port\n"
                          "[Ports]\n"
                          "COM1 = /dev/later\n");
    // `[Ports]` counts as the same section as `[PORTS]`, and the later of two entries for a number
    // wins.
    EXPECT_EQ(map.device(1), "/dev/later");
    EXPECT_EQ(map.device(2), "/dev/spaced");
    // An entry with an equals sign but no value exists with an empty device, unlike a number
    // without an entry, which gives nullopt.
    EXPECT_EQ(map.device(6), "");
    // 4 is commented out, 5 has no equals sign, 7 stands in another section and 9 comes before any
    // section.
    for (const int none : {4, 5, 7, 9})
        EXPECT_EQ(map.device(none), std::nullopt) << none;
    // COM1 is listed once despite its two entries, COM6 counts although its device is empty, and
    // COM300 is left out.
    EXPECT_EQ(map.numbers(), (std::vector<int>{1, 2, 6}));
    EXPECT_EQ(map.firstFree(), 3);
    EXPECT_EQ(PortMapText("").firstFree(), 1);

    std::string all = "[PORTS]\n";
    for (int com = 1; com <= 255; ++com)
        all += "COM" + std::to_string(com) + " = /dev/x\n";
    // With 1 to 255 all taken the answer is 0, which is no port number and so can mean that none
    // is free.
    EXPECT_EQ(PortMapText(all).firstFree(), 0);
}

class PortMapFile : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running without a directory.
    void SetUp() override { ASSERT_TRUE(directory_.isValid()); }

    std::string path(const char* name = "com-ports.ini") const {
        return directory_.filePath(name).toStdString();
    }
    // Binary mode keeps CR LF visible to the comparisons. A file that cannot be opened reads as an
    // empty string.
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool setCom(const std::string& path, int com, std::string& error) {
        // Returning true from the change asks for the map to be written. The device is made from
        // the number, so COM4 becomes /dev/pts/4.
        return portmap::editPortMap(
            path,
            [com](PortMapText& map) {
                map.set(com, "/dev/pts/" + std::to_string(com));
                return true;
            },
            error);
    }

    QTemporaryDir directory_;
};

TEST_F(PortMapFile, Edit_CreatesTheMapAndItsDirectory) {
    const std::string map = path("settings/com-ports.ini");
    std::string error;
    ASSERT_TRUE(setCom(map, 4, error)) << error;
    EXPECT_EQ(contents(map), "[PORTS]\r\nCOM4 = /dev/pts/4\r\n");
    // No file under the `.new` name may be left beside the map after a successful edit.
    EXPECT_FALSE(std::filesystem::exists(map + ".new"));
}

// Replacing a file by renaming another over it would turn the link into a plain file and could
// lose the mode, so both are checked.
TEST_F(PortMapFile, Edit_KeepsTheFilesPermissionsAndALinkToIt) {
    const std::string target = path("elsewhere.ini");
    std::ofstream(target) << "[PORTS]\n";
    ::chmod(target.c_str(), 0600);
    std::filesystem::create_symlink(target, path());
    std::string error;
    ASSERT_TRUE(setCom(path(), 2, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_EQ(contents(target), "[PORTS]\nCOM2 = /dev/pts/2\n");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(PortMapFile, Edit_WritesNothingWhenTheChangeDeclinesOrTheMapCannotBeRead) {
    std::ofstream(path()) << "; as it was\n";
    std::string error;
    // Declining counts as success: the call returns true, yet the text already changed in memory
    // by `set` must not reach the file.
    EXPECT_TRUE(portmap::editPortMap(
        path(),
        [](PortMapText& map) {
            map.set(1, "/dev/x");
            return false;
        },
        error));
    EXPECT_EQ(contents(path()), "; as it was\n");

    // A directory in the map's place makes the read fail, and the error must name the path.
    std::filesystem::create_directory(path("folder.ini"));
    EXPECT_FALSE(setCom(path("folder.ini"), 1, error));
    EXPECT_NE(error.find("folder.ini"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.ini")));
}

// A writer waits while another holds the map's lock, and then changes the map as that one
// left it.
TEST_F(PortMapFile, Edit_WaitsForTheLockOfAnotherWriter) {
    std::ofstream(path()) << "[PORTS]\n";
    const int lock = ::open((path() + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(lock, 0);
    // flock belongs to the open file description, so a thread of this same process that opens the
    // lock file itself still has to wait.
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    std::atomic<bool> done = false;
    std::string error;
    std::thread writer([&] {
        EXPECT_TRUE(setCom(path(), 6, error)) << error;
        done = true;
    });
    // Time enough for a writer that ignored the lock to finish. A slow machine cannot fail the
    // check, since the lock is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    // What the lock's holder writes in the meantime is kept.
    std::ofstream(path()) << "[PORTS]\nCOM1 = /dev/held\n";
    ::close(lock);
    writer.join();
    // COM1 survives only if the writer read the map after getting the lock; a map read earlier
    // would come out with COM6 alone.
    EXPECT_EQ(contents(path()), "[PORTS]\nCOM1 = /dev/held\nCOM6 = /dev/pts/6\n");
}

} // namespace
