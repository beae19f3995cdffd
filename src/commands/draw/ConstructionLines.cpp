// Lines at angles, parallels, perpendiculars, tangents, bisectors, centre lines and the
// line-end move.
#include "commands/draw/ConstructionLines.h"

#include <cmath>

#include "commands/draw/LineCommands.h"
#include "commands/draw/StepHelpers.h"
#include "docwindow/CommandSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "docwindow/Snap.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "document/TangentLines.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

namespace {

constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPointFlags = 0x11;
constexpr int32_t kPointFromBaseFlags = 0x15;
constexpr int32_t kPointOrNumberFlags = 0x09;
constexpr double kMinLength = 0.0001;

double g_angleLength = 0.0;
double g_relativeAngle = 0.0;
double g_centerLength = 0.0;
double g_centerFactor = 1.5;

// The start point of the angle-line commands and the bisector's vertex.
tgDPoint g_start{0, 0};

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }


constexpr uint32_t kLineMask = 1u << kLine;

// The direction of a line from its first to its second end, in [0, 2 pi).
double LineDirection(const tgDrawBase& e) {
  return AngleOfPseudoAngle(PseudoAngleOfVector(e.D(0), e.D(1), e.D(2), e.D(3)));
}

// The start point of a line at the command angle: a given point, or of a picked element the
// point where a line of that direction touches it (SnapToPickedElementAtAngle).
bool TakeStartAtAngle(TMDIChild* W, int32_t InputEvent, double& x, double& y) {
  switch (InputEvent) {
    case kEvEntry:
    case kEvSnapPoint:
    case kEvFreePoint:
      x = W->LastInputPoint.x;
      y = W->LastInputPoint.y;
      return true;
    case kEvPick: {
      const int32_t i = W->HoverState;
      if (i < 0 || i >= W->ElementCount || W->Elements[i].Kind > kEllipse) {
        platform::Beep();
        return false;
      }
      x = W->LastInputPoint.x;
      y = W->LastInputPoint.y;
      SnapToPickedElementAtAngle(W, x, y);
      return true;
    }
    default:
      platform::Beep();
      return false;
  }
}

