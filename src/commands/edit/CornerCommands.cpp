// Edge, chamfer and fillet.
#include "commands/edit/CornerCommands.h"

#include <cmath>
#include <string>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "commands/edit/PickStep.h"
#include "commands/edit/TrimToPoint.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/PickSteps.h"
#include "docwindow/RubberBand.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

// Each command runs as a state machine: Run is entered once per event, acts on c.Step and either
// moves the step on or restarts. Edge intersects its two picks and trims both to that point.
// Chamfer and fillet share steps 0 to 3 in SizedCornerSteps, show their candidates as highlights,
// and at step 4 let a click choose one, trim both picks and add the joining line or arc. The
// images in Picks serve twice, as the geometry for the calculations and as the earlier state for
// undo, so they must stay unchanged until both elements are recorded.
TCornerValues& CornerFamilyValues() {
  static TCornerValues values;
  return values;
}

namespace {

// The sizes live in a function static, so they exist whenever this callback asks for them,
// whatever the order in which static objects are set up. A reset puts both sizes back to 10.
const TFamilyResetRegistrar kResetCornerValues([] { CornerFamilyValues().Reset(); });

constexpr int32_t kElementFilter = kPickCurrentLayer | kPickLine | kPickCircle | kPickArc;

bool IsLine(const tgDrawBase& e) { return e.Kind == kLine; }

// Takes the picked line, circle or arc into `slot`; false after a beep for anything else.
bool TakeCornerPick(const TCommandContext& c, TCornerPick& slot) {
  // A negative index means that nothing was taken, and the slot then keeps its old content. The
  // image is a full copy, so trimming the document's element later does not alter it.
  const int32_t i = edit::TakePickedElement(c, {kLine, kCircle, kArc});
  if (i < 0) return false;
  slot.Index = i;
  slot.Image = c.W.Elements[size_t(i)];
  slot.X = c.W.LastInputPoint.x;
  slot.Y = c.W.LastInputPoint.y;
  return true;
}

// Moves the picked element's end to I: a line keeps the part towards R, a circle or arc the
// piece towards B and moves the end nearer to A.
void TrimToPoint(TMDIChild* W, TCornerPick& p, double ix, double iy, double ax, double ay, double bx, double by) {
  // The trim works on a local copy because RecordChangedPair still needs p.Image as it was at the
  // pick. For a line the point A plays no part; B alone says which side stays.
  tgDrawBase image = p.Image;
  if (IsLine(image))
    edit::TrimLineToPoint(W, image, ix, iy, bx, by, p.Index);
  else
    edit::TrimArcToPoint(W, image, ix, iy, ax, ay, bx, by, p.Index);
}

}  // namespace

// ---------------------------------------------------------------- edge

void TCmdEdge::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      AskPick(c, 0x170310, "調整要素１を選択して下さい", kElementFilter);
      return;
    case 1:
      if (!TakeCornerPick(c, Picks[0])) return;
      c.Prompt(0x170320, "調整要素２を選択して下さい");
      c.Step = 2;
      return;
    case 2: {
      if (!TakeCornerPick(c, Picks[1])) return;
      // The kinds decide the intersection routine. Circles and arcs both enter by centre and
      // radius only, so the corner may lie on a part of the circle that an arc does not cover, and
      // the arc is then extended to it.
      const tgDrawBase& a = Picks[0].Image;
      const tgDrawBase& b = Picks[1].Image;
      double p[4] = {0, 0, 0, 0};
      int n;
      if (IsLine(a) && IsLine(b))
        n = IntersectLines(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), b.D(3), p[0], p[1]);
      else if (IsLine(a))
        n = IntersectLineCircle(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), p[0], p[1], p[2], p[3]);
      else if (IsLine(b))
        n = IntersectLineCircle(b.D(0), b.D(1), b.D(2), b.D(3), a.D(0), a.D(1), a.D(2), p[0], p[1], p[2], p[3]);
      else
        n = IntersectCircles(a.D(0), a.D(1), a.D(2), b.D(0), b.D(1), b.D(2), p[0], p[1], p[2], p[3]);
      // The same element picked twice has no corner with itself.
      if (n == 0 || Picks[0].Index == Picks[1].Index) {
        ShowOperationError(0x170330, "交点が存在しません。");
        c.Restart();
        return;
      }
      double ix = p[0], iy = p[1];
      // Two intersections leave a choice, and the one nearer to the first pick wins; the second
      // pick has no say in it. With a single intersection p[0], p[1] is used as it stands.
      if (n == 2) NearerPoint(p[0], p[1], p[2], p[3], Picks[0].X, Picks[0].Y, ix, iy);
      {
        TEdit e(*W, TEdit::kMany);
        // Both elements are recorded before either is trimmed, and within one edit, so a single
        // undo brings back the pair.
        e.Changing(Picks[0].Index);
        e.Changing(Picks[1].Index);
        // The pick point is passed as both A and B: the part that was clicked stays, and on an arc
        // the end nearer to the click moves.
        for (TCornerPick& pick : Picks) TrimToPoint(W, pick, ix, iy, pick.X, pick.Y, pick.X, pick.Y);
        e.Commit();
      }
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

