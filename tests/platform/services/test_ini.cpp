// SPDX-License-Identifier: GPL-3.0-or-later
// .ini objects: the bytes they write, how names and integers are found again, and files that
// are replaced whole or not at all.
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/services/ini.h"

namespace {

// Gives the text "missing" when the file cannot be opened, which includes a directory. Calls
// before and after an operation can thus be compared even where there is no file to read.
std::string fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "missing";
}

// WriteOnly truncates, so old content is replaced. A failed assertion returns from this helper
// only; the calling test carries on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Each test gets its own temporary folder, removed with its contents when the fixture is
// destroyed; if it could not be created, the assertion in SetUp keeps the test body from running.
class IniTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string path(const char* name) { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
};

TEST_F(IniTest, Write_KeepsInsertionOrderWithSpacedSeparatorAndLatin1Bytes) {
    IniText ini = Ini_New(0);
    ASSERT_EQ(Ini_PutInt(ini, "PARA0", "Eval-Mode", 3), 0);
    ASSERT_EQ(Ini_PutInt(ini, "PARA0", "Lower-Tolerance", 100), 0);
    ASSERT_EQ(Ini_PutInt(ini, "PARA0", "Upper-Tolerance", 65535), 0);
    ASSERT_EQ(Ini_PutInt(ini, "PARA1", "Power-A", 7), 0);
    ASSERT_EQ(Ini_PutString(ini, "PARA1", "Unit", "\xB5m"), 0);
    // A second put replaces the value where the item stands.
    ASSERT_EQ(Ini_PutInt(ini, "para0", " eval-mode ", 4), 0);
    ASSERT_EQ(Ini_WriteToFile(ini, path("order.ini").c_str()), 0);
    Ini_Dispose(ini);

    // The second put found the item despite the other case and the blanks, and changed only its
    // value: the line keeps its first place and its first spelling, "Eval-Mode". Lines end in CR
    // LF, two empty lines separate the sections and none follows the last. The \xB5 byte goes out
    // as it came in, not as UTF-8.
    EXPECT_EQ(fileBytes(dir.filePath("order.ini")),
              std::string(
                  "[PARA0]\r\nEval-Mode = 4\r\nLower-Tolerance = 100\r\n"
                  "Upper-Tolerance = 65535\r\n\r\n\r\n[PARA1]\r\nPower-A = 7\r\nUnit = \xB5m\r\n"));
}

