#pragma once
// A document window that is the main window's active one, a fresh command state and the
// Japanese message table: what every test of the command engine starts from.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Soundness.h"
#include "base/Config.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"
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
 public:
  // Test programs that link the main window's logic put its buttons back here.
  static std::function<void()>& ResetShell() {
    static std::function<void()> reset;
    return reset;
  }

 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (ResetShell()) ResetShell()();
    TMainFormState& f = MainForm();
    for (bool& down : f.ButtonDownValue) down = false;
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
    // A command object (or one an interruption kept aside) never passes into the next test.
    DropRunningCommand();
    w = std::make_unique<TMDIChild>();
    f.ActiveChild = w.get();
    SetShiftHeld(false);
  }
  // Every engine and command test ends with the whole document sound, whatever it did.
  void TearDown() override {
    if (w && checkSound_) {
      std::string why;
      EXPECT_TRUE(DocumentIsSound(*w, &why)) << why;
    }
    MainForm().ActiveChild = nullptr;
    w.reset();
  }

  // A test that puts elements on pages or layers that do not exist, to see the commands pass
  // over them, leaves the document unsound on purpose.
  void AllowUnsoundDocument() { checkSound_ = false; }
  bool checkSound_ = true;

  // Starts the command registered for a tool button as the button does: its id from the
  // registrations, a fresh object, the start event.
  void Start(const std::string& button) {
    const TCommandInfo* found = nullptr;
    for (const TCommandInfo* info : RegisteredCommands())
      if (info->ButtonName == button) found = info;
    if (!found) {
      ADD_FAILURE() << "no command registers the button " << button;
      return;
    }
    TMainFormState& f = MainForm();
    f.CommandId = found->Id;
    f.CommandStep = 0;
    if (found->Id >= 0) f.CommandButtonName = button;
    MakeRunningCommand(found->Id);
    CommandDispatcher(w.get(), kEvStart);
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
