#pragma once
// A document window as the main window's active one and a script window of its own: scripts
// are written in UTF-8 and run through ExecuteScript as the run action does.
#include <memory>
#include <string>
#include <vector>

#include "base/EditorControl.h"
#include "base/MainFormState.h"
#include "docwindow/MDIChild.h"
#include "script/host/ScriptDlg.h"
#include "support/TestEnv.h"

class ScriptHostTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<TMDIChild>();
    MainForm().ActiveChild = window.get();
    Editor().ClearAll();
    Editor().SetFileName("");
  }
  void TearDown() override {
    dlg.SetEvents(nullptr);
    MainForm().ActiveChild = nullptr;
    MainForm().ScriptRunning = false;
    window.reset();
    Editor().ClearAll();
  }
  bool Run(const std::string& utf8) {
    dlg.Text = pvtest::J(utf8);
    return dlg.ExecuteScript();
  }
  // The status line in UTF-8.
  std::string Status() const;
  // The editor's lines (UTF-8).
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& utf8);
  uint16_t Code() const { return dlg.Engine->GetErrorCode(); }

  std::unique_ptr<TMDIChild> window;
  TScriptDlg dlg;
};
