// The distance dimension (4020): the shortest distance between two picked elements or
// snapped points, measured along their common normal, as an aligned length dimension. The
// dimension line runs across that normal through the placement point; a measured point on a
// line follows the placement point along the line (its foot while inside the line, the
// nearer end otherwise), so that the dimension can stand anywhere beside the lines without a
// long extension line.
#include <cmath>

#include "base/Helpers.h"
#include "dimensions/LinearDimAdd.h"
#include "docwindow/Command.h"
#include "docwindow/Dispatcher.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "platform/Ui.h"

namespace {

// Below this two measured things count as touching (no distance), or two lines as parallel.
constexpr double kNoDistance = 0.0001;
// Below this two centres or radii count as equal.
constexpr double kSame = 0.00005;

struct TPickedElement {
  tgDrawBase E{};
  int32_t Index = -1;  // the document's element, -1 for a snapped point
  tgDPoint K{0, 0};    // where it was picked
  bool Shift = false;
};

enum class TClass { Point, Line, Circle, Other };

TClass ClassOf(const TPickedElement& p) {
  switch (p.E.Kind) {
    case kPoint:
    case kSymbol:
    case kEllipse:
      return TClass::Point;
    case kLine:
      return TClass::Line;
    case kCircle:
    case kArc:
      return p.Shift ? TClass::Point : TClass::Circle;
    default:
      return TClass::Other;
  }
}

enum class TCheck { None, NotParallel, SameCircle };

// What one computation for a placement point gives.
struct TMeasure {
  TCheck Check = TCheck::None;
  bool Found = false;  // a distance was found (g may still be below the tolerance)
  tgDPoint M1{0, 0}, M2{0, 0};
  double G = 0;
  double Theta = 0;
};

tgDPoint Q(const TPickedElement& p) { return {p.E.D(0), p.E.D(1)}; }
tgDPoint End1(const tgDrawBase& l) { return {l.D(0), l.D(1)}; }
tgDPoint End2(const tgDrawBase& l) { return {l.D(2), l.D(3)}; }
double Dist(const tgDPoint& a, const tgDPoint& b) { return PointDistance(a.x, a.y, b.x, b.y); }

// Of the two points where the straight line A->B meets the circle (z, r), the one nearer to
// k (the second on a tie); false when the line misses it.
bool CirclePointOnLine(const tgDPoint& a, const tgDPoint& b, const tgDPoint& z, double r, const tgDPoint& k,
                       tgDPoint& out) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  const int n = IntersectLineCircle(a.x, a.y, b.x, b.y, z.x, z.y, r, x1, y1, x2, y2);
  if (n == 0) return false;
  if (n == 1) {
    out = {x1, y1};
    return true;
  }
  NearerPoint(x1, y1, x2, y2, k.x, k.y, out.x, out.y);
  return true;
}

// The unit direction from a to b, or (1, 0) when b lies on a: the direction a placement
// point at a centre gives.
tgDPoint DirectionOrEast(const tgDPoint& a, const tgDPoint& b) {
  if (Dist(a, b) < kSame) return {1, 0};
  double ux = 0, uy = 0;
  UnitVector(a.x, a.y, b.x, b.y, ux, uy);
  return {ux, uy};
}

// A measured point on line l follows P: the foot of P while that falls inside the line,
// otherwise the line's end nearer to P.
tgDPoint Follow(const tgDPoint& m, const tgDrawBase& l, const tgDPoint& P, double w, const tgDPoint& n) {
  const tgDPoint a = End1(l), b = End2(l);
  if (FootWithinSegment(a.x, a.y, b.x, b.y, P.x, P.y)) return {m.x + std::fabs(w) * n.x, m.y + std::fabs(w) * n.y};
  tgDPoint out;
  NearerPoint(a.x, a.y, b.x, b.y, P.x, P.y, out.x, out.y);
  return out;
}

