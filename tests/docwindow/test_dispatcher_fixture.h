#pragma once
// A document window that is the main window's active one, a fresh command state and the
// Japanese message table: what every test of the command engine starts from.
#include <memory>
#include <vector>

#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "shell/Config.h"
#include "shell/MainForm.h"
#include "shell/MessageTable.h"
#include "support/TestEnv.h"

namespace pvtest {

// Events a recording step function received, with the step it found.
struct TRecordedEvent {
  int32_t Event;
  int32_t Step;
};
inline std::vector<TRecordedEvent>& RecordedEvents() {
  static std::vector<TRecordedEvent> v;
  return v;
}
inline void RecordingStep(TMDIChild*, int32_t e) { RecordedEvents().push_back({e, MainForm().CommandStep}); }

class EngineTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    TMainForm& f = MainForm();
    f.Controls = TMainForm::InitialControls();
    f.CommandId = 1000;
    f.CommandStep = 0;
    f.CommandButtonName = "LineButton";
    f.QuickSymbolChosen = false;
    f.ScriptRunning = false;
    f.RepeatAvailable = false;
    f.PseudoScale = 1.0;
    f.CurrentColor = -1;
    f.CurrentLineType = 0;
    f.CurrentLineWidth = 1;
    f.InputComboBox = {};
    f.ControlChanged = nullptr;
    for (auto& t : f.StatusPanelText) t.clear();
    CommandCounter() = 0;
    RecordedEvents().clear();
    w = std::make_unique<TMDIChild>();
    f.ActiveChild = w.get();
    SetShiftHeld(false);
  }
  void TearDown() override {
    MainForm().ActiveChild = nullptr;
    w.reset();
  }

  // A point given at (x, y) as a free click would give it.
  void Point(double x, double y, int32_t ev = kEvFreePoint) {
    w->LastInputPoint = {x, y};
    CommandDispatcher(w.get(), ev);
  }
  int32_t Step() const { return MainForm().CommandStep; }
  std::string Prompt() const { return MainForm().StatusPanelText[1]; }
  int Beeps() const { return Ui().beeps; }
  // Live (not deleted) elements.
  int LiveElements() const {
    int n = 0;
    for (int32_t i = 0; i < w->ElementCount; ++i) n += w->Elements[i].Deleted ? 0 : 1;
    return n;
  }

  std::unique_ptr<TMDIChild> w;
};

}  // namespace pvtest