// The end on the construction line through S along the command angle, for events 2, 3 and 4;
// false (after a beep) when there is none.
bool EndOnConstructionLine(TMDIChild* W, int32_t InputEvent, double sx, double sy, double& ex, double& ey) {
  const double a = W->CommandAngle;
  const double ux = std::cos(a), uy = std::sin(a);
  const double nx = std::cos(a + geom::kHalfPi), ny = std::sin(a + geom::kHalfPi);
  const double s2x = sx + 100.0 * ux, s2y = sy + 100.0 * uy;
  switch (InputEvent) {
    case kEvSnapPoint:
    case kEvFreePoint: {
      const double px = W->LastInputPoint.x, py = W->LastInputPoint.y;
      if (IntersectLines(sx, sy, s2x, s2y, px, py, px + 100.0 * nx, py + 100.0 * ny, ex, ey) == 1) return true;
      break;
    }
    case kEvPick: {
      const int32_t i = W->HoverState;
      if (i < 0 || i >= W->ElementCount) break;
      const tgDrawBase& e = W->Elements[i];
      switch (e.Kind) {
        case kLine:
          if (IntersectLines(e.D(0), e.D(1), e.D(2), e.D(3), sx, sy, s2x, s2y, ex, ey) == 1) return true;
          break;
        case kCircle:
        case kArc: {
          double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
          const int n = IntersectLineCircle(sx, sy, s2x, s2y, e.D(0), e.D(1), e.D(2), x1, y1, x2, y2);
          if (n == 1) {
            ex = x1;
            ey = y1;
            return true;
          }
          if (n == 2) {
            NearerPoint(x1, y1, x2, y2, W->LastInputPoint.x, W->LastInputPoint.y, ex, ey);
            return true;
          }
          break;
        }
        case kPoint:
        case kSymbol:
        case kEllipse:
          FootOfPerpendicular(sx, sy, s2x, s2y, e.D(0), e.D(1), ex, ey);
          return true;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  platform::Beep();
  return false;
}

// Adds S-E with undo when it is long enough (the rubber band erased first); false after a
// beep otherwise.
bool AddLineIfLong(TMDIChild* W, double sx, double sy, double ex, double ey) {
  if (!(PointDistance(sx, sy, ex, ey) >= kMinLength)) {
    platform::Beep();
    return false;
  }
  EraseRubberBand(W);
  if (AddLineWithUndo(W, sx, sy, ex, ey, TDocument::kUndoAdded)) W->CloseUndoStep();
  return true;
}

void AskAngleLineStart(TMDIChild* W) {
  ShowPrompt(W, 0x110420, "始点を入力して下さい");
  SetInputMode(W, kPointFilter, kPointFlags);
  MainForm().SetRepeatValue(false, 0.0);
  MainForm().CommandStep = 2;
}

// The start step of the lines at a reference angle: the start taken, the prompt for the end
// with the rubber band along the command angle, and the step that takes it.
void AskEndAtAngle(TMDIChild* W, int32_t InputEvent, int32_t textId, const char* text, int32_t nextStep) {
  if (!TakeStartAtAngle(W, InputEvent, g_start.x, g_start.y)) return;
  ShowPrompt(W, textId, text);
  RubberBandLineAtAngle(W, g_start.x, g_start.y, 0x42);
  MainForm().CommandStep = nextStep;
}

// The last step of the lines at a reference angle: the end on the construction line (a typed
// value beeps) and the line added; then the command restarts.
void AddLineToEndAtAngle(TMDIChild* W, int32_t InputEvent) {
  if (InputEvent == kEvEntry) {
    platform::Beep();
    return;
  }
  double ex, ey;
  if (!EndOnConstructionLine(W, InputEvent, g_start.x, g_start.y, ex, ey)) return;
  if (!AddLineIfLong(W, g_start.x, g_start.y, ex, ey)) return;
  Restart(W);
}

// Parallel and perpendicular lines: the reference line, the start and the end.
void ReferenceLineCommand(TMDIChild* W, int32_t InputEvent, double turn, int32_t ids[3], const char* const texts[3]) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, ids[0], texts[0], kPickLine);
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent, kLineMask);
      if (i < 0) return;
      W->CommandAngle = LineDirection(W->Elements[i]) + turn;
      ShowPrompt(W, ids[1], texts[1]);
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 2;
      return;
    }
    case 2:
      AskEndAtAngle(W, InputEvent, ids[2], texts[2], 3);
      return;
    case 3:
      AddLineToEndAtAngle(W, InputEvent);
      return;
    default:
      return;
  }
}

}  // namespace

double& LastAngleLineLength() { return g_angleLength; }
double& LastRelativeAngle() { return g_relativeAngle; }
double& LastCenterLineLength() { return g_centerLength; }
double& LastCenterLineFactor() { return g_centerFactor; }

void CmdLineAngle(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x110410, "角度を入力して下さい");
      SetInputMode(W, kPickLine, kInNumber);
      f.SetRepeatValue(true, RadiansToDegrees(W->CommandAngle));
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent == kEvEntry) {
        double deg;
        if (!TakeTypedNumber(W, InputEvent, deg)) return;
        W->CommandAngle = DegreesToRadians(deg);
      } else {
        const int32_t i = TakePick(W, InputEvent, kLineMask);
        if (i < 0) return;
        W->CommandAngle = LineDirection(W->Elements[i]);
      }
      AskAngleLineStart(W);
      return;
    case 2:
      if (!TakeStartAtAngle(W, InputEvent, g_start.x, g_start.y)) return;
      ShowPrompt(W, 0x110430, "終点座標か長さを入力して下さい");
      SetInputMode(W, kPointFilter, kPointOrNumberFlags);
      RubberBandLineAtAngle(W, g_start.x, g_start.y, 0x42);
      f.SetRepeatValue(true, g_angleLength);
      f.CommandStep = 3;
      return;
    case 3: {
      double ex, ey;
      if (InputEvent == kEvEntry) {
        double len;
        if (!TakeTypedNumber(W, InputEvent, len)) return;
        g_angleLength = len;
        ex = g_start.x + len * std::cos(W->CommandAngle);
        ey = g_start.y + len * std::sin(W->CommandAngle);
      } else if (!EndOnConstructionLine(W, InputEvent, g_start.x, g_start.y, ex, ey)) {
        return;
      }
      if (!AddLineIfLong(W, g_start.x, g_start.y, ex, ey)) return;
      // Lines at the same angle repeat from the start-point prompt.
      AskAngleLineStart(W);
      return;
    }
    default:
      return;
  }
}

