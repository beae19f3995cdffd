// The ellipse and cloud commands.
#include "commands/draw/EllipseCommands.h"

#include <cmath>
#include <string>

#include "commands/draw/DrawValues.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/Edit.h"
#include "document/Geometry.h"
#include "base/Helpers.h"
#include "platform/Ui.h"
#include "base/MessageTable.h"

namespace {

// Draws ellipses from typed measures, turns them, breaks them into lines and builds cloud outlines
// from arcs. The commands are step machines: AskNumber prompts and moves c.Step on, and TakeNumber
// reads the answer when Run is next called, while a refused input leaves the step where it was.
// Typed numbers are kept in DrawValues() and offered again. CloudArcs is pure geometry that the
// cloud command calls with the window's collected points before it opens an edit, so a refused
// pitch leaves the document alone.
constexpr int32_t kPointFilter = 0x3F;
constexpr int32_t kPointFlags = 0x11;
constexpr int32_t kMaxCloudPoints = 100;

bool TakeNumber(const TCommandContext& c, double& v) {
  // Rejecting infinities and NaN here matters to the callers, as a NaN would slip through tests
  // such as fabs(v) > 180. On false, v is not written.
  if (c.Event != kEvEntry || !std::isfinite(c.W.InputValue)) {
    platform::Beep();
    return false;
  }
  v = c.W.InputValue;
  return true;
}

void AskNumber(TCommandContext& c, int32_t textId, const char* text, double repeat, int32_t nextStep) {
  c.Prompt(textId, text);
  SetInputMode(&c.W, 0, kInNumber);
  c.SetRepeatValue(true, repeat);
  // Sets the step itself, so a caller returns straight afterwards and the number arrives in
  // nextStep.
  c.Step = nextStep;
}

// A live ellipse picked for event 4, or -1 after a beep.
int32_t TakeEllipse(const TCommandContext& c) {
  const int32_t i = c.W.HoverState;
  if (c.Event != kEvPick || i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind != kEllipse) {
    platform::Beep();
    return -1;
  }
  return i;
}

// The point of ellipse e at parameter t (axes stored as full lengths).
tgDPoint EllipsePointAt(const tgDrawBase& e, double t) {
  // Fields 0 and 1 are the centre, 2 the rotation in radians, 3 and 4 the full axes. With centre
  // (0, 0), axes 10 and 5 and no rotation, t = 0 gives (5, 0) and t = pi/2 gives (0, 2.5).
  const double a = e.D(3) * 0.5, b = e.D(4) * 0.5, th = e.D(2);
  const double c = std::cos(t), s = std::sin(t);
  return {e.D(0) + a * c * std::cos(th) - b * s * std::sin(th), e.D(1) + a * c * std::sin(th) + b * s * std::cos(th)};
}

// The commands' data between steps: the centre given, the ellipse picked.
class TCmdEllipse : public TCommand {
  // Given in step 1 and needed only in step 4, once both diameters and the angle are known.
  tgDPoint Centre{0, 0};
 public:
  void Run(TCommandContext& c) override;
};

class TCmdEllipseRotate : public TCommand {
  int32_t Ellipse = -1;
 public:
  void Run(TCommandContext& c) override;
};

class TCmdEllipseToLines : public TCommand {
  int32_t Ellipse = -1;
 public:
  void Run(TCommandContext& c) override;
};

// Has no fields: the vertices stay in the window's EnteredPoints while the pitch is asked for.
class TCmdCloud : public TCommand {
 public:
  void Run(TCommandContext& c) override;
};

}  // namespace

double& EllipseMajorDiameter() { return DrawValues().EllipseMajor; }
double& EllipseMinorDiameter() { return DrawValues().EllipseMinor; }
double& EllipsePlacementAngle() { return DrawValues().EllipseAngle; }
double& EllipseRotateAngle() { return DrawValues().EllipseRotateAngle; }
int32_t& EllipseDivisionCount() { return DrawValues().EllipseDivisions; }
double& CloudPitch() { return DrawValues().CloudPitch; }

