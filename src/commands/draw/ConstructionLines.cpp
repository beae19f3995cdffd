// Lines at angles, parallels, perpendiculars, tangents, bisectors, centre lines and the
// line-end move.
#include "commands/draw/ConstructionLines.h"

#include <cmath>

#include "commands/draw/DrawValues.h"
#include "commands/draw/LineCommands.h"
#include "commands/draw/StepHelpers.h"
#include "docwindow/Command.h"
#include "docwindow/PickSteps.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "docwindow/Snap.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "document/TangentLines.h"
#include "platform/Ui.h"

namespace {

// kPointFilter goes to SetInputMode wherever a step here takes a point. The flags beside it tell
// the steps apart: kPointFromBaseFlags is passed together with a base point, and
// kPointOrNumberFlags belongs to the step that also takes a typed length.
constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPointFlags = 0x11;
constexpr int32_t kPointFromBaseFlags = 0x15;
constexpr int32_t kPointOrNumberFlags = 0x09;
// The shortest line AddLineIfLong accepts; a length of exactly 0.0001 still passes. The line-end
// move tests against geom::kTol instead.
constexpr double kMinLength = 0.0001;

// One bit per element kind, the form TakePick expects. It is separate from kPickLine, the filter
// given to SetInputMode.
constexpr uint32_t kLineMask = 1u << kLine;

// The direction of a line from its first to its second end, in [0, 2 pi).
double LineDirection(const tgDrawBase& e) {
  // The result depends on the order in which the ends are stored: a line from (0, 0) to (10, 10)
  // gives pi/4, the same line stored from (10, 10) to (0, 0) gives 5 pi/4.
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
      // The index is tested before Elements is read, and kinds above kEllipse are refused. x and y
      // are untouched on this path, so a start taken earlier survives a failed pick.
      if (i < 0 || i >= W->ElementCount || W->Elements[i].Kind > kEllipse) {
        platform::Beep();
        return false;
      }
      // x and y enter the snap holding the pick position and leave it holding the touch point. The
      // snap works with the window's command angle, so CommandAngle must be set in an earlier
      // step.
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
  // The intersection routines take a line as two points, so a second point is set 100 units from
  // S. The distance only fixes the direction and does not limit how far away the end may lie. (nx,
  // ny) is the same direction turned by 90 degrees.
  const double a = W->CommandAngle;
  const double ux = std::cos(a), uy = std::sin(a);
  const double nx = std::cos(a + geom::kHalfPi), ny = std::sin(a + geom::kHalfPi);
  const double s2x = sx + 100.0 * ux, s2y = sy + 100.0 * uy;
  switch (InputEvent) {
    case kEvSnapPoint:
    case kEvFreePoint: {
      const double px = W->LastInputPoint.x, py = W->LastInputPoint.y;
      // Drops a perpendicular from the given point onto the construction line. With S = (0, 0),
      // angle 0 and the point (30, 40), the end is (30, 0).
      if (IntersectLines(sx, sy, s2x, s2y, px, py, px + 100.0 * nx, py + 100.0 * ny, ex, ey) == 1) return true;
      break;
    }
    case kEvPick: {
      const int32_t i = W->HoverState;
      if (i < 0 || i >= W->ElementCount) break;
      const tgDrawBase& e = W->Elements[i];
      switch (e.Kind) {
        case kLine:
          // A picked line parallel to the construction line gives no single intersection and ends
          // in the beep below.
          if (IntersectLines(e.D(0), e.D(1), e.D(2), e.D(3), sx, sy, s2x, s2y, ex, ey) == 1) return true;
          break;
        case kCircle:
        case kArc: {
          double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
          // Only centre and radius are passed, so an arc counts as its full circle and the end may
          // lie off its drawn part. Of two hits the one nearer the pick wins: S = (0, 0), angle 0,
          // centre (10, 0) and radius 3 give (7, 0) and (13, 0), and a pick at (12, 1) takes (13,
          // 0).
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
          // These kinds count as their position alone, projected onto the construction line; the
          // outline of an ellipse plays no part.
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

// Adds a line with the current pen as an undo step of its own.
void AddOneLine(const TCommandContext& c, double x1, double y1, double x2, double y2) {
  TEdit e(c.Doc);
  e.Added(AddCurrentPenLine(c, x1, y1, x2, y2));
  e.Commit();
}

// Adds S-E as one edit when it is long enough (the rubber band erased first); false after a
// beep otherwise.
bool AddLineIfLong(const TCommandContext& c, double sx, double sy, double ex, double ey) {
  // Written as a negated >= so that a length that is not a number is refused as well, which a
  // plain < would let through.
  if (!(PointDistance(sx, sy, ex, ey) >= kMinLength)) {
    platform::Beep();
    return false;
  }
  EraseRubberBand(&c.W);
  AddOneLine(c, sx, sy, ex, ey);
  return true;
}

// Entered after the angle is given and again after each line, so CommandAngle must stay as it is
// between lines. The repeat value is cleared because the step before offered an angle or a length,
// which has no meaning for a start point.
void AskAngleLineStart(TCommandContext& c) {
  c.Prompt(0x110420, "始点を入力して下さい");
  SetInputMode(&c.W, kPointFilter, kPointFlags);
  c.SetRepeatValue(false, 0.0);
  c.Step = 2;
}

// The start step of the lines at a reference angle: the start taken, the prompt for the end
// with the rubber band along the command angle, and the step that takes it.
void AskEndAtAngle(TCommandContext& c, tgDPoint& start, int32_t textId, const char* text, int32_t nextStep) {
  // On failure the step stays as it is, so the same prompt goes on waiting for another start.
  if (!TakeStartAtAngle(&c.W, c.Event, start.x, start.y)) return;
  c.Prompt(textId, text);
  RubberBandLineAtAngle(&c.W, start.x, start.y, 0x42);
  c.Step = nextStep;
}

// The last step of the lines at a reference angle: the end on the construction line (a typed
// value beeps) and the line added; then the command restarts.
void AddLineToEndAtAngle(TCommandContext& c, const tgDPoint& start) {
  if (c.Event == kEvEntry) {
    platform::Beep();
    return;
  }
  double ex, ey;
  // Both failures return without touching the step or the rubber band, so the user can give
  // another end from the same start.
  if (!EndOnConstructionLine(&c.W, c.Event, start.x, start.y, ex, ey)) return;
  if (!AddLineIfLong(c, start.x, start.y, ex, ey)) return;
  c.Restart();
}

// Parallel and perpendicular lines: the reference line, the start and the end.
void ReferenceLineCommand(TCommandContext& c, tgDPoint& start, double turn, const int32_t ids[3],
                          const char* const texts[3]) {
  // ids and texts are indexed by the step that shows them, 0 to 2. Between steps the state lives
  // in `start`, owned by the calling command, and in the window's CommandAngle.
  switch (c.Step) {
    case 0:
      AskPick(c, ids[0], texts[0], kPickLine);
      return;
    case 1: {
      const int32_t i = c.TakePick(kLineMask);
      if (i < 0) return;
      // A reference line at 30 degrees with a turn of 90 gives 120. The sum is not brought back
      // below 2 pi, which the sines and cosines taken from it do not need. The angle stays in the
      // window, and the line-at-angle command offers it as its repeat value.
      c.W.CommandAngle = LineDirection(c.W.Elements[i]) + turn;
      c.Prompt(ids[1], texts[1]);
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 2;
      return;
    }
    case 2:
      AskEndAtAngle(c, start, ids[2], texts[2], 3);
      return;
    case 3:
      AddLineToEndAtAngle(c, start);
      return;
    default:
      return;
  }
}

// The commands' data between steps.
class TCmdLineAngle : public TCommand {
  tgDPoint Start{0, 0};
 public:
  void Run(TCommandContext& c) override;
};

// A line at a typed angle relative to a picked line: the angle is added to that line's direction
// before start and end are asked.
class TCmdLineRelativeAngle : public TCommand {
  tgDPoint Start{0, 0};
 public:
  void Run(TCommandContext& c) override;
};

// Runs ReferenceLineCommand with no turn, so the new line takes the direction of the picked one.
class TCmdLineParallel : public TCommand {
  tgDPoint Start{0, 0};
 public:
  void Run(TCommandContext& c) override;
};

// Differs from the parallel command only in its prompts and in the quarter turn added to the
// picked line's direction.
class TCmdLinePerpendicular : public TCommand {
  tgDPoint Start{0, 0};
 public:
  void Run(TCommandContext& c) override;
};

// Its operands (a point, circle or arc each) and the tangent lines they give.
class TCmdLineTangent : public TCommand {
  tgDrawBase Operand[2];
  // Filled when the second operand is taken and kept for the next step, where the user chooses
  // among several candidates.
  geom::TLineCandidates Lines;
 public:
  void Run(TCommandContext& c) override;
};

// The first line picked (its index, a copy and the pick position) and the vertex.
class TCmdLineBisector : public TCommand {
  // Serves only to refuse the same line as second pick; the geometry is computed from the copy in
  // Line1.
  int32_t Index1 = -1;
  tgDrawBase Line1{};
  tgDPoint K1{0, 0};
  tgDPoint Start{0, 0};
 public:
  void Run(TCommandContext& c) override;
};

// Draws a horizontal and a vertical line of one typed length, crossing at each point given.
class TCmdCenterLine : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// Draws the same cross on a picked circle or arc, sized by a factor of its diameter.
class TCmdCircleCenterLines : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

// Which end of the held line moves.
class TCmdLineMoveEndPoint : public TCommand {
  // Decided from the pick position in step 1 and read in step 2, both to find the fixed end and to
  // choose the coordinates to write.
  bool MoveFirstEnd = false;
 public:
  void Run(TCommandContext& c) override;
};

}  // namespace

// These four return references into the shared draw values, so assigning through them changes what
// the commands below offer next.
double& LastAngleLineLength() { return DrawValues().AngleLineLength; }
double& LastRelativeAngle() { return DrawValues().RelativeAngle; }
double& LastCenterLineLength() { return DrawValues().CenterLineLength; }
double& LastCenterLineFactor() { return DrawValues().CenterLineFactor; }

void TCmdLineAngle::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x110410, "角度を入力して下さい");
      SetInputMode(&c.W, kPickLine, kInNumber);
      // CommandAngle is held in radians but typed and offered in degrees, so it is converted in
      // both directions here and in step 1.
      c.SetRepeatValue(true, RadiansToDegrees(c.W.CommandAngle));
      c.Step = 1;
      return;
    case 1:
      if (c.Event == kEvEntry) {
        double deg;
        if (!TakeTypedNumber(c, deg)) return;
        c.W.CommandAngle = DegreesToRadians(deg);
      } else {
        const int32_t i = c.TakePick(kLineMask);
        if (i < 0) return;
        c.W.CommandAngle = LineDirection(c.W.Elements[i]);
      }
      AskAngleLineStart(c);
      return;
    case 2:
      if (!TakeStartAtAngle(&c.W, c.Event, Start.x, Start.y)) return;
      c.Prompt(0x110430, "終点座標か長さを入力して下さい");
      SetInputMode(&c.W, kPointFilter, kPointOrNumberFlags);
      RubberBandLineAtAngle(&c.W, Start.x, Start.y, 0x42);
      c.SetRepeatValue(true, DrawValues().AngleLineLength);
      c.Step = 3;
      return;
    case 3: {
      double ex, ey;
      if (c.Event == kEvEntry) {
        double len;
        if (!TakeTypedNumber(c, len)) return;
        // The length is kept with its sign. A negative one runs backwards from the start: start
        // (0, 0), angle 0 and length -20 end at (-20, 0), which passes the length test because
        // that measures distance.
        DrawValues().AngleLineLength = len;
        ex = Start.x + len * std::cos(c.W.CommandAngle);
        ey = Start.y + len * std::sin(c.W.CommandAngle);
      } else if (!EndOnConstructionLine(&c.W, c.Event, Start.x, Start.y, ex, ey)) {
        return;
      }
      if (!AddLineIfLong(c, Start.x, Start.y, ex, ey)) return;
      // Lines at the same angle repeat from the start-point prompt.
      AskAngleLineStart(c);
      return;
    }
    default:
      return;
  }
}

void TCmdLineRelativeAngle::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x110510, "角度基準直線を選択して下さい", kPickLine);
      return;
    case 1: {
      const int32_t i = c.TakePick(kLineMask);
      if (i < 0) return;
      c.W.CommandAngle = LineDirection(c.W.Elements[i]);
      c.Prompt(0x110520, "相対角度を入力して下さい");
      SetInputMode(&c.W, 0, kInNumber);
      c.SetRepeatValue(true, DrawValues().RelativeAngle);
      c.Step = 2;
      return;
    }
    case 2: {
      double v;
      if (!TakeTypedNumber(c, v)) return;
      // The test comes before CommandAngle is changed, so a refused value leaves the reference
      // direction intact for the next try. Both 180 and -180 are accepted. A reference at 30
      // degrees with -45 typed gives -15, the same direction as 345.
      if (std::fabs(v) > 180.0) {
        ShowOperationError(0x110530, "相対角度の設定範囲は180ﾟ以下です。");
        return;
      }
      DrawValues().RelativeAngle = v;
      c.W.CommandAngle += DegreesToRadians(v);
      c.Prompt(0x110540, "始点座標を入力して下さい");
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.SetRepeatValue(false, 0.0);
      c.Step = 3;
      return;
    }
    case 3:
      AskEndAtAngle(c, Start, 0x110550, "終点座標を入力して下さい", 4);
      return;
    case 4:
      AddLineToEndAtAngle(c, Start);
      return;
    default:
      return;
  }
}

