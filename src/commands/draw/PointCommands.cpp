// The point commands.
#include "commands/draw/PointCommands.h"

#include <cmath>

#include "commands/draw/LineCommands.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

namespace {

constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPointFlags = 0x11;
constexpr int32_t kCrossFilter = kPickLine | kPickCircle | kPickArc;
constexpr uint32_t kCrossKinds = 1u << kLine | 1u << kCircle | 1u << kArc;

int32_t g_divisions = 2;
tgDPoint g_base{0, 0};
int32_t g_first = -1;

void Restart(TMDIChild* W) { CommandDispatcher(W, kEvStart); }


bool AddPointWithUndo(TMDIChild* W, double x, double y, uint8_t op) {
  return W->RecordUndo(op, W->AddPoint(W->GetLinePen(), x, y, true));
}

// Points added as one step: operation 0 for a single one, 10 for each of several.
void AddPointsAsOneStep(TMDIChild* W, const tgDPoint* p, int32_t n) {
  bool recorded = false;
  const uint8_t op = n == 1 ? TDocument::kUndoAdded : TDocument::kUndoAddedMany;
  for (int32_t k = 0; k < n; ++k) recorded |= AddPointWithUndo(W, p[k].x, p[k].y, op);
  if (recorded) W->CloseUndoStep();
}

// The live points of the current page and layer.
template <typename Fn>
void ForEachLayerPoint(TMDIChild* W, Fn fn) {
  for (int32_t i = 0; i < W->ElementCount; ++i) {
    const tgDrawBase& e = W->Elements[i];
    if (e.Kind == kPoint && !e.Deleted && e.Page == W->CurrentPage && e.Layer == W->CurrentLayer) fn(i);
  }
}

// The point of an ellipse at parameter t (axes stored as full lengths).
tgDPoint EllipsePoint(const tgDrawBase& e, double t) {
  double vx, vy;
  RotateVector(e.D(3) * 0.5 * std::cos(t), e.D(4) * 0.5 * std::sin(t), vx, vy, e.D(2));
  return {e.D(0) + vx, e.D(1) + vy};
}

}  // namespace

int32_t& LastDivisionCount() { return g_divisions; }

void CmdPoint(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x100010, "点座標入力して下さい");
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1: {
      double x, y;
      if (!TakePointInput(W, InputEvent, x, y)) return;
      if (AddPointWithUndo(W, x, y, TDocument::kUndoAdded)) W->CloseUndoStep();
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdPointRelative(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x100110, "相対基準点を選択して下さい");
      SetInputMode(W, kPointFilter, kPointFlags);
      f.CommandStep = 1;
      return;
    case 1:
      // A snapped point or an element's point; never a free click.
      if (InputEvent == kEvSnapPoint) {
        g_base = W->LastInputPoint;
      } else if (InputEvent == kEvPick) {
        if (!TakePointInput(W, InputEvent, g_base.x, g_base.y)) return;
      } else {
        platform::Beep();
        return;
      }
      ShowPrompt(W, 0x100120, "相対座標を入力して下さい");
      SetInputMode(W, 0, kInPair);
      f.NotifyControl("FocusInputLine");
      f.CommandStep = 2;
      return;
    case 2: {
      if (InputEvent != kEvEntry) {
        platform::Beep();
        return;
      }
      // The pair as typed: the input line added the local origin, which is taken off again.
      double dx = W->LastInputPoint.x, dy = W->LastInputPoint.y;
      if (W->LocalOriginOn) {
        dx -= W->LocalOrigin.x;
        dy -= W->LocalOrigin.y;
      }
      if (!(std::hypot(dx, dy) > geom::kTol)) {
        platform::Beep();
        return;
      }
      if (AddPointWithUndo(W, g_base.x + dx, g_base.y + dy, TDocument::kUndoAdded)) W->CloseUndoStep();
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdPointIntersection(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x100210, "交差要素１を選択して下さい");
      SetInputMode(W, kCrossFilter, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent, kCrossKinds);
      if (i < 0) return;
      g_first = i;
      ShowPrompt(W, 0x100220, "交差要素２を選択して下さい");
      f.CommandStep = 2;
      return;
    }
    case 2: {
      const int32_t j = TakePick(W, InputEvent, kCrossKinds);
      if (j < 0) return;
      if (g_first < 0 || g_first >= W->ElementCount) {
        Restart(W);
        return;
      }
      const tgDrawBase a = W->Elements[g_first], b = W->Elements[j];
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      int n = 0;
      if (a.Kind == kLine && b.Kind == kLine) {
        n = IntersectLines(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), b.D(3), x1, y1);
        if (n == 0) ShowOperationError(0x100230, "２つの直線は同じか平行です。");
      } else if (a.Kind == kLine || b.Kind == kLine) {
        const tgDrawBase& l = a.Kind == kLine ? a : b;
        const tgDrawBase& c = a.Kind == kLine ? b : a;
        n = IntersectLineCircle(l.D(0), l.D(1), l.D(2), l.D(3), c.D(0), c.D(1), c.D(2), x1, y1, x2, y2);
        if (n == 0) ShowOperationError(0x100240, "直線と円の交点・接点は存在しません。");
      } else {
        n = IntersectCircles(a.D(0), a.D(1), a.D(2), b.D(0), b.D(1), b.D(2), x1, y1, x2, y2);
        if (n == 0) ShowOperationError(0x100250, "円と円の交点・接点は存在しません。");
      }
      if (n > 0) {
        double x = x1, y = y1;
        if (n == 2) NearerPoint(x1, y1, x2, y2, W->LastInputPoint.x, W->LastInputPoint.y, x, y);
        if (AddPointWithUndo(W, x, y, TDocument::kUndoAdded)) W->CloseUndoStep();
      }
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdPointRepresentative(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x100310, "定義点要素を選択して下さい");
      SetInputMode(W, kPickLine | kPickCircle | kPickArc | kPickEllipse, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = W->HoverState;
      if (InputEvent != kEvPick || i < 0 || i >= W->ElementCount) {
        platform::Beep();
        return;
      }
      const tgDrawBase e = W->Elements[i];
      tgDPoint p[3];
      int32_t n = 0;
      switch (e.Kind) {
        case kLine:
          p[n++] = {e.D(0), e.D(1)};
          p[n++] = {e.D(2), e.D(3)};
          break;
        case kCircle:
          p[n++] = {e.D(0), e.D(1)};
          break;
        case kArc: {
          double sx, sy, ex, ey;
          ArcEndPoints(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), sx, sy, ex, ey);
          p[n++] = {e.D(0), e.D(1)};
          p[n++] = {sx, sy};
          p[n++] = {ex, ey};
          break;
        }
        case kEllipse:
          p[n++] = {e.D(0), e.D(1)};
          if (!(e.D(5) == 0.0 && e.D(6) == geom::kTwoPi)) {
            p[n++] = EllipsePoint(e, e.D(5));
            p[n++] = EllipsePoint(e, e.D(6));
          }
          break;
        default:
          break;
      }
      AddPointsAsOneStep(W, p, n);
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdPointDivide(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x100410, "分割点要素を選択して下さい");
      SetInputMode(W, kCrossFilter, 0);
      f.CommandStep = 1;
      return;
    case 1: {
      const int32_t i = TakePick(W, InputEvent, kCrossKinds);
      if (i < 0) return;
      g_first = i;
      ShowPrompt(W, 0x100420, "分割個数を入力して下さい");
      SetInputMode(W, 0, kInNumber);
      f.SetRepeatValue(true, g_divisions);
      f.CommandStep = 2;
      return;
    }
    case 2: {
      f.SetRepeatValue(false, 0.0);
      if (InputEvent != kEvEntry || !std::isfinite(W->InputValue)) {
        platform::Beep();
        return;
      }
      const double v = std::fabs(W->InputValue);
      if (v > 100.0 || v < 2.0) {
        ShowOperationError(0x100430, "分割個数の値が範囲外です。");
        return;
      }
      const int32_t n = static_cast<int32_t>(v);
      g_divisions = n;
      if (g_first < 0 || g_first >= W->ElementCount) {
        Restart(W);
        return;
      }
      const tgDrawBase e = W->Elements[g_first];
      bool recorded = false;
      const auto add = [&](double x, double y) {
        recorded |= AddPointWithUndo(W, x, y, TDocument::kUndoAddedMany);
      };
      if (e.Kind == kLine) {
        double ux, uy;
        const double len = UnitVector(e.D(0), e.D(1), e.D(2), e.D(3), ux, uy);
        for (int32_t k = 1; k < n; ++k) add(e.D(0) + k * (len / n) * ux, e.D(1) + k * (len / n) * uy);
      } else {
        const double cx = e.D(0), cy = e.D(1), r = e.D(2);
        const double s = e.Kind == kArc ? e.D(3) : 0.0;
        const double span = e.Kind == kArc ? e.D(4) - e.D(3) : geom::kTwoPi;
        for (int32_t k = 1; k <= n; ++k) {
          const double a = s + k * span / n;
          add(cx + r * std::cos(a), cy + r * std::sin(a));
        }
      }
      if (recorded) W->CloseUndoStep();
      Restart(W);
      return;
    }
    default:
      return;
  }
}

