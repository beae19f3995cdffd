// Distance analysis between two points, lines or circles.
#include "commands/edit/DistanceAnalysis.h"

#include <cmath>

#include "base/Helpers.h"
#include "base/MessageTable.h"
#include "base/state/InfoMemoState.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "document/ContourMeasure.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

namespace edit {

namespace {

// Measures between two inputs and writes the result to the information memo. Take turns a snapped
// point or a picked element into a TDistanceInput, and EvaluateDistance reduces each to a point,
// line or circle and picks the formula for the pair. The pick positions matter as well: they
// choose the side of a circle and the arm of a crossing line. A result is either text or an error
// id, and the command restarts after both.
constexpr double kPi = 3.141592653589793;
// The tolerance serves two purposes: smaller distances count as touching, and positions or radii
// that differ by less count as equal.
constexpr double kTouching = 0.00005;
constexpr int32_t kPickFilter = 0x3F;  // points, lines, circles, arcs, symbols, ellipses
constexpr char kCrLf[] = "\r\n";

enum class TClass { Point, Line, Circle };

TClass ClassOf(const TDistanceInput& in) {
  if (in.Kind == kLine) return TClass::Line;
  // An arc is measured as its full circle. Symbols, ellipses and snapped points fall through to
  // Point and are measured from D(0), D(1).
  if (in.Kind == kCircle || in.Kind == kArc) return TClass::Circle;
  return TClass::Point;
}

std::string N(double v) { return contour::FormatFixedPoint(v, 5); }

// Distance from Q to the circle (M, r); the centre distance goes to c.
double PointCircle(double qx, double qy, double mx, double my, double r, double& c) {
  // The centre distance is set before any return because the caller prints it too. With r = 5,
  // centre distances of 8 and 2 both give 3, one from outside and one from inside.
  c = PointDistance(qx, qy, mx, my);
  if (std::fabs(c - r) < kTouching) return 0.0;
  if (c < kTouching) return r;
  return std::fabs(c - r);
}

// The line A-B against the circle (M, r), the circle picked at K: its side facing the line or
// the far side.
double LineCircle(const tgDrawBase& line, const tgDrawBase& circle, double kx, double ky) {
  const double ax = line.D(0), ay = line.D(1), bx = line.D(2), by = line.D(3);
  const double mx = circle.D(0), my = circle.D(1), r = circle.D(2);
  double ux, uy;
  UnitVector(ax, ay, bx, by, ux, uy);
  // Q lies on the circle at right angles to the line, so Q-M cuts the circle at its nearest and
  // farthest points. For a line along the x axis, M = (0, 10) and r = 3, these are (0, 7) and (0,
  // 13), and the one nearer to the pick is used.
  const double qx = mx + r * uy, qy = my - r * ux;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, sx, sy, tx = 0, ty = 0;
  // With fewer than two hits the second point repeats the first, so NearerPoint does not choose
  // the unset origin.
  if (IntersectLineCircle(qx, qy, mx, my, mx, my, r, x1, y1, x2, y2) < 2) x2 = x1, y2 = y1;
  NearerPoint(x1, y1, x2, y2, kx, ky, sx, sy);
  if (IntersectLines(sx, sy, mx, my, ax, ay, bx, by, tx, ty) != 1) return std::fabs(SignedLineDistance(ax, ay, bx, by, mx, my)) - r;
  return PointDistance(tx, ty, sx, sy);
}

void FootOnLine(const tgDrawBase& l, double kx, double ky, double& fx, double& fy) {
  double a, b, c;
  LineNormalForm(l.D(0), l.D(1), l.D(2), l.D(3), a, b, c);
  // s is the signed distance of K from the line; going back by s along the normal (a, b) lands on
  // the line.
  const double s = a * kx + b * ky + c;
  fx = kx - s * a, fy = ky - s * b;
}

}  // namespace

TDistanceResult EvaluateDistance(const TDistanceInput& p, const TDistanceInput& q) {
  const TClass a = ClassOf(p), b = ClassOf(q);
  const tgDrawBase &e1 = p.Image, &e2 = q.Image;
  double d = 0, c = -1;
  TDistanceResult r;
  auto distance = [&](const std::string& tail) {
    // The lambda reads d and c by reference, so both must be set before the call. The negated
    // comparison also turns a NaN into the error.
    if (!(d >= kTouching)) {
      r.ErrorId = 0x190170;
      return r;
    }
    r.Text = LookupMessage(0x190140) + N(d) + tail + kCrLf;
    return r;
  };
  auto centres = [&] { return LookupMessage(0x190150) + N(c); };
  if (a == TClass::Point && b == TClass::Point) {
    d = PointDistance(e1.D(0), e1.D(1), e2.D(0), e2.D(1));
    return distance(" X" + N(std::fabs(e2.D(0) - e1.D(0))) + " Y" + N(std::fabs(e2.D(1) - e1.D(1))));
  }
  if (a == TClass::Point && b == TClass::Line) {
    d = std::fabs(SignedLineDistance(e2.D(0), e2.D(1), e2.D(2), e2.D(3), e1.D(0), e1.D(1)));
    return distance("");
  }
  if (a == TClass::Line && b == TClass::Point) {
    d = std::fabs(SignedLineDistance(e1.D(0), e1.D(1), e1.D(2), e1.D(3), e2.D(0), e2.D(1)));
    return distance("");
  }
  if (a == TClass::Point && b == TClass::Circle) {
    d = PointCircle(e1.D(0), e1.D(1), e2.D(0), e2.D(1), e2.D(2), c);
    return distance(centres());
  }
  if (a == TClass::Circle && b == TClass::Point) {
    d = PointCircle(e2.D(0), e2.D(1), e1.D(0), e1.D(1), e1.D(2), c);
    return distance(centres());
  }
  if (a == TClass::Line && b == TClass::Line) {
    double x, y;
    // Lines without a single crossing are treated as parallel, and the first end of the second
    // line is measured against the first.
    if (IntersectLines(e1.D(0), e1.D(1), e1.D(2), e1.D(3), e2.D(0), e2.D(1), e2.D(2), e2.D(3), x, y) != 1) {
      d = std::fabs(SignedLineDistance(e1.D(0), e1.D(1), e1.D(2), e1.D(3), e2.D(0), e2.D(1)));
      return distance("");
    }
    double f1x, f1y, f2x, f2y;
    FootOnLine(e1, p.PickX, p.PickY, f1x, f1y);
    FootOnLine(e2, q.PickX, q.PickY, f2x, f2y);
    double a1 = AngleOfPseudoAngle(PseudoAngleOfVector(x, y, f1x, f1y));
    const double a2 = AngleOfPseudoAngle(PseudoAngleOfVector(x, y, f2x, f2y));
    // The shift makes the angle run from the first pick to the second: 350 and 20 degrees become
    // -10 and 20, giving 30. In the opposite order the result is 330.
    if (a2 < a1) a1 -= 2 * kPi;
    r.Text = LookupMessage(0x190160) + N(std::fabs(RadiansToDegrees(a2 - a1))) + LookupMessage(0x190090) + kCrLf;
    return r;
  }
  if (a == TClass::Line && b == TClass::Circle) {
    d = LineCircle(e1, e2, q.PickX, q.PickY);
    return distance("");
  }
  if (a == TClass::Circle && b == TClass::Line) {
    d = LineCircle(e2, e1, p.PickX, p.PickY);
    return distance("");
  }
  // Two circles.
  const double m1x = e1.D(0), m1y = e1.D(1), r1 = e1.D(2), m2x = e2.D(0), m2y = e2.D(1), r2 = e2.D(2);
  c = PointDistance(m1x, m1y, m2x, m2y);
  // Concentric circles have no centre line to cut along, so the difference of the radii is taken
  // and the picks play no part.
  if (c == 0.0) {
    d = std::fabs(r1 - r2);
    return distance(centres());
  }
  if (std::fabs(m1x - m2x) < kTouching && std::fabs(m1y - m2y) < kTouching && std::fabs(r1 - r2) < kTouching) {
    r.ErrorId = 0x190130;
    return r;
  }
  double x1, y1, x2, y2, s1x, s1y, s2x, s2y;
  // The centre line cuts each circle twice, and the picks choose the points. With centres 10 apart
  // and radii 2 and 3, picks on the facing sides give 5 and picks on the outer sides give 15.
  IntersectLineCircle(m1x, m1y, m2x, m2y, m1x, m1y, r1, x1, y1, x2, y2);
  NearerPoint(x1, y1, x2, y2, p.PickX, p.PickY, s1x, s1y);
  IntersectLineCircle(m1x, m1y, m2x, m2y, m2x, m2y, r2, x1, y1, x2, y2);
  NearerPoint(x1, y1, x2, y2, q.PickX, q.PickY, s2x, s2y);
  d = PointDistance(s1x, s1y, s2x, s2y);
  return distance(centres());
}

}  // namespace edit

