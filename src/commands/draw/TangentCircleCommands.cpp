// The circles tangent to two and to three picked elements.
#include "commands/draw/TangentCircleCommands.h"

#include <cmath>

#include "commands/draw/CircleCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "document/TangentCircle3.h"
#include "document/TangentCircles.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

namespace {

constexpr int32_t kObjectFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses

// The candidates shown between the computation and the click; module data of both commands.
geom::TCircleCandidates g_candidates;

// The three objects of the three-element circle: an element index, or -1 for a snapped
// point, with the window's last input point at the time.
struct TObjectRef {
  int32_t Index = -1;
  double X = 0.0, Y = 0.0;
};
TObjectRef g_objects[3];

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

// Shows every candidate's full circle and waits for the click that chooses one.
void OfferCandidates(TMDIChild* W, int32_t textId, const char* text) {
  ClearHighlights(W);
  for (int32_t i = 0; i < g_candidates.Count; ++i) {
    const auto& c = g_candidates.Items[i];
    PushHighlight(W, 2, c.X, c.Y, c.R, 0.0, 0.0);
  }
  DrawHighlights(W);
  ShowPrompt(W, textId, text);
  SetInputMode(W, 0, kInExactPoint);
  MainForm().CommandStep = 4;
}

// The click: the candidate whose circle lies nearest to it (the first found on a tie) is added.
void ChooseCandidate(TMDIChild* W, int32_t InputEvent) {
  if (InputEvent != kEvFreePoint) {
    platform::Beep();
    return;
  }
  const double kx = W->LastInputPoint.x, ky = W->LastInputPoint.y;
  for (int32_t i = 0; i < g_candidates.Count; ++i) {
    auto& c = g_candidates.Items[i];
    c.Distance = PointArcDistance(c.X, c.Y, c.R, 0.0, geom::kTwoPi, kx, ky);
  }
  geom::SortCandidatesByDistance(g_candidates);
  DrawHighlights(W);
  ClearHighlights(W);
  if (g_candidates.Count > 0) {
    const auto& c = g_candidates.Items[0];
    AddCircleWithUndo(W, c.X, c.Y, c.R);
  }
  Restart(W);
}

// Step 1 and 2 of the two-element circle: a snapped point becomes a point element, a picked
// element is copied.
bool TakeReference(TMDIChild* W, int32_t InputEvent, tgDrawBase& slot, int32_t& index) {
  if (InputEvent == kEvSnapPoint) {
    slot = tgDrawBase{};
    slot.Kind = kPoint;
    slot.SetD(0, W->LastInputPoint.x);
    slot.SetD(1, W->LastInputPoint.y);
    index = -1;
    return true;
  }
  const int32_t i = W->HoverState;
  if (InputEvent == kEvPick && i >= 0 && i < W->ElementCount && W->Elements[i].Kind <= kEllipse &&
      W->Elements[i].Kind != kCurve) {
    slot = W->Elements[i];
    index = i;
    return true;
  }
  platform::Beep();
  return false;
}

// How a slot takes part: a point (a symbol at its insertion point), a line, a circle (an arc
// as its full circle), or none (an ellipse).
enum class TRole { kPoint, kLine, kCircle, kNone };
TRole RoleOf(const tgDrawBase& e) {
  switch (e.Kind) {
    case kPoint:
    case kSymbol: return TRole::kPoint;
    case kLine: return TRole::kLine;
    case kCircle:
    case kArc: return TRole::kCircle;
    default: return TRole::kNone;
  }
}

// Runs the generator for the pair; the point-circle generator reports a point on the centre.
void GenerateForPair(const tgDrawBase& a, const tgDrawBase& b, double r) {
  auto& list = g_candidates;
  const TRole ra = RoleOf(a), rb = RoleOf(b);
  const auto pointCircle = [&](const tgDrawBase& p, const tgDrawBase& c) {
    if (!geom::TangentCircleCentersPointCircle(p.D(0), p.D(1), c.D(0), c.D(1), c.D(2), r, list))
      ShowOperationError(0x120160, "点と中心点が一致しています");
  };
  if (ra == TRole::kPoint && rb == TRole::kPoint)
    geom::TangentCircleCentersPointPoint(a.D(0), a.D(1), b.D(0), b.D(1), r, list);
  else if (ra == TRole::kPoint && rb == TRole::kLine)
    geom::TangentCircleCentersPointLine(a.D(0), a.D(1), b.D(0), b.D(1), b.D(2), b.D(3), r, list);
  else if (ra == TRole::kPoint && rb == TRole::kCircle)
    pointCircle(a, b);
  else if (ra == TRole::kLine && rb == TRole::kPoint)
    geom::TangentCircleCentersPointLine(b.D(0), b.D(1), a.D(0), a.D(1), a.D(2), a.D(3), r, list);
  else if (ra == TRole::kLine && rb == TRole::kLine)
    geom::TangentCircleCentersLineLine(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), b.D(3), r, list);
  else if (ra == TRole::kLine && rb == TRole::kCircle)
    geom::TangentCircleCentersLineCircle(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), r, list);
  else if (ra == TRole::kCircle && rb == TRole::kPoint)
    pointCircle(b, a);
  else if (ra == TRole::kCircle && rb == TRole::kLine)
    geom::TangentCircleCentersLineCircle(b.D(0), b.D(1), b.D(2), b.D(3), a.D(0), a.D(1), a.D(2), r, list);
  else if (ra == TRole::kCircle && rb == TRole::kCircle)
    geom::TangentCircleCentersCircleCircle(a.D(0), a.D(1), a.D(2), b.D(0), b.D(1), b.D(2), r, list);
  for (int32_t i = 0; i < list.Count; ++i) list.Items[i].R = r;
}

}  // namespace

