#pragma once
// The script run's events over Qt's event loop: pending events handled between statements,
// waits that sleep until an event or their time comes, the modifier keys and starting a
// program detached.
#include "script/host/ScriptDlg.h"

class TQtScriptEvents : public TScriptEvents {
 public:
  void Process() override;
  void Wait(int32_t ms) override;
  void Wake() override;
  bool KeyDown(int32_t virtualKey) override;
  void StartProgram(const std::string& commandLine) override;
};
