// The curve commands.
#include "commands/draw/CurveCommands.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "commands/draw/DrawValues.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "render/DrawHelpers.h"
#include "base/MessageTable.h"

namespace {

// Lets the user build a curve from clicked points, drag one of its points elsewhere, or break it
// up into straight lines. A command advances through c.Step: step 0 prompts and sets the input
// mode, a later step checks the event and its data, and c.Restart() follows the finished change.
// Collected points live in the window (EnteredPoints, EnteredCount, EnteredClosed), so the status
// text, the duplicate check and the preview work from one list. Document changes go through a
// TEdit that must be committed.
constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPointFlags = 0x11;
constexpr int32_t kMaxPassPoints = 100;

// "<lead-in><number of the next point><tail>" in the status line.
void ShowNextPointText(TMDIChild* W) {
  // The count is of points already taken, so an empty list announces point 1.
  ShowStatusText(W, LookupMessage(0x110D10) + std::to_string(W->EnteredCount + 1) + LookupMessage(0x110D20));
}

// Compares coordinates exactly, so a point that is merely close is accepted. The whole list is
// searched: clicking the first point again is refused and is not a way to close a curve.
bool IsCollected(const TMDIChild* W, double x, double y) {
  for (int32_t k = 0; k < W->EnteredCount && k < kMaxPassPoints; ++k)
    if (W->EnteredPoints[k].x == x && W->EnteredPoints[k].y == y) return true;
  return false;
}

// A copy of a curve element's point block (zero past the points it holds), or false when
// its block is not there.
bool CurveBlockOf(const TMDIChild* W, const tgDrawBase& e, tgP100& out) {
  // The sign is tested before the cast, as a negative index turned into size_t would become a huge
  // one. On false, out is left untouched.
  const int32_t b = e.CurveBlock();
  if (e.Kind != kCurve || b < 0 || static_cast<size_t>(b) >= W->CurveBlocks.size()) return false;
  out = W->CurveBlocks.Whole(static_cast<size_t>(b));
  return true;
}

// Clamps the stored count to what a point block can be indexed with: -1 gives 0, 150 gives 100.
int32_t PassPointCount(const tgDrawBase& e) {
  const int32_t n = e.CurveCount();
  return n < 0 ? 0 : n > kMaxPassPoints ? kMaxPassPoints : n;
}

// An open (1130) or closed (1140) curve, after its id.
class TCmdSpline : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// Keeps no fields of its own: the curve and the chosen point wait in the window's HeldElement and
// EditedPassPoint between the steps.
class TCmdSplineEditPoint : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// The picked curve.
class TCmdSplineToLines : public TCommand {
  // Set by the pick in step 1 and checked again in step 2 before it is used as an index.
  int32_t Curve = -1;
 public:
  void Run(TCommandContext& c) override;
};

}  // namespace

int32_t& LastCurveResolution() { return DrawValues().CurveResolution; }

void TCmdSpline::Run(TCommandContext& c) {
  // Set on every call, since both ids share this class and the point-moving command writes the
  // same flag.
  c.W.EnteredClosed = Id == 1140 ? 1 : 0;
  switch (c.Step) {
    case 0:
      c.W.EnteredCount = 0;
      ShowNextPointText(&c.W);
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 1;
      return;
    case 1:
      break;
    default:
      return;
  }
  // A reference, so changing it changes the EnteredCount that the status text and IsCollected
  // read.
  int32_t& count = c.W.EnteredCount;
  if (count < 0 || count > kMaxPassPoints) count = 0;
  switch (c.Event) {
    case kEvEntry:
    case kEvSnapPoint:
    case kEvFreePoint:
    case kEvPick: {
      double px = c.W.LastInputPoint.x, py = c.W.LastInputPoint.y;
      if (c.Event == kEvPick) {
        const int32_t i = c.W.HoverState;
        if (i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind > kEllipse) {
          platform::Beep();
          return;
        }
        // The snapped point is checked for duplicates before LastInputPoint is overwritten, so a
        // refused pick leaves the last input point as it was.
        SnapToPickedElement(&c.W, px, py);
        if (IsCollected(&c.W, px, py)) {
          platform::Beep();
          return;
        }
        // The preview moves from the cursor to the element's point.
        c.W.LastInputPoint = {px, py};
        if (c.W.RubberBandKind == 9) DrawRubberBand(&c.W, 0x60);
      }
      // The list holds 100 pass points; the slot after them is the preview's.
      if (count >= kMaxPassPoints || IsCollected(&c.W, px, py)) {
        platform::Beep();
        return;
      }
      c.W.EnteredPoints[count] = {px, py};
      ++count;
      // The new point is repeated in the following slot. With the hundredth point this writes
      // index 100, so EnteredPoints needs 101 entries.
      c.W.EnteredPoints[count] = {px, py};
      if (count == 3) RubberBandCurve(&c.W, px + 0.1, py + 0.1, 0x42);
      ShowNextPointText(&c.W);
      return;
    }
    case kEvEnd: {
      // The refusal changes neither the step nor the list, so the user can go on adding points.
      if (count < 3) {
        ShowOperationError(0x110D30, "曲線の生成には３点以上必要です。");
        return;
      }
      EraseRubberBand(&c.W);
      // Pen, line type and width are read when the curve is finished, not when its first point is
      // given.
      const TAttributeState& a = c.Attributes();
      TEdit e(c.Doc);
      e.Added(c.W.AddSpline({c.W.GetLinePen(), a.CurrentLineType, a.CurrentLineWidth},
                            {.Points = c.W.EnteredPoints, .Count = count, .Closed = c.W.EnteredClosed != 0}));
      e.Commit();
      c.Restart();
      return;
    }
    case kEvBackspace:
      if (count >= 3) {
        RubberBandCurve(&c.W, c.W.LastInputPoint.x, c.W.LastInputPoint.y, 0x20);
        // The count drops between the two preview calls: the first still sees the old list, the
        // second the shortened one.
        --count;
        RubberBandCurve(&c.W, c.W.LastInputPoint.x, c.W.LastInputPoint.y, 0x40);
      } else if (count == 2) {
        if (c.W.RubberBandKind == 9) EraseRubberBand(&c.W);
        count = 1;
      } else if (count == 1) {
        count = 0;
      } else {
        platform::Beep();
      }
      ShowNextPointText(&c.W);
      return;
    default:
      platform::Beep();
      return;
  }
}