// ---------------------------------------------------------------- chamfer and fillet: the steps

namespace {

// The texts and the value of the chamfer or the fillet.
struct TSizedTexts {
  int32_t AskSize, OutOfRange, AskFirst, AskSecond, Impossible, AskSide;
  const char* Label;  // " C=" or " R="
};
// The ids stand in the field order of TSizedTexts. The first six fields have the same type, so two
// swapped ids would still compile and show the wrong message.
constexpr TSizedTexts kChamferTexts{0x170510, 0x170520, 0x170530, 0x170540, 0x170550, 0x170560, " C="};
constexpr TSizedTexts kFilletTexts{0x170610, 0x170620, 0x170630, 0x170640, 0x170650, 0x170660, " R="};

// Both limits are included. Zero, negative, infinite and NaN values are refused, so the candidate
// calculations get a positive size.
bool SizeInRange(double v) { return std::isfinite(v) && v >= 0.00005 && v <= 1000.0; }

void ElementPrompt(TCommandContext& c, const TSizedTexts& t, int32_t textId, double size) {
  // The text is put together at each call so that the prompt shows the size now in force, also
  // after a new one was typed between the picks.
  ShowStatusText(&c.W, LookupMessage(textId) + t.Label + platform::FormatReal(size));
}

void AskFirstElement(TCommandContext& c, const TSizedTexts& t, double size) {
  ElementPrompt(c, t, t.AskFirst, size);
  // Picks and typed numbers are both accepted from here on. Step 3 sets no mode of its own and
  // relies on this one.
  SetInputMode(&c.W, kElementFilter, kInNumber);
  c.Step = 2;
}

// A number typed at steps 1 to 3: true when it was taken as the new size.
bool TakeTypedSize(TCommandContext& c, const TSizedTexts& t, double& size) {
  // The size is written only after the range test, so a refused number leaves the earlier one in
  // force. The reference leads to CornerFamilyValues, which is how a typed size is kept for the
  // next start of the command.
  const double v = c.W.InputValue;
  if (!SizeInRange(v)) {
    ShowOperationError(t.OutOfRange);
    return false;
  }
  size = v;
  return true;
}

// Steps 0 to 3, which the chamfer and the fillet share: true when the second element was
// picked and the command computes its candidates.
bool SizedCornerSteps(TCommandContext& c, const TSizedTexts& t, double& size, TCornerPick (&picks)[2]) {
  switch (c.Step) {
    case 0:
      c.Prompt(t.AskSize);
      SetInputMode(&c.W, 0, kInNumber);
      // The repeat value carries the current size for this question only; step 1 switches it off
      // as soon as a size has been taken. A refused number leaves it on, and the step stays 1.
      c.SetRepeatValue(true, size);
      c.Step = 1;
      return false;
    case 1:
      if (c.Event != kEvEntry) {
        platform::Beep();
        return false;
      }
      if (!TakeTypedSize(c, t, size)) return false;
      c.SetRepeatValue(false, 0.0);
      AskFirstElement(c, t, size);
      return false;
    case 2:
      // A number typed here replaces the size and asks for the first element again. A failed pick
      // leaves the step at 2.
      if (c.Event == kEvEntry) {
        if (TakeTypedSize(c, t, size)) AskFirstElement(c, t, size);
        return false;
      }
      if (!TakeCornerPick(c, picks[0])) return false;
      ElementPrompt(c, t, t.AskSecond, size);
      c.Step = 3;
      return false;
    case 3:
      // A new size at this point keeps the first pick, and only the prompt is renewed. That works
      // because nothing is calculated from the size until the second element is picked.
      if (c.Event == kEvEntry) {
        if (TakeTypedSize(c, t, size)) ElementPrompt(c, t, t.AskSecond, size);
        return false;
      }
      return TakeCornerPick(c, picks[1]);
    default:
      c.Restart();
      return false;
  }
}

void AskSide(TCommandContext& c, const TSizedTexts& t) {
  // TakeSide makes this same call a second time to take the candidates off the screen, so the
  // highlight list must not change in between.
  DrawHighlights(&c.W);
  c.Prompt(t.AskSide);
  SetInputMode(&c.W, 0, kInExactPoint);
  c.Step = 4;
}

// Step 4 begins by taking the candidates off the screen; true for the side click.
bool TakeSide(TCommandContext& c) {
  // The list has to be drawn once more before it is cleared, since afterwards there is nothing
  // left to take off. The candidates themselves stay in the command object, so the choice at step
  // 4 does not depend on the highlights.
  if (c.W.HighlightCount > 0) {
    DrawHighlights(&c.W);
    ClearHighlights(&c.W);
  }
  if (c.Event != kEvFreePoint) {
    platform::Beep();
    return false;
  }
  return true;
}

// Records both picked elements' states before the command as one undo step.
void RecordChangedPair(TMDIChild* W, const TCornerPick (&picks)[2]) {
  // This is called after the trimming and therefore hands over the images from the picks. Edge
  // works the other way round, calling Changing before it trims.
  TEdit e(*W, TEdit::kMany);
  e.Changed(picks[0].Index, picks[0].Image);
  e.Changed(picks[1].Index, picks[1].Image);
  e.Commit();
}

TPen NewGeometryPen(const TCommandContext& c) {
  // The new line or arc gets the window's current pen, line type and line width, not those of the
  // picked elements.
  return {c.W.GetLinePen(), c.Attributes().CurrentLineType, c.Attributes().CurrentLineWidth};
}

}  // namespace

