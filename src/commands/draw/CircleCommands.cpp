// The circle and arc commands.
#include "commands/draw/CircleCommands.h"

#include <cmath>

#include "document/CircleGeometry.h"
#include "commands/draw/DrawValues.h"
#include "commands/draw/StepHelpers.h"
#include "docwindow/Command.h"
#include "docwindow/PickSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"

namespace {

// Input modes of the circle commands.
constexpr int32_t kPointFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses
constexpr int32_t kPointFlags = 0x11;   // snapped point, x,y pair
constexpr int32_t kRadiusFlags = kInSnapPoint | kInBasePoint | kInNumber;
constexpr int32_t kOnLayer = kPickCurrentLayer;

// The least radius the radius steps accept.
constexpr double kMinRadius = 0.01;

// The first and the second point of the commands through three points.
struct TThreePoints {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

void AskFirst(TCommandContext& c, int32_t textId, const char* text) {
  c.Prompt(textId, text);
  SetInputMode(&c.W, kPointFilter, kPointFlags);
  c.Step = 1;
}

// The radius step of the circle by centre and of the radius change, about (ox, oy): a typed
// number, the distance to a given point, or the radius a picked element gives. It becomes the
// current radius; false (after a beep) when the event gives none or it is below 0.01.
bool TakeRadius(const TCommandContext& c, double ox, double oy, double& radius) {
  double r = 0.0;
  switch (c.Event) {
    case kEvEntry:
      if (!std::isfinite(c.W.InputValue)) {
        platform::Beep();
        return false;
      }
      r = std::fabs(c.W.InputValue);
      break;
    case kEvSnapPoint:
    case kEvFreePoint:
      r = PointDistance(ox, oy, c.W.LastInputPoint.x, c.W.LastInputPoint.y);
      break;
    case kEvPick: {
      const int32_t i = c.W.HoverState;
      if (i < 0 || i >= c.W.ElementCount ||
          !RadiusFromElement(c.W.Elements[i], ox, oy, c.W.LastInputPoint.x, c.W.LastInputPoint.y, r)) {
        platform::Beep();
        return false;
      }
      break;
    }
    default:
      platform::Beep();
      return false;
  }
  if (!std::isfinite(r)) {
    platform::Beep();
    return false;
  }
  DrawValues().CircleRadius = r;  // kept even when refused below
  if (r < kMinRadius) {
    platform::Beep();
    return false;
  }
  radius = r;
  return true;
}

// The prompts of the commands through three points and the rubber band each draws from the
// first and from the second point.
struct TThreePointPrompts {
  int32_t Ids[3];
  const char* Texts[3];
  void (*RubberBand)(TMDIChild* W, double x, double y, int flags);
};

// The steps of the circle and the arc through three points up to the third point: step 0
// asks for the first point, step 1 takes it and asks for the second, step 2 takes that (one
// on the first beeps) and asks for the third, the rubber band running from each point taken.
// Step 3 takes the third point into (x, y) and answers true; every other step, and an event
// a step cannot use, answers false.
bool TakeThreePoints(TCommandContext& c, const TThreePointPrompts& p, TThreePoints& v, double& x, double& y) {
  switch (c.Step) {
    case 0:
      AskFirst(c, p.Ids[0], p.Texts[0]);
      return false;
    case 1:
      if (!c.TakePoint(v.X1, v.Y1)) return false;
      c.Prompt(p.Ids[1], p.Texts[1]);
      p.RubberBand(&c.W, v.X1, v.Y1, 0x02);
      c.Step = 2;
      return false;
    case 2:
      if (!c.TakePoint(x, y)) return false;
      if (!(PointDistance(v.X1, v.Y1, x, y) >= geom::kTol)) {
        platform::Beep();
        return false;
      }
      v.X2 = x;
      v.Y2 = y;
      c.Prompt(p.Ids[2], p.Texts[2]);
      p.RubberBand(&c.W, x, y, 0x44);
      c.Step = 3;
      return false;
    case 3:
      return c.TakePoint(x, y);
    default:
      return false;
  }
}

// Records the element's state before the change in `edit` and erases it.
void BeginChange(TMDIChild& W, TEdit& edit, int32_t i) {
  edit.Changing(i);
  W.DrawElement(i, 17, false);
}
// Draws the changed element and commits its edit.
void EndChange(TMDIChild& W, TEdit& edit, int32_t i) {
  W.DrawElement(i, W.Elements[i].Color, false);
  edit.Commit();
}

// Step 1 of the move-centre and radius commands: the picked circle or arc held (abandoning
// the command draws it back) and erased while the rubber band shows the change. Its index,
// or -1 after a beep.
int32_t HoldPickedCircle(const TCommandContext& c) {
  const int32_t i = c.TakePick(1u << kCircle | 1u << kArc);
  if (i < 0) return -1;
  c.W.HeldElement = i;
  c.W.DrawElement(i, 17, false);
  return i;
}

// The held circle or arc of the last step, or -1 when there is none.
int32_t HeldCircle(const TMDIChild& W) {
  const int32_t i = W.HeldElement;
  return i >= 0 && i < W.ElementCount ? i : -1;
}

// The last step of the move-centre and radius commands: the held element's state before the
// change is its own undo step, the rubber band ends, `change` changes it and it is drawn
// again (it is no longer held); then the command restarts.
template <class Change>
void ChangeHeldCircle(TCommandContext& c, int32_t i, Change change) {
  TEdit edit(c.Doc);
  edit.Changing(i);
  EraseRubberBand(&c.W);
  change(c.W.Elements[i]);
  EndChange(c.W, edit, i);
  c.W.HeldElement = -1;  // drawn already
  c.Restart();
}

double AngleAbout(double cx, double cy, double x, double y) {
  return AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, x, y));
}