TEST_F(IniTest, Read_FindsNamesWhateverTheirCaseAndBlanks_AndOnlyWholeIntegers) {
    // Mixes CR LF and LF line ends, blanks around names and values, and lines that are no items.
    // These must neither fail the read nor keep the later [PARA1] from being found.
    writeBytes(dir.filePath("read.ini"), "; a comment\r\n"
                                         "[ para0 ]\r\n"
                                         "  eval-mode  =  3  \r\n"
                                         "Upper-Tolerance=70000\n"
                                         "Big = 4294967297\n"
                                         "Negative = -5\n"
                                         "Suffix = 12abc\n"
                                         "Empty =\n"
                                         "Hex = 0x10\n"
                                         "a garbage line without equals\n"
                                         "[broken section\n"
                                         "\x01\x02\xff\n"
                                         "[PARA1]\n"
                                         "Power-A = 9\n");
    IniText ini = Ini_New(0);
    ASSERT_EQ(Ini_ReadFromFile(ini, path("read.ini").c_str()), 0);

    struct Case {
        const char* section;
        const char* key;
        int found;
        int value;
    };
    // A number has to fill the whole value: "12abc" is not read as 12, nor "0x10" as 0 or 16. Such
    // an item gives the same 0 as a missing key or section, so the caller cannot tell them apart.
    const Case cases[] = {
        {"PARA0", "Eval-Mode", 1, 3},
        {"  Para0 ", " EVAL-MODE\t", 1, 3},
        {"PARA0", "Upper-Tolerance", 1, 70000},
        {"para0", "big", 1, 1}, // all 32 low bits of 2^32 + 1
        {"PARA0", "Negative", 1, -5},
        {"PARA0", "Suffix", 0, 0},
        {"PARA0", "Empty", 0, 0},
        {"PARA0", "Hex", 0, 0},
        {"PARA0", "Missing", 0, 0},
        {"PARA2", "Eval-Mode", 0, 0},
        {"PARA1", "Power-A", 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // 1234 is no value in the file, so finding it afterwards shows that the call stored
        // nothing.
        int value = 1234;
        EXPECT_EQ(Ini_GetInt(ini, c.section, c.key, &value), c.found);
        EXPECT_EQ(value, c.found ? c.value : 1234) << "a value not found must stay untouched";
    }
    Ini_Dispose(ini);
}

TEST_F(IniTest, ReadFromFile_AddsToTheObject_AndRoundTripsWhatWasWritten) {
    IniText written = Ini_New(0);
    ASSERT_EQ(Ini_PutInt(written, "CONNECTION", "BAUDRATE", 3), 0);
    ASSERT_EQ(Ini_PutInt(written, "PARA2", "Video-Thd-Auto-B", 65535), 0);
    ASSERT_EQ(Ini_WriteToFile(written, path("trip.ini").c_str()), 0);
    Ini_Dispose(written);

    IniText read = Ini_New(0);
    // Put before the file is read, this item must still be there afterwards: reading adds to the
    // object and does not empty it first.
    ASSERT_EQ(Ini_PutInt(read, "APPLICATION", "Panel max", 1), 0);
    ASSERT_EQ(Ini_ReadFromFile(read, path("trip.ini").c_str()), 0);
    // One variable serves all three lookups. The expected values 3, 65535 and 1 differ from one to
    // the next, so a call that stored nothing would be noticed.
    int value = 0;
    EXPECT_EQ(Ini_GetInt(read, "Connection", "Baudrate", &value), 1);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(Ini_GetInt(read, "PARA2", "Video-Thd-Auto-B", &value), 1);
    EXPECT_EQ(value, 65535);
    EXPECT_EQ(Ini_GetInt(read, "APPLICATION", "Panel max", &value), 1);
    EXPECT_EQ(value, 1);
    Ini_Dispose(read);
}

// Misuse and unreadable files give a negative result, which keeps them apart from the 0 that
// Ini_GetInt returns for an item not found.
TEST_F(IniTest, BadArgumentsAndMissingFiles_GiveNegativeResults) {
    IniText ini = Ini_New(0);
    int value = 0;
    EXPECT_LT(Ini_GetInt(nullptr, "A", "b", &value), 0);
    EXPECT_LT(Ini_GetInt(ini, "A", "b", nullptr), 0);
    EXPECT_LT(Ini_PutInt(ini, nullptr, "b", 1), 0);
    EXPECT_LT(Ini_PutInt(ini, "A", "", 1), 0);
    // Names and values that would change the file's structure are refused when put: "]" would
    // close the section header early, "=" would split the key, and a line break would turn one
    // value into two lines.
    EXPECT_LT(Ini_PutInt(ini, "A]", "b", 1), 0);
    EXPECT_LT(Ini_PutInt(ini, "A", "b = c", 1), 0);
    EXPECT_LT(Ini_PutString(ini, "A", "b", "two\nlines"), 0);
    EXPECT_LT(Ini_ReadFromFile(ini, path("missing.ini").c_str()), 0);
    EXPECT_LT(Ini_ReadFromFile(ini, dir.path().toStdString().c_str()), 0);
    Ini_Dispose(ini);
}

// Checks one successful replacement, then three writes that must fail and leave both the target
// and the folder's entries as they were.
TEST_F(IniTest, WriteToFile_ReplacesWholeOrLeavesTheOldFile) {
    IniText ini = Ini_New(0);
    ASSERT_EQ(Ini_PutInt(ini, "PARA0", "Eval-Mode", 5), 0);

    // A successful replace leaves the new file and nothing else.
    writeBytes(dir.filePath("settings.ini"), "old content\r\n");
    ASSERT_EQ(Ini_WriteToFile(ini, path("settings.ini").c_str()), 0);
    EXPECT_EQ(fileBytes(dir.filePath("settings.ini")), "[PARA0]\r\nEval-Mode = 5\r\n");
    // Hidden entries are listed too, so a temporary file left over from the replacement would show
    // up under any name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"settings.ini"});

    struct Case {
        const char* what;
        QString target;
        QString watchedDir; // must hold the same entries afterwards
        bool needsNonRoot;
    };
    ASSERT_TRUE(QDir().mkpath(dir.filePath("target-is-dir")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("locked")));
    writeBytes(dir.filePath("locked/settings.ini"), "old content\r\n");
    // The first two targets cannot be read as files, so their bytes compare as "missing" both
    // times and the folder listing is the real check. Only the locked folder holds an old file
    // whose content must survive.
    const Case cases[] = {
        {"target is a directory", dir.filePath("target-is-dir"), dir.path(), false},
        {"parent missing", dir.filePath("no-such-dir/settings.ini"), dir.path(), false},
        {"read-only directory", dir.filePath("locked/settings.ini"), dir.filePath("locked"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Skips before any permission is changed, so there is nothing to restore.
        if (c.needsNonRoot && geteuid() == 0)
            continue; // the super-user may write into a read-only directory
        // Kept for the end of the pass. The locked folder retains read and execute for its owner,
        // so its entries can still be listed and its file read while new entries cannot be made.
        const QFile::Permissions permissions = QFile::permissions(c.watchedDir);
        if (c.needsNonRoot)
            QFile::setPermissions(c.watchedDir, QFile::ReadOwner | QFile::ExeOwner);
        const QStringList before =
            QDir(c.watchedDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const std::string oldBytes = fileBytes(c.target);
        // These checks are EXPECT, not ASSERT, so that a failure still reaches the line that
        // restores the permissions.
        EXPECT_LT(Ini_WriteToFile(ini, c.target.toLatin1().constData()), 0);
        EXPECT_EQ(fileBytes(c.target), oldBytes);
        EXPECT_EQ(
            QDir(c.watchedDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            before);
        // Without the write permission back, QTemporaryDir could not delete the file inside the
        // locked folder.
        QFile::setPermissions(c.watchedDir, permissions);
    }
    Ini_Dispose(ini);
}

} // namespace