void CmdPointEmphasize(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x100510, "点強調表示しますか ｙ/ｎ");
      SetInputMode(W, 0, kInYesNo);
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent == kEvYes) {
        platform::Hourglass busy;
        ForEachLayerPoint(W, [&](int32_t i) { W->DrawElement(i, 21, false); });
      } else if (InputEvent != kEvNo) {
        platform::Beep();
        return;
      }
      Restart(W);
      return;
    default:
      return;
  }
}

void CmdPointDeleteAll(TMDIChild* W, int32_t InputEvent) {
  TMainFormState& f = MainForm();
  switch (f.CommandStep) {
    case 0:
      ShowPrompt(W, 0x100610, "点をすべて削除しますか ｙ/ｎ");
      SetInputMode(W, 0, kInYesNo);
      f.CommandStep = 1;
      return;
    case 1:
      if (InputEvent == kEvYes) {
        platform::Hourglass busy;
        W->SetDrawPen(17, 0, 1);
        bool recorded = false;
        ForEachLayerPoint(W, [&](int32_t i) {
          // Recorded while still live, so that undo brings back the point as it was.
          recorded |= W->RecordUndo(TDocument::kUndoDeletedMany, i);
          tgDrawBase& e = W->Elements[i];
          e.Deleted = 1;
          W->DrawWorldPoint(e.D(0), e.D(1));
        });
        if (recorded) W->CloseUndoStep();
      } else if (InputEvent != kEvNo) {
        platform::Beep();
        return;
      }
      Restart(W);
      return;
    default:
      return;
  }
}

// The commands bind themselves to their ids at program start.
const TCommandRegistrar kRegisterPoint(0, CmdPoint);
const TCommandRegistrar kRegisterPointRelative(10, CmdPointRelative);
const TCommandRegistrar kRegisterPointIntersection(20, CmdPointIntersection);
const TCommandRegistrar kRegisterPointRepresentative(30, CmdPointRepresentative);
const TCommandRegistrar kRegisterPointDivide(40, CmdPointDivide);
const TCommandRegistrar kRegisterPointEmphasize(50, CmdPointEmphasize);
const TCommandRegistrar kRegisterPointDeleteAll(60, CmdPointDeleteAll);
