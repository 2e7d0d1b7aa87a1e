// SPDX-License-Identifier: GPL-3.0-or-later
// The file dialog's answer as the program receives it: the extension a saved file gets, and
// choices that the program's path buffer cannot hold, which are refused rather than cut.
#include <cstring>
#include <string>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/gui/popup_seam.h"
#include "platform/gui/ui.h"

namespace {

// Each test queues an answer with the popup seam, calls FileSelectPopup as the program would, and
// checks the result code and the bytes left in the caller's buffer. Scripted mode must be on
// before the call, because the seam then supplies the answer. The seam's records show how many
// popups one call produced. Setting up and tearing down both clear the seam, so no answer or
// record reaches the next test.
class FileDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        PopupSeam_SetScripted(true);
        PopupSeam_Clear();
    }
    void TearDown() override {
        PopupSeam_Clear();
        PopupSeam_SetScripted(false);
    }

    QTemporaryDir dir;
};

TEST_F(FileDialog, ChosenPath_GetsTheFiltersExtensionOrIsRefusedWhenItCannotBeHeld) {
    struct Case {
        const char* name;
        std::string answer; // UTF-8, as the dialog returns it
        FileSelectButton button;
        int restrictExtension;
        // The size told to FileSelectPopup, not the real one: the buffer below always has 64
        // bytes, so 31 and 32 move the limit without a second array.
        std::size_t size;
        int result;
        std::string path; // what the program's buffer holds afterwards
    };
    // 5 + 22 + 4 = 31 bytes, so it needs a size of 32 with the terminating zero. The row with 23
    // letters starts at 28 bytes, grows to 32 with ".dat" and then needs 33, one more than its
    // size.
    const std::string thirtyOne = "/tmp/" + std::string(22, 'a') + ".dat"; // 31 bytes
    const Case cases[] = {
        {"extension kept whatever its case", "/tmp/rec.DAT", VAL_OK_BUTTON, 1, 64,
         VAL_NEW_FILE_SELECTED, "/tmp/rec.DAT"},
        {"missing extension added", "/tmp/rec", VAL_OK_BUTTON, 1, 64, VAL_NEW_FILE_SELECTED,
         "/tmp/rec.dat"},
        {"other extension gets the filter's", "/tmp/rec.txt", VAL_OK_BUTTON, 1, 64,
         VAL_NEW_FILE_SELECTED, "/tmp/rec.txt.dat"},
        {"not restricted", "/tmp/rec.txt", VAL_OK_BUTTON, 0, 64, VAL_NEW_FILE_SELECTED,
         "/tmp/rec.txt"},
        {"a file to load is taken as chosen", "/tmp/rec.txt", VAL_LOAD_BUTTON, 1, 64,
         VAL_NEW_FILE_SELECTED, "/tmp/rec.txt"},
        {"fits with its terminating zero", thirtyOne, VAL_OK_BUTTON, 1, 32, VAL_NEW_FILE_SELECTED,
         thirtyOne},
        {"one byte too long", thirtyOne, VAL_OK_BUTTON, 1, 31, VAL_NO_FILE_SELECTED, "old"},
        {"too long once the extension is added", "/tmp/" + std::string(23, 'a'), VAL_OK_BUTTON, 1,
         32, VAL_NO_FILE_SELECTED, "old"},
        {"micro sign kept as its Latin-1 byte", "/tmp/\xC2\xB5m.dat", VAL_OK_BUTTON, 1, 64,
         VAL_NEW_FILE_SELECTED, "/tmp/\xB5m.dat"},
        {"character outside Latin-1", "/tmp/\xCE\xA9.dat", VAL_OK_BUTTON, 1, 64,
         VAL_NO_FILE_SELECTED, "old"},
        {"cancelled", "", VAL_OK_BUTTON, 1, 64, VAL_NO_FILE_SELECTED, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupSeam_Clear();
        // With no answer queued, the scripted dialog counts as cancelled.
        if (!c.answer.empty())
            PopupSeam_AnswerFile(c.answer.c_str());
        // A marker value: a refused or cancelled choice must leave it as it was.
        char path[64] = "old";
        const int result =
            FileSelectPopup("/tmp", "RECORD.DAT", "*.dat", "Recorder-File:", c.button, 0,
                            c.restrictExtension, 1, 1, path, c.size);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::string(path), c.path);
        // A cancelled dialog also leaves "old", but only a refusal is told to the user: one record
        // for the dialog and a second for the message.
        const bool refused = c.path == "old" && !c.answer.empty();
        // Must stop the test on a mismatch, since the checks below index the second record.
        ASSERT_EQ(PopupSeam_Records().size(), refused ? 2u : 1u);
        if (refused) {
            EXPECT_EQ(PopupSeam_Records()[1].kind, PopupRecord::Message);
            EXPECT_EQ(PopupSeam_Records()[1].title, "Recorder-File:");
        }
    }
}

TEST_F(FileDialog, ExistingFile_IsReportedAsExisting_UnderTheNameItGetsSaved) {
    QFile existing(dir.filePath("rec.dat"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Typed without the extension, so no file of this very name exists. The call can report an
    // existing file only if it looks after adding ".dat".
    const std::string typed = dir.filePath("rec").toStdString();
    PopupSeam_AnswerFile(typed.c_str());
    char path[MAX_PATHNAME_LEN] = "";
    EXPECT_EQ(FileSelectPopup("/tmp", "RECORD.DAT", "*.dat", "Recorder-File:", VAL_OK_BUTTON, 0, 1,
                              1, 1, path, sizeof path),
              VAL_EXISTING_FILE_SELECTED);
    EXPECT_EQ(std::string(path), typed + ".dat");
}

} // namespace
