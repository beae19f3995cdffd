// Exchange > RA7 write and DG4 write: a copy of the active drawing in the older layouts, with
// the overwrite question; the drawing stays what it was.
#include <gtest/gtest.h>

#include "file_windows_fixture.h"

#include <string>

#include "base/Config.h"
#include "base/MessageTable.h"
#include "docwindow/MDIChild.h"
#include "document/DG4.h"
#include "document/RA7.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "support/TestEnv.h"

namespace {

using platform::MsgResult;

class OldFormatExportTest : public pvtest::FileWindowsTest {
 protected:
  void SetUp() override {
    SetUpIn("oldexport");
    ConfigDlg().Ra7Folder = dir_;
  }
};

TEST_F(OldFormatExportTest, WritesACopyAndLeavesTheDrawingAsItWas) {
  struct Case {
    bool ra7;
    const char* ext;
    const char* magic;
  } cases[] = {{true, ".RA7", kRa7Magic}, {false, ".DG4", kDg4Magic}};
  for (const Case& c : cases) {
    // Without a drawing: a beep, no dialog.
    const int beeps = pvtest::Ui().beeps;
    c.ra7 ? F().RA7WriteItemClick() : F().DG4WriteItemClick();
    EXPECT_EQ(pvtest::Ui().beeps, beeps + 1);
    EXPECT_TRUE(pvtest::Ui().chooserCaptions.empty());

    F().AcFileNewExecute();
    TMDIChild* w = F().ActiveChild;
    ASSERT_NE(w, nullptr);
    w->AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 5}, false);
    w->Modified = 1;
    const std::string caption = w->Caption;
    const std::string path = dir_ + "/copy" + c.ext;
    // The name typed without an extension gets the format's.
    pvtest::Ui().fileAnswers.push_back(dir_ + "/copy");
    c.ra7 ? F().RA7WriteItemClick() : F().DG4WriteItemClick();
    std::string bytes;
    ASSERT_TRUE(platform::ReadFile(path, bytes)) << path;
    EXPECT_EQ(bytes.compare(0, 9, c.magic), 0);
    EXPECT_EQ(w->Caption, caption);
    EXPECT_EQ(w->Modified, 1);
    EXPECT_EQ(F().SaveDialog.InitialDir, dir_);
    TDocument back;
    ASSERT_TRUE(c.ra7 ? ReadRA7(back, path) : ReadDG4(back, path, MainForm().FontComboBox.GetValue()));
    EXPECT_EQ(back.ElementCount, 1);

    // An existing file is replaced only after Yes to the overwrite question.
    w->AddPoint({.Color = 1}, {.X = 3, .Y = 3}, false);
    pvtest::Ui().fileAnswers.push_back(path);
    pvtest::Ui().boxAnswers.push_back(MsgResult::No);
    c.ra7 ? F().RA7WriteItemClick() : F().DG4WriteItemClick();
    std::string kept;
    ASSERT_TRUE(platform::ReadFile(path, kept));
    EXPECT_EQ(kept, bytes);
    pvtest::Ui().fileAnswers.push_back(path);
    pvtest::Ui().boxAnswers.push_back(MsgResult::Yes);
    c.ra7 ? F().RA7WriteItemClick() : F().DG4WriteItemClick();
    TDocument again;
    ASSERT_TRUE(c.ra7 ? ReadRA7(again, path) : ReadDG4(again, path, MainForm().FontComboBox.GetValue()));
    EXPECT_EQ(again.ElementCount, 2);
    // Cancelled in the dialog: nothing happens.
    pvtest::Ui().fileAnswers.push_back("");
    c.ra7 ? F().RA7WriteItemClick() : F().DG4WriteItemClick();
    CloseAll();
    pvtest::Ui().Reset();
  }
}

}  // namespace