// M1, M2, the value and the direction for the placement point P.
TMeasure Measure(const TPickedElement& e1, const TPickedElement& e2, const tgDPoint& P) {
  TMeasure m;
  const TPickedElement* a = &e1;
  const TPickedElement* b = &e2;
  TClass ca = ClassOf(*a), cb = ClassOf(*b);
  // The point-like element gives M1, and in a line and circle pair the line does.
  if ((cb == TClass::Point && ca != TClass::Point) || (ca == TClass::Circle && cb == TClass::Line)) {
    std::swap(a, b);
    std::swap(ca, cb);
  }
  const tgDrawBase* followA = nullptr;  // the lines M1 and M2 follow, if any
  const tgDrawBase* followB = nullptr;
  if (ca == TClass::Point && cb == TClass::Point) {
    m.M1 = Q(*a);
    m.M2 = Q(*b);
    m.G = Dist(m.M1, m.M2);
  } else if (ca == TClass::Point && cb == TClass::Line) {
    const tgDrawBase& l = b->E;
    m.M1 = Q(*a);
    const double s = SignedLineDistance(l.D(0), l.D(1), l.D(2), l.D(3), m.M1.x, m.M1.y);
    m.G = std::fabs(s);
    if (m.G < kNoDistance) return m;
    double ux = 0, uy = 0;
    UnitVector(l.D(0), l.D(1), l.D(2), l.D(3), ux, uy);
    m.M2 = {m.M1.x + s * uy, m.M1.y - s * ux};
    followB = &l;
  } else if (ca == TClass::Point && cb == TClass::Circle) {
    const tgDPoint z{b->E.D(0), b->E.D(1)};
    const double r = b->E.D(2);
    m.M1 = Q(*a);
    const double d = Dist(m.M1, z);
    if (std::fabs(d - r) < kNoDistance) return m;  // the point lies on the circle
    if (d >= kSame) {
      if (!CirclePointOnLine(m.M1, z, z, r, b->K, m.M2)) return m;
    } else {
      const tgDPoint v = DirectionOrEast(m.M1, P);
      m.M2 = {z.x + r * v.x, z.y + r * v.y};
    }
    m.G = Dist(m.M1, m.M2);
  } else if (ca == TClass::Line && cb == TClass::Line) {
    const tgDrawBase& l1 = a->E;
    const tgDrawBase& l2 = b->E;
    double a1 = 0, b1 = 0, c1 = 0, a2 = 0, b2 = 0, c2 = 0;
    LineNormalForm(l1.D(0), l1.D(1), l1.D(2), l1.D(3), a1, b1, c1);
    LineNormalForm(l2.D(0), l2.D(1), l2.D(2), l2.D(3), a2, b2, c2);
    if (!(std::fabs(a1 * b2 - a2 * b1) <= kNoDistance)) {
      m.Check = TCheck::NotParallel;
      return m;
    }
    // The same line when the feet of the origin on both lines, along line 1's normal, meet.
    double fx = 0, fy = 0;
    if (IntersectLines(0, 0, a1, b1, l2.D(0), l2.D(1), l2.D(2), l2.D(3), fx, fy) == 0 ||
        PointDistance(-a1 * c1, -b1 * c1, fx, fy) < kNoDistance)
      return m;
    double ux = 0, uy = 0;
    const double len = UnitVector(l1.D(0), l1.D(1), l1.D(2), l1.D(3), ux, uy);
    m.M1 = {l1.D(0) + len / 2 * ux, l1.D(1) + len / 2 * uy};
    if (IntersectLines(m.M1.x, m.M1.y, m.M1.x + a1, m.M1.y + b1, l2.D(0), l2.D(1), l2.D(2), l2.D(3), m.M2.x,
                       m.M2.y) == 0)
      return m;
    m.G = Dist(m.M1, m.M2);
    followA = &l1;
    followB = &l2;
  } else if (ca == TClass::Line && cb == TClass::Circle) {
    const tgDrawBase& l = a->E;
    const tgDPoint z{b->E.D(0), b->E.D(1)};
    const double r = b->E.D(2);
    double ux = 0, uy = 0;
    UnitVector(l.D(0), l.D(1), l.D(2), l.D(3), ux, uy);
    const tgDPoint t{z.x + r * uy, z.y - r * ux};
    if (!CirclePointOnLine(t, z, z, r, b->K, m.M2)) return m;
    if (IntersectLines(m.M2.x, m.M2.y, z.x, z.y, l.D(0), l.D(1), l.D(2), l.D(3), m.M1.x, m.M1.y) == 0) return m;
    m.G = Dist(m.M1, m.M2);
    if (m.G < kNoDistance) return m;  // the line touches the circle on the picked side
    followA = &l;
  } else if (ca == TClass::Circle && cb == TClass::Circle) {
    const tgDPoint z1{a->E.D(0), a->E.D(1)}, z2{b->E.D(0), b->E.D(1)};
    const double r1 = a->E.D(2), r2 = b->E.D(2);
    const bool concentric = std::fabs(z1.x - z2.x) < kSame && std::fabs(z1.y - z2.y) < kSame;
    if (concentric && std::fabs(r1 - r2) < kSame) {
      m.Check = TCheck::SameCircle;
      return m;
    }
    if (!concentric) {
      if (!CirclePointOnLine(z1, z2, z1, r1, a->K, m.M1) || !CirclePointOnLine(z1, z2, z2, r2, b->K, m.M2)) return m;
      m.G = Dist(m.M1, m.M2);
    } else {
      const tgDPoint v = DirectionOrEast(z1, P);
      m.M1 = {z1.x + r1 * v.x, z1.y + r1 * v.y};
      m.M2 = {z2.x + r2 * v.x, z2.y + r2 * v.y};
      m.G = std::fabs(r1 - r2);
    }
  } else {
    return m;
  }
  if (m.G < kNoDistance) return m;
  m.Found = true;

  // The direction: the normal of M1M2 on the side of P (its right when P is on the line).
  double ex = 0, ey = 0;
  UnitVector(m.M1.x, m.M1.y, m.M2.x, m.M2.y, ex, ey);
  const double w = SignedLineDistance(m.M1.x, m.M1.y, m.M2.x, m.M2.y, P.x, P.y);
  const tgDPoint n = w > 0 ? tgDPoint{-ey, ex} : tgDPoint{ey, -ex};
  m.Theta = AngleOfPseudoAngle(PseudoAngleOfVector(0, 0, n.x, n.y));
  if (followA) m.M1 = Follow(m.M1, *followA, P, w, n);
  if (followB) m.M2 = Follow(m.M2, *followB, P, w, n);
  return m;
}

