// The point commands.
#include "commands/draw/PointCommands.h"

#include <cmath>

#include "commands/draw/DrawValues.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"

namespace {

// Creates points in several ways, and highlights or deletes those of the current layer. Each
// command is a small state machine: step 0 prompts and sets the input mode, later steps check the
// event, and a finished command restarts itself. What one step learns for the next is kept in the
// command object, and element indices kept this way are checked again before use. New points take
// the current line pen colour and are recorded in an edit, so that each command run is one undo
// step.
constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPointFlags = 0x11;
constexpr int32_t kCrossFilter = kPickLine | kPickCircle | kPickArc;
// The same three kinds as kCrossFilter in another form: one bit per element kind, as TakePick
// expects, instead of the pick flags of the input mode.
constexpr uint32_t kCrossKinds = 1u << kLine | 1u << kCircle | 1u << kArc;

// Returns the index of the new element, which the callers hand to their edit. Recording is left to
// them, so that several points can share one step.
int32_t AddCurrentPenPoint(TMDIChild& W, double x, double y) { return W.AddPoint({.Color = W.GetLinePen()},
                                                                                 {.X = x, .Y = y}); }

// A point added as an undo step of its own.
void AddOnePoint(TMDIChild& W, double x, double y) {
  TEdit e(W);
  e.Added(AddCurrentPenPoint(W, x, y));
  e.Commit();
}

// Points added as one step: operation 0 for a single one, 10 for each of several.
void AddPointsAsOneStep(TMDIChild& W, const tgDPoint* p, int32_t n) {
  // A line's two end points are recorded as kMany, a circle's single centre as kSingle.
  TEdit e(W, n == 1 ? TEdit::kSingle : TEdit::kMany);
  for (int32_t k = 0; k < n; ++k) e.Added(AddCurrentPenPoint(W, p[k].x, p[k].y));
  e.Commit();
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
  // The stored axes are halved before use. With axes 10 and 6, t = 0 gives the offset (5, 0),
  // which is then turned by the ellipse's own angle D2 and moved to the centre.
  RotateVector(e.D(3) * 0.5 * std::cos(t), e.D(4) * 0.5 * std::sin(t), vx, vy, e.D(2));
  return {e.D(0) + vx, e.D(1) + vy};
}

class TCmdPoint : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdPointRelative : public TCommand {
  // The reference point, held from step 1 until the offset is entered in step 2.
  tgDPoint Base{0, 0};
 public:
  void Run(TCommandContext& c) override;
};

class TCmdPointIntersection : public TCommand {
  // Index of the first picked element, or -1 before a pick.
  int32_t First = -1;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdPointRepresentative : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdPointDivide : public TCommand {
  // Index of the element to divide, kept while the count is being asked.
  int32_t Picked = -1;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdPointEmphasize : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

class TCmdPointDeleteAll : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

}  // namespace

// Gives access to the same stored count that the divide command offers and updates.
int32_t& LastDivisionCount() { return DrawValues().DivisionCount; }

void TCmdPoint::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x100010, "点座標入力して下さい");
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 1;
      return;
    case 1: {
      double x, y;
      // TakePoint returning false leaves the step at 1, so the command goes on waiting for a
      // point.
      if (!c.TakePoint(x, y)) return;
      AddOnePoint(c.W, x, y);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdPointRelative::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x100110, "相対基準点を選択して下さい");
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 1;
      return;
    case 1:
      // A snapped point or an element's point; never a free click.
      if (c.Event == kEvSnapPoint) {
        // A snapped point is already complete in LastInputPoint, whereas a picked element needs
        // TakePoint to settle which of its points is meant.
        Base = c.W.LastInputPoint;
      } else if (c.Event == kEvPick) {
        if (!c.TakePoint(Base.x, Base.y)) return;
      } else {
        platform::Beep();
        return;
      }
      c.Prompt(0x100120, "相対座標を入力して下さい");
      SetInputMode(&c.W, 0, kInPair);
      // The next answer has to be typed, so the focus moves to the input line at once.
      c.InputLine().NotifyControl("FocusInputLine");
      c.Step = 2;
      return;
    case 2: {
      if (c.Event != kEvEntry) {
        platform::Beep();
        return;
      }
      // The pair as typed: the input line added the local origin, which is taken off again.
      double dx = c.W.LastInputPoint.x, dy = c.W.LastInputPoint.y;
      if (c.W.LocalOriginOn) {
        // With the local origin at (100, 50), typing 10,5 arrives as (110, 55), and the
        // subtraction gives back the offset (10, 5).
        dx -= c.W.LocalOrigin.x;
        dy -= c.W.LocalOrigin.y;
      }
      // An offset of practically zero length would put the new point on the reference point, so it
      // is refused. The negation also catches values that are not numbers.
      if (!(std::hypot(dx, dy) > geom::kTol)) {
        platform::Beep();
        return;
      }
      AddOnePoint(c.W, Base.x + dx, Base.y + dy);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdPointIntersection::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x100210, "交差要素１を選択して下さい");
      SetInputMode(&c.W, kCrossFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = c.TakePick(kCrossKinds);
      if (i < 0) return;
      First = i;
      c.Prompt(0x100220, "交差要素２を選択して下さい");
      // The input mode set in step 0 still holds for the second pick, so only the prompt changes.
      c.Step = 2;
      return;
    }
    case 2: {
      const int32_t j = c.TakePick(kCrossKinds);
      if (j < 0) return;
      // The first index comes from an earlier event and is checked again before it is used.
      if (First < 0 || First >= c.W.ElementCount) {
        c.Restart();
        return;
      }
      const tgDrawBase a = c.W.Elements[First], b = c.W.Elements[j];
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      // n is the number of solutions, and 0 leads to a message that suits the pair of kinds.
      int n = 0;
      if (a.Kind == kLine && b.Kind == kLine) {
        n = IntersectLines(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), b.D(3), x1, y1);
        if (n == 0) ShowOperationError(0x100230, "２つの直線は同じか平行です。");
      } else if (a.Kind == kLine || b.Kind == kLine) {
        // Sorting the two into line and round element makes the order of picking irrelevant.
        const tgDrawBase& l = a.Kind == kLine ? a : b;
        const tgDrawBase& o = a.Kind == kLine ? b : a;
        // Only the centre and radius of the round element are passed, so an arc counts here as its
        // full circle.
        n = IntersectLineCircle(l.D(0), l.D(1), l.D(2), l.D(3), o.D(0), o.D(1), o.D(2), x1, y1, x2, y2);
        if (n == 0) ShowOperationError(0x100240, "直線と円の交点・接点は存在しません。");
      } else {
        n = IntersectCircles(a.D(0), a.D(1), a.D(2), b.D(0), b.D(1), b.D(2), x1, y1, x2, y2);
        if (n == 0) ShowOperationError(0x100250, "円と円の交点・接点は存在しません。");
      }
      if (n > 0) {
        double x = x1, y = y1;
        // Two solutions are narrowed to one by the last input point, so where the second element
        // is picked matters. A single solution is taken as it is.
        if (n == 2) NearerPoint(x1, y1, x2, y2, c.W.LastInputPoint.x, c.W.LastInputPoint.y, x, y);
        AddOnePoint(c.W, x, y);
      }
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdPointRepresentative::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x100310, "定義点要素を選択して下さい");
      SetInputMode(&c.W, kPickLine | kPickCircle | kPickArc | kPickEllipse, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = c.W.HoverState;
      if (c.Event != kEvPick || i < 0 || i >= c.W.ElementCount) {
        platform::Beep();
        return;
      }
      const tgDrawBase e = c.W.Elements[i];
      // Three is the largest number any kind yields: the centre and two ends of an arc or of a
      // partial ellipse.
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
          // A full ellipse, stored with exactly 0 and two pi as its parameters, has no ends and
          // yields its centre alone.
          if (!(e.D(5) == 0.0 && e.D(6) == geom::kTwoPi)) {
            p[n++] = EllipsePoint(e, e.D(5));
            p[n++] = EllipsePoint(e, e.D(6));
          }
          break;
        default:
          break;
      }
      AddPointsAsOneStep(c.W, p, n);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdPointDivide::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x100410, "分割点要素を選択して下さい");
      SetInputMode(&c.W, kCrossFilter, 0);
      c.Step = 1;
      return;
    case 1: {
      const int32_t i = c.TakePick(kCrossKinds);
      if (i < 0) return;
      Picked = i;
      c.Prompt(0x100420, "分割個数を入力して下さい");
      SetInputMode(&c.W, 0, kInNumber);
      // The count used last is offered again as the default answer.
      c.SetRepeatValue(true, DrawValues().DivisionCount);
      c.Step = 2;
      return;
    }
    case 2: {
      c.SetRepeatValue(false, 0.0);
      if (c.Event != kEvEntry || !std::isfinite(c.W.InputValue)) {
        platform::Beep();
        return;
      }
      // The sign is ignored and the limits are tested before the fraction is cut off. Thus -4
      // gives 4 and 2.9 gives 2, while 1.9 and 100.5 are refused.
      const double v = std::fabs(c.W.InputValue);
      if (v > 100.0 || v < 2.0) {
        ShowOperationError(0x100430, "分割個数の値が範囲外です。");
        return;
      }
      const int32_t n = static_cast<int32_t>(v);
      DrawValues().DivisionCount = n;
      if (Picked < 0 || Picked >= c.W.ElementCount) {
        c.Restart();
        return;
      }
      // Taken as a copy, because the loops below go on reading it while points are being added to
      // the same element list.
      const tgDrawBase e = c.W.Elements[Picked];
      TEdit edit(c.Doc, TEdit::kMany);
      const auto add = [&](double x, double y) { edit.Added(AddCurrentPenPoint(c.W, x, y)); };
      if (e.Kind == kLine) {
        double ux, uy;
        const double len = UnitVector(e.D(0), e.D(1), e.D(2), e.D(3), ux, uy);
        // Only the inner division points are added. A line of length 100 with n = 4 gets points at
        // 25, 50 and 75 from its start, none at its ends.
        for (int32_t k = 1; k < n; ++k) add(e.D(0) + k * (len / n) * ux, e.D(1) + k * (len / n) * uy);
      } else {
        const double cx = e.D(0), cy = e.D(1), r = e.D(2);
        const double s = e.Kind == kArc ? e.D(3) : 0.0;
        const double span = e.Kind == kArc ? e.D(4) - e.D(3) : geom::kTwoPi;
        // The loop runs up to n itself, because dividing a full circle into n parts takes n
        // points. With n = 4 they lie at 90, 180, 270 and 360 degrees.
        for (int32_t k = 1; k <= n; ++k) {
          const double a = s + k * span / n;
          add(cx + r * std::cos(a), cy + r * std::sin(a));
        }
      }
      edit.Commit();
      c.Restart();
      return;
    }
    default:
      return;
  }
}