// ---------------------------------------------------------------- chamfer

void TCmdChamfer::Run(TCommandContext& c) {
  double& size = CornerFamilyValues().ChamferSize;
  TMDIChild* W = &c.W;
  if (c.Step == 4) {
    if (!TakeSide(c)) return;
    const tgDrawBase& a = Picks[0].Image;
    const tgDrawBase& b = Picks[1].Image;
    const bool bothLines = IsLine(a) && IsLine(b);
    const double qx = W->LastInputPoint.x, qy = W->LastInputPoint.y;
    // The choice leaves the wanted candidate at the front of the list, where it is read below. An
    // empty list ends the command before anything has been trimmed.
    corner::ChooseChamfer(Candidates, bothLines, size, qx, qy);
    if (Candidates.Count <= 0) {
      c.Restart();
      return;
    }
    const corner::tgChamferCandidate k = Candidates.Items[0];
    double rx = k.Rx, ry = k.Ry;
    if (bothLines) {
      // Far out from the corner through the chamfer's middle: each line keeps the part on
      // the chamfer's side.
      double x, y;
      if (IntersectLines(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), b.D(3), x, y) != 0) {
        double ux, uy;
        // With the corner at (0, 0), R at (5, 5) and size 10, the unit vector is (0.707, 0.707)
        // and R moves out to about (707, 707). The direction stays the same and only the distance
        // grows.
        UnitVector(x, y, k.Rx, k.Ry, ux, uy);
        rx = x + 100 * size * ux;
        ry = y + 100 * size * uy;
      }
    }
    // Point 1 of the candidate belongs to the first pick and point 2 to the second. Both calls
    // start from the stored images, so neither depends on the result of the other.
    TrimToPoint(W, Picks[0], k.X1, k.Y1, Picks[0].X, Picks[0].Y, rx, ry);
    TrimToPoint(W, Picks[1], k.X2, k.Y2, Picks[1].X, Picks[1].Y, rx, ry);
    // Two undo steps, the chamfer line undone first.
    RecordChangedPair(W, Picks);
    TEdit add(*W);
    add.Added(W->AddLine(NewGeometryPen(c), {.X1 = k.X1, .Y1 = k.Y1, .X2 = k.X2, .Y2 = k.Y2}));
    add.Commit();
    // The command goes back to step 2 with the size unchanged, so the next corner can be picked at
    // once.
    AskFirstElement(c, kChamferTexts, size);
    return;
  }
  if (!SizedCornerSteps(c, kChamferTexts, size, Picks)) return;
  const tgDrawBase& a = Picks[0].Image;
  const tgDrawBase& b = Picks[1].Image;
  // The candidates are a member and may still hold those of the previous corner. Picking the same
  // element twice leaves the count at 0 and so ends in the error below.
  Candidates.Count = 0;
  // Step 4 trims the first pick to X1, Y1 whatever the kinds are, so each of these calls has to
  // put point 1 on the first picked element. This is why circle with line has its own routine,
  // although it is given the line first.
  if (Picks[0].Index != Picks[1].Index) {
    if (IsLine(a) && IsLine(b))
      corner::ChamferCandidatesLineLine(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), b.D(3), size,
                                        Candidates);
    else if (IsLine(a))
      corner::ChamferCandidatesLineCircle(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), size, Candidates);
    else if (IsLine(b))
      corner::ChamferCandidatesCircleLine(b.D(0), b.D(1), b.D(2), b.D(3), a.D(0), a.D(1), a.D(2), size, Candidates);
    else
      corner::ChamferCandidatesCircleCircle(a.D(0), a.D(1), a.D(2), b.D(0), b.D(1), b.D(2), size, Candidates);
  }
  if (Candidates.Count == 0) {
    ShowOperationError(kChamferTexts.Impossible, "面取りは不可能です。");
    c.Restart();
    return;
  }
  ClearHighlights(W);
  for (int32_t i = 0; i < Candidates.Count; ++i) {
    const auto& k = Candidates.Items[i];
    PushHighlight(W, 1, k.X1, k.Y1, k.X2, k.Y2, 0.0);
  }
  AskSide(c, kChamferTexts);
}

