// The delete and range delete commands.
#include "commands/edit/DeleteCommands.h"

#include <algorithm>

#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "commands/edit/RangeTest.h"
#include "docwindow/PickSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

// Single delete takes one picked element and commits it at once. Range delete works in two passes
// joined by the Mark field: when the rectangle is complete, the elements it touches are marked and
// drawn in the hit colour, and the answer at step 3 then deletes the marked ones or redraws them
// in their own colour.
constexpr double kMinRange = 0.01;

}  // namespace

void TCmdDelete::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x170710, {}, kPickCurrentLayer | 0xFFFF);
      return;
    case 1: {
      const int32_t i = TakePickedElement(c);
      if (i < 0) return;
      TEdit e(c.Doc);
      DeleteElement(e, &c.W, i);
      e.Commit();
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

void TCmdBoxDelete::Run(TCommandContext& c) {
  static constexpr TRangeSteps kSteps{0x170810, 0x170820, kMinRange};
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
    case 1:
    case 2: {
      TRect rect;
      if (!TakeRange(c, kSteps, First, rect)) return;
      int32_t count = 0;
      for (int32_t i = 0; i < W->ElementCount; ++i) {
        tgDrawBase& e = W->Elements[size_t(i)];
        // The mark is cleared before any test, so elements of other pages or layers lose old marks
        // too. Otherwise step 3, which looks only at Mark and Deleted, would delete them as well.
        e.Mark = 0;
        if (!e.Drawn || e.Deleted || e.Page != W->CurrentPage || e.Layer != W->CurrentLayer) continue;
        if (!ElementTouchesRect(W, i, rect)) continue;
        W->DrawElement(i, kHitColour, false);
        W->Elements[size_t(i)].Mark = 1;
        ++count;
      }
      if (count == 0) {
        platform::Beep();
        c.Restart();
        return;
      }
      c.Prompt(0x170830);
      SetInputMode(W, 0, kInYesNo);
      c.Step = 3;
      return;
    }
    case 3:
      if (c.Event == kEvYes) {
        // One edit spans the whole loop, so a single undo brings back the entire range.
        TEdit e(c.Doc, TEdit::kMany);
        {
          platform::Hourglass busy;
          for (int32_t i = 0; i < W->ElementCount; ++i)
            if (W->Elements[size_t(i)].Mark && !W->Elements[size_t(i)].Deleted) DeleteElement(e, W, i);
        }
        e.Commit();
      } else if (c.Event == kEvNo) {
        for (int32_t i = 0; i < W->ElementCount; ++i)
          if (W->Elements[size_t(i)].Mark) W->DrawElement(i, W->Elements[size_t(i)].Color, false);
      } else {
        // Any other event leaves the step at 3, with the marks kept and the question still open.
        platform::Beep();
        return;
      }
      c.Restart();
      return;
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterDelete = TCommandRegistrar::Of<TCmdDelete>(6070, "DeleteButton");
const TCommandRegistrar kRegisterBoxDelete = TCommandRegistrar::Of<TCmdBoxDelete>(6080, "BoxDeleteButton");
}  // namespace
