// The split command.
#include "commands/edit/SplitCommand.h"

#include "base/Helpers.h"
#include "commands/edit/AdjustCommands.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/PickStep.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/PickSteps.h"
#include "document/AdjustSplitGeometry.h"
#include "document/Edit.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

// Adds the part after the cut with the cut element's pen, on its page and layer (the
// second undo step).
void AddRest(TMDIChild& W, const tgDrawBase& rest) {
  const TPen pen{rest.Color, rest.LineType, rest.Width};
  int32_t added;
  if (rest.Kind == kLine)
    added = W.AddLine(pen, {.X1 = rest.D(0), .Y1 = rest.D(1), .X2 = rest.D(2), .Y2 = rest.D(3)});
  else
    added = W.AddArc(pen, {.Cx = rest.D(0), .Cy = rest.D(1), .R = rest.D(2), .Start = rest.D(3), .End = rest.D(4)});
  if (added >= 0) {
    W.Elements[size_t(added)].Page = rest.Page;
    W.Elements[size_t(added)].Layer = rest.Layer;
    W.TouchElement(added);
  }
  TEdit edit(W);
  edit.Added(added);
  edit.Commit();
}

}  // namespace

void TCmdSplit::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x170210, "切断する要素を選択して下さい", kPickCurrentLayer | kPickLine | kPickCircle | kPickArc);
      return;
    case 1: {
      const int32_t i = TakePickedElement(c, {kLine, kCircle, kArc});
      if (i < 0) return;
      Index1 = i;
      Image1 = W.Elements[size_t(i)];
      c.Prompt(0x170220, "切断基準要素を選択して下さい");
      SetInputMode(&W, kPickFreeClick | kPickPoint | kPickLine | kPickCircle | kPickArc, 0);
      c.Step = 2;
      return;
    }
    case 2: {
      const tgDPoint pick2 = W.LastInputPoint;
      tgDrawBase reference;
      if (c.Event == kEvFreePoint) {
        reference = reshape::PointReference(pick2.x, pick2.y);
      } else if (c.Event == kEvPick) {
        const int32_t j = TakePickedElement(c, {kPoint, kLine, kCircle, kArc});
        if (j < 0) return;
        reference = W.Elements[size_t(j)];
      } else {
        platform::Beep();
        return;
      }
      if (Image1.Kind != kLine && Image1.Kind != kCircle && Image1.Kind != kArc) {
        c.Restart();
        return;
      }
      const reshape::TSplitResult r = reshape::SplitAtReference(Image1, reference, pick2);
      if (r.Error != 0) {
        ShowOperationError(r.Error);
        return;
      }
      if (Index1 < 0 || Index1 >= W.ElementCount) {
        c.Restart();
        return;
      }
      WriteBack(W, Index1, r.Kept);
      AddRest(W, r.Added);
      W.DrawEnteredPointMarker(r.Cut.x, r.Cut.y);
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterSplit = TCommandRegistrar::Of<TCmdSplit>(6020, "DivisionButton");
}  // namespace
