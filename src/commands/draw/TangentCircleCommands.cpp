// The circles tangent to two and to three picked elements.
#include "commands/draw/TangentCircleCommands.h"

#include <cmath>

#include "commands/draw/CircleCommands.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "document/TangentCircle3.h"
#include "document/TangentCircles.h"
#include "platform/Ui.h"

namespace {

constexpr int32_t kObjectFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses

// The three objects of the three-element circle: an element index, or -1 for a snapped
// point, with the window's last input point at the time.
struct TObjectRef {
  int32_t Index = -1;
  double X = 0.0, Y = 0.0;
};

// Both commands: the candidates shown between the computation and the click.
class TTangentCircleCommand : public TCommand {
 protected:
  geom::TCircleCandidates Candidates;
};

class TCmdCircleTangent2 : public TTangentCircleCommand {
 public:
  void Run(TCommandContext& c) override;
};

// The three objects picked.
class TCmdCircleTangent3 : public TTangentCircleCommand {
  TObjectRef Objects[3];
 public:
  void Run(TCommandContext& c) override;
};

// Shows every candidate's full circle and waits for the click that chooses one.
void OfferCandidates(TCommandContext& c, const geom::TCircleCandidates& candidates, int32_t textId, const char* text) {
  ClearHighlights(&c.W);
  for (int32_t i = 0; i < candidates.Count; ++i) {
    const auto& k = candidates.Items[i];
    PushHighlight(&c.W, 2, k.X, k.Y, k.R, 0.0, 0.0);
  }
  DrawHighlights(&c.W);
  c.Prompt(textId, text);
  SetInputMode(&c.W, 0, kInExactPoint);
  c.Step = 4;
}

// The click: the candidate whose circle lies nearest to it (the first found on a tie) is added.
void ChooseCandidate(TCommandContext& c, geom::TCircleCandidates& candidates) {
  if (c.Event != kEvFreePoint) {
    platform::Beep();
    return;
  }
  const double kx = c.W.LastInputPoint.x, ky = c.W.LastInputPoint.y;
  for (int32_t i = 0; i < candidates.Count; ++i) {
    auto& k = candidates.Items[i];
    k.Distance = PointArcDistance(k.X, k.Y, k.R, 0.0, geom::kTwoPi, kx, ky);
  }
  geom::SortCandidatesByDistance(candidates);
  DrawHighlights(&c.W);
  ClearHighlights(&c.W);
  if (candidates.Count > 0) {
    const auto& k = candidates.Items[0];
    AddCircleWithUndo(c, k.X, k.Y, k.R);
  }
  c.Restart();
}

// Step 1 and 2 of the two-element circle: a snapped point becomes a point element, a picked
// element is copied.
bool TakeReference(const TCommandContext& c, tgDrawBase& slot, int32_t& index) {
  if (c.Event == kEvSnapPoint) {
    slot = tgDrawBase{};
    slot.Kind = kPoint;
    slot.SetD(0, c.W.LastInputPoint.x);
    slot.SetD(1, c.W.LastInputPoint.y);
    index = -1;
    return true;
  }
  const int32_t i = c.W.HoverState;
  if (c.Event == kEvPick && i >= 0 && i < c.W.ElementCount && c.W.Elements[i].Kind <= kEllipse &&
      c.W.Elements[i].Kind != kCurve) {
    slot = c.W.Elements[i];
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
void GenerateForPair(const tgDrawBase& a, const tgDrawBase& b, double r, geom::TCircleCandidates& list) {
  const TRole ra = RoleOf(a), rb = RoleOf(b);
  const auto pointCircle = [&](const tgDrawBase& p, const tgDrawBase& o) {
    if (!geom::TangentCircleCentersPointCircle(p.D(0), p.D(1), o.D(0), o.D(1), o.D(2), r, list))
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

void TCmdCircleTangent2::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x120110, "接円対象要素１を選択して下さい");
      SetInputMode(&c.W, kObjectFilter, 0);
      c.Step = 1;
      return;
    case 1:
      if (!TakeReference(c, c.W.RefElement1, c.W.RefIndex1)) return;
      c.Prompt(0x120120, "接円対象要素２を選択して下さい");
      c.Step = 2;
      return;
    case 2:
      if (!TakeReference(c, c.W.RefElement2, c.W.RefIndex2)) return;
      c.Prompt(0x120130, "半径を入力して下さい");
      SetInputMode(&c.W, 0, kInNumber);
      c.SetRepeatValue(true, CurrentCircleRadius());
      c.Step = 3;
      return;
    case 3: {
      if (c.Event != kEvEntry || !std::isfinite(c.W.InputValue)) {
        platform::Beep();
        return;
      }
      const double r = std::fabs(c.W.InputValue);
      CurrentCircleRadius() = r;
      c.SetRepeatValue(false, 0.0);
      Candidates.Count = 0;
      GenerateForPair(c.W.RefElement1, c.W.RefElement2, r, Candidates);
      if (Candidates.Count == 0) {
        ShowOperationError(0x120140, "接円は存在しません");
        c.Restart();
        return;
      }
      if (Candidates.Count == 1) {
        AddCircleWithUndo(c, Candidates.Items[0].X, Candidates.Items[0].Y, r);
        c.Restart();
        return;
      }
      OfferCandidates(c, Candidates, 0x120150, "接円を選択して下さい");
      return;
    }
    case 4:
      ChooseCandidate(c, Candidates);
      return;
    default:
      return;
  }
}

namespace {

// The objects of the three references as the search takes them; false when one cannot take
// part (an ellipse, or an element that is gone).
bool ObjectsOf(const TMDIChild& W, const TObjectRef (&objects)[3], geom::TTangentObject (&out)[3]) {
  using geom::TTangentObject;
  for (int k = 0; k < 3; ++k) {
    const TObjectRef& ref = objects[k];
    TTangentObject& o = out[k];
    o = TTangentObject{};
    if (ref.Index < 0) {
      o.Kind = TTangentObject::kPointObject;
      o.X1 = ref.X;
      o.Y1 = ref.Y;
      continue;
    }
    if (ref.Index >= W.ElementCount) return false;
    const tgDrawBase& e = W.Elements[ref.Index];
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

void ComputeTangent3(TCommandContext& c, const TObjectRef (&refs)[3], geom::TCircleCandidates& candidates) {
  using geom::TTangent3Result;
  candidates.Count = 0;
  geom::TTangentObject objects[3];
  TTangent3Result result = TTangent3Result::kNoSolution;
  if (ObjectsOf(c.W, refs, objects)) {
    platform::Hourglass busy;
    result = geom::CirclesTangentToThree(objects, candidates);
  }
  switch (result) {
    case TTangent3Result::kFound:
      OfferCandidates(c, candidates, 0x120290, "接円を選択して下さい");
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
  c.Restart();
}

}  // namespace

void TCmdCircleTangent3::Run(TCommandContext& c) {
  const int32_t step = c.Step;
  switch (step) {
    case 0:
      c.Prompt(0x120210, "接円対象要素１を選択して下さい");
      SetInputMode(&c.W, kObjectFilter, 0);
      c.Step = 1;
      return;
    case 1:
    case 2:
    case 3: {
      TObjectRef& ref = Objects[step - 1];
      const int32_t i = c.W.HoverState;
      if (c.Event == kEvSnapPoint) {
        ref.Index = -1;
      } else if (c.Event == kEvPick && i >= 0 && i < c.W.ElementCount && c.W.Elements[i].Kind <= kEllipse) {
        ref.Index = i;
      } else {
        platform::Beep();
        return;
      }
      ref.X = c.W.LastInputPoint.x;
      ref.Y = c.W.LastInputPoint.y;
      if (step == 1) {
        c.Prompt(0x120220, "接円対象要素２を選択して下さい");
        c.Step = 2;
      } else if (step == 2) {
        c.Prompt(0x120230, "接円対象要素３を選択して下さい");
        c.Step = 3;
      } else {
        ComputeTangent3(c, Objects, Candidates);
      }
      return;
    }
    case 4:
      ChooseCandidate(c, Candidates);
      return;
    default:
      return;
  }
}

// The commands bind themselves to their ids and tool buttons at program start.
namespace {
const TCommandRegistrar kRegisterCircleTangent2 = TCommandRegistrar::Of<TCmdCircleTangent2>(2010, "CircleTouchButton");
const TCommandRegistrar kRegisterCircleTangent3 = TCommandRegistrar::Of<TCmdCircleTangent3>(2020, "Circle3LButton");
}  // namespace