void TCmdSplineEditPoint::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.W.EnteredCount = 0;
      c.Prompt(0x110F10, "編集する曲線の経由点を選択して下さい");
      SetInputMode(&c.W, kPickCurve | kPickCurrentLayer, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = c.W.HoverState;
      tgP100 pts;
      const tgP100* block = &pts;
      // The order matters: the index is checked before Elements is read, and CurveBlockOf fills
      // pts for the code below. At least one point is required because the search falls back on
      // point 0.
      if (c.Event != kEvPick || i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind != kCurve ||
          !CurveBlockOf(&c.W, c.W.Elements[i], pts) || PassPointCount(c.W.Elements[i]) < 1) {
        platform::Beep();
        return;
      }
      const tgDrawBase& e = c.W.Elements[i];
      c.W.HeldElement = i;
      c.W.DrawElement(i, 17, false);
      const int32_t n = PassPointCount(e);
      // The window's list is loaded with the curve's points so that the preview starts from the
      // existing shape.
      for (int32_t k = 0; k < n; ++k) c.W.EnteredPoints[k] = block->P[k];
      c.W.EnteredCount = n;
      c.W.EnteredClosed = e.CurveClosed() ? 1 : 0;
      double best = 9999999.0;
      int32_t chosen = 0;
      for (int32_t k = 0; k < n; ++k) {
        const double d = PointDistance(block->P[k].x, block->P[k].y, c.W.LastInputPoint.x, c.W.LastInputPoint.y);
        // The strict comparison keeps the first of equally near points: distances 5, 2, 2 choose
        // index 1.
        if (d < best) {
          best = d;
          chosen = k;
        }
      }
      c.W.EditedPassPoint = chosen;
      RubberBandCurvePoint(&c.W, block->P[chosen].x, block->P[chosen].y, 0x42);
      c.Prompt(0x110F20, "移動先を入力して下さい");
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 2;
      return;
    }
    case 2: {
      if (c.Event != kEvEntry && c.Event != kEvSnapPoint && c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const int32_t i = c.W.HeldElement;
      tgP100 moved;
      // The element is checked again because it was picked in an earlier step; the same call fills
      // moved with a fresh copy of its points.
      if (i < 0 || i >= c.W.ElementCount || !CurveBlockOf(&c.W, c.W.Elements[i], moved)) {
        c.Restart();
        return;
      }
      EraseRubberBand(&c.W);
      // The edit is an undoable change: the curve gets a new point block holding the moved
      // point, and undo gives it back its old block.
      const int32_t k = c.W.EditedPassPoint;
      int32_t held = c.W.CurveBlocks.Held(static_cast<size_t>(c.W.Elements[i].CurveBlock()));
      if (k >= 0 && k < kMaxPassPoints) {
        moved.P[k] = c.W.LastInputPoint;
        // The block must hold at least up to the moved point: with 4 held and k = 5 it becomes 6,
        // otherwise the old count stays.
        held = std::max(held, k + 1);
      }
      TEdit edit(c.Doc);
      // Must come before SetI32, while the element still has its old block index. Only that index
      // is replaced; the point count and closed flag are not written.
      edit.Changing(i);
      c.W.Elements[i].SetI32(0, c.W.CurveBlocks.Add(moved, held));
      edit.Commit();
      c.W.DrawElement(i, c.W.Elements[i].Color, false);
      c.W.HeldElement = -1;  // drawn already
      c.Restart();
      return;
    }
    default:
      return;
  }
}