void TCmdEllipse::Run(TCommandContext& c) {
  TDrawValues& values = DrawValues();
  double v = 0.0;
  switch (c.Step) {
    case 0:
      c.Prompt(0x120610, "楕円中心点を入力して下さい");
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 1;
      return;
    case 1:
      if (c.Event != kEvEntry && c.Event != kEvSnapPoint && c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      Centre = c.W.LastInputPoint;
      AskNumber(c, 0x120620, "長軸径を入力して下さい", values.EllipseMajor, 2);
      return;
    case 2:
      if (!TakeNumber(c, v)) return;
      // The sign is dropped, so -8 means 8. The value is stored before the test, and after a
      // refusal the next number entered is again taken as the major diameter.
      values.EllipseMajor = std::fabs(v);
      if (values.EllipseMajor < 0.01) {
        ShowOperationError(0x120630, "長軸径の値がおかしい");
        return;
      }
      AskNumber(c, 0x120640, "短軸径を入力して下さい", values.EllipseMinor, 3);
      return;
    case 3:
      if (!TakeNumber(c, v)) return;
      values.EllipseMinor = std::fabs(v);
      if (values.EllipseMinor < 0.01) {
        ShowOperationError(0x120650, "短軸径の値がおかしい");
        return;
      }
      AskNumber(c, 0x120660, "配置角度を入力して下さい", values.EllipseAngle, 4);
      return;
    case 4: {
      if (!TakeNumber(c, v)) return;
      values.EllipseAngle = v;
      // The limits themselves are accepted, so both -180 and 180 pass.
      if (std::fabs(v) > 180.0) {
        ShowOperationError(0x120670, "配置角度の値がおかしい");
        return;
      }
      const TAttributeState& a = c.Attributes();
      TEdit e(c.Doc);
      // The typed angle is in degrees and the record holds radians: 90 is stored as about 1.5708.
      // Start 0 and end two pi make it a full ellipse.
      e.Added(c.W.AddEllipse({c.W.GetLinePen(), a.CurrentLineType, a.CurrentLineWidth},
                             {.Cx = Centre.x, .Cy = Centre.y, .Rotation = DegreesToRadians(v),
                              .Major = values.EllipseMajor, .Minor = values.EllipseMinor, .Start = 0.0,
                              .End = geom::kTwoPi}));
      e.Commit();
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdEllipseRotate::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x120710, "配置角度変更楕円を選択して下さい");
      SetInputMode(&c.W, kPickEllipse | kPickCurrentLayer, 0);
      c.Step = 1;
      return;
    case 1:
      // A miss stores -1 and leaves the step at 1, so the user can simply pick again.
      if ((Ellipse = TakeEllipse(c)) < 0) return;
      AskNumber(c, 0x120720, "配置角度を入力して下さい", DrawValues().EllipseRotateAngle, 2);
      return;
    case 2: {
      double v;
      if (!TakeNumber(c, v)) return;
      DrawValues().EllipseRotateAngle = v;
      if (std::fabs(v) > 180.0) {
        ShowOperationError(0x120730, "配置角度の値がおかしい");
        return;
      }
      const int32_t i = Ellipse;
      if (i >= 0 && i < c.W.ElementCount && c.W.Elements[i].Kind == kEllipse) {
        TEdit e(c.Doc);
        e.Changing(i);
        c.W.DrawElement(i, 17, false);
        // The typed angle replaces the old one and is not added to it: an ellipse at 30 degrees
        // given 45 ends at 45. The assignment has to stay between the two draws, as the first
        // needs the old angle and the second the new one.
        c.W.Elements[i].SetD(2, DegreesToRadians(v));
        c.W.DrawElement(i, c.W.Elements[i].Color, false);
        e.Commit();
      }
      c.Restart();
      return;
    }
    default:
      return;
  }
}

void TCmdEllipseToLines::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x120810, "分解する楕円を選択して下さい");
      SetInputMode(&c.W, kPickEllipse | kPickCurrentLayer, 0);
      c.Step = 1;
      return;
    case 1:
      if ((Ellipse = TakeEllipse(c)) < 0) return;
      AskNumber(c, 0x120820, "分割数を入力して下さい", DrawValues().EllipseDivisions, 2);
      return;
    case 2: {
      double v;
      if (!TakeNumber(c, v)) return;
      // Truncated towards zero and kept even when refused; beyond the range of an int it is
      // refused as out of range.
      const int32_t n = std::fabs(v) < 1e9 ? static_cast<int32_t>(v) : 0;
      DrawValues().EllipseDivisions = n;
      // The sign is kept here, so -20 is refused; 9.9 has become 9 and is refused too, while 10.9
      // passes as 10.
      if (n < 10 || n > 360) {
        ShowOperationError(0x120830, "分割数が範囲外です。（１０～３６０）");
        return;
      }
      const int32_t i = Ellipse;
      // Checked again as the pick was made in an earlier step; an ellipse deleted since then ends
      // the command without a change.
      if (i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind != kEllipse || c.W.Elements[i].Deleted) {
        c.Restart();
        return;
      }
      // The ellipse's deletion is an undo step of its own, the lines another.
      // Recorded while still live, as the undo log keeps the element as it was.
      TEdit deletion(c.Doc);
      deletion.Deleted(i);
      c.W.Elements[i].Deleted = 1;
      deletion.Commit();
      c.W.DrawElement(i, 17, false);
      // A copy, because AddLine adds to the document while the shape, colour, line type and width
      // are still being read.
      const tgDrawBase e = c.W.Elements[i];
      const double t0 = e.D(5), t1 = e.D(6);
      const double h = std::fabs(t1 - t0) / n;
      tgDPoint prev = EllipsePointAt(e, t0);
      double t = t0 + h;
      TEdit lines(c.Doc, TEdit::kMany);
      // The loop normally leaves through last after n lines; the n + 1 bound only stops it if that
      // test does not come true.
      for (int32_t k = 0; k < n + 1; ++k) {
        bool last = false;
        // When another step would pass the end, this line goes exactly to t1. The small tolerance
        // absorbs rounding: with n = 10, the ninth line ends at 9h, and 10h coming out a hair
        // above t1 would otherwise stretch that line over two steps.
        if (t + h > t1 + 0.00005) {
          t = t1;
          last = true;
        }
        const tgDPoint p = EllipsePointAt(e, t);
        lines.Added(c.W.AddLine({e.Color, e.LineType, e.Width}, {.X1 = prev.x, .Y1 = prev.y, .X2 = p.x, .Y2 = p.y}));
        prev = p;
        if (last) break;
        t += h;
      }
      lines.Commit();
      c.Restart();
      return;
    }
    default:
      return;
  }
}

