#pragma once
// A test of the main form that starts from an empty program folder of its own: the folder is
// set through PELVORO9_HOME for the test and put back afterwards, and the main form's window
// state, controls, recent-file lists and settings are as at the program's start.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/Config.h"
#include "platform/Paths.h"
#include "shell/MainForm.h"
#include "support/TestEnv.h"

namespace pvtest {

class FreshHomeTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    const char* old = std::getenv("PELVORO9_HOME");
    oldHome_ = old ? old : "";
    Fresh();
  }
  // An empty program folder (named after the test) and every state as at the program's start.
  void Fresh() {
    home_ = MakeTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    setenv("PELVORO9_HOME", home_.c_str(), 1);
    platform::ResetProgramFolder();
    TheMainForm().ResetWindowState();
    TheMainForm().Controls = TMainForm::InitialControls();
    TheMainForm().MRUFiles.Clear();
    TheMainForm().MRUFilesDXF.Clear();
    ConfigDlg().ResetDefaults();
  }
  void TearDown() override {
    TheMainForm().ResetWindowState();
    setenv("PELVORO9_HOME", oldHome_.c_str(), 1);
    platform::ResetProgramFolder();
  }

  std::string home_, oldHome_;
};

}  // namespace pvtest
