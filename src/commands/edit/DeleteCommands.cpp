// The delete and range delete commands.
#include "commands/edit/DeleteCommands.h"

#include <algorithm>

#include "base/MainFormState.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "commands/edit/RangeTest.h"
#include "docwindow/CommandSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

constexpr double kMinRange = 0.01;

// The first corner of the range delete, kept between its steps.
TRangeCorner g_box;

}  // namespace

void CmdDelete(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x170710, {}, kPickCurrentLayer | 0xFFFF);
      return;
    case 1: {
      const int32_t i = TakePickedElement(W, InputEvent);
      if (i < 0) return;
      if (DeleteElement(W, i, TDocument::kUndoDeleted)) W->CloseUndoStep();
      Restart(W);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

void CmdBoxDelete(TMDIChild* W, int32_t InputEvent) {
  static constexpr TRangeSteps kSteps{0x170810, 0x170820, kMinRange};
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
    case 1:
    case 2: {
      TRect rect;
      if (!TakeRange(W, InputEvent, kSteps, g_box, rect)) return;
      int32_t count = 0;
      for (int32_t i = 0; i < W->ElementCount; ++i) {
        tgDrawBase& e = W->Elements[size_t(i)];
        e.Mark = 0;
        if (!e.Drawn || e.Deleted || e.Page != W->CurrentPage || e.Layer != W->CurrentLayer) continue;
        if (!ElementTouchesRect(W, i, rect)) continue;
        W->DrawElement(i, kHitColour, false);
        W->Elements[size_t(i)].Mark = 1;
        ++count;
      }
      if (count == 0) {
        platform::Beep();
        Restart(W);
        return;
      }
      ShowPrompt(W, 0x170830);
      SetInputMode(W, 0, kInYesNo);
      f.CommandStep = 3;
      return;
    }
    case 3:
      if (InputEvent == kEvYes) {
        int32_t recorded = 0;
        {
          platform::Hourglass busy;
          for (int32_t i = 0; i < W->ElementCount; ++i)
            if (W->Elements[size_t(i)].Mark && !W->Elements[size_t(i)].Deleted &&
                DeleteElement(W, i, TDocument::kUndoDeletedMany))
              ++recorded;
        }
        if (recorded > 0) W->CloseUndoStep();
      } else if (InputEvent == kEvNo) {
        for (int32_t i = 0; i < W->ElementCount; ++i)
          if (W->Elements[size_t(i)].Mark) W->DrawElement(i, W->Elements[size_t(i)].Color, false);
      } else {
        platform::Beep();
        return;
      }
      Restart(W);
      return;
    default:
      Restart(W);
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterDelete(6070, CmdDelete);
const TCommandRegistrar kRegisterBoxDelete(6080, CmdBoxDelete);
}  // namespace