bool TCmdDistanceAnalysis::Take(TCommandContext& c, edit::TDistanceInput& in, int32_t& element) {
  in = {};
  in.PickX = c.W.LastInputPoint.x, in.PickY = c.W.LastInputPoint.y;
  if (c.Event == kEvSnapPoint) {
    // The index -1 keeps a snapped point out of the same-element test at step 2.
    element = -1;
    in.Kind = 0;
    in.Image.SetD(0, in.PickX);
    in.Image.SetD(1, in.PickY);
    return true;
  }
  if (c.Event == kEvPick && c.W.HoverState >= 0 && c.W.HoverState < c.W.ElementCount) {
    element = c.W.HoverState;
    in.Image = c.W.Elements[size_t(element)];
    in.Kind = in.Image.Kind;
    return true;
  }
  platform::Beep();
  return false;
}

void TCmdDistanceAnalysis::Run(TCommandContext& c) {
  switch (c.Step) {
    case 0:
      c.Prompt(0x190110);
      SetInputMode(&c.W, edit::kPickFilter, kInSnapPoint);
      c.Step = 1;
      return;
    case 1:
      if (!Take(c, First, FirstElement)) return;
      c.Prompt(0x190120);
      c.Step = 2;
      return;
    case 2: {
      // The test comes before Take, so the first input is kept and the step stays 2 for another
      // pick.
      if (c.Event == kEvPick && FirstElement >= 0 && c.W.HoverState == FirstElement) {
        ShowOperationError(0x190130);
        return;
      }
      int32_t second = -1;
      if (!Take(c, Second, second)) return;
      const edit::TDistanceResult r = edit::EvaluateDistance(First, Second);
      if (r.ErrorId != 0)
        ShowOperationError(r.ErrorId);
      else
        InfoMemo().Insert(r.Text);
      c.W.RedrawAll(false);
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

namespace {
const TCommandRegistrar kRegisterDistanceAnalysis = TCommandRegistrar::Of<TCmdDistanceAnalysis>(8010, "DistancecalcButton");
}  // namespace
