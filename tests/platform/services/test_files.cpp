// SPDX-License-Identifier: GPL-3.0-or-later
// File, path and date services: bounded path joining, file information, attributes, deletion,
// appending, bounded whole-file reading and the date and time texts.
#include <cstring>
#include <string>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

#include "platform/services/files.h"

namespace {

// Gives each test a temporary folder of its own. gtest builds a new fixture object per test and
// QTemporaryDir deletes the folder with its contents on destruction, so tests may use fixed file
// names without meeting one another's files.
class FilesTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with paths in a
    // folder that could not be created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Returns the text by value. A c_str() taken straight from the call lives only to the end of
    // that full expression, which is why tests that use a path several times keep it in a named
    // string.
    std::string path(const QString& name) { return dir.filePath(name).toStdString(); }

    QTemporaryDir dir;
};

TEST(MakePathname, JoinsWithOneSeparator_AndRefusesWhatDoesNotFit) {
    struct Case {
        const char* directory;
        const char* name;
        std::size_t size;
        int result;
        const char* expected;
    };
    // The size counts the terminating zero: "/a/b" has 4 characters, the separator 1 and "c.ini"
    // 5, so 10 characters need 11 bytes. With 10 the result is an emptied buffer, not a shortened
    // path; with 0 there is no room even for the zero, so nothing may be written.
    const Case cases[] = {
        {"/a/b", "c.ini", 11, 0, "/a/b/c.ini"}, // exact fit with the terminating zero
        {"/a/b", "c.ini", 10, -1, ""},          // one byte short
        {"/a/b/", "c.ini", 11, 0, "/a/b/c.ini"},
        {"", "c.ini", 6, 0, "c.ini"},
        {"/a/b", "", 6, 0, "/a/b/"},
        {"/a/b", "c.ini", 0, -1, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + " + " + c.name + " in " + std::to_string(c.size));
        // Refilled for each case, so that a buffer emptied by the call can be told from one it
        // never wrote to.
        char buffer[32] = "untouched";
        const int result = MakePathname(c.directory, c.name, buffer, c.size);
        // Folds every negative result into -1: the test asks for a failure, not for a particular
        // error code.
        EXPECT_EQ(result < 0 ? -1 : result, c.result);
        EXPECT_STREQ(buffer, c.expected);
    }
}