// ---------------------------------------------------------------- fillet

namespace {

double AngleFrom(double cx, double cy, double x, double y) {
  // A pseudo angle serves to order directions; the conversion gives the true angle in radians that
  // the arc functions take.
  return AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, x, y));
}

// Where the fillet circle (F, R) touches element e.
void TangentPoint(const tgDrawBase& e, double fx, double fy, double R, double& ox, double& oy) {
  if (IsLine(e))
    corner::LineTangentPoint(e.D(0), e.D(1), e.D(2), e.D(3), fx, fy, ox, oy);
  else
    corner::CircleTangentPoint(e.D(0), e.D(1), e.D(2), fx, fy, R, ox, oy);
}

}  // namespace

void TCmdFillet::Run(TCommandContext& c) {
  double& R = CornerFamilyValues().FilletRadius;
  TMDIChild* W = &c.W;
  // These are references into Picks, bound before SizedCornerSteps fills it, so the code after
  // that call sees the new picks through them.
  const tgDrawBase& a = Picks[0].Image;
  const tgDrawBase& b = Picks[1].Image;
  if (c.Step == 4) {
    if (!TakeSide(c)) return;
    const double qx = W->LastInputPoint.x, qy = W->LastInputPoint.y;
    for (int32_t i = 0; i < Centres.Count; ++i) {
      auto& k = Centres.Items[i];
      // The click is measured against the outline of each full circle, not against its centre.
      // With R = 10 and a click 9.2 from one centre and 20.1 from the other, the distances are 0.8
      // and 10.1, and the first circle wins.
      k.Distance = PointArcDistance(k.X, k.Y, R, 0.0, geom::kTwoPi, qx, qy);
    }
    geom::SortCandidatesByDistance(Centres);
    if (Centres.Count <= 0) {
      c.Restart();
      return;
    }
    const double fx = Centres.Items[0].X, fy = Centres.Items[0].Y;
    // Where the elements meet or come closest.
    double kx = 0, ky = 0;
    if (IsLine(a) && IsLine(b)) {
      // Parallel lines have no contact point. Nothing has been trimmed yet, so both elements stay
      // as they were.
      if (IntersectLines(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), b.D(3), kx, ky) == 0) {
        ShowOperationError(kFilletTexts.Impossible, "Ｒ取りは不可能です。");
        c.Restart();
        return;
      }
    } else if (IsLine(a)) {
      corner::LineCircleContactPoint(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), qx, qy, kx, ky);
    } else if (IsLine(b)) {
      corner::LineCircleContactPoint(b.D(0), b.D(1), b.D(2), b.D(3), a.D(0), a.D(1), a.D(2), qx, qy, kx, ky);
    } else {
      corner::CircleCircleContactPoint(a.D(0), a.D(1), a.D(2), b.D(0), b.D(1), b.D(2), qx, qy, kx, ky);
    }
    double px, py;
    // P is passed to both trims as the point that marks the part to keep, while the pick points
    // tell which end of an arc moves.
    corner::PointBeyond(kx, ky, fx, fy, R, px, py);
    double t1x, t1y, t2x, t2y;
    TangentPoint(a, fx, fy, R, t1x, t1y);
    TangentPoint(b, fx, fy, R, t2x, t2y);
    TrimToPoint(W, Picks[0], t1x, t1y, Picks[0].X, Picks[0].Y, px, py);
    TrimToPoint(W, Picks[1], t2x, t2y, Picks[1].X, Picks[1].Y, px, py);
    // Of the two arcs between the tangent points, the one facing the contact point.
    double a1 = AngleFrom(fx, fy, t1x, t1y), a2 = AngleFrom(fx, fy, t2x, t2y);
    // Sorting gives a1 <= a2, so the two arcs are a1 to a2 and a2 - 2π to a1, and the start is not
    // above the end in either. A start below zero is therefore normal.
    if (a1 > a2) std::swap(a1, a2);
    double s = a1, e = a2;
    // Take contact point (0, 0), centre (10, 10) and R = 10, with tangent points at 180 and 270
    // degrees. The arc between them comes within 4.14 of the contact point, the other one only
    // within 10, so 180 to 270 is drawn. A tie goes to the second arc.
    if (!(PointArcDistance(fx, fy, R, a1, a2, kx, ky) < PointArcDistance(fx, fy, R, a2 - geom::kTwoPi, a1, kx, ky))) {
      s = a2 - geom::kTwoPi;
      e = a1;
    }
    RecordChangedPair(W, Picks);
    TEdit add(*W);
    add.Added(W->AddArc(NewGeometryPen(c), {.Cx = fx, .Cy = fy, .R = R, .Start = s, .End = e}));
    add.Commit();
    AskFirstElement(c, kFilletTexts, R);
    return;
  }
  if (!SizedCornerSteps(c, kFilletTexts, R, Picks)) return;
  Centres.Count = 0;
  // A circle's centre does not depend on the order of the picks, so one line and circle routine
  // serves both orders. The tangent points are worked out later for each pick.
  if (Picks[0].Index != Picks[1].Index) {
    if (IsLine(a) && IsLine(b))
      geom::TangentCircleCentersLineLine(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), b.D(3), R, Centres);
    else if (IsLine(a))
      geom::TangentCircleCentersLineCircle(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1), b.D(2), R, Centres);
    else if (IsLine(b))
      geom::TangentCircleCentersLineCircle(b.D(0), b.D(1), b.D(2), b.D(3), a.D(0), a.D(1), a.D(2), R, Centres);
    else
      geom::TangentCircleCentersCircleCircle(a.D(0), a.D(1), a.D(2), b.D(0), b.D(1), b.D(2), R, Centres);
  }
  if (Centres.Count == 0) {
    ShowOperationError(kFilletTexts.Impossible, "Ｒ取りは不可能です。");
    c.Restart();
    return;
  }
  ClearHighlights(W);
  // Kind 2 highlights carry a centre and a radius, so each candidate appears as a full circle.
  for (int32_t i = 0; i < Centres.Count; ++i) PushHighlight(W, 2, Centres.Items[i].X, Centres.Items[i].Y, R, 0.0, 0.0);
  AskSide(c, kFilletTexts);
}

namespace {
// These constants register the commands under their number and button name during static
// initialisation; no call here uses them.
const TCommandRegistrar kRegisterEdge = TCommandRegistrar::Of<TCmdEdge>(6030, "EdgeButton");
const TCommandRegistrar kRegisterChamfer = TCommandRegistrar::Of<TCmdChamfer>(6050, "ChamferButton");
const TCommandRegistrar kRegisterFillet = TCommandRegistrar::Of<TCmdFillet>(6060, "RoundButton");
}  // namespace
