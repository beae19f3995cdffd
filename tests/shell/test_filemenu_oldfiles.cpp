// Opening the two older native drawing files: the drawing goes on as a ZU8 drawing named
// after the file read, marked changed, with the file read on the recent-drawing list.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/FileErrors.h"
#include "file_windows_fixture.h"

#include <cstring>
#include <string>

#include "docwindow/MDIChild.h"
#include "document/DG4.h"
#include "document/RA7.h"
#include "platform/Paths.h"
#include "base/Config.h"
#include "shell/MainForm.h"
#include "base/MessageTable.h"
#include "support/TestEnv.h"

namespace {

using pvtest::J;

class OldFilesOpenTest : public pvtest::FileWindowsTest {
 protected:
  void SetUp() override {
    SetUpIn("oldfiles");
    F().MRUFiles.Clear();
  }
};

TEST_F(OldFilesOpenTest, TheDrawingGoesOnAsAZu8Drawing) {
  TDocument d;
  d.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  d.AddPoint({.Color = 1}, {.X = 5, .Y = 5}, false);
  ASSERT_TRUE(WriteRA7(d, Path("X.RA7")));
  ASSERT_TRUE(WriteDG4(d, Path("Y.dg4")));

  struct Case {
    const char* file;
    const char* shown;
  };
  for (const Case& c : {Case{"X.RA7", "X.ZU8"}, Case{"Y.dg4", "Y.ZU8"}}) {
    SCOPED_TRACE(c.file);
    F().OpenFileByExtension(Path(c.file));
    ASSERT_EQ(F().MDIChildCount(), 1);
    TMDIChild* w = F().ActiveChild;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Caption, Path(c.shown));
    EXPECT_EQ(w->Modified, 1);
    EXPECT_EQ(w->UndoCount, 0);
    EXPECT_EQ(w->ElementCount, 2);
    EXPECT_EQ(F().MRUFiles.Items().front(), Path(c.file));
    CloseAll();
  }
}

TEST_F(OldFilesOpenTest, AFileThatCannotBeReadOpensNoWindow) {
  TDocument d;
  ASSERT_TRUE(WriteRA7(d, Path("good.ra7")));
  std::string b;
  ASSERT_TRUE(platform::ReadFile(Path("good.ra7"), b));
  std::memcpy(b.data(), "ZURURE V8", 9);
  ASSERT_TRUE(platform::WriteFileAtomically(Path("new.ra7"), b));
  F().OpenFileByExtension(Path("new.ra7"));
  EXPECT_EQ(pvtest::Ui().LastBox(), J("バージョンが違います。"));
  EXPECT_EQ(F().MDIChildCount(), 0);

  pvtest::Ui().Reset();
  F().OpenFileByExtension(Path("missing.DG4"));
  EXPECT_EQ(F().MDIChildCount(), 0);
  // It says so once, with the file and the reason.
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().LastBox(),
            FileReadFailureText(J("ファイルが開けませんでした！"), platform::ResolvePath(Path("missing.DG4")), ENOENT));
  EXPECT_EQ(F().MRUFiles.Count(), 0);
}

}  // namespace
