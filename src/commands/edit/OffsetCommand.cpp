// The offset command.
#include "commands/edit/OffsetCommand.h"

#include <cmath>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "commands/edit/EditCommon.h"
#include "commands/edit/ReshapeValues.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

using namespace edit;

namespace {

constexpr double kMinDistance = 0.001;
constexpr double kMaxDistance = 100000.0;
// A circle or arc shrunk to this radius or less is refused.
constexpr double kLeastRadius = 0.00005;

// Takes a typed distance: true when accepted (the command then waits for picks).
bool TakeDistance(TCommandContext& c) {
  const double v = c.W.InputValue;
  // A value that is no number fails the range as well.
  if (!std::isfinite(v) || v < kMinDistance || v > kMaxDistance) {
    ShowOperationError(0x181720, "オフセット量が範囲外です(0～100000)");
    return false;
  }
  ReshapeFamilyValues().OffsetDistance = v;
  ShowStatusText(&c.W, LookupMessage(0x181730) + platform::FormatReal(v));
  SetInputMode(&c.W, kPickLine | kPickCircle | kPickArc, kInNumber);
  c.SetRepeatValue(false, 0.0);
  c.Step = 2;
  return true;
}

// The offset of element e picked at (px, py): the new element's index (-1 when the adder
// refused it), or -2 after the radius refusal.
int32_t OffsetElement(TCommandContext& c, const tgDrawBase& e, double px, double py, double d) {
  TMDIChild& W = c.W;
  const TAttributeState& a = c.Attributes();
  const TPen pen{W.GetLinePen(), a.CurrentLineType, a.CurrentLineWidth};
  if (e.Kind == kLine) {
    const double x1 = e.D(0), y1 = e.D(1), x2 = e.D(2), y2 = e.D(3);
    double na, nb, nc;
    LineNormalForm(x1, y1, x2, y2, na, nb, nc);
    const double s = na * px + nb * py + nc;
    const double m = s >= 0.0 ? -d : d;
    double ux, uy;
    UnitVector(x1, y1, x2, y2, ux, uy);
    return W.AddLine(pen, {.X1 = x1 + m * uy, .Y1 = y1 - m * ux, .X2 = x2 + m * uy, .Y2 = y2 - m * ux});
  }
  const double cx = e.D(0), cy = e.D(1), r = e.D(2);
  const double nr = PointDistance(cx, cy, px, py) >= r ? r + d : r - d;
  if (!(nr > kLeastRadius)) {
    ShowOperationError(e.Kind == kCircle ? 0x181740 : 0x181750, "半径 が 負になります。");
    return -2;
  }
  if (e.Kind == kCircle) return W.AddCircle(pen, {.Cx = cx, .Cy = cy, .R = nr});
  return W.AddArc(pen, {.Cx = cx, .Cy = cy, .R = nr, .Start = e.D(3), .End = e.D(4)});
}

}  // namespace

void TCmdOffset::Run(TCommandContext& c) {
  TMDIChild& W = c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x181710, "オフセット量を入力して下さい");
      SetInputMode(&W, 0, kInNumber);
      c.SetRepeatValue(true, ReshapeFamilyValues().OffsetDistance);
      c.Step = 1;
      return;
    case 1:
      if (c.Event != kEvEntry) {
        platform::Beep();
        return;
      }
      TakeDistance(c);
      return;
    case 2: {
      if (c.Event == kEvEntry) {
        TakeDistance(c);
        return;
      }
      if (c.Event != kEvPick) {
        platform::Beep();
        return;
      }
      const int32_t i = PickedElement(&W);
      if (i < 0) {
        platform::Beep();
        return;
      }
      const tgDrawBase e = W.Elements[size_t(i)];
      if (e.Kind != kLine && e.Kind != kCircle && e.Kind != kArc) return;
      const int32_t added =
          OffsetElement(c, e, W.LastInputPoint.x, W.LastInputPoint.y, ReshapeFamilyValues().OffsetDistance);
      if (added < 0) return;
      TEdit edit(W);
      edit.Added(added);
      edit.Commit();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterOffset = TCommandRegistrar::Of<TCmdOffset>(7150, "OffsetButton");
}  // namespace