void CmdCircleTangent2(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x120110, "接円対象要素１を選択して下さい");
      SetInputMode(W, kObjectFilter, 0);
      f.CommandStep = 1;
      return;
    case 1:
      if (!TakeReference(W, InputEvent, W->RefElement1, W->RefIndex1)) return;
      ShowPrompt(W, 0x120120, "接円対象要素２を選択して下さい");
      f.CommandStep = 2;
      return;
    case 2:
      if (!TakeReference(W, InputEvent, W->RefElement2, W->RefIndex2)) return;
      ShowPrompt(W, 0x120130, "半径を入力して下さい");
      SetInputMode(W, 0, kInNumber);
      f.SetRepeatValue(true, CurrentCircleRadius());
      f.CommandStep = 3;
      return;
    case 3: {
      if (InputEvent != kEvEntry || !std::isfinite(W->InputValue)) {
        platform::Beep();
        return;
      }
      const double r = std::fabs(W->InputValue);
      CurrentCircleRadius() = r;
      f.SetRepeatValue(false, 0.0);
      g_candidates.Count = 0;
      GenerateForPair(W->RefElement1, W->RefElement2, r);
      if (g_candidates.Count == 0) {
        ShowOperationError(0x120140, "接円は存在しません");
        Restart(W);
        return;
      }
      if (g_candidates.Count == 1) {
        AddCircleWithUndo(W, g_candidates.Items[0].X, g_candidates.Items[0].Y, r);
        Restart(W);
        return;
      }
      OfferCandidates(W, 0x120150, "接円を選択して下さい");
      return;
    }
    case 4:
      ChooseCandidate(W, InputEvent);
      return;
    default:
      return;
  }
}

namespace {

// The objects of the three references as the search takes them; false when one cannot take
// part (an ellipse, or an element that is gone).
bool ObjectsOf(const TMDIChild* W, geom::TTangentObject (&out)[3]) {
  using geom::TTangentObject;
  for (int k = 0; k < 3; ++k) {
    const TObjectRef& ref = g_objects[k];
    TTangentObject& o = out[k];
    o = TTangentObject{};
    if (ref.Index < 0) {
      o.Kind = TTangentObject::kPointObject;
      o.X1 = ref.X;
      o.Y1 = ref.Y;
      continue;
    }
    if (ref.Index >= W->ElementCount) return false;
    const tgDrawBase& e = W->Elements[ref.Index];
    switch (e.Kind) {
      case kPoint:
      case kSymbol:
        o.Kind = TTangentObject::kPointObject;
        o.X1 = e.D(0);
        o.Y1 = e.D(1);
        break;
      case kLine:
        o.Kind = TTangentObject::kLineObject;
        o.X1 = e.D(0);
        o.Y1 = e.D(1);
        o.X2 = e.D(2);
        o.Y2 = e.D(3);
        break;
      case kCircle:
      case kArc:
        o.Kind = TTangentObject::kCircleObject;
        o.X1 = e.D(0);
        o.Y1 = e.D(1);
        o.R = e.D(2);
        break;
      default:
        return false;
    }
  }
  return true;
}

void ComputeTangent3(TMDIChild* W) {
  using geom::TTangent3Result;
  g_candidates.Count = 0;
  geom::TTangentObject objects[3];
  TTangent3Result result = TTangent3Result::kNoSolution;
  if (ObjectsOf(W, objects)) {
    platform::Hourglass busy;
    result = geom::CirclesTangentToThree(objects, g_candidates);
  }
  switch (result) {
    case TTangent3Result::kFound:
      OfferCandidates(W, 0x120290, "接円を選択して下さい");
      return;
    case TTangent3Result::kAllParallel:
      ShowOperationError(0x120240, "全ての線が平行です");
      break;
    case TTangent3Result::kParallelClose:
      ShowOperationError(0x120250, "平行線の距離が少な過ぎます");
      break;
    case TTangent3Result::kFailed:
      ShowOperationError(0x120270, "接円計算で失敗しました");
      break;
    case TTangent3Result::kNoSolution:
      ShowOperationError(0x120280, "接円が計算できません");
      break;
  }
  Restart(W);
}

}  // namespace

void CmdCircleTangent3(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  const int32_t step = f.CommandStep;
  switch (step) {
    case 0:
      ShowPrompt(W, 0x120210, "接円対象要素１を選択して下さい");
      SetInputMode(W, kObjectFilter, 0);
      f.CommandStep = 1;
      return;
    case 1:
    case 2:
    case 3: {
      TObjectRef& ref = g_objects[step - 1];
      const int32_t i = W->HoverState;
      if (InputEvent == kEvSnapPoint) {
        ref.Index = -1;
      } else if (InputEvent == kEvPick && i >= 0 && i < W->ElementCount && W->Elements[i].Kind <= kEllipse) {
        ref.Index = i;
      } else {
        platform::Beep();
        return;
      }
      ref.X = W->LastInputPoint.x;
      ref.Y = W->LastInputPoint.y;
      if (step == 1) {
        ShowPrompt(W, 0x120220, "接円対象要素２を選択して下さい");
        f.CommandStep = 2;
      } else if (step == 2) {
        ShowPrompt(W, 0x120230, "接円対象要素３を選択して下さい");
        f.CommandStep = 3;
      } else {
        ComputeTangent3(W);
      }
      return;
    }
    case 4:
      ChooseCandidate(W, InputEvent);
      return;
    default:
      return;
  }
}

// The commands bind themselves to their ids at program start.
const TCommandRegistrar kRegisterCircleTangent2(2010, CmdCircleTangent2);
const TCommandRegistrar kRegisterCircleTangent3(2020, CmdCircleTangent3);
