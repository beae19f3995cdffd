// The circle and arc commands.
#include "commands/draw/CircleCommands.h"

#include <cmath>

#include "document/CircleGeometry.h"
#include "commands/draw/LineCommands.h"
#include "commands/draw/StepHelpers.h"
#include "docwindow/CommandSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

namespace {

// Input modes of the circle commands.
constexpr int32_t kPointFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses
constexpr int32_t kPointFlags = 0x11;   // snapped point, x,y pair
constexpr int32_t kRadiusFlags = kInSnapPoint | kInBasePoint | kInNumber;
constexpr int32_t kOnLayer = kPickCurrentLayer;

// The least radius the radius steps accept.
constexpr double kMinRadius = 0.01;

double g_radius = 5.0;
double g_startAngle = 0.0, g_endAngle = 0.0;

struct {
  double Cx = 0, Cy = 0;
} g_centre;
struct {
  double Ax = 0, Ay = 0;
} g_twoPoints;
// The first and the second point of the commands through three points.
struct TThreePoints {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
TThreePoints g_threePoints, g_arc3;
struct {
  double Sx = 0, Sy = 0, Ex = 0, Ey = 0;
  double C1x = 0, C1y = 0, C2x = 0, C2y = 0, R = 0;
} g_arc2;
int32_t g_toArcElement = -1;

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }

void AskFirst(TMDIChild* W, int32_t textId, const char* text) {
  ShowPrompt(W, textId, text);
  SetInputMode(W, kPointFilter, kPointFlags);
  MainForm().CommandStep = 1;
}

// The radius step of the circle by centre and of the radius change, about (ox, oy): a typed
// number, the distance to a given point, or the radius a picked element gives. It becomes the
// current radius; false (after a beep) when the event gives none or it is below 0.01.
bool TakeRadius(TMDIChild* W, int32_t InputEvent, double ox, double oy, double& radius) {
  double r = 0.0;
  switch (InputEvent) {
    case kEvEntry:
      if (!std::isfinite(W->InputValue)) {
        platform::Beep();
        return false;
      }
      r = std::fabs(W->InputValue);
      break;
    case kEvSnapPoint:
    case kEvFreePoint:
      r = PointDistance(ox, oy, W->LastInputPoint.x, W->LastInputPoint.y);
      break;
    case kEvPick: {
      const int32_t i = W->HoverState;
      if (i < 0 || i >= W->ElementCount ||
          !RadiusFromElement(W->Elements[i], ox, oy, W->LastInputPoint.x, W->LastInputPoint.y, r)) {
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
  g_radius = r;  // kept even when refused below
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
bool TakeThreePoints(TMDIChild* W, int32_t InputEvent, const TThreePointPrompts& p, TThreePoints& v, double& x,
                     double& y) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskFirst(W, p.Ids[0], p.Texts[0]);
      return false;
    case 1:
      if (!TakePointInput(W, InputEvent, v.X1, v.Y1)) return false;
      ShowPrompt(W, p.Ids[1], p.Texts[1]);
      p.RubberBand(W, v.X1, v.Y1, 0x02);
      f.CommandStep = 2;
      return false;
    case 2:
      if (!TakePointInput(W, InputEvent, x, y)) return false;
      if (!(PointDistance(v.X1, v.Y1, x, y) >= geom::kTol)) {
        platform::Beep();
        return false;
      }
      v.X2 = x;
      v.Y2 = y;
      ShowPrompt(W, p.Ids[2], p.Texts[2]);
      p.RubberBand(W, x, y, 0x44);
      f.CommandStep = 3;
      return false;
    case 3:
      return TakePointInput(W, InputEvent, x, y);
    default:
      return false;
  }
}

// Records the element as changed (closing the undo step when recorded) and erases it.
void BeginChange(TMDIChild* W, int32_t i) {
  if (W->RecordUndo(TDocument::kUndoChanged, i)) W->CloseUndoStep();
  W->DrawElement(i, 17, false);
}
void EndChange(TMDIChild* W, int32_t i) { W->DrawElement(i, W->Elements[i].Color, false); }

// Step 1 of the move-centre and radius commands: the picked circle or arc held (abandoning
// the command draws it back) and erased while the rubber band shows the change. Its index,
// or -1 after a beep.
int32_t HoldPickedCircle(TMDIChild* W, int32_t InputEvent) {
  const int32_t i = TakePick(W, InputEvent, 1u << kCircle | 1u << kArc);
  if (i < 0) return -1;
  W->HeldElement = i;
  W->DrawElement(i, 17, false);
  return i;
}

// The held circle or arc of the last step, or -1 when there is none.
int32_t HeldCircle(const TMDIChild* W) {
  const int32_t i = W->HeldElement;
  return i >= 0 && i < W->ElementCount ? i : -1;
}

// The last step of the move-centre and radius commands: the held element's state before the
// change is its own undo step, the rubber band ends, `change` changes it and it is drawn
// again (it is no longer held); then the command restarts.
template <class Change>
void ChangeHeldCircle(TMDIChild* W, int32_t i, Change change) {
  if (W->RecordUndo(TDocument::kUndoChanged, i)) W->CloseUndoStep();
  EraseRubberBand(W);
  change(W->Elements[i]);
  EndChange(W, i);
  W->HeldElement = -1;  // drawn already
  Restart(W);
}

double AngleAbout(double cx, double cy, double x, double y) {
  return AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, x, y));
}

void AddArcWithUndo(TMDIChild* W, double cx, double cy, double r, double a0, double a1) {
  const TMainFormState& f = MainForm();
  const int32_t i = W->AddArc(W->GetLinePen(), f.CurrentLineType, f.CurrentLineWidth, cx, cy, r, a0, a1, true);
  if (W->RecordUndo(TDocument::kUndoAdded, i)) W->CloseUndoStep();
}

}  // namespace

