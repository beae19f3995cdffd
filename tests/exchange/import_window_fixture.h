#pragma once
// A document window, active in the main form with the settings at their defaults, for the
// tests of reading other programs' drawings into it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Config.h"
#include "base/MainFormState.h"
#include "docwindow/MDIChild.h"
#include "support/TestEnv.h"

namespace pvtest {

class ImportWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ConfigDlg().ResetDefaults();
    w = std::make_unique<TMDIChild>();
    MainForm().ActiveChild = w.get();
  }
  void TearDown() override {
    MainForm().ActiveChild = nullptr;
    w.reset();
    ConfigDlg().ResetDefaults();
  }
  // The names of the current page's layers, in order.
  std::vector<std::string> LayerNames() const {
    std::vector<std::string> out;
    for (const tgLayer& l : w->Pages[size_t(w->CurrentPage)].Layers) out.push_back(l.Name);
    return out;
  }
  std::unique_ptr<TMDIChild> w;
};

}  // namespace pvtest
