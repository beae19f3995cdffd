#pragma once
// A test of the main form's document windows and the files they read and write: the Japanese
// message texts loaded, the settings at their defaults, a temporary folder of the test's own
// and no window open, before and after each test.
#include <string>

#include <gtest/gtest.h>

#include "base/Config.h"
#include "base/MessageTable.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "support/TestEnv.h"

namespace pvtest {

class FileWindowsTest : public UiTest {
 protected:
  // Called first by the SetUp of each test class, with the name of its temporary folder.
  void SetUpIn(const std::string& folder) {
    UiTest::SetUp();
    static bool loaded = LoadMessageTableFrom(platform::FindDataFile("Lang/Japanese.ms9"));
    ASSERT_TRUE(loaded);
    ConfigDlg().ResetDefaults();
    dir_ = MakeTempDir(folder);
    CloseAll();
  }
  void TearDown() override {
    CloseAll();
    ConfigDlg().ResetDefaults();
  }
  static TMainForm& F() { return TheMainForm(); }
  static void CloseAll() {
    while (!F().DocumentWindows.empty()) F().DestroyDocumentWindow(F().DocumentWindows.back());
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
};

}  // namespace pvtest