void CmdLineRelativeAngle(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x110510, "角度基準直線を選択して下さい", kPickLine);
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent, kLineMask);
      if (i < 0) return;
      W->CommandAngle = LineDirection(W->Elements[i]);
      ShowPrompt(W, 0x110520, "相対角度を入力して下さい");
      SetInputMode(W, 0, kInNumber);
      f.SetRepeatValue(true, g_relativeAngle);
      f.CommandStep = 2;
      return;
    }
    case 2: {
      double v;
      if (!TakeTypedNumber(W, InputEvent, v)) return;
      if (std::fabs(v) > 180.0) {
        ShowOperationError(0x110530, "相対角度の設定範囲は180ﾟ以下です。");
        return;
      }
      g_relativeAngle = v;
      W->CommandAngle += DegreesToRadians(v);
      ShowPrompt(W, 0x110540, "始点座標を入力して下さい");
      SetInputMode(W, kPointFilter, kPointFlags);
      f.SetRepeatValue(false, 0.0);
      f.CommandStep = 3;
      return;
    }
    case 3:
      AskEndAtAngle(W, InputEvent, 0x110550, "終点座標を入力して下さい", 4);
      return;
    case 4:
      AddLineToEndAtAngle(W, InputEvent);
      return;
    default:
      return;
  }
}

void CmdLineParallel(TMDIChild* W, int32_t InputEvent) {
  int32_t ids[3] = {0x110610, 0x110620, 0x110630};
  const char* const texts[3] = {"平行基準直線を選択して下さい", "始点座標を入力して下さい", "終点座標を入力して下さい"};
  ReferenceLineCommand(W, InputEvent, 0.0, ids, texts);
}

void CmdLinePerpendicular(TMDIChild* W, int32_t InputEvent) {
  int32_t ids[3] = {0x110710, 0x110720, 0x110730};
  const char* const texts[3] = {"直角基準直線を選択して下さい", "始点座標を入力して下さい", "終点座標を入力して下さい"};
  ReferenceLineCommand(W, InputEvent, geom::kHalfPi, ids, texts);
}

// ---------------------------------------------------------------- tangent line

namespace {

tgDrawBase g_tangentOperand[2];
geom::TLineCandidates g_lines;

// An operand: a snapped point, or a copy of the picked element (a line as its end nearer the
// pick position).
bool TakeTangentOperand(TMDIChild* W, int32_t InputEvent, tgDrawBase& op) {
  const int32_t i = W->HoverState;
  if (InputEvent == kEvSnapPoint) {
    op = tgDrawBase{};
    op.Kind = kPoint;
    op.SetD(0, W->LastInputPoint.x);
    op.SetD(1, W->LastInputPoint.y);
    return true;
  }
  if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount || W->Elements[i].Kind > kEllipse) {
    platform::Beep();
    return false;
  }
  op = W->Elements[i];
  if (op.Kind == kLine) {
    double x, y;
    NearerPoint(op.D(0), op.D(1), op.D(2), op.D(3), W->LastInputPoint.x, W->LastInputPoint.y, x, y);
    op = tgDrawBase{};
    op.Kind = kPoint;
    op.SetD(0, x);
    op.SetD(1, y);
  }
  return true;
}

bool Circular(const tgDrawBase& e) { return e.Kind == kCircle || e.Kind == kArc; }