void TCmdLineParallel::Run(TCommandContext& c) {
  const int32_t ids[3] = {0x110610, 0x110620, 0x110630};
  const char* const texts[3] = {"平行基準直線を選択して下さい", "始点座標を入力して下さい", "終点座標を入力して下さい"};
  ReferenceLineCommand(c, Start, 0.0, ids, texts);
}

void TCmdLinePerpendicular::Run(TCommandContext& c) {
  const int32_t ids[3] = {0x110710, 0x110720, 0x110730};
  const char* const texts[3] = {"直角基準直線を選択して下さい", "始点座標を入力して下さい", "終点座標を入力して下さい"};
  ReferenceLineCommand(c, Start, geom::kHalfPi, ids, texts);
}

// ---------------------------------------------------------------- tangent line

namespace {

// An operand: a snapped point, or a copy of the picked element (a line as its end nearer the
// pick position).
bool TakeTangentOperand(const TCommandContext& c, tgDrawBase& op) {
  const int32_t i = c.W.HoverState;
  // A snapped point becomes a point operand. A free point is refused by the test further down,
  // which lets through only a pick.
  if (c.Event == kEvSnapPoint) {
    // The operand is reset first, since the command object may still hold an element from an
    // earlier use.
    op = tgDrawBase{};
    op.Kind = kPoint;
    op.SetD(0, c.W.LastInputPoint.x);
    op.SetD(1, c.W.LastInputPoint.y);
    return true;
  }
  if (c.Event != kEvPick || i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind > kEllipse) {
    platform::Beep();
    return false;
  }
  op = c.W.Elements[i];
  // A picked line is replaced by one of its ends, so the candidate builder treats it like any
  // other point.
  if (op.Kind == kLine) {
    double x, y;
    NearerPoint(op.D(0), op.D(1), op.D(2), op.D(3), c.W.LastInputPoint.x, c.W.LastInputPoint.y, x, y);
    op = tgDrawBase{};
    op.Kind = kPoint;
    op.SetD(0, x);
    op.SetD(1, y);
  }
  return true;
}

// Arcs count as full circles for tangents: D(0) and D(1) are the centre, D(2) the radius. A
// tangent may therefore touch outside the arc's drawn part.
bool Circular(const tgDrawBase& e) { return e.Kind == kCircle || e.Kind == kArc; }

void BuildTangentCandidates(const tgDrawBase (&operand)[2], geom::TLineCandidates& lines) {
  // The list lives in the command object, so candidates of an earlier run have to be dropped
  // before new ones are appended.
  lines.Count = 0;
  const tgDrawBase& a = operand[0];
  const tgDrawBase& b = operand[1];
  if (Circular(a) && Circular(b)) {
    const double r1 = a.D(2), r2 = b.D(2);
    // The sign of a radius selects the side on which the line passes the circle, so the four pairs
    // cover all common tangents. Circles lying apart have four, circles crossing at two points
    // have two, and a circle wholly inside another has none.
    const double signs[4][2] = {{r1, r2}, {-r1, r2}, {r1, -r2}, {-r1, -r2}};
    for (const auto& s : signs) geom::CommonTangentOfCircles(a.D(0), a.D(1), s[0], b.D(0), b.D(1), s[1], lines);
  } else if (Circular(a)) {
    // The point's coordinates go first and the circle's after them, so a and b change places
    // between this branch and the next. A point inside the circle has no tangent and leaves the
    // list empty.
    geom::TangentLinesFromPoint(b.D(0), b.D(1), a.D(0), a.D(1), a.D(2), lines);
  } else if (Circular(b)) {
    geom::TangentLinesFromPoint(a.D(0), a.D(1), b.D(0), b.D(1), b.D(2), lines);
  } else {
    // With no circle or arc among the operands, the one candidate joins their two positions.
    lines.Append(a.D(0), a.D(1), b.D(0), b.D(1));
  }
}

void AddSegment(const TCommandContext& c, const geom::tgLineCandidate& l) { AddOneLine(c, l.X1, l.Y1, l.X2, l.Y2); }

}  // namespace

