// All dimension texts to the middle (4180): after a yes, every length dimension whose text
// stands between its extension lines and every angular dimension whose text lies within its
// arc, on the current page and layer, gets its text centred; the run is one undo step.
#include <optional>

#include "dimensions/DimensionCommands.h"
#include "dimensions/LinearDimAdd.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/DimensionText.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

namespace {

void CenterAll(TMDIChild* W) {
  bool recorded = false;
  {
    const platform::Hourglass wait;
    for (int32_t i = 0; i < W->ElementCount && size_t(i) < W->Elements.size(); ++i) {
      const tgDrawBase& e = W->Elements[size_t(i)];
      if (e.Deleted || e.Page != W->CurrentPage || e.Layer != W->CurrentLayer) continue;
      const bool linear = e.Kind == kDimLinear && IsLinearDimTextInside(e);
      const bool angular = e.Kind == kDimAngle && IsAngleDimTextInside(e);
      if (!linear && !angular) continue;
      recorded |= W->RecordUndo(TDocument::kUndoChangedMany, i);
      W->DrawElement(i, 17, false);
      tgDrawBase& changed = W->Elements[size_t(i)];
      if (linear)
        CenterLinearDimText(changed, static_cast<int32_t>(W->ElementString(changed.Str1).size()), W->PageDimScale(),
                            W->MetricCharSize);
      else
        CenterAngleDimText(changed);
      W->DrawElement(i, changed.Color, false);
    }
  }
  if (recorded) W->CloseUndoStep();
}

}  // namespace

void CmdDimAllCenter(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x141810, "寸法線全て中央寄せを行いますか ｙ/ｎ");
      SetInputMode(W, 0, kInYesNo);
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent == kEvYes) {
        CenterAll(W);
        dimcmd::Restart(W);
      } else if (InputEvent == kEvNo) {
        dimcmd::Restart(W);
      } else {
        platform::Beep();
      }
      return;
    default:
      dimcmd::Restart(W);
      return;
  }
}

const TCommandRegistrar kRegisterDimAllCenter(4180, CmdDimAllCenter);