void BuildTangentCandidates() {
  g_lines.Count = 0;
  const tgDrawBase& a = g_tangentOperand[0];
  const tgDrawBase& b = g_tangentOperand[1];
  if (Circular(a) && Circular(b)) {
    const double r1 = a.D(2), r2 = b.D(2);
    const double signs[4][2] = {{r1, r2}, {-r1, r2}, {r1, -r2}, {-r1, -r2}};
    for (const auto& s : signs) geom::CommonTangentOfCircles(a.D(0), a.D(1), s[0], b.D(0), b.D(1), s[1], g_lines);
  } else if (Circular(a)) {
    geom::TangentLinesFromPoint(b.D(0), b.D(1), a.D(0), a.D(1), a.D(2), g_lines);
  } else if (Circular(b)) {
    geom::TangentLinesFromPoint(a.D(0), a.D(1), b.D(0), b.D(1), b.D(2), g_lines);
  } else {
    g_lines.Append(a.D(0), a.D(1), b.D(0), b.D(1));
  }
}

void AddSegment(TMDIChild* W, const geom::tgLineCandidate& c) {
  if (AddLineWithUndo(W, c.X1, c.Y1, c.X2, c.Y2, TDocument::kUndoAdded)) W->CloseUndoStep();
}

}  // namespace

void CmdLineTangent(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x110810, "接線対象要素１を選択して下さい", kPointFilter);
      return;
    case 1:
      if (!TakeTangentOperand(W, InputEvent, g_tangentOperand[0])) return;
      ShowPrompt(W, 0x110820, "接線対象要素２を選択して下さい");
      f.CommandStep = 2;
      return;
    case 2: {
      if (!TakeTangentOperand(W, InputEvent, g_tangentOperand[1])) return;
      BuildTangentCandidates();
      if (g_lines.Count == 0) {
        ShowOperationError(0x110830, "接線 は 存在しません。");
        Restart(W);
        return;
      }
      if (g_lines.Count == 1) {
        AddSegment(W, g_lines.Items[0]);
        Restart(W);
        return;
      }
      ClearHighlights(W);
      for (int32_t k = 0; k < g_lines.Count; ++k) {
        const auto& c = g_lines.Items[k];
        PushHighlight(W, 1, c.X1, c.Y1, c.X2, c.Y2, 0.0);
      }
      DrawHighlights(W);
      ShowPrompt(W, 0x110840, "接線を選択して下さい");
      SetInputMode(W, 0, kInExactPoint);
      f.CommandStep = 3;
      return;
    }
    case 3: {
      if (InputEvent != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const double px = W->LastInputPoint.x, py = W->LastInputPoint.y;
      for (int32_t k = 0; k < g_lines.Count; ++k) {
        auto& c = g_lines.Items[k];
        c.Distance = PointSegmentDistance(c.X1, c.Y1, c.X2, c.Y2, px, py);
      }
      geom::SortLineCandidatesByDistance(g_lines);
      DrawHighlights(W);
      ClearHighlights(W);
      AddSegment(W, g_lines.Items[0]);
      Restart(W);
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------- bisector

namespace {
struct {
  int32_t Index1 = -1;
  tgDrawBase Line1{};
  tgDPoint K1{0, 0};
} g_bisector;
}  // namespace

void CmdLineBisector(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  auto& v = g_bisector;
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x110910, "中線対象直線１を選択して下さい", kPickLine);
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent, kLineMask);
      if (i < 0) return;
      v.Index1 = i;
      v.Line1 = W->Elements[i];
      v.K1 = W->LastInputPoint;
      ShowPrompt(W, 0x110920, "中線対象直線２を選択して下さい");
      f.CommandStep = 2;
      return;
    }
    case 2: {
      const int32_t i = TakePick(W, InputEvent, kLineMask);
      if (i < 0) return;
      if (i == v.Index1) {
        ShowOperationError(0x110930, "違う要素を選択して下さい。");
        return;
      }
      const tgDrawBase& l1 = v.Line1;
      const tgDrawBase l2 = W->Elements[i];
      const tgDPoint k2 = W->LastInputPoint;
      double xx, xy;
      if (IntersectLines(l1.D(0), l1.D(1), l1.D(2), l1.D(3), l2.D(0), l2.D(1), l2.D(2), l2.D(3), xx, xy) != 1) {
        ShowOperationError(0x110940, "直線１と直線２は同じか平行です。");
        return;
      }
      double f1x, f1y, f2x, f2y;
      FootOfPerpendicular(l1.D(0), l1.D(1), l1.D(2), l1.D(3), v.K1.x, v.K1.y, f1x, f1y);
      FootOfPerpendicular(l2.D(0), l2.D(1), l2.D(2), l2.D(3), k2.x, k2.y, f2x, f2y);
      double t1 = AngleOfPseudoAngle(PseudoAngleOfVector(xx, xy, f1x, f1y));
      const double t2 = AngleOfPseudoAngle(PseudoAngleOfVector(xx, xy, f2x, f2y));
      if (t1 > t2) t1 -= geom::kTwoPi;
      W->CommandAngle = t1 + (t2 - t1) * 0.5;
      g_start = {xx, xy};
      ShowPrompt(W, 0x110950, "終点座標を入力して下さい");
      SetInputMode(W, kPointFilter, kPointFlags);
      RubberBandLineAtAngle(W, xx, xy, 0x42);
      f.CommandStep = 3;
      return;
    }
    case 3: {
      double ex = W->LastInputPoint.x, ey = W->LastInputPoint.y;
      if (InputEvent == kEvSnapPoint || InputEvent == kEvFreePoint) {
        if (!EndOnConstructionLine(W, InputEvent, g_start.x, g_start.y, ex, ey)) return;
      } else if (InputEvent == kEvPick) {
        const int32_t i = W->HoverState;
        if (i < 0 || i >= W->ElementCount || W->Elements[i].Kind > kEllipse) {
          platform::Beep();
          return;
        }
        SnapToPickedElement(W, ex, ey);
      }
      if (!AddLineIfLong(W, g_start.x, g_start.y, ex, ey)) return;
      Restart(W);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

// ---------------------------------------------------------------- centre lines

namespace {

// The size the centre-line commands ask first, and what their last step takes.
struct TSizeStep {
  int32_t PromptId;
  const char* Prompt;
  double Min, Max;  // the size range
  int32_t ErrorId;  // a size out of range
  const char* Error;
  int32_t NextId;  // the last step's prompt and input mode
  const char* Next;
  int32_t NextFilter, NextFlags;
};

// The first two steps of the centre-line commands: step 0 asks for the size, offering
// `value` again; step 1 takes a typed number whose size lies in the range (else the error
// shows), keeps that size in `value` and asks for what the last step takes. True in the last
// step (2), which the command handles; false in every other.
bool SizeSteps(TMDIChild* W, int32_t InputEvent, const TSizeStep& s, double& value) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, s.PromptId, s.Prompt);
      SetInputMode(W, 0, kInNumber);
      f.SetRepeatValue(true, value);
      f.CommandStep = 1;
      return false;
    case 1: {
      double v;
      if (!TakeTypedNumber(W, InputEvent, v)) return false;
      if (std::fabs(v) > s.Max || std::fabs(v) < s.Min) {
        ShowOperationError(s.ErrorId, s.Error);
        return false;
      }
      value = std::fabs(v);
      ShowPrompt(W, s.NextId, s.Next);
      SetInputMode(W, s.NextFilter, s.NextFlags);
      f.SetRepeatValue(false, 0.0);
      f.CommandStep = 2;
      return false;
    }
    case 2:
      return true;
    default:
      return false;
  }
}

}  // namespace

