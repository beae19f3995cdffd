// The note commands: text, leader note and multi-line text.
#include "commands/draw/NoteCommands.h"

#include <cmath>
#include <string>

#include "commands/draw/MultiText.h"
#include "commands/draw/NoteInput.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/Config.h"
#include "base/MainFormState.h"

using namespace notes;

namespace {

double g_noteAngle = 0.0;  // degrees
struct {
  double X = 0, Y = 0;
} g_notePos;
struct {
  double Lx = 0, Ly = 0;  // the leader point, where the terminator is drawn
  double X = 0, Y = 0;    // the note position
} g_leader;
struct {
  double X = 0, Y = 0;
} g_multi;

// The step of a note's text: prompt, a typed text or a picked note, the quick texts.
void AskText(TMDIChild* W, int32_t textId) {
  ShowPrompt(W, textId);
  SetInputMode(W, kTextPickFilter, kTextFlags);
  MainForm().FillInputList(1);
  MainForm().CommandStep = 3;
}

// Records an added note as one undo step.
void RecordAdded(TMDIChild* W, int32_t index) {
  if (W->RecordUndo(TDocument::kUndoAdded, index)) W->CloseUndoStep();
}

}  // namespace

double& NoteAngle() { return g_noteAngle; }

void CmdNote(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  const bool query = ConfigDlg().TextAnglQuery;
  switch (f.CommandStep) {
    case 0:
      if (query) {
        ShowPrompt(W, 0x150010);
        SetInputMode(W, 0, kNumberFlags);
        f.SetRepeatValue(true, g_noteAngle);
        f.CommandStep = 1;
        return;
      }
      [[fallthrough]];
    case 1:
      if (query) {
        f.SetRepeatValue(false, 0.0);
        if (InputEvent != kEvEntry) {
          platform::Beep();
          return;
        }
        g_noteAngle = W->InputValue;
      } else {
        g_noteAngle = 0.0;
      }
      if (!(std::fabs(g_noteAngle) < 360.0)) {
        ShowOperationError(0x150020);
        f.CommandStep = 1;
        return;
      }
      ShowPrompt(W, 0x150030);
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 2;
      return;
    case 2:
      if (!TakePoint(W, InputEvent, g_notePos.X, g_notePos.Y)) return;
      AskText(W, 0x150040);
      return;
    case 3: {
      std::string text;
      if (!TakeText(W, InputEvent, true, kUnusableTextId, 0x150060, text)) return;
      double height;
      if (!ReadTextHeight(height)) {
        if (InputEvent == kEvEntry) KeepEntryForCorrection();
        return;
      }
      const int32_t i = W->AddText(Colour(W), g_notePos.X, g_notePos.Y, DegreesToRadians(g_noteAngle), height, text,
                                   FontName(), Slant(), true);
      RecordAdded(W, i);
      Restart(W);
      return;
    }
    default: return;
  }
}

void CmdNoteLeader(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_leader;
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x150110);
      SetInputMode(W, kLeaderFilter, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1:
      if (!TakePoint(W, InputEvent, v.Lx, v.Ly)) return;
      ShowPrompt(W, 0x150120);
      // A click anywhere is a free point: the note stands exactly where it is clicked.
      SetInputMode(W, kPickFreeClick, kInPair);
      f.CommandStep = 2;
      return;
    case 2:
      if (InputEvent != kEvEntry && InputEvent != kEvFreePoint) {
        platform::Beep();
        return;
      }
      v.X = W->LastInputPoint.x;
      v.Y = W->LastInputPoint.y;
      AskText(W, 0x150130);
      return;
    case 3: {
      std::string text;
      if (!TakeText(W, InputEvent, true, kUnusableTextId, 0x150060, text)) return;
      const int32_t i =
          W->AddArrowText(Colour(W), LineWidth(), v.X, v.Y, v.Lx, v.Ly, text, ArrowCode(), Slant(), true);
      RecordAdded(W, i);
      Restart(W);
      return;
    }
    default: return;
  }
}

void CmdNoteMultiLine(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x151510);
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1: {
      if (!TakePoint(W, InputEvent, g_multi.X, g_multi.Y)) return;
      ShowPrompt(W, 0x151520);
      TMultiTextDlg& dlg = MultiTextDlg();
      if (dlg.ShowModal()) {
        // The height is read before anything is added: a height that is no number adds
        // nothing, and the dialog keeps its text.
        double height;
        if (ReadTextHeight(height)) {
          const int32_t i = W->AddMultiText(Colour(W), g_multi.X, g_multi.Y, 0.0, height, dlg.MemoText(), FontName(),
                                            dlg.Alignment, Slant(), true);
          RecordAdded(W, i);
        }
      }
      Restart(W);
      return;
    }
    default: return;
  }
}

const TCommandRegistrar kRegisterNote(5000, CmdNote);
const TCommandRegistrar kRegisterNoteLeader(5010, CmdNoteLeader);
const TCommandRegistrar kRegisterNoteMultiLine(5150, CmdNoteMultiLine);