// Works in two passes: the first fixes the number of arcs for every side or refuses, the second
// computes the arcs. The list is cleared at the start, so a refusal leaves it empty.
bool CloudArcs(const std::vector<tgDPoint>& vertices, double pitch, std::vector<TCloudArc>& arcs,
               int64_t maxPerSide) {
  arcs.clear();
  // Written as a negation so that a NaN pitch is refused as well.
  if (!(pitch > 0) || vertices.size() < 2) return false;
  const size_t n = vertices.size();
  // The number of arcs per side first, so that a refused cloud adds nothing.
  std::vector<int64_t> counts(n);
  for (size_t k = 0; k < n; ++k) {
    const tgDPoint& a = vertices[k];
    // The modulo joins the last vertex to the first, so callers must not repeat the first vertex
    // at the end.
    const tgDPoint& b = vertices[(k + 1) % n];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double need = std::ceil(len / pitch);
    // Has to precede the cast below, as converting a double beyond the range of int64_t is
    // undefined.
    if (!std::isfinite(need) || need > static_cast<double>(maxPerSide)) return false;
    // A side of length 25 at pitch 10 gives 3 chords of about 8.33. At least 1 is kept so that the
    // divisions below are valid; the two loops then correct a quotient that rounding put one off.
    int64_t m = need < 1 ? 1 : static_cast<int64_t>(need);
    while (len / m > pitch) ++m;
    while (m > 1 && len / (m - 1) <= pitch) --m;
    // Tested again because the correction may have raised the count past the limit.
    if (m > maxPerSide) return false;
    counts[k] = m;
  }
  constexpr double kTheta = 2.0 * geom::kPi / 3.0;  // 120 degrees
  // Two radii and the chord form an isosceles triangle with 120 degrees at the centre, which
  // leaves 30 at each end of the chord.
  const double turn = (geom::kPi - kTheta) / 2.0;   // 30 degrees
  for (size_t k = 0; k < n; ++k) {
    const tgDPoint& a = vertices[k];
    const tgDPoint& b = vertices[(k + 1) % n];
    const int64_t m = counts[k];
    const double stepX = (b.x - a.x) / m, stepY = (b.y - a.y) / m;
    for (int64_t j = 0; j < m; ++j) {
      // Computed from the side's start each time, so rounding errors do not add up along the side.
      const double sx = a.x + j * stepX, sy = a.y + j * stepY;
      const double ex = a.x + (j + 1) * stepX, ey = a.y + (j + 1) * stepY;
      // The ratio of radius to chord, about 0.577: a chord of 10 has a radius of about 5.77.
      const double k2 = 1.0 / (2.0 * std::cos(turn));
      const double px = ex + (sx - ex) * k2, py = ey + (sy - ey) * k2;
      double ox, oy;
      // The point one radius back from the chord's end is turned about that end to become the
      // centre. For a chord from (0, 0) to (10, 0), (4.23, 0) becomes about (5, -2.89), to the
      // right of the direction, so the arc bulges to the left.
      RotatePoint(px, py, ex, ey, turn, ox, oy);
      const double start = std::atan2(ey - oy, ex - ox);
      // The arc runs counter-clockwise from the chord's end back to its start; in that example
      // from 30 to 150 degrees. The end angle is not reduced and can exceed pi.
      arcs.push_back({ox, oy, std::hypot(ex - ox, ey - oy), start, start + kTheta});
    }
  }
  return true;
}