void CmdCenterLine(TMDIChild* W, int32_t InputEvent) {
  static constexpr TSizeStep kLength{0x110A10, "中心線の長さを入力して下さい", 1.0, 10000.0, 0x110A20,
                                     "長さの値が範囲外です。", 0x110A30, "中心座標を入力して下さい",
                                     kPointFilter, kPointFlags};
  if (!SizeSteps(W, InputEvent, kLength, g_centerLength)) return;
  double mx, my;
  if (!TakePointInput(W, InputEvent, mx, my)) return;
  const double h = g_centerLength / 2;
  bool recorded = AddLineWithUndo(W, mx - h, my, mx + h, my, TDocument::kUndoAddedMany);
  recorded |= AddLineWithUndo(W, mx, my + h, mx, my - h, TDocument::kUndoAddedMany);
  if (recorded) W->CloseUndoStep();
}

void CmdCircleCenterLines(TMDIChild* W, int32_t InputEvent) {
  static constexpr TSizeStep kFactor{0x110B10, "中心線の長さ係数（直径×）を入力して下さい", 1.0, 10.0, 0x110B20,
                                     "係数値が範囲外です。", 0x110B30, "円または円弧を選択して下さい",
                                     kPickCircle | kPickArc, 0};
  if (!SizeSteps(W, InputEvent, kFactor, g_centerFactor)) return;
  const int32_t i = TakePick(W, InputEvent, 1u << kCircle | 1u << kArc);
  if (i < 0) return;
  const tgDrawBase& e = W->Elements[i];
  const double ox = e.D(0), oy = e.D(1), h = e.D(2) * g_centerFactor;
  // Centre lines are always dash-dot.
  constexpr int32_t kDashDot = 3;
  const int32_t pen = W->GetLinePen(), width = MainForm().CurrentLineWidth;
  bool recorded =
      W->RecordUndo(TDocument::kUndoAddedMany, W->AddLine(pen, kDashDot, width, ox - h, oy, ox + h, oy, true));
  recorded |=
      W->RecordUndo(TDocument::kUndoAddedMany, W->AddLine(pen, kDashDot, width, ox, oy + h, ox, oy - h, true));
  if (recorded) W->CloseUndoStep();
}

