// The surface-mark commands.
#include "commands/draw/MarkCommands.h"

#include <string>

#include "commands/draw/NoteInput.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "docwindow/Snap.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

using namespace notes;

namespace {

// Lines only; then the mark's position.
constexpr int32_t kLineFilter = 0x02;
// Surface marks of the current page and layer.
constexpr int32_t kMarkPickFilter = 0x8000800;
// Line ends closer than this give no direction to stand the mark on.
constexpr double kMinLine = 0.0001;

// What differs between the roughness and the finish commands.
struct TMarkCommand {
  uint8_t Kind;
  int32_t Form;
  int32_t LinePrompt, PositionPrompt;
};

struct {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
} g_line;

void PlaceMark(TMDIChild* W, int32_t InputEvent, const TMarkCommand& c) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, c.LinePrompt);
      SetInputMode(W, kLineFilter, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = W->HoverState;
      if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount) {
        platform::Beep();
        return;
      }
      const tgDrawBase& line = W->Elements[size_t(i)];
      if (line.Kind != kLine || PointDistance(line.D(0), line.D(1), line.D(2), line.D(3)) < kMinLine) {
        platform::Beep();
        return;
      }
      g_line = {line.D(0), line.D(1), line.D(2), line.D(3)};
      // The mark under the cursor: a record of its own kind drawn by the annotation band.
      tgDrawBase& p = W->PreviewElement;
      p = tgDrawBase{};
      p.Kind = c.Kind;
      p.LineType = 0;
      p.Width = 0;
      p.Str1 = p.Str2 = p.Str3 = -1;
      p.SetD(0, W->LastInputPoint.x);
      p.SetD(1, W->LastInputPoint.y);
      p.SetD(2, g_line.X1);
      p.SetD(3, g_line.Y1);
      p.SetD(4, g_line.X2);
      p.SetD(5, g_line.Y2);
      p.SetD(6, 1.0);
      p.SetAttr(0, static_cast<uint8_t>(c.Form));
      W->DragPointIndex = 0;
      RubberBandAnnotation(W, W->LastInputPoint.x, W->LastInputPoint.y, 0x42, -1);
      ShowPrompt(W, c.PositionPrompt);
      SetInputMode(W, kLeaderFilter, kPointFlags);
      f.CommandStep = 2;
      return;
    }
    case 2: {
      double x = W->LastInputPoint.x, y = W->LastInputPoint.y;
      if (InputEvent == kEvPick) {
        SnapToPickedElementAtAngle(W, x, y);
      } else if (InputEvent != kEvSnapPoint && InputEvent != kEvFreePoint) {
        platform::Beep();  // typed coordinates too: the mark goes where it is seen
        return;
      }
      EraseRubberBand(W);
      const int32_t colour = W->GetMarkPen(), width = f.CurrentLineWidth;
      const int32_t i =
          c.Kind == kRoughness
              ? W->AddRoughnessSymbol(colour, width, c.Form, x, y, g_line.X1, g_line.Y1, g_line.X2, g_line.Y2, true)
              : W->AddFinishSymbol(colour, width, c.Form, x, y, g_line.X1, g_line.Y1, g_line.X2, g_line.Y2, true);
      if (W->RecordUndo(TDocument::kUndoAdded, i)) W->CloseUndoStep();
      Restart(W);
      return;
    }
    default: return;
  }
}

// The picked finish symbol of the text commands, or -1 (after a beep or the message).
int32_t PickedFinish(TMDIChild* W, int32_t InputEvent, int32_t wrongKindId) {
  const int32_t i = W->HoverState;
  if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount) {
    platform::Beep();
    return -1;
  }
  if (W->Elements[size_t(i)].Kind != kFinish) {
    ShowOperationError(wrongKindId);
    return -1;
  }
  return i;
}

}  // namespace

void CmdRoughnessSymbol(TMDIChild* W, int32_t InputEvent) {
  PlaceMark(W, InputEvent, {kRoughness, MainForm().CommandId / 10 - 521, 0x160050, 0x160060});
}

void CmdFinishSymbol(TMDIChild* W, int32_t InputEvent) {
  PlaceMark(W, InputEvent, {kFinish, MainForm().CommandId / 10 - 526, 0x160230, 0x160240});
}

void CmdFinishPrecisionPick(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x160310);
      SetInputMode(W, kMarkPickFilter, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = PickedFinish(W, InputEvent, 0x160320);
      if (i < 0) return;
      const tgDrawBase& e = W->Elements[size_t(i)];
      f.SiageEdit.Text = W->ElementString(e.Str1);
      f.SiageHiEdit.Text = W->ElementString(e.Str3);
      f.SiageLoEdit.Text = W->ElementString(e.Str2);
      for (const char* name : {"SiageEdit", "SiageHiEdit", "SiageLoEdit"}) f.NotifyControl(name);
      Restart(W);
      return;
    }
    default: return;
  }
}

void CmdFinishPrecisionUpdate(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x160410);
      SetInputMode(W, kMarkPickFilter, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = PickedFinish(W, InputEvent, 0x160420);
      if (i < 0) return;
      ChangeElement(W, i, [&] {
        const int32_t s1 = W->AddString(f.SiageEdit.Text);
        const int32_t s3 = W->AddString(f.SiageHiEdit.Text);
        const int32_t s2 = W->AddString(f.SiageLoEdit.Text);
        tgDrawBase& e = W->Elements[size_t(i)];
        e.Str1 = s1;
        e.Str3 = s3;
        e.Str2 = s2;
      });
      Restart(W);
      return;
    }
    default: return;
  }
}

// Roughness forms 0 to 4 and finish forms 0 to 2 by their buttons.
const TCommandRegistrar kRegisterRoughness0(5210, CmdRoughnessSymbol);
const TCommandRegistrar kRegisterRoughness1(5220, CmdRoughnessSymbol);
const TCommandRegistrar kRegisterRoughness2(5230, CmdRoughnessSymbol);
const TCommandRegistrar kRegisterRoughness3(5240, CmdRoughnessSymbol);
const TCommandRegistrar kRegisterRoughness4(5250, CmdRoughnessSymbol);
const TCommandRegistrar kRegisterFinish0(5260, CmdFinishSymbol);
const TCommandRegistrar kRegisterFinish1(5270, CmdFinishSymbol);
const TCommandRegistrar kRegisterFinish2(5280, CmdFinishSymbol);
const TCommandRegistrar kRegisterFinishPrecisionPick(5300, CmdFinishPrecisionPick);
const TCommandRegistrar kRegisterFinishPrecisionUpdate(5310, CmdFinishPrecisionUpdate);