void TCmdLineTangent::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x110810, "接線対象要素１を選択して下さい", kPointFilter);
      return;
    case 1:
      if (!TakeTangentOperand(c, Operand[0])) return;
      c.Prompt(0x110820, "接線対象要素２を選択して下さい");
      c.Step = 2;
      return;
    case 2: {
      if (!TakeTangentOperand(c, Operand[1])) return;
      BuildTangentCandidates(Operand, Lines);
      // The count decides what follows: none shows the error and restarts, one is added without
      // asking, and more are highlighted for the user to choose in step 3.
      if (Lines.Count == 0) {
        ShowOperationError(0x110830, "接線 は 存在しません。");
        c.Restart();
        return;
      }
      if (Lines.Count == 1) {
        AddSegment(c, Lines.Items[0]);
        c.Restart();
        return;
      }
      // The list is emptied before the candidates go in, so nothing highlighted earlier is drawn
      // along with them.
      ClearHighlights(&c.W);
      for (int32_t k = 0; k < Lines.Count; ++k) {
        const auto& l = Lines.Items[k];
        PushHighlight(&c.W, 1, l.X1, l.Y1, l.X2, l.Y2, 0.0);
      }
      DrawHighlights(&c.W);
      c.Prompt(0x110840, "接線を選択して下さい");
      // The candidates are not elements of the drawing and cannot be picked, so the choice is made
      // by a position; step 3 takes a free point only.
      SetInputMode(&c.W, 0, kInExactPoint);
      c.Step = 3;
      return;
    }
    case 3: {
      if (c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const double px = c.W.LastInputPoint.x, py = c.W.LastInputPoint.y;
      // The distance is measured to the segment, not to the endless line. After sorting, the
      // nearest candidate is Items[0]: distances of 4, 1.5 and 9 make the second one the line
      // added.
      for (int32_t k = 0; k < Lines.Count; ++k) {
        auto& l = Lines.Items[k];
        l.Distance = PointSegmentDistance(l.X1, l.Y1, l.X2, l.Y2, px, py);
      }
      geom::SortLineCandidatesByDistance(Lines);
      // The highlights are drawn from the list, so this call has to come before the list is
      // cleared.
      DrawHighlights(&c.W);
      ClearHighlights(&c.W);
      AddSegment(c, Lines.Items[0]);
      c.Restart();
      return;
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------- bisector

void TCmdLineBisector::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x110910, "中線対象直線１を選択して下さい", kPickLine);
      return;
    case 1: {
      const int32_t i = c.TakePick(kLineMask);
      if (i < 0) return;
      Index1 = i;
      Line1 = c.W.Elements[i];
      // The pick position is kept because it tells which side of the crossing is meant; two
      // crossing lines form four angles.
      K1 = c.W.LastInputPoint;
      c.Prompt(0x110920, "中線対象直線２を選択して下さい");
      c.Step = 2;
      return;
    }
    case 2: {
      const int32_t i = c.TakePick(kLineMask);
      if (i < 0) return;
      if (i == Index1) {
        ShowOperationError(0x110930, "違う要素を選択して下さい。");
        return;
      }
      const tgDrawBase& l1 = Line1;
      const tgDrawBase l2 = c.W.Elements[i];
      const tgDPoint k2 = c.W.LastInputPoint;
      double xx, xy;
      // Without a single crossing point there is no vertex. The command stays in this step, so
      // another second line can be picked.
      if (IntersectLines(l1.D(0), l1.D(1), l1.D(2), l1.D(3), l2.D(0), l2.D(1), l2.D(2), l2.D(3), xx, xy) != 1) {
        ShowOperationError(0x110940, "直線１と直線２は同じか平行です。");
        return;
      }
      double f1x, f1y, f2x, f2y;
      // A pick may lie slightly off its line. Its foot lies on the line, so the direction from the
      // crossing to the foot runs along it, towards the side that was picked.
      FootOfPerpendicular(l1.D(0), l1.D(1), l1.D(2), l1.D(3), K1.x, K1.y, f1x, f1y);
      FootOfPerpendicular(l2.D(0), l2.D(1), l2.D(2), l2.D(3), k2.x, k2.y, f2x, f2y);
      double t1 = AngleOfPseudoAngle(PseudoAngleOfVector(xx, xy, f1x, f1y));
      const double t2 = AngleOfPseudoAngle(PseudoAngleOfVector(xx, xy, f2x, f2y));
      if (t1 > t2) t1 -= geom::kTwoPi;
      c.W.CommandAngle = t1 + (t2 - t1) * 0.5;
      // The crossing serves as the start, so this command has no step that asks for one.
      Start = {xx, xy};
      c.Prompt(0x110950, "終点座標を入力して下さい");
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      RubberBandLineAtAngle(&c.W, xx, xy, 0x42);
      c.Step = 3;
      return;
    }
    case 3: {
      double ex = c.W.LastInputPoint.x, ey = c.W.LastInputPoint.y;
      // Snapped and free points are projected onto the bisector. A picked element gives its own
      // snap point, and a typed entry is used with its coordinates as they are.
      if (c.Event == kEvSnapPoint || c.Event == kEvFreePoint) {
        if (!EndOnConstructionLine(&c.W, c.Event, Start.x, Start.y, ex, ey)) return;
      } else if (c.Event == kEvPick) {
        const int32_t i = c.W.HoverState;
        if (i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind > kEllipse) {
          platform::Beep();
          return;
        }
        SnapToPickedElement(&c.W, ex, ey);
      }
      if (!AddLineIfLong(c, Start.x, Start.y, ex, ey)) return;
      c.Restart();
      return;
    }
    default:
      c.Restart();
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
bool SizeSteps(TCommandContext& c, const TSizeStep& s, double& value) {
  switch (c.Step) {
    case 0:
      c.Prompt(s.PromptId, s.Prompt);
      SetInputMode(&c.W, 0, kInNumber);
      c.SetRepeatValue(true, value);
      c.Step = 1;
      return false;
    case 1: {
      double v;
      if (!TakeTypedNumber(c, v)) return false;
      // The sign is ignored, so -50 counts as 50, and both limits belong to the range. After an
      // error the step stays, and `value` still holds the last accepted size.
      if (std::fabs(v) > s.Max || std::fabs(v) < s.Min) {
        ShowOperationError(s.ErrorId, s.Error);
        return false;
      }
      value = std::fabs(v);
      c.Prompt(s.NextId, s.Next);
      SetInputMode(&c.W, s.NextFilter, s.NextFlags);
      c.SetRepeatValue(false, 0.0);
      c.Step = 2;
      return false;
    }
    case 2:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TCmdCenterLine::Run(TCommandContext& c) {
  static constexpr TSizeStep kLength{0x110A10, "中心線の長さを入力して下さい", 1.0, 10000.0, 0x110A20,
                                     "長さの値が範囲外です。", 0x110A30, "中心座標を入力して下さい",
                                     kPointFilter, kPointFlags};
  if (!SizeSteps(c, kLength, DrawValues().CenterLineLength)) return;
  double mx, my;
  if (!c.TakePoint(mx, my)) return;
  // Half the length goes to each side of the centre. A length of 50 at (100, 80) gives (75, 80) to
  // (125, 80) and (100, 105) to (100, 55).
  const double h = DrawValues().CenterLineLength / 2;
  // Both lines go into one edit, so the cross is recorded as a whole.
  TEdit e(c.Doc, TEdit::kMany);
  e.Added(AddCurrentPenLine(c, mx - h, my, mx + h, my));
  e.Added(AddCurrentPenLine(c, mx, my + h, mx, my - h));
  // The step is not changed here, so the next point places another cross of the same length.
  e.Commit();
}

void TCmdCircleCenterLines::Run(TCommandContext& c) {
  static constexpr TSizeStep kFactor{0x110B10, "中心線の長さ係数（直径×）を入力して下さい", 1.0, 10.0, 0x110B20,
                                     "係数値が範囲外です。", 0x110B30, "円または円弧を選択して下さい",
                                     kPickCircle | kPickArc, 0};
  if (!SizeSteps(c, kFactor, DrawValues().CenterLineFactor)) return;
  const int32_t i = c.TakePick(1u << kCircle | 1u << kArc);
  if (i < 0) return;
  const tgDrawBase& e = c.W.Elements[i];
  // The factor applies to the diameter, so radius times factor is half a line: radius 20 and
  // factor 1.2 give 24, a full length of 48. The values are read out before the lines are added,
  // because e refers into the element array that the additions change.
  const double ox = e.D(0), oy = e.D(1), h = e.D(2) * DrawValues().CenterLineFactor;
  // Centre lines are always dash-dot.
  constexpr int32_t kDashDot = 3;
  const int32_t pen = c.W.GetLinePen(), width = c.Attributes().CurrentLineWidth;
  TEdit edit(c.Doc, TEdit::kMany);
  edit.Added(c.W.AddLine({pen, kDashDot, width}, {.X1 = ox - h, .Y1 = oy, .X2 = ox + h, .Y2 = oy}));
  edit.Added(c.W.AddLine({pen, kDashDot, width}, {.X1 = ox, .Y1 = oy + h, .X2 = ox, .Y2 = oy - h}));
  edit.Commit();
}

// ---------------------------------------------------------------- line-end move

void TCmdLineMoveEndPoint::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      AskPick(c, 0x110C10, "端点を移動する直線を選択して下さい", kPickLine);
      return;
    case 1: {
      const int32_t i = c.TakePick(kLineMask);
      if (i < 0) return;
      // The held index carries the line over to step 2; until then it is drawn with 17 in place of
      // its own colour.
      c.W.HeldElement = i;
      c.W.DrawElement(i, 17, false);
      const tgDrawBase& e = c.W.Elements[i];
      const double kx = c.W.LastInputPoint.x, ky = c.W.LastInputPoint.y;
      // The end nearer the pick moves: on a line from (0, 0) to (100, 0), a pick at (20, 0) moves
      // the first end. At equal distances the second end moves.
      MoveFirstEnd = PointDistance(kx, ky, e.D(0), e.D(1)) < PointDistance(kx, ky, e.D(2), e.D(3));
      // The fixed end is the opposite one. It anchors the rubber band and is handed to the input
      // mode as base point.
      const double fx = MoveFirstEnd ? e.D(2) : e.D(0), fy = MoveFirstEnd ? e.D(3) : e.D(1);
      RubberBandLine(&c.W, fx, fy, 0x42);
      SetInputMode(&c.W, kPointFilter, kPointFromBaseFlags, fx, fy);
      c.Prompt(0x110C20, "移動先の座標を入力して下さい");
      c.Step = 2;
      return;
    }
    case 2: {
      const int32_t i = c.W.HeldElement;
      // The index was stored in an earlier step, so it is checked again before use; -1, meaning
      // nothing held, also restarts.
      if (i < 0 || i >= c.W.ElementCount) {
        c.Restart();
        return;
      }
      double nx, ny;
      if (!c.TakePoint(nx, ny)) return;
      tgDrawBase& e = c.W.Elements[i];
      const double fx = MoveFirstEnd ? e.D(2) : e.D(0), fy = MoveFirstEnd ? e.D(3) : e.D(1);
      // The moved end must keep at least geom::kTol from the fixed end, or the line would shrink
      // to a point. The negated form also refuses a distance that is not a number.
      if (!(PointDistance(nx, ny, fx, fy) >= geom::kTol)) {
        platform::Beep();
        return;
      }
      TEdit edit(c.Doc);
      // The edit must be told of the element before its coordinates are written, while it still
      // has the old ones.
      edit.Changing(i);
      e.SetD(MoveFirstEnd ? 0 : 2, nx);
      e.SetD(MoveFirstEnd ? 1 : 3, ny);
      edit.Commit();
      EraseRubberBand(&c.W);
      c.W.DrawElement(i, e.Color, false);
      c.W.HeldElement = -1;  // drawn already
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

// The commands bind themselves to their ids and tool buttons at program start.
namespace {
// The registrars in this block are not referred to again here; constructing them is what ties a
// command class to its id and button name. A new command needs its own entry.
const TCommandRegistrar kRegisterLineAngle = TCommandRegistrar::Of<TCmdLineAngle>(1040, "LineAnglButton");
const TCommandRegistrar kRegisterLineRelativeAngle =
    TCommandRegistrar::Of<TCmdLineRelativeAngle>(1050, "LineAnglIncButton");
const TCommandRegistrar kRegisterLineParallel = TCommandRegistrar::Of<TCmdLineParallel>(1060, "LineParaButton");
const TCommandRegistrar kRegisterLinePerpendicular =
    TCommandRegistrar::Of<TCmdLinePerpendicular>(1070, "LineCrossButton");
const TCommandRegistrar kRegisterLineTangent = TCommandRegistrar::Of<TCmdLineTangent>(1080, "LineTouchButton");
const TCommandRegistrar kRegisterLineBisector = TCommandRegistrar::Of<TCmdLineBisector>(1090, "LineAnglCenterButton");
const TCommandRegistrar kRegisterCenterLine = TCommandRegistrar::Of<TCmdCenterLine>(1100, "CenterLineButton");
const TCommandRegistrar kRegisterCircleCenterLines =
    TCommandRegistrar::Of<TCmdCircleCenterLines>(1110, "ArcCenterLineButton");
const TCommandRegistrar kRegisterLineMoveEndPoint = TCommandRegistrar::Of<TCmdLineMoveEndPoint>(1120, "LineEditButton");
}  // namespace