// ---------------------------------------------------------------- line-end move

namespace {
bool g_moveFirstEnd = false;
}

void CmdLineMoveEndPoint(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      AskPick(W, 0x110C10, "端点を移動する直線を選択して下さい", kPickLine);
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent, kLineMask);
      if (i < 0) return;
      W->HeldElement = i;
      W->DrawElement(i, 17, false);
      const tgDrawBase& e = W->Elements[i];
      const double kx = W->LastInputPoint.x, ky = W->LastInputPoint.y;
      g_moveFirstEnd = PointDistance(kx, ky, e.D(0), e.D(1)) < PointDistance(kx, ky, e.D(2), e.D(3));
      const double fx = g_moveFirstEnd ? e.D(2) : e.D(0), fy = g_moveFirstEnd ? e.D(3) : e.D(1);
      RubberBandLine(W, fx, fy, 0x42);
      SetInputMode(W, kPointFilter, kPointFromBaseFlags, fx, fy);
      ShowPrompt(W, 0x110C20, "移動先の座標を入力して下さい");
      f.CommandStep = 2;
      return;
    }
    case 2: {
      const int32_t i = W->HeldElement;
      if (i < 0 || i >= W->ElementCount) {
        Restart(W);
        return;
      }
      double nx, ny;
      if (!TakePointInput(W, InputEvent, nx, ny)) return;
      tgDrawBase& e = W->Elements[i];
      const double fx = g_moveFirstEnd ? e.D(2) : e.D(0), fy = g_moveFirstEnd ? e.D(3) : e.D(1);
      if (!(PointDistance(nx, ny, fx, fy) >= geom::kTol)) {
        platform::Beep();
        return;
      }
      if (W->RecordUndo(TDocument::kUndoChanged, i)) W->CloseUndoStep();
      e.SetD(g_moveFirstEnd ? 0 : 2, nx);
      e.SetD(g_moveFirstEnd ? 1 : 3, ny);
      EraseRubberBand(W);
      W->DrawElement(i, e.Color, false);
      W->HeldElement = -1;  // drawn already
      Restart(W);
      return;
    }
    default:
      Restart(W);
      return;
  }
}

// The commands bind themselves to their ids at program start.
const TCommandRegistrar kRegisterLineAngle(1040, CmdLineAngle);
const TCommandRegistrar kRegisterLineRelativeAngle(1050, CmdLineRelativeAngle);
const TCommandRegistrar kRegisterLineParallel(1060, CmdLineParallel);
const TCommandRegistrar kRegisterLinePerpendicular(1070, CmdLinePerpendicular);
const TCommandRegistrar kRegisterLineTangent(1080, CmdLineTangent);
const TCommandRegistrar kRegisterLineBisector(1090, CmdLineBisector);
const TCommandRegistrar kRegisterCenterLine(1100, CmdCenterLine);
const TCommandRegistrar kRegisterCircleCenterLines(1110, CmdCircleCenterLines);
const TCommandRegistrar kRegisterLineMoveEndPoint(1120, CmdLineMoveEndPoint);