double& CurrentCircleRadius() { return g_radius; }
double& CircleToArcStartAngle() { return g_startAngle; }
double& CircleToArcEndAngle() { return g_endAngle; }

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

void AddCircleWithUndo(TMDIChild* W, double cx, double cy, double r) {
  const TMainFormState& f = MainForm();
  const int32_t i = W->AddCircle(W->GetLinePen(), f.CurrentLineType, f.CurrentLineWidth, cx, cy, r, true);
  if (W->RecordUndo(TDocument::kUndoAdded, i)) W->CloseUndoStep();
}

void CmdCircleCenterRadius(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_centre;
  switch (f.CommandStep) {
    case 0:
      AskFirst(W, 0x120010, "中心点を入力して下さい");
      return;
    case 1:
      if (!TakePointInput(W, InputEvent, v.Cx, v.Cy)) return;
      ShowPrompt(W, 0x120020, "半径を入力して下さい");
      SetInputMode(W, kPointFilter, kRadiusFlags, v.Cx, v.Cy);
      RubberBandCircleByCentre(W, v.Cx, v.Cy, 0x42);
      f.SetRepeatValue(true, g_radius);
      f.CommandStep = 2;
      return;
    case 2: {
      double r;
      if (!TakeRadius(W, InputEvent, v.Cx, v.Cy, r)) return;
      EraseRubberBand(W);
      AddCircleWithUndo(W, v.Cx, v.Cy, r);
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdCircleTwoPoints(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_twoPoints;
  switch (f.CommandStep) {
    case 0:
      AskFirst(W, 0x120B10, "通過点１を入力して下さい");
      return;
    case 1:
      if (!TakePointInput(W, InputEvent, v.Ax, v.Ay)) return;
      ShowPrompt(W, 0x120B20, "通過点２を入力して下さい");
      RubberBandCircleByDiameter(W, v.Ax, v.Ay, 0x02);
      f.CommandStep = 2;
      return;
    case 2: {
      double bx, by;
      if (!TakePointInput(W, InputEvent, bx, by)) return;
      const double d = PointDistance(v.Ax, v.Ay, bx, by);
      if (!(d >= 0.001)) {
        platform::Beep();
        return;
      }
      EraseRubberBand(W);
      AddCircleWithUndo(W, (v.Ax + bx) * 0.5, (v.Ay + by) * 0.5, d * 0.5);
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdCircleThreePoints(TMDIChild* W, int32_t InputEvent) {
  static constexpr TThreePointPrompts kPrompts{
      {0x120310, 0x120320, 0x120330},
      {"通過点１を入力して下さい", "通過点２を入力して下さい", "通過点３を入力して下さい"},
      RubberBandCircleBy3Points};
  const TThreePoints& v = g_threePoints;
  double x, y;
  if (!TakeThreePoints(W, InputEvent, kPrompts, g_threePoints, x, y)) return;
  double cx, cy, r;
  if (CircleThroughThreePoints(v.X1, v.Y1, v.X2, v.Y2, x, y, cx, cy, r)) {
    EraseRubberBand(W);
    AddCircleWithUndo(W, cx, cy, r);
  } else {
    ShowOperationError(0x120340, "三点を通過する円は成立しません");
  }
  Restart(W);
}

void CmdArcTwoPoints(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_arc2;
  switch (f.CommandStep) {
    case 0:
      AskFirst(W, 0x120410, "開始点を入力か選択して下さい");
      return;
    case 1:
      if (!TakePointInput(W, InputEvent, v.Sx, v.Sy)) return;
      ShowPrompt(W, 0x120420, "終了点を入力か選択して下さい");
      f.CommandStep = 2;
      return;
    case 2: {
      double x, y;
      if (!TakePointInput(W, InputEvent, x, y)) return;
      if (!(PointDistance(v.Sx, v.Sy, x, y) >= geom::kTol)) {
        ShowOperationError(0x120430, "座標値が不正です");
        return;
      }
      v.Ex = x;
      v.Ey = y;
      ShowPrompt(W, 0x120440, "半径を入力して下さい");
      SetInputMode(W, 0, kInNumber);
      f.SetRepeatValue(true, g_radius);
      f.CommandStep = 3;
      return;
    }
    case 3: {
      double typed;
      if (!TakeTypedNumber(W, InputEvent, typed)) return;
      const double r = std::fabs(typed);
      g_radius = r;
      f.SetRepeatValue(false, 0.0);
      if (IntersectCircles(v.Sx, v.Sy, r, v.Ex, v.Ey, r, v.C1x, v.C1y, v.C2x, v.C2y) != 2) {
        ShowOperationError(0x120450, "半径の値が不正です");
        return;
      }
      v.R = r;
      ClearHighlights(W);
      PushHighlight(W, 2, v.C1x, v.C1y, r, 0.0, 0.0);
      PushHighlight(W, 2, v.C2x, v.C2y, r, 0.0, 0.0);
      DrawHighlights(W);
      ShowPrompt(W, 0x120460, "円弧を選択して下さい");
      SetInputMode(W, 0, kInExactPoint);
      f.CommandStep = 4;
      return;
    }
    case 4: {
      if (InputEvent != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const double kx = W->LastInputPoint.x, ky = W->LastInputPoint.y;
      DrawHighlights(W);
      ClearHighlights(W);
      double cx = v.C2x, cy = v.C2y;
      if (PointCircleDistance(v.C1x, v.C1y, v.R, kx, ky) < PointCircleDistance(v.C2x, v.C2y, v.R, kx, ky)) {
        cx = v.C1x;
        cy = v.C1y;
      }
      double a = AngleAbout(cx, cy, v.Sx, v.Sy), b = AngleAbout(cx, cy, v.Ex, v.Ey);
      NormalizeArcAngles(a, b);
      const double w = std::fabs(b - a);
      // A runs from S to E, B is the rest of the circle from E back to S.
      const double bStart = b, bEnd = b + geom::kTwoPi - w;
      if (PointArcDistance(cx, cy, v.R, bStart, bEnd, kx, ky) < PointArcDistance(cx, cy, v.R, a, b, kx, ky))
        AddArcWithUndo(W, cx, cy, v.R, bStart, bEnd);
      else
        AddArcWithUndo(W, cx, cy, v.R, a, b);
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdArcThreePoints(TMDIChild* W, int32_t InputEvent) {
  static constexpr TThreePointPrompts kPrompts{
      {0x120510, 0x120520, 0x120530},
      {"開始点を入力して下さい", "通過点を入力して下さい", "終了点を入力して下さい"},
      RubberBandArcBy3Points};
  const TThreePoints& v = g_arc3;
  double ex, ey;
  if (!TakeThreePoints(W, InputEvent, kPrompts, g_arc3, ex, ey)) return;
  double cx, cy, r;
  if (!CircleThroughThreePoints(v.X1, v.Y1, v.X2, v.Y2, ex, ey, cx, cy, r)) {
    ShowOperationError(0x120540, "三点を通過する円は成立しません");
  } else {
    EraseRubberBand(W);
    const double as = AngleAbout(cx, cy, v.X1, v.Y1), ae = AngleAbout(cx, cy, ex, ey);
    // Counter-clockwise from S to E when E lies left of S->M, else from E to S: the arc
    // passes through M either way.
    double a0 = ae, a1 = as;
    if (IsLeftOfLine(v.X1, v.Y1, v.X2, v.Y2, ex, ey)) {
      a0 = as;
      a1 = ae;
    }
    NormalizeArcAngles(a0, a1);
    AddArcWithUndo(W, cx, cy, r, a0, a1);
  }
  Restart(W);
}

void CmdArcToCircle(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x120910, "真円化円弧か楕円弧を選択して下さい", kPickArc | kPickEllipse | kOnLayer);
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent, 1u << kArc | 1u << kEllipse);
      if (i < 0) return;
      BeginChange(W, i);
      tgDrawBase& e = W->Elements[i];
      if (e.Kind == kArc) {
        e.Kind = kCircle;
        e.SetD(3, 0.0);
        e.SetD(4, geom::kTwoPi);
      } else {
        e.SetD(5, 0.0);
        e.SetD(6, geom::kTwoPi);
      }
      EndChange(W, i);
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdCircleToArc(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x120A10, "円弧化する円か楕円を選択して下さい", kPickCircle | kPickEllipse | kOnLayer);
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent, 1u << kCircle | 1u << kEllipse);
      if (i < 0) return;
      g_toArcElement = i;
      ShowPrompt(W, 0x120A20, "円弧開始角度を入力して下さい");
      SetInputMode(W, 0, kInNumber);
      f.SetRepeatValue(true, g_startAngle);
      f.CommandStep = 2;
      return;
    }
    case 2: {
      double a;
      if (!TakeTypedNumber(W, InputEvent, a)) return;
      g_startAngle = a;
      if (std::fabs(a) > 360.0) {
        ShowOperationError(0x120A30, "開始角度の値がおかしい。");
        return;
      }
      ShowPrompt(W, 0x120A40, "円弧終了角度を入力して下さい");
      f.SetRepeatValue(true, g_endAngle);
      f.CommandStep = 3;
      return;
    }
    case 3: {
      double b;
      if (!TakeTypedNumber(W, InputEvent, b)) return;
      g_endAngle = b;
      const double a = g_startAngle;
      if (std::fabs(b) > 360.0) {
        ShowOperationError(0x120A50, "終了角度の値がおかしい。");
      } else if (a > b) {
        ShowOperationError(0x120A60, "開始角が終角より大きい。");
      } else if (std::fabs(b - a) >= 360.0) {
        ShowOperationError(0x120A70, "始角と終角の差が大きい。");
      } else if (std::fabs(b - a) < 0.0001) {
        ShowOperationError(0x120A80, "始角と終角の差が小さい。");
      } else if (const int32_t i = g_toArcElement; i >= 0 && i < W->ElementCount) {
        BeginChange(W, i);
        tgDrawBase& e = W->Elements[i];
        if (e.Kind == kCircle) {
          e.Kind = kArc;
          e.SetD(3, DegreesToRadians(a));
          e.SetD(4, DegreesToRadians(b));
        } else {
          e.SetD(5, DegreesToRadians(a));
          e.SetD(6, DegreesToRadians(b));
        }
        EndChange(W, i);
      }
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdCircleMoveCenter(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x120C10, "移動する円を選択して下さい", kPickCircle | kPickArc | kOnLayer);
      return;
    case 1: {
      const int32_t i = HoldPickedCircle(W, InputEvent);
      if (i < 0) return;
      const tgDrawBase& e = W->Elements[i];
      ShowPrompt(W, 0x120C20, "移動先座標を入力して下さい");
      SetInputMode(W, kPointFilter, kPointFlags);
      RubberBandMoveCircle(W, e.D(0), e.D(1), 0x42, e.D(2), e.D(3), e.D(4));
      f.CommandStep = 2;
      return;
    }
    case 2: {
      const int32_t i = HeldCircle(W);
      if (i < 0) return;
      double x, y;
      if (!TakePointInput(W, InputEvent, x, y)) return;
      ChangeHeldCircle(W, i, [&](tgDrawBase& e) {
        e.SetD(0, x);
        e.SetD(1, y);
      });
      return;
    }
    default:
      return;
  }
}

void CmdCircleChangeRadius(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x120D10, "半径を変更する円を選択して下さい", kPickCircle | kPickArc | kOnLayer);
      return;
    case 1: {
      const int32_t i = HoldPickedCircle(W, InputEvent);
      if (i < 0) return;
      const tgDrawBase& e = W->Elements[i];
      ShowPrompt(W, 0x120D20, "半径を入力して下さい");
      SetInputMode(W, kPointFilter, kRadiusFlags, e.D(0), e.D(1));
      RubberBandArcRadius(W, e.D(0), e.D(1), 0x42, e.D(3), e.D(4));
      f.SetRepeatValue(true, g_radius);
      f.CommandStep = 2;
      return;
    }
    case 2: {
      const int32_t i = HeldCircle(W);
      if (i < 0) return;
      const double ox = W->Elements[i].D(0), oy = W->Elements[i].D(1);
      double r;
      if (!TakeRadius(W, InputEvent, ox, oy, r)) return;
      ChangeHeldCircle(W, i, [&](tgDrawBase& e) { e.SetD(2, r); });
      return;
    }
    default:
      return;
  }
}

// The commands bind themselves to their ids at program start.
const TCommandRegistrar kRegisterCircleCenterRadius(2000, CmdCircleCenterRadius);
const TCommandRegistrar kRegisterCircleThreePoints(2030, CmdCircleThreePoints);
const TCommandRegistrar kRegisterArcTwoPoints(2040, CmdArcTwoPoints);
const TCommandRegistrar kRegisterArcThreePoints(2050, CmdArcThreePoints);
const TCommandRegistrar kRegisterArcToCircle(2090, CmdArcToCircle);
const TCommandRegistrar kRegisterCircleToArc(2100, CmdCircleToArc);
const TCommandRegistrar kRegisterCircleTwoPoints(2110, CmdCircleTwoPoints);
const TCommandRegistrar kRegisterCircleMoveCenter(2120, CmdCircleMoveCenter);
const TCommandRegistrar kRegisterCircleChangeRadius(2130, CmdCircleChangeRadius);