// Turns each span into a cubic Bezier curve from its two ends and their outer neighbours, then
// samples it, starting each line where the previous one ended. Five points at resolution 10 give 4
// spans and 40 lines when open, 5 spans and 50 lines when closed.
void ConvertCurveToLines(TMDIChild* W, int32_t index, int32_t count, int32_t resolution) {
  if (index < 0 || index >= W->ElementCount || resolution < 1) return;
  const tgDrawBase e = W->Elements[index];
  const int32_t n = count < 0 ? 0 : count > kMaxPassPoints ? kMaxPassPoints : count;
  tgP100 pts;  // a copy: the adders may move the document's arrays
  if (n < 2 || !CurveBlockOf(W, e, pts)) return;
  const bool closed = e.CurveClosed() != 0;
  // The pass points with their neighbours: wrapped round on a closed curve, the ends
  // doubled on an open one.
  const auto at = [&](int32_t k) -> const tgDPoint& {
    // The extra + n is needed because % keeps the sign in C++: for n = 5, k = -1 gives 4 and k = 5
    // gives 0.
    if (closed) return pts.P[((k % n) + n) % n];
    return pts.P[k < 0 ? 0 : k > n - 1 ? n - 1 : k];
  };
  const int32_t spans = closed ? n : n - 1;
  tgDPoint cur = pts.P[0];
  TEdit edit(*W, TEdit::kMany);
  for (int32_t s = 0; s < spans; ++s) {
    tgDPoint q[4];
    CurveSpanBezier(at(s - 1), at(s), at(s + 1), at(s + 2), q);
    // Starts at 1 because cur already is the point at parameter 0; the last step is exactly 1, the
    // span's end.
    for (int32_t k = 1; k <= resolution; ++k) {
      const tgDPoint p = CubicBezierPoint(q, static_cast<double>(k) / resolution);
      const int32_t li = W->AddLine({e.Color, e.LineType, e.Width}, {.X1 = cur.x, .Y1 = cur.y, .X2 = p.x, .Y2 = p.y});
      edit.Added(li);
      cur = p;
    }
  }
  edit.Commit();
}

void TCmdSplineToLines::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x111010, "直線化する曲線を選択して下さい");
      SetInputMode(&c.W, kPickCurve, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = c.W.HoverState;
      if (c.Event != kEvPick || i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind != kCurve) {
        platform::Beep();
        return;
      }
      Curve = i;
      c.Prompt(0x111020, "分解能を入力して下さい(3～20)");
      SetInputMode(&c.W, 0, kInNumber);
      c.SetRepeatValue(true, DrawValues().CurveResolution);
      c.Step = 2;
      return;
    }
    case 2: {
      if (c.Event != kEvEntry || !std::isfinite(c.W.InputValue)) {
        platform::Beep();
        return;
      }
      const double v = std::fabs(c.W.InputValue);
      // The range is tested before truncation: 20.5 is refused, 3.9 becomes 3, and -5 counts as 5.
      // A refused value does not replace the remembered one.
      if (v > 20.0 || v < 3.0) {
        ShowOperationError(0x111030, "分解能の値が範囲外です。");
        return;
      }
      DrawValues().CurveResolution = static_cast<int32_t>(v);
      const int32_t i = Curve;
      if (i >= 0 && i < c.W.ElementCount && c.W.Elements[i].Kind == kCurve && !c.W.Elements[i].Deleted) {
        // The curve goes off the screen first, so that erasing it leaves its lines whole.
        c.W.DrawElement(i, 17, false);
        // Commits its own edit before the deletion's is opened, so the lines and the deletion are
        // two edits, lines first.
        ConvertCurveToLines(&c.W, i, c.W.Elements[i].CurveCount(), DrawValues().CurveResolution);
        // Recorded while still live, as the undo log keeps the element as it was.
        TEdit deletion(c.Doc);
        deletion.Deleted(i);
        c.W.Elements[i].Deleted = 1;
        deletion.Commit();
      }
      c.Restart();
      return;
    }
    default:
      return;
  }
}

// The commands bind themselves to their ids and tool buttons at program start.
namespace {
// The same class serves 1130 and 1140; Run tells them apart by Id.
const TCommandRegistrar kRegisterOpenSpline = TCommandRegistrar::Of<TCmdSpline>(1130, "OpenSplineButton");
const TCommandRegistrar kRegisterClosedSpline = TCommandRegistrar::Of<TCmdSpline>(1140, "CloseSplineButton");
const TCommandRegistrar kRegisterSplineEditPoint = TCommandRegistrar::Of<TCmdSplineEditPoint>(1150, "SplineEditButton");
const TCommandRegistrar kRegisterSplineToLines = TCommandRegistrar::Of<TCmdSplineToLines>(1160, "SplineToLineButton");
}  // namespace