void AddArcWithUndo(const TCommandContext& c, double cx, double cy, double r, double a0, double a1) {
  const TAttributeState& a = c.Attributes();
  TEdit e(c.Doc);
  e.Added(c.W.AddArc({c.W.GetLinePen(), a.CurrentLineType, a.CurrentLineWidth},
                     {.Cx = cx, .Cy = cy, .R = r, .Start = a0, .End = a1}));
  e.Commit();
}

// The commands' data between steps.
class TCmdCircleCenterRadius : public TCommand {
  double Cx = 0, Cy = 0;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdCircleTwoPoints : public TCommand {
  double Ax = 0, Ay = 0;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdCircleThreePoints : public TCommand {
  TThreePoints Points;
 public:
  void Run(TCommandContext& c) override;
};

// Its ends, the two centres the radius gives and the radius.
class TCmdArcTwoPoints : public TCommand {
  double Sx = 0, Sy = 0, Ex = 0, Ey = 0;
  double C1x = 0, C1y = 0, C2x = 0, C2y = 0, R = 0;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdArcThreePoints : public TCommand {
  TThreePoints Points;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdArcToCircle : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// The picked circle or ellipse.
class TCmdCircleToArc : public TCommand {
  int32_t ToArcElement = -1;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdCircleMoveCenter : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdCircleChangeRadius : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

}  // namespace

double& CurrentCircleRadius() { return DrawValues().CircleRadius; }
double& CircleToArcStartAngle() { return DrawValues().CircleToArcStart; }
double& CircleToArcEndAngle() { return DrawValues().CircleToArcEnd; }

bool RadiusFromElement(const tgDrawBase& e, double ox, double oy, double pickX, double pickY, double& radius) {
  switch (e.Kind) {
    case kPoint:
    case kSymbol:
    case kEllipse:
      radius = PointDistance(ox, oy, e.D(0), e.D(1));
      return true;
    case kLine:
      radius = std::fabs(SignedLineDistance(e.D(0), e.D(1), e.D(2), e.D(3), ox, oy));
      return true;
    case kCircle:
    case kArc: {
      const double R = e.D(2);
      const double d = PointDistance(ox, oy, e.D(0), e.D(1));
      if (R >= d) {
        radius = R - d;
        return true;
      }
      const double p = PointDistance(ox, oy, pickX, pickY);
      const double a = d + R, b = d - R;
      radius = std::fabs(b - p) <= std::fabs(a - p) ? b : a;
      return true;
    }
    default:
      return false;
  }
}

void AddCircleWithUndo(const TCommandContext& c, double cx, double cy, double r) {
  const TAttributeState& a = c.Attributes();
  TEdit e(c.Doc);
  e.Added(c.W.AddCircle({c.W.GetLinePen(), a.CurrentLineType, a.CurrentLineWidth}, {.Cx = cx, .Cy = cy, .R = r}));
  e.Commit();
}

void TCmdCircleCenterRadius::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskFirst(c, 0x120010, "中心点を入力して下さい");
      return;
    case 1:
      if (!c.TakePoint(Cx, Cy)) return;
      c.Prompt(0x120020, "半径を入力して下さい");
      SetInputMode(&c.W, kPointFilter, kRadiusFlags, Cx, Cy);
      RubberBandCircleByCentre(&c.W, Cx, Cy, 0x42);
      c.SetRepeatValue(true, DrawValues().CircleRadius);
      c.Step = 2;
      return;
    case 2: {
      double r;
      if (!TakeRadius(c, Cx, Cy, r)) return;
      EraseRubberBand(&c.W);
      AddCircleWithUndo(c, Cx, Cy, r);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdCircleTwoPoints::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskFirst(c, 0x120B10, "通過点１を入力して下さい");
      return;
    case 1:
      if (!c.TakePoint(Ax, Ay)) return;
      c.Prompt(0x120B20, "通過点２を入力して下さい");
      RubberBandCircleByDiameter(&c.W, Ax, Ay, 0x02);
      c.Step = 2;
      return;
    case 2: {
      double bx, by;
      if (!c.TakePoint(bx, by)) return;
      const double d = PointDistance(Ax, Ay, bx, by);
      if (!(d >= 0.001)) {
        platform::Beep();
        return;
      }
      EraseRubberBand(&c.W);
      AddCircleWithUndo(c, (Ax + bx) * 0.5, (Ay + by) * 0.5, d * 0.5);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdCircleThreePoints::Run(TCommandContext& c) {
  static constexpr TThreePointPrompts kPrompts{
      {0x120310, 0x120320, 0x120330},
      {"通過点１を入力して下さい", "通過点２を入力して下さい", "通過点３を入力して下さい"},
      RubberBandCircleBy3Points};
  const TThreePoints& v = Points;
  double x, y;
  if (!TakeThreePoints(c, kPrompts, Points, x, y)) return;
  double cx, cy, r;
  if (CircleThroughThreePoints(v.X1, v.Y1, v.X2, v.Y2, x, y, cx, cy, r)) {
    EraseRubberBand(&c.W);
    AddCircleWithUndo(c, cx, cy, r);
  } else {
    ShowOperationError(0x120340, "三点を通過する円は成立しません");
  }
  c.Restart();
}

void TCmdArcTwoPoints::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskFirst(c, 0x120410, "開始点を入力か選択して下さい");
      return;
    case 1:
      if (!c.TakePoint(Sx, Sy)) return;
      c.Prompt(0x120420, "終了点を入力か選択して下さい");
      c.Step = 2;
      return;
    case 2: {
      double x, y;
      if (!c.TakePoint(x, y)) return;
      if (!(PointDistance(Sx, Sy, x, y) >= geom::kTol)) {
        ShowOperationError(0x120430, "座標値が不正です");
        return;
      }
      Ex = x;
      Ey = y;
      c.Prompt(0x120440, "半径を入力して下さい");
      SetInputMode(&c.W, 0, kInNumber);
      c.SetRepeatValue(true, DrawValues().CircleRadius);
      c.Step = 3;
      return;
    }
    case 3: {
      double typed;
      if (!TakeTypedNumber(c, typed)) return;
      const double r = std::fabs(typed);
      DrawValues().CircleRadius = r;
      c.SetRepeatValue(false, 0.0);
      if (IntersectCircles(Sx, Sy, r, Ex, Ey, r, C1x, C1y, C2x, C2y) != 2) {
        ShowOperationError(0x120450, "半径の値が不正です");
        return;
      }
      R = r;
      ClearHighlights(&c.W);
      PushHighlight(&c.W, 2, C1x, C1y, r, 0.0, 0.0);
      PushHighlight(&c.W, 2, C2x, C2y, r, 0.0, 0.0);
      DrawHighlights(&c.W);
      c.Prompt(0x120460, "円弧を選択して下さい");
      SetInputMode(&c.W, 0, kInExactPoint);
      c.Step = 4;
      return;
    }
    case 4: {
      if (c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const double kx = c.W.LastInputPoint.x, ky = c.W.LastInputPoint.y;
      DrawHighlights(&c.W);
      ClearHighlights(&c.W);
      double cx = C2x, cy = C2y;
      if (PointCircleDistance(C1x, C1y, R, kx, ky) < PointCircleDistance(C2x, C2y, R, kx, ky)) {
        cx = C1x;
        cy = C1y;
      }
      double a = AngleAbout(cx, cy, Sx, Sy), b = AngleAbout(cx, cy, Ex, Ey);
      NormalizeArcAngles(a, b);
      const double w = std::fabs(b - a);
      // A runs from S to E, B is the rest of the circle from E back to S.
      const double bStart = b, bEnd = b + geom::kTwoPi - w;
      if (PointArcDistance(cx, cy, R, bStart, bEnd, kx, ky) < PointArcDistance(cx, cy, R, a, b, kx, ky))
        AddArcWithUndo(c, cx, cy, R, bStart, bEnd);
      else
        AddArcWithUndo(c, cx, cy, R, a, b);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdArcThreePoints::Run(TCommandContext& c) {
  static constexpr TThreePointPrompts kPrompts{
      {0x120510, 0x120520, 0x120530},
      {"開始点を入力して下さい", "通過点を入力して下さい", "終了点を入力して下さい"},
      RubberBandArcBy3Points};
  const TThreePoints& v = Points;
  double ex, ey;
  if (!TakeThreePoints(c, kPrompts, Points, ex, ey)) return;
  double cx, cy, r;
  if (!CircleThroughThreePoints(v.X1, v.Y1, v.X2, v.Y2, ex, ey, cx, cy, r)) {
    ShowOperationError(0x120540, "三点を通過する円は成立しません");
  } else {
    EraseRubberBand(&c.W);
    const double as = AngleAbout(cx, cy, v.X1, v.Y1), ae = AngleAbout(cx, cy, ex, ey);
    // Counter-clockwise from S to E when E lies left of S->M, else from E to S: the arc
    // passes through M either way.
    double a0 = ae, a1 = as;
    if (IsLeftOfLine(v.X1, v.Y1, v.X2, v.Y2, ex, ey)) {
      a0 = as;
      a1 = ae;
    }
    NormalizeArcAngles(a0, a1);
    AddArcWithUndo(c, cx, cy, r, a0, a1);
  }
  c.Restart();
}

void TCmdArcToCircle::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x120910, "真円化円弧か楕円弧を選択して下さい", kPickArc | kPickEllipse | kOnLayer);
      return;
    case 1: {
      const int32_t i = c.TakePick(1u << kArc | 1u << kEllipse);
      if (i < 0) return;
      TEdit edit(c.Doc);
      BeginChange(c.W, edit, i);
      tgDrawBase& e = c.W.Elements[i];
      if (e.Kind == kArc) {
        e.Kind = kCircle;
        e.SetD(3, 0.0);
        e.SetD(4, geom::kTwoPi);
      } else {
        e.SetD(5, 0.0);
        e.SetD(6, geom::kTwoPi);
      }
      EndChange(c.W, edit, i);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdCircleToArc::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x120A10, "円弧化する円か楕円を選択して下さい", kPickCircle | kPickEllipse | kOnLayer);
      return;
    case 1: {
      const int32_t i = c.TakePick(1u << kCircle | 1u << kEllipse);
      if (i < 0) return;
      ToArcElement = i;
      c.Prompt(0x120A20, "円弧開始角度を入力して下さい");
      SetInputMode(&c.W, 0, kInNumber);
      c.SetRepeatValue(true, DrawValues().CircleToArcStart);
      c.Step = 2;
      return;
    }
    case 2: {
      double a;
      if (!TakeTypedNumber(c, a)) return;
      DrawValues().CircleToArcStart = a;
      if (std::fabs(a) > 360.0) {
        ShowOperationError(0x120A30, "開始角度の値がおかしい。");
        return;
      }
      c.Prompt(0x120A40, "円弧終了角度を入力して下さい");
      c.SetRepeatValue(true, DrawValues().CircleToArcEnd);
      c.Step = 3;
      return;
    }
    case 3: {
      double b;
      if (!TakeTypedNumber(c, b)) return;
      DrawValues().CircleToArcEnd = b;
      const double a = DrawValues().CircleToArcStart;
      if (std::fabs(b) > 360.0) {
        ShowOperationError(0x120A50, "終了角度の値がおかしい。");
      } else if (a > b) {
        ShowOperationError(0x120A60, "開始角が終角より大きい。");
      } else if (std::fabs(b - a) >= 360.0) {
        ShowOperationError(0x120A70, "始角と終角の差が大きい。");
      } else if (std::fabs(b - a) < 0.0001) {
        ShowOperationError(0x120A80, "始角と終角の差が小さい。");
      } else if (const int32_t i = ToArcElement; i >= 0 && i < c.W.ElementCount) {
        TEdit edit(c.Doc);
        BeginChange(c.W, edit, i);
        tgDrawBase& e = c.W.Elements[i];
        if (e.Kind == kCircle) {
          e.Kind = kArc;
          e.SetD(3, DegreesToRadians(a));
          e.SetD(4, DegreesToRadians(b));
        } else {
          e.SetD(5, DegreesToRadians(a));
          e.SetD(6, DegreesToRadians(b));
        }
        EndChange(c.W, edit, i);
      }
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdCircleMoveCenter::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x120C10, "移動する円を選択して下さい", kPickCircle | kPickArc | kOnLayer);
      return;
    case 1: {
      const int32_t i = HoldPickedCircle(c);
      if (i < 0) return;
      const tgDrawBase& e = c.W.Elements[i];
      c.Prompt(0x120C20, "移動先座標を入力して下さい");
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      RubberBandMoveCircle(&c.W, e.D(0), e.D(1), 0x42, e.D(2), e.D(3), e.D(4));
      c.Step = 2;
      return;
    }
    case 2: {
      const int32_t i = HeldCircle(c.W);
      if (i < 0) return;
      double x, y;
      if (!c.TakePoint(x, y)) return;
      ChangeHeldCircle(c, i, [&](tgDrawBase& e) {
        e.SetD(0, x);
        e.SetD(1, y);
      });
      return;
    }
    default:
      return;
  }
}

void TCmdCircleChangeRadius::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x120D10, "半径を変更する円を選択して下さい", kPickCircle | kPickArc | kOnLayer);
      return;
    case 1: {
      const int32_t i = HoldPickedCircle(c);
      if (i < 0) return;
      const tgDrawBase& e = c.W.Elements[i];
      c.Prompt(0x120D20, "半径を入力して下さい");
      SetInputMode(&c.W, kPointFilter, kRadiusFlags, e.D(0), e.D(1));
      RubberBandArcRadius(&c.W, e.D(0), e.D(1), 0x42, e.D(3), e.D(4));
      c.SetRepeatValue(true, DrawValues().CircleRadius);
      c.Step = 2;
      return;
    }
    case 2: {
      const int32_t i = HeldCircle(c.W);
      if (i < 0) return;
      const double ox = c.W.Elements[i].D(0), oy = c.W.Elements[i].D(1);
      double r;
      if (!TakeRadius(c, ox, oy, r)) return;
      ChangeHeldCircle(c, i, [&](tgDrawBase& e) { e.SetD(2, r); });
      return;
    }
    default:
      return;
  }
}

// The commands bind themselves to their ids and tool buttons at program start.
namespace {
const TCommandRegistrar kRegisterCircleCenterRadius = TCommandRegistrar::Of<TCmdCircleCenterRadius>(2000, "CircleButton");
const TCommandRegistrar kRegisterCircleThreePoints = TCommandRegistrar::Of<TCmdCircleThreePoints>(2030, "Circle3PButton");
const TCommandRegistrar kRegisterArcTwoPoints = TCommandRegistrar::Of<TCmdArcTwoPoints>(2040, "Arc2PButton");
const TCommandRegistrar kRegisterArcThreePoints = TCommandRegistrar::Of<TCmdArcThreePoints>(2050, "Arc3PButton");
const TCommandRegistrar kRegisterArcToCircle = TCommandRegistrar::Of<TCmdArcToCircle>(2090, "Arc2CircleButton");
const TCommandRegistrar kRegisterCircleToArc = TCommandRegistrar::Of<TCmdCircleToArc>(2100, "Circle2ArcButton");
const TCommandRegistrar kRegisterCircleTwoPoints = TCommandRegistrar::Of<TCmdCircleTwoPoints>(2110, "Circle2PButton");
const TCommandRegistrar kRegisterCircleMoveCenter = TCommandRegistrar::Of<TCmdCircleMoveCenter>(2120, "CircleMoveButton");
const TCommandRegistrar kRegisterCircleChangeRadius =
    TCommandRegistrar::Of<TCmdCircleChangeRadius>(2130, "CircleResizeButton");
}  // namespace
