// The command dispatcher, the command-id table and the automatic backup.
#include "docwindow/Dispatcher.h"

#include <cmath>
#include <map>

#include "docwindow/Command.h"
#include "docwindow/MDIChild.h"
#include "docwindow/ReportBoxes.h"
#include "document/Geometry.h"
#include "document/ZU8.h"
#include "platform/Canvas.h"
#include "platform/Paths.h"
#include "platform/Ui.h"
#include "base/Config.h"
#include "base/MainFormState.h"

namespace {

// Drawing services of the view the reset uses (below).
void RedrawHeldElement(TMDIChild* W, int32_t index);
void PenModeCopy(TMDIChild* W);
bool HighlightShapesHeld(TMDIChild* W);

// The commands every family registered (RegisterCommand) and the bindings made over them at
// run time (RegisterStepFunction).
std::map<int32_t, TStepFunction>& FamilyCommands() {
  static std::map<int32_t, TStepFunction> m;
  return m;
}

std::map<int32_t, TStepFunction>& Registered() {
  static std::map<int32_t, TStepFunction> m;
  return m;
}

}  // namespace

TStepFunction StepFunctionFor(int32_t commandId) {
  auto& reg = Registered();
  if (auto it = reg.find(commandId); it != reg.end()) return it->second;
  auto& fam = FamilyCommands();
  if (auto it = fam.find(commandId); it != fam.end()) return it->second;
  return nullptr;
}

void RegisterCommand(int32_t commandId, TStepFunction fn) {
  if (fn)
    FamilyCommands()[commandId] = fn;
  else
    FamilyCommands().erase(commandId);
}

void RegisterStepFunction(int32_t commandId, TStepFunction fn) {
  if (fn)
    Registered()[commandId] = fn;
  else
    Registered().erase(commandId);
}

int32_t& CommandCounter() {
  static int32_t counter = 0;
  return counter;
}

int32_t BackupAfterCommands() {
  switch (ConfigDlg().AutoSave) {
    case 0: return 10;
    case 1: return 50;
    case 2: return 100;
    case 3: return 200;
    case 4: return 500;
    default: return 1000;
  }
}

void WriteAutomaticBackup(TMDIChild* W) {
  if (!W || W->Caption.empty()) return;
  const std::string name = platform::ExtractFileName(W->Caption);
  if (name.empty()) return;
  // The folder may exist as "BACKUP" (the program creates it so at start) or in any other
  // case; it is created when missing so that the first backup is not lost.
  std::string folder = platform::ResolvePath(ConfigDlg().PathInDrawingFolder("BackUp"));
  if (!platform::FolderExists(folder)) platform::MakeFolders(folder);
  // A backup is not a save: the document stays marked as changed whatever the folder's
  // name looks like.
  const uint8_t modified = W->Modified;
  TWriteResult written;
  {
    platform::Hourglass hourglass;
    written = WriteZU8(*W, platform::JoinPath(folder, name));
  }
  W->Modified = modified;
  ShowReport(written.Report, W->Form().AppTitle);
}

void CommandDispatcher(TMDIChild* W, int32_t InputEvent) {
  if (!W) return;
  TCommandRunScope scope;
  TMainFormState& f = W->Form();
  if (W->RequestFocus) W->RequestFocus();

  if (InputEvent < 0) {
    ClearHighlight(W);
    if (W->HeldElement >= 0) RedrawHeldElement(W, W->HeldElement);
    W->HoverState = -1;
    W->ExcludedElement = -1;
    W->HeldElement = -1;
    f.InputComboBox.Text.clear();
    f.InputComboBox.SelStart = 0;
    f.FillInputList(0);
    f.SetRepeatValue(false, 0.0);
    if (InputEvent != kEvPresetStart) f.CommandStep = 0;
    EraseRubberBand(W);
    W->ChainState = 0;
    if (HighlightShapesHeld(W)) {
      DrawHighlights(W);
      ClearHighlights(W);
    }
    // The script API's hole list is redrawn and emptied here once the script host exists.
    PenModeCopy(W);
  }

  // A command object when one is registered for the id: a start (negative event) of another
  // id makes a fresh one. Its step mirrors the main window's CommandStep while the shell and
  // the step functions not yet turned into objects read it there. A step function bound over
  // the id at run time (RegisterStepFunction, the tests' stand-ins) goes before the object.
  auto overridden = Registered().find(f.CommandId);
  if (overridden == Registered().end() && FindCommand(f.CommandId)) {
    TCommand* cmd = RunningCommand();
    if (!cmd || cmd->Id != f.CommandId) {
      // The command an interruption suspended comes back with its data when its id does.
      if (SuspendedCommand() && SuspendedCommand()->Id == f.CommandId && ResumeSuspendedCommand()) {
        cmd = RunningCommand();
      } else {
        // An interrupting command keeps the normal command it interrupts aside.
        if (f.CommandId < 0 && cmd && cmd->Id >= 0) SuspendRunningCommand();
        cmd = MakeRunningCommand(f.CommandId);
      }
    }
    if (cmd) {
      // An event dispatched while the command's own step still runs (a contour closing under
      // the click that began it) finds the main window's mirror not yet written: the object's
      // step holds then.
      if (f.CommandStep != cmd->MirroredStep) cmd->Step = f.CommandStep;
      TCommandContext c(*W, *cmd, InputEvent);
      cmd->Run(c);
      // The command may have been replaced or dropped while it ran (a restart of another id,
      // an interruption that put back the command it suspended).
      if (RunningCommand() == cmd) f.CommandStep = cmd->MirroredStep = cmd->Step;
    }
  } else if (TStepFunction fn = StepFunctionFor(f.CommandId)) {
    fn(W, InputEvent);
  }

  if (InputEvent < 0) ++CommandCounter();
  if (CommandCounter() > BackupAfterCommands()) {
    WriteAutomaticBackup(W);
    CommandCounter() = 0;
  }
}

void TMDIChild::UndoRestartCommand() { CommandDispatcher(this, kEvStart); }

// ---------------------------------------------------------------- shift state and drawing helpers

namespace {
bool g_shiftHeld = false;
bool g_ctrlHeld = false;

void RedrawHeldElement(TMDIChild* W, int32_t index) {
  if (index < W->ElementCount) W->DrawElement(index, W->Elements[index].Color, false);
}
void PenModeCopy(TMDIChild* W) { W->DrawCanvas->SetPenMode(platform::PenMode::Copy); }
bool HighlightShapesHeld(TMDIChild* W) { return W->HighlightCount != 0; }
}  // namespace

bool ShiftHeld() { return g_shiftHeld; }
void SetShiftHeld(bool held) { g_shiftHeld = held; }
bool CtrlHeld() { return g_ctrlHeld; }
void SetCtrlHeld(bool held) { g_ctrlHeld = held; }