// The result has three outcomes: 1 for something that exists, 0 for something that is not there,
// negative when the question cannot be answered. The size is stored only with 1, and a directory
// counts as existing with size 0.
TEST_F(FilesTest, GetFileInfo_TellsExistingMissingAndFailing) {
    {
        // The inner block destroys the QFile before the size is asked, which closes it and flushes
        // the five buffered bytes to disk.
        QFile file(dir.filePath("five.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("12345");
    }
    ASSERT_TRUE(QFile::link(dir.filePath("loop"), dir.filePath("loop"))); // a link to itself
    struct Case {
        const char* what;
        QString name;
        int result;
        long size;
    };
    // The -7 rows expect the starting value of size back, as proof that it was not written. A path
    // that goes through a regular file counts as plainly missing, while a link loop or a
    // 300-character name, beyond the usual limit of 255 bytes, is a failure.
    const Case cases[] = {
        {"existing file", "five.txt", 1, 5}, {"directory", ".", 1, 0},
        {"missing", "absent.ini", 0, -7},    {"below a regular file", "five.txt/x", 0, -7},
        {"link loop", "loop", -1, -7},       {"name too long", QString(300, 'n'), -1, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long size = -7;
        const int result = GetFileInfo(path(c.name).c_str(), &size);
        EXPECT_EQ(result < 0 ? -1 : result, c.result);
        EXPECT_EQ(size, c.size);
    }
}

// For each attribute 1 sets, 0 clears and -1 leaves it alone when setting; when reading, a null
// pointer skips that attribute. Read-only is checked both through GetFileAttrs and in the
// permission bits themselves.
TEST_F(FilesTest, ReadOnlyAttribute_RoundTripsThroughTheWritePermissions) {
    const std::string file = path("attr.ini");
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Neither 0 nor 1, so the checks below cannot pass on a value the call failed to store.
    int readOnly = -1, system = -1, hidden = -1, archive = -1;
    // Asking for hidden is accepted with result 0 although it has no effect, as the read-back
    // shows.
    ASSERT_EQ(SetFileAttrs(file.c_str(), 1, -1, 1, -1), 0);
    ASSERT_EQ(GetFileAttrs(file.c_str(), &readOnly, &system, &hidden, &archive), 0);
    EXPECT_EQ(readOnly, 1);
    EXPECT_EQ(hidden, 0); // no hidden attribute on this file system
    // Read-only has to take the write permission from owner, group and others alike; clearing it
    // later is checked for the owner only.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(file)) &
                  (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    // Leaving read-only as it is (-1) while setting hidden keeps the file read-only.
    ASSERT_EQ(SetFileAttrs(file.c_str(), -1, -1, 1, -1), 0);
    ASSERT_EQ(GetFileAttrs(file.c_str(), &readOnly, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(readOnly, 1);

    ASSERT_EQ(SetFileAttrs(file.c_str(), 0, -1, -1, -1), 0);
    ASSERT_EQ(GetFileAttrs(file.c_str(), &readOnly, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(readOnly, 0);
    EXPECT_TRUE(QFile::permissions(QString::fromStdString(file)) & QFile::WriteOwner);

    // 2 is outside the accepted values -1, 0 and 1 and has to be refused, not treated as "set".
    EXPECT_LT(SetFileAttrs(file.c_str(), 2, -1, -1, -1), 0);
    EXPECT_LT(SetFileAttrs(path("absent").c_str(), 1, -1, -1, -1), 0);
    EXPECT_LT(GetFileAttrs(path("absent").c_str(), &readOnly, nullptr, nullptr, nullptr), 0);
}

TEST_F(FilesTest, DeleteFile_RemovesAFile_AndFailsOnWhatIsNotThere) {
    const std::string file = path("gone.dat");
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(CVI_DeleteFile(file.c_str()), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    EXPECT_LT(CVI_DeleteFile(file.c_str()), 0);
    // A directory is no file to delete, so the call has to fail on it even though the path exists.
    EXPECT_LT(CVI_DeleteFile(dir.path().toStdString().c_str()), 0);
}

TEST_F(FilesTest, ReadTextFile_ReadsWholeFilesThatFit_AndRefusesTheRest) {
    // The length is given because the text holds a zero byte; without it QByteArray would stop
    // after "a".
    const QByteArray withZero("a\0b\xB5\n", 5);
    // The lambda returns nothing because ASSERT_TRUE needs a void function. A failed assertion
    // leaves only the lambda, not the test around it.
    const auto write = [this](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("empty.dat", "");
    write("seven.dat", "1234567");
    write("zero.dat", withZero);
    struct Case {
        const char* what;
        std::string path;
        std::size_t size;
        int result;
        QByteArray expected;
    };
    const Case cases[] = {
        {"exact fit with the terminating zero", path("seven.dat"), 8, 0, "1234567"},
        {"one byte short", path("seven.dat"), 7, READ_TEXT_TOO_LARGE, ""},
        {"empty file", path("empty.dat"), 8, 0, ""},
        {"zero and Latin-1 bytes kept", path("zero.dat"), 8, 0, withZero},
        {"missing", path("absent.dat"), 8, READ_TEXT_CANNOT_OPEN, ""},
        {"directory", dir.path().toStdString(), 8, READ_TEXT_CANNOT_OPEN, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[16];
        // With no zero in the buffer beforehand, the one found at buffer[length] must have been
        // put there by the call, also when it fails.
        std::memset(buffer, 'x', sizeof buffer);
        std::size_t length = 99;
        EXPECT_EQ(ReadTextFile(c.path.c_str(), buffer, c.size, &length), c.result);
        // Compares by the reported length, not up to the first zero, so the bytes after the zero
        // in zero.dat are checked too.
        EXPECT_EQ(QByteArray(buffer, static_cast<qsizetype>(length)), c.expected);
        EXPECT_EQ(buffer[length], '\0');
    }
    std::size_t length = 99;
    // A null buffer gives the cannot-open result although the file exists, and the length is still
    // set to 0.
    EXPECT_EQ(ReadTextFile(path("seven.dat").c_str(), nullptr, 8, &length), READ_TEXT_CANNOT_OPEN);
    EXPECT_EQ(length, 0u);
}

TEST(DateTimeText, DateAndTime_AreLocalMonthDayYearAnd24HourTime) {
    // The day is taken before and after the calls, so a midnight falling in between does not fail
    // the test.
    const QDate dayBefore = QDate::currentDate();
    const std::string date = DateStr();
    const std::string time = TimeStr();
    const QDate dayAfter = QDate::currentDate();

    EXPECT_TRUE(QRegularExpression("^(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}$")
                    .match(QString::fromStdString(date))
                    .hasMatch())
        << date;
    EXPECT_TRUE(QRegularExpression("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")
                    .match(QString::fromStdString(time))
                    .hasMatch())
        << time;
    // The pattern alone would let 02-31 pass. Parsing turns such a date into an invalid QDate,
    // which equals neither day.
    const QDate shown = QDate::fromString(QString::fromStdString(date), "MM-dd-yyyy");
    EXPECT_TRUE(shown == dayBefore || shown == dayAfter) << date;
    const QTime shownTime = QTime::fromString(QString::fromStdString(time), "HH:mm:ss");
    EXPECT_LE(std::abs(shownTime.secsTo(QTime::currentTime())), 2) << time;
}

TEST(DateTimeText, Override_FixesBothTexts_UntilCleared) {
    SetDateTimeOverride("02-29-2024", "23:59:58");
    EXPECT_STREQ(DateStr(), "02-29-2024");
    EXPECT_STREQ(TimeStr(), "23:59:58");
    // The override lasts from call to call, so it has to be cleared here or the fixed texts would
    // reach later tests in the same process.
    SetDateTimeOverride(nullptr, nullptr);
    EXPECT_STRNE(DateStr(), "02-29-2024");
}

TEST_F(FilesTest, AppendToFile_CreatesThenAppendsBytesAsGiven) {
    const std::string file = path("rows.dat");
    const char first[] = "a\tb\r\n";
    const char second[] = {'\xB5', '\0', '1', '\r', '\n'};
    // The string literal's own terminating zero is left out by the -1; the second array is a plain
    // list of characters and has none. That makes 5 + 5 + 0 = 10 bytes in the file.
    ASSERT_EQ(AppendToFile(file.c_str(), first, sizeof first - 1), 0);
    ASSERT_EQ(AppendToFile(file.c_str(), second, sizeof second), 0);
    ASSERT_EQ(AppendToFile(file.c_str(), "", 0), 0);
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The literal is split after \0 because a following 1 would be read as part of the octal
    // escape, giving one byte where two are meant.
    EXPECT_EQ(f.readAll(), QByteArray("a\tb\r\n\xB5\0"
                                      "1\r\n",
                                      10));
}

TEST_F(FilesTest, AppendToFile_FailsOnAMissingFolderAndAFullDisk) {
    const char row[] = "1\t2\r\n";
    EXPECT_LT(AppendToFile(path("missing/rows.dat").c_str(), row, sizeof row - 1), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
    // On Linux /dev/full opens normally but every write to it fails for lack of space, so the
    // error shows up only when the bytes are really written out.
    ASSERT_TRUE(QFile::exists("/dev/full"));
    EXPECT_LT(AppendToFile("/dev/full", row, sizeof row - 1), 0);
    EXPECT_LT(AppendToFile(dir.path().toStdString().c_str(), row, sizeof row - 1), 0);
}

TEST(ProjectDir, IsTheProgramDirectory_OrTheOverride_AndIsBounded) {
    char directory[260];
    // The override is shared by the whole process, so it is cleared first in case an earlier test
    // left one.
    SetProjectDirOverride(nullptr);
    ASSERT_EQ(GetProjectDir(directory, sizeof directory), 0);
    // The test program's directory is writable, so it is the project directory.
    EXPECT_EQ(QString::fromLatin1(directory),
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));

    SetProjectDirOverride("/tmp/kvor-project");
    ASSERT_EQ(GetProjectDir(directory, sizeof directory), 0);
    EXPECT_STREQ(directory, "/tmp/kvor-project");
    // "/tmp/kvor-project" has 17 characters, so only the terminating zero lacks room. The result
    // must be an empty text, not a path cut short.
    char small[17];
    EXPECT_LT(GetProjectDir(small, sizeof small), 0); // needs 18 bytes
    EXPECT_STREQ(small, "");
    SetProjectDirOverride("");
    ASSERT_EQ(GetProjectDir(directory, sizeof directory), 0);
    EXPECT_EQ(QString::fromLatin1(directory),
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

} // namespace