namespace {

void ShowCloudPointText(TMDIChild* W) {
  ShowStatusText(W, LookupMessage(0x120E10) + std::to_string(W->EnteredCount + 1) + LookupMessage(0x120E20));
}

// An exact comparison over the whole list, so clicking the first vertex again is refused;
// CloudArcs closes the outline itself.
bool IsEntered(const TMDIChild* W, double x, double y) {
  for (int32_t k = 0; k < W->EnteredCount && k < kMaxCloudPoints; ++k)
    if (W->EnteredPoints[k].x == x && W->EnteredPoints[k].y == y) return true;
  return false;
}

}  // namespace

void TCmdCloud::Run(TCommandContext& c) {
  int32_t& count = c.W.EnteredCount;
  switch (c.Step) {
    case 0:
      count = 0;
      ShowCloudPointText(&c.W);
      SetInputMode(&c.W, kPointFilter, kPointFlags);
      c.Step = 1;
      return;
    case 1:
      // An impossible count is treated as an empty list before it is used as an index.
      if (count < 0 || count > kMaxCloudPoints) count = 0;
      switch (c.Event) {
        case kEvEntry:
        case kEvSnapPoint:
        case kEvFreePoint:
        case kEvPick: {
          double x = c.W.LastInputPoint.x, y = c.W.LastInputPoint.y;
          if (c.Event == kEvPick) {
            const int32_t i = c.W.HoverState;
            if (i < 0 || i >= c.W.ElementCount || c.W.Elements[i].Kind > kEllipse) {
              platform::Beep();
              return;
            }
            SnapToPickedElement(&c.W, x, y);
            if (IsEntered(&c.W, x, y)) {
              platform::Beep();
              return;
            }
            c.W.LastInputPoint = {x, y};
          }
          if (count >= kMaxCloudPoints || IsEntered(&c.W, x, y)) {
            platform::Beep();
            return;
          }
          c.W.DrawEnteredPointMarker(x, y);
          c.W.EnteredPoints[count++] = {x, y};
          ShowCloudPointText(&c.W);
          return;
        }
        case kEvBackspace:
          if (count > 0)
            --count;
          else
            platform::Beep();
          ShowCloudPointText(&c.W);
          return;
        // Any event not handled above ends the point input, provided three points are there; with
        // fewer, the list is kept and more can be added.
        default:
          if (count < 3) {
            ShowOperationError(0x120E30, "雲形の生成には３点以上必要です");
            return;
          }
          AskNumber(c, 0x120E40, "雲ピッチを入力して下さい", DrawValues().CloudPitch, 2);
          return;
      }
    case 2: {
      // Switches off the offered pitch before the input is looked at, so this also happens when
      // the number is then refused.
      c.SetRepeatValue(false, 0.0);
      double v;
      if (!TakeNumber(c, v)) return;
      const double p = std::fabs(v);
      std::vector<TCloudArc> arcs;
      // Clamped because it forms the end pointer of the range copied from EnteredPoints.
      const int32_t n = count < 0 ? 0 : count > kMaxCloudPoints ? kMaxCloudPoints : count;
      // A side needing more than 100000 arcs is refused as the pitch out of range.
      if (p < 1.0 || p > 100.0 || !CloudArcs(std::vector<tgDPoint>(c.W.EnteredPoints, c.W.EnteredPoints + n), p, arcs)) {
        ShowOperationError(0x120E50, "雲ピッチが範囲外です(1～100)");
        return;
      }
      // Stored only after the pitch was accepted, so a refused one is not offered next time.
      DrawValues().CloudPitch = p;
      const TAttributeState& pen = c.Attributes();
      // One edit collects the arcs of the whole outline and is committed after the loop.
      TEdit e(c.Doc, TEdit::kMany);
      for (const TCloudArc& a : arcs)
        e.Added(c.W.AddArc({c.W.GetLinePen(), pen.CurrentLineType, pen.CurrentLineWidth},
                           {.Cx = a.Cx, .Cy = a.Cy, .R = a.R, .Start = a.Start, .End = a.End}));
      e.Commit();
      c.Restart();
      return;
    }
    default:
      return;
  }
}

// The commands bind themselves to their ids and tool buttons at program start.
namespace {
const TCommandRegistrar kRegisterEllipse = TCommandRegistrar::Of<TCmdEllipse>(2060, "ElipseButton");
const TCommandRegistrar kRegisterEllipseRotate = TCommandRegistrar::Of<TCmdEllipseRotate>(2070, "ElipseRotButton");
const TCommandRegistrar kRegisterEllipseToLines = TCommandRegistrar::Of<TCmdEllipseToLines>(2080, "Elipse2LineButton");
const TCommandRegistrar kRegisterCloud = TCommandRegistrar::Of<TCmdCloud>(2140, "CloudButton");
}  // namespace