// Only the drawing is affected: the points are drawn in colour 21 and no element is changed, so no
// edit is opened.
void TCmdPointEmphasize::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x100510, "点強調表示しますか ｙ/ｎ");
      SetInputMode(&c.W, 0, kInYesNo);
      c.Step = 1;
      return;
    case 1:
      if (c.Event == kEvYes) {
        platform::Hourglass busy;
        ForEachLayerPoint(&c.W, [&](int32_t i) { c.W.DrawElement(i, 21, false); });
      } else if (c.Event != kEvNo) {
        platform::Beep();
        return;
      }
      c.Restart();
      return;
    default:
      return;
  }
}

void TCmdPointDeleteAll::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x100610, "点をすべて削除しますか ｙ/ｎ");
      SetInputMode(&c.W, 0, kInYesNo);
      c.Step = 1;
      return;
    case 1:
      if (c.Event == kEvYes) {
        platform::Hourglass busy;
        // Set once before the loop: each point is then drawn over in 17, the colour that the note
        // commands also erase with.
        c.W.SetDrawPen(17, 0, 1);
        TEdit edit(c.Doc, TEdit::kMany);
        ForEachLayerPoint(&c.W, [&](int32_t i) {
          // Recorded while still live, so that undo brings back the point as it was.
          edit.Deleted(i);
          tgDrawBase& e = c.W.Elements[i];
          // The element is only marked and stays in the list, so the indices of the running loop
          // remain valid.
          e.Deleted = 1;
          c.W.DrawWorldPoint(e.D(0), e.D(1));
        });
        edit.Commit();
      } else if (c.Event != kEvNo) {
        platform::Beep();
        return;
      }
      c.Restart();
      return;
    default:
      return;
  }
}

// The commands bind themselves to their ids and tool buttons at program start.
namespace {
// The id given here is the number under which the command is started, and 0 is an ordinary id.
const TCommandRegistrar kRegisterPoint = TCommandRegistrar::Of<TCmdPoint>(0, "PointButton");
const TCommandRegistrar kRegisterPointRelative = TCommandRegistrar::Of<TCmdPointRelative>(10, "PointIncButton");
const TCommandRegistrar kRegisterPointIntersection =
    TCommandRegistrar::Of<TCmdPointIntersection>(20, "PointCrossButton");
const TCommandRegistrar kRegisterPointRepresentative =
    TCommandRegistrar::Of<TCmdPointRepresentative>(30, "PointStatButton");
const TCommandRegistrar kRegisterPointDivide = TCommandRegistrar::Of<TCmdPointDivide>(40, "PointDivButton");
const TCommandRegistrar kRegisterPointEmphasize = TCommandRegistrar::Of<TCmdPointEmphasize>(50, "PointShowButton");
const TCommandRegistrar kRegisterPointDeleteAll = TCommandRegistrar::Of<TCmdPointDeleteAll>(60, "PointDelButton");
}  // namespace