bool Finite(const tgDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

class TCmdDimDistance final : public TCommand {
 public:
  void Run(TCommandContext& c) override;

 private:
  // Element 1 or 2 from a snapped point or a picked element; false after a beep otherwise.
  bool Take(const TCommandContext& c, TPickedElement& p) const;
  TPickedElement E1, E2;
};

bool TCmdDimDistance::Take(const TCommandContext& c, TPickedElement& p) const {
  const TMDIChild& W = c.W;
  if (c.Event == kEvSnapPoint) {
    p = {};
    p.E.Kind = kPoint;
    p.E.SetD(0, W.LastInputPoint.x);
    p.E.SetD(1, W.LastInputPoint.y);
    p.K = W.LastInputPoint;
    return true;
  }
  if (c.Event == kEvPick && W.HoverState >= 0 && W.HoverState < W.ElementCount &&
      size_t(W.HoverState) < W.Elements.size()) {
    p.Shift = ShiftHeld();
    p.Index = W.HoverState;
    p.K = W.LastInputPoint;
    p.E = W.Elements[size_t(W.HoverState)];
    return true;
  }
  platform::Beep();
  return false;
}

void TCmdDimDistance::Run(TCommandContext& c) {
  TMDIChild* W = &c.W;
  switch (c.Step) {
    case 0:
      c.Prompt(0x140210, "寸法要素１を選択して下さい");
      SetInputMode(W, 0x3F, kInSnapPoint);
      c.Step = 1;
      return;
    case 1:
      if (!Take(c, E1)) return;
      if (c.Event == kEvSnapPoint)
        SetInputMode(W, 0x3F, kInSnapPoint | kInBasePoint, W->LastInputPoint.x, W->LastInputPoint.y);
      c.Prompt(0x140220, "寸法要素２を選択して下さい");
      c.Step = 2;
      return;
    case 2: {
      if (c.Event == kEvPick && E1.Index >= 0 && W->HoverState == E1.Index) {
        ShowOperationError(0x140230, "違う要素を選択して下さい。");
        return;
      }
      if (!Take(c, E2)) return;
      const TMeasure m = Measure(E1, E2, W->LastInputPoint);
      if (m.Check == TCheck::NotParallel) {
        ShowOperationError(0x140240, "この直線は平行ではありません。");
        c.Restart();
        return;
      }
      RubberBandLinearDimension(W, m.M1.x, m.M1.y, 0x02);
      RubberBandLinearDimension(W, m.Theta, 0.0, 0x08);
      RubberBandLinearDimension(W, m.M2.x, m.M2.y, 0x44);
      c.Prompt(0x140020, "寸法配置位置を指示して下さい");
      SetInputMode(W, kPickFreeClick, 0);
      c.Step = 3;
      return;
    }
    case 3: {
      if (c.Event != kEvFreePoint) {
        platform::Beep();
        return;
      }
      const tgDPoint P = W->LastInputPoint;
      const TMeasure m = Measure(E1, E2, P);
      if (m.Check == TCheck::NotParallel) {
        ShowOperationError(0x140240, "この直線は平行ではありません。");
      } else if (m.Check == TCheck::SameCircle) {
        ShowOperationError(0x140250, "違う要素を選択して下さい。");
      } else if (!m.Found || !Finite(P) || !Finite(m.M1) || !Finite(m.M2) || !std::isfinite(m.G) ||
                 !std::isfinite(m.Theta)) {
        // No distance, or geometry that is no number: nothing a dimension could show.
        ShowOperationError(0x140260, "二つの要素に距離はありません。");
      } else {
        dimcmd::AddLinearDimension(c, dimcmd::LinearRecord(P.x, P.y, m.M1.x, m.M1.y, m.M2.x, m.M2.y, m.Theta), m.G);
      }
      EraseRubberBand(W);
      c.Restart();
      return;
    }
    default:
      c.Restart();
      return;
  }
}

}  // namespace

const TCommandRegistrar kRegisterDimDistance = TCommandRegistrar::Of<TCmdDimDistance>(4020, "DimDistanceButton");
