// The dimension drawers and the helpers they share.
#include "render/DimensionDraw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/Geometry.h"
#include "render/DocView.h"

namespace dimdraw {

namespace {

constexpr double kTol = 0.00005;  // coincidence of points, lengths that count as none
constexpr double kPi = geom::kPi;
constexpr double kHalfPi = geom::kHalfPi;

TPoint Dir(double a) { return {std::cos(a), std::sin(a)}; }
TPoint operator+(TPoint a, TPoint b) { return {a.x + b.x, a.y + b.y}; }
TPoint operator-(TPoint a, TPoint b) { return {a.x - b.x, a.y - b.y}; }
TPoint operator*(double k, TPoint a) { return {k * a.x, k * a.y}; }
TPoint operator-(TPoint a) { return {-a.x, -a.y}; }
double Dot(TPoint a, TPoint b) { return a.x * b.x + a.y * b.y; }
double Dist(TPoint a, TPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }
// The unit vector from a to b; (0, 0) for coincident points.
TPoint Unit(TPoint a, TPoint b) {
  TPoint u;
  UnitVector(a.x, a.y, b.x, b.y, u.x, u.y);
  return u;
}
// The direction angle of a -> b in [0, 2 pi), near-axis directions snapped; coincident
// points give pi / 2.
double DirectionAngle(TPoint a, TPoint b) { return AngleOfPseudoAngle(PseudoAngleOfVector(a.x, a.y, b.x, b.y)); }

TPoint P(const tgDrawBase& e, int i) { return {e.D(i), e.D(i + 1)}; }

// Whether the first n geometry doubles are all finite numbers.
bool Finite(const tgDrawBase& e, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(e.D(i))) return false;
  return true;
}

void Line(TDocView& V, TPoint a, TPoint b) { V.AddToDisplayList(kDlLine, a.x, a.y, b.x, b.y, 0, 0, 0, 0); }
void Arc(TDocView& V, TPoint o, double r, double a0, double a1) {
  V.AddToDisplayList(kDlArc, o.x, o.y, r, a0, a1, 0, 0, 0);
}
void Text(TDocView& V, TPoint at, double angle, double height, const std::string& text, uint8_t slant) {
  V.AddToDisplayList(kDlText, at.x, at.y, angle, height, 0, 0, 0, 0, text, slant ? 1 : 0);
}
void Triangle(TDocView& V, int32_t kind, TPoint a, TPoint b, TPoint c) {
  V.AddToDisplayList(kind, a.x, a.y, b.x, b.y, c.x, c.y, 0, 0);
}

int32_t Bytes(const std::string& s) { return static_cast<int32_t>(std::min<size_t>(s.size(), INT32_MAX)); }

// The value text at `at` lifted off its line by MetricTextShift, and the tolerance texts
// after it from `tolFrom` when either is set.
void ValueAndTolerances(TDocView& V, TPoint at, TPoint tolFrom, double angle, const std::string& s1,
                        const std::string& s2, const std::string& s3, uint8_t slant) {
  Text(V, at + V.MetricTextShift * Dir(angle + kHalfPi), angle, V.MetricCharSize, s1, slant);
  if (!s2.empty() || !s3.empty()) AddToleranceTexts(V, tolFrom, angle, Bytes(s1), s2, s3, slant);
}

}  // namespace

void AddTerminator(TDocView& V, int32_t code, TPoint e, TPoint d, double t) {
  const double L = V.MetricArrowLen, W = V.MetricArrowHalfWidth;
  const TPoint n{-d.y, d.x};
  switch (code) {
    case 1:
    case 6:
    case 9:
    case 11: {
      const TPoint b = e - L * d;
      const TPoint w1 = b + W * n, w2 = b - W * n;
      if (code == 1 || code == 6) {
        Triangle(V, code == 1 ? kDlTriangleHollow : kDlTriangleFilled, w1, e, w2);
      } else {
        Line(V, e, w1);
        Line(V, e, w2);
        if (code == 11) Line(V, w1, w2);
      }
      return;
    }
    case 3:
    case 4:
    case 7:
      V.AddToDisplayList(code == 7 ? kDlDotFilled : kDlDotHollow, e.x, e.y, V.MetricDotRadius, 0, 0, 0, 0, 0);
      return;
    case 10:
      Line(V, e + (L / 2) * Dir(t + kPi / 4), e + (L / 2) * Dir(t + 5 * kPi / 4));
      return;
    case 12:
    case 13:
      Triangle(V, code == 12 ? kDlTriangleHollow : kDlTriangleFilled, e + (L / 2) * n, e - (L / 2) * n,
               e - (L / 2) * d);
      return;
    default: return;
  }
}

void AddTerminatedLine(TDocView& V, TPoint p1, TPoint p2, int32_t code) {
  Line(V, p1, p2);
  const TPoint d = Dist(p1, p2) < kTol ? TPoint{-1.0, 0.0} : Unit(p1, p2);
  AddTerminator(V, code, p2, d, std::atan2(d.y, d.x));
}

double ReadableTextAngle(TPoint p1, TPoint p2, bool& upright) {
  const double a = DirectionAngle(p1, p2);
  upright = !(a > kHalfPi && a <= 3 * kHalfPi);
  return upright ? a : a - kPi;
}

double AddDimensionLine(TDocView& V, TPoint p1, TPoint p2, TPoint t, double textLength, int32_t code1,
                        int32_t code2, TPoint along) {
  if (Dist(p1, t) > Dist(p2, t)) {
    std::swap(p1, p2);
    std::swap(code1, code2);
  }
  const double out = V.MetricOutLen;
  bool upright;
  TPoint u;
  TPoint d1, d2;  // the directions the terminators at P1 and P2 point in
  double theta;
  if (Dist(p1, p2) < kTol) {
    // No length: both terminators outside, pointing at the measured place from either side,
    // on the line's own direction, and the line running out beyond both (to the text when it
    // stands farther off).
    u = Dot(along, along) > 0.5 ? along : TPoint{1.0, 0.0};
    theta = ReadableTextAngle(p1, p1 + u, upright);
    const double proj = Dot(t - p1, u);
    const double before = proj < 0 ? std::max(out, -proj + (upright ? 0.0 : textLength)) : out;
    const double after = proj > 0 ? std::max(out, proj + (upright ? textLength : 0.0)) : out;
    Line(V, p1 - before * u, p2 + after * u);
    d1 = u;
    d2 = -u;
  } else {
    u = Unit(p1, p2);
    theta = ReadableTextAngle(p1, p2, upright);
    const int side = FootSideOfSegment(p1.x, p1.y, p2.x, p2.y, t.x, t.y);
    if (side == 0) {
      Line(V, p1, p2);
      d1 = -u;
      d2 = u;
    } else {
      if (side < 0) {
        const double a = Dist(p1, t) + (upright ? 0.0 : textLength);
        Line(V, p1 - a * u, p2 + out * u);
      } else {
        // Beyond P2 although P1 is the nearer end: only a text point off the line gets here.
        const double a = Dist(p2, t) + (upright ? textLength : 0.0);
        Line(V, p1 - out * u, p2 + a * u);
      }
      d1 = u;
      d2 = -u;
    }
  }
  // Triangles across the line always take their apex inside the span.
  auto at = [&](int32_t code, TPoint e, TPoint d, TPoint inward) {
    AddTerminator(V, code, e, (code == 12 || code == 13) ? inward : d, theta);
  };
  at(code1, p1, d1, -u);
  at(code2, p2, d2, u);
  return theta;
}

void AddToleranceTexts(TDocView& V, TPoint a, double angle, int32_t valueCount, const std::string& lower,
                       const std::string& upper, uint8_t slant) {
  const double s = V.PageDimScale();
  const TPoint b = a + (0.5 * s + valueCount * V.MetricCharHalf) * Dir(angle);
  const TPoint up = Dir(angle + kHalfPi);
  if (!lower.empty()) Text(V, b + V.MetricTextShift * up, angle, V.MetricTolCharSize, lower, slant);
  if (!upper.empty())
    Text(V, b + (s * V.MetricTolCharSize + V.MetricTextShift) * up, angle, V.MetricTolCharSize, upper, slant);
}

double DimTextLength(const TDocView& V, const std::string& value, const std::string& lower,
                     const std::string& upper) {
  double len = Bytes(value) * V.MetricCharHalf;
  if (!lower.empty() || !upper.empty()) {
    const int32_t kt = std::max(Bytes(lower), Bytes(upper));
    len += 0.5 * V.PageDimScale() * kt * V.MetricTolCharSize + 0.5;
  }
  return len;
}

void AddDimensionArc(TDocView& V, TPoint o, double a1, double a2, TPoint t, double halfText, int32_t code1,
                     int32_t code2) {
  double r = Dist(o, t);
  if (r < 0.0001) r = kTol;
  Arc(V, o, r, a1, a2);
  TPoint e1, e2;
  PointAtPseudoAngle(o.x, o.y, r, PseudoAngleOfAngle(a1), e1.x, e1.y);
  PointAtPseudoAngle(o.x, o.y, r, PseudoAngleOfAngle(a2), e2.x, e2.y);
  const TPoint rho1 = Unit(o, e1), rho2 = Unit(o, e2);
  const TPoint tau1{-rho1.y, rho1.x}, tau2{-rho2.y, rho2.x};
  TPoint d1, d2;
  if (InArcRange(o.x, o.y, a1, a2, t.x, t.y)) {
    // Inside: the terminators point outward along the arc.
    d1 = -tau1;
    d2 = tau2;
  } else {
    const double bOut = std::atan(V.MetricOutLen / r), bText = std::atan(halfText / r);
    const double phiT = DirectionAngle(o, t);
    double s1, f1, s2, f2;
    if (Dist(t, e1) < Dist(t, e2)) {
      s1 = phiT - bText, f1 = a1;
      s2 = a2, f2 = a2 + bOut;
    } else {
      s1 = a1 - bOut, f1 = a1;
      s2 = a2, f2 = phiT + bText;
    }
    NormalizeArcAngles(s1, f1);
    NormalizeArcAngles(s2, f2);
    Arc(V, o, r, s1, f1);
    Arc(V, o, r, s2, f2);
    d1 = tau1;
    d2 = -tau2;
  }
  // The slash at an end runs through it at 45 degrees to the radius.
  AddTerminator(V, code1, e1, d1, a1 - kHalfPi);
  AddTerminator(V, code2, e2, d2, a2 - kHalfPi);
}

// ------------------------------------------------------------------------ the drawers

void LinearDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                            const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 7)) return;
  const TPoint a = P(e, 0);
  const TPoint pts[2] = {P(e, 2), P(e, 4)};
  const double g = e.D(6);
  const int oblique = static_cast<int8_t>(e.Attr(0));
  const uint8_t hide[2] = {e.Attr(3), e.Attr(4)};
  const TPoint dirE = Dir(g);
  const TPoint along{-dirE.y, dirE.x};  // the dimension line's direction
  TPoint q[2];
  for (int i = 0; i < 2; ++i) {
    const TPoint p = pts[i];
    double s = Dot(a - p, dirE);
    TPoint ei = dirE;
    q[i] = p + s * dirE;
    if (oblique != 0) {
      const TPoint eo = Dir(g + DegreesToRadians(oblique));
      TPoint x;
      const TPoint a2 = a + along, p2 = p + eo;
      // An obliquing parallel to the dimension line has no crossing: drawn without it.
      if (IntersectLines(a.x, a.y, a2.x, a2.y, p.x, p.y, p2.x, p2.y, x.x, x.y) == 1) {
        ei = eo;
        q[i] = x;
        s = std::copysign(Dist(p, x), s);
        if ((Dot(x - p, eo) < 0) != (s < 0)) ei = -eo;  // so that q = p + s * ei
      }
    }
    if (std::fabs(s) > kTol && hide[i] == 0) {
      const double sigma = s > 0 ? 1.0 : -1.0;
      Line(V, p + (sigma * V.MetricSpace) * ei, p + (s + sigma * V.MetricOverLen) * ei);
    }
  }
  const double theta = AddDimensionLine(V, q[0], q[1], a, DimTextLength(V, s1, s2, s3), e.Attr(1), e.Attr(2), along);
  ValueAndTolerances(V, a, a, theta, s1, s2, s3, e.Attr(5));
}

void DiameterDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                              const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 5)) return;
  const TPoint a = P(e, 0), o = P(e, 2);
  const double r = e.D(4);
  const TPoint u = Dist(o, a) < kTol ? TPoint{1.0, 0.0} : Unit(o, a);
  const double theta =
      AddDimensionLine(V, o + r * u, o - r * u, a, DimTextLength(V, s1, s2, s3), e.Attr(0), e.Attr(1), u);
  ValueAndTolerances(V, a, a, theta, s1, s2, s3, e.Attr(2));
}

void LeaderRadialDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                                  const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 5)) return;
  const TPoint a = P(e, 0), o = P(e, 2);
  const double r = e.D(4);
  const uint8_t slant = e.Attr(2);
  const TPoint u = Dist(o, a) < kTol ? TPoint{1.0, 0.0} : Unit(o, a);
  const TPoint m = o + r * u;
  AddTerminatedLine(V, a, m, e.Attr(0));
  const double len = DimTextLength(V, s1, s2, s3);
  const TPoint start = a.x >= m.x ? a : TPoint{a.x - len, a.y};
  Line(V, a, a.x >= m.x ? TPoint{a.x + len, a.y} : start);
  ValueAndTolerances(V, start, start, 0.0, s1, s2, s3, slant);
}

void RadiusDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                            const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 6)) return;
  const TPoint stored = P(e, 0), o = P(e, 2);
  TPoint a = stored;
  if (a.x == o.x && a.y == o.y) a.x += 1.0;
  const double r = e.D(4), f = e.D(5);
  const int32_t code = e.Attr(0);
  bool upright;
  double theta;
  if (e.Attr(1) != 0) {
    // Inner form: the leader crosses the centre and touches the arc from the inside.
    const TPoint m = o + r * Unit(a, o);
    theta = ReadableTextAngle(m, o, upright);
    const TPoint start = upright ? a + (Bytes(s1) * V.MetricCharHalf) * Dir(theta) : a;
    AddTerminatedLine(V, start, m, code);
  } else {
    const TPoint u = Unit(o, a);
    const TPoint s = f > 0 ? o + f * u : o;
    const TPoint m = o + r * u;
    theta = ReadableTextAngle(s, m, upright);
    if (r < Dist(o, a)) {
      Line(V, s, m);
      AddTerminatedLine(V, a + (upright ? DimTextLength(V, s1, s2, s3) : 0.0) * u, m, code);
    } else {
      AddTerminatedLine(V, s, m, code);
    }
  }
  ValueAndTolerances(V, a, stored, theta, s1, s2, s3, e.Attr(2));
}

void ChamferDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                             const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 6)) return;
  const TPoint stored = P(e, 0), p = P(e, 2), q = P(e, 4);
  TPoint a = stored;
  const TPoint u = Unit(p, q);
  TPoint f;
  FootOfPerpendicular(p.x, p.y, q.x, q.y, a.x, a.y, f.x, f.y);
  if (Dist(f, a) < 0.01) a = a + 0.1 * TPoint{u.y, -u.x};
  bool upright;
  const double theta = ReadableTextAngle(f, a, upright);
  const TPoint start = upright ? a + DimTextLength(V, s1, s2, s3) * Unit(f, a) : a;
  AddTerminatedLine(V, start, f, e.Attr(0));
  switch (FootSideOfSegment(p.x, p.y, q.x, q.y, a.x, a.y)) {
    case -1: Line(V, p - V.MetricSpace * u, f - V.MetricOverLen * u); break;
    case 1: Line(V, q + V.MetricSpace * u, f + V.MetricOverLen * u); break;
    default: break;
  }
  ValueAndTolerances(V, a, stored, theta, s1, s2, s3, e.Attr(1));
}

void AngularDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                             const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 8)) return;
  TPoint t = P(e, 0);
  const TPoint o = P(e, 2);
  const double a1 = e.D(4), a2 = e.D(5), dist[2] = {e.D(6), e.D(7)}, ang[2] = {a1, a2};
  const uint8_t hide[2] = {e.Attr(2), e.Attr(3)}, slant = e.Attr(4);
  const double s = V.PageDimScale();
  const int32_t k = Bytes(s1);
  const double r = PointDistance(o.x, o.y, t.x, t.y);
  const double hl = k * 0.8 * s;
  if (r < kTol) t = t + 0.1 * Dir((a1 + a2) / 2);
  const double phi = DirectionAngle(o, t);
  double angle;
  TPoint start, anchor;
  if (phi > 0 && phi <= kPi) {
    // Upper half: outside the arc, its top away from the vertex.
    start = t + 0.5 * s * Dir(phi) + hl * Dir(phi + kHalfPi);
    angle = phi - kHalfPi;
    anchor = t + hl * Dir(phi + kHalfPi);
  } else {
    // Lower half: inside the arc, its top towards the vertex.
    start = t - 0.5 * s * Dir(phi) + hl * Dir(phi - kHalfPi);
    angle = phi - 3 * kHalfPi;
    anchor = t + hl * Dir(phi - kHalfPi);
  }
  Text(V, start, angle, V.MetricCharSize, s1, slant);
  if (!s2.empty() || !s3.empty()) AddToleranceTexts(V, anchor, angle, k, s2, s3, slant);
  for (int i = 0; i < 2; ++i) {
    const double d = dist[i];
    if (!(std::fabs(r - d) > 0.2) || hide[i] != 0) continue;
    const TPoint ray = Dir(ang[i]);
    const TPoint from = o + (r > d ? d + V.MetricSpace : d - V.MetricSpace) * ray;
    const TPoint to = o + (d < r ? r + V.MetricOverLen : r - V.MetricOverLen) * ray;
    Line(V, from, to);
  }
  AddDimensionArc(V, o, a1, a2, t, (k / 2) * V.MetricCharHalf, e.Attr(0), e.Attr(1));
}

void CoordinateDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                                const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 4)) return;
  const TPoint s = P(e, 0), p = P(e, 2);
  const uint8_t slant = e.Attr(1);
  AddTerminatedLine(V, s, p, e.Attr(0));
  const double len = Bytes(s2) * V.MetricCharHalf;
  const double x = p.x > s.x ? s.x - len : s.x;
  Line(V, s, {p.x > s.x ? s.x - len : s.x + len, s.y});
  Text(V, {x, s.y + V.PageDimScale() * V.MetricCharSize + V.MetricTextShift}, 0.0, V.MetricCharSize, s3, slant);
  Text(V, {x, s.y + V.MetricTextShift}, 0.0, V.MetricCharSize, s2, slant);
}

namespace {

// The extension line and the leader of the step and progressive kinds; the text angle.
double StepLines(TDocView& V, TPoint t, TPoint p, TPoint q, bool& upright) {
  const double theta = ReadableTextAngle(p, q, upright);
  Line(V, p + V.MetricSpace * Unit(p, q), q);
  if (Dist(q, t) > 0.1) Line(V, q, t);
  return theta;
}

}  // namespace

void StepDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                          const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 6)) return;
  const TPoint t = P(e, 0);
  const uint8_t slant = e.Attr(0);
  bool upright;
  const double theta = StepLines(V, t, P(e, 2), P(e, 4), upright);
  const double len = DimTextLength(V, s1, s2, s3);
  const TPoint start = upright ? t : t - len * Dir(theta);
  Line(V, t, upright ? t + len * Dir(theta) : start);
  if (!s2.empty() || !s3.empty()) AddToleranceTexts(V, start, theta, Bytes(s1), s2, s3, slant);
  Text(V, start + V.MetricTextShift * Dir(theta + kHalfPi), theta, V.MetricCharSize, s1, slant);
}

void ProgressiveDimToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                                 const std::string& s3) {
  V.ClearDisplayList();
  if (!Finite(e, 6)) return;
  const TPoint t = P(e, 0);
  const uint8_t slant = e.Attr(0);
  bool upright;
  const double theta = StepLines(V, t, P(e, 2), P(e, 4), upright);
  const double hh = V.PageDimScale() * V.MetricCharSize * 0.5, q = hh / 2;
  auto R = [&](double x, double y) { return t + x * Dir(theta) + y * Dir(theta + kHalfPi); };
  const bool tolerances = !s2.empty() || !s3.empty();
  if (upright) {
    Text(V, R(q, -hh), theta, V.MetricCharSize, s1, slant);
    if (tolerances) AddToleranceTexts(V, R(q, -(hh + V.MetricTextShift)), theta, Bytes(s1), s2, s3, slant);
  } else {
    const double len = DimTextLength(V, s1, s2, s3);
    if (tolerances)
      AddToleranceTexts(V, R(-(q + len), -(hh + V.MetricTextShift)), theta, Bytes(s1), s2, s3, slant);
    Text(V, R(-(q + len), -hh), theta, V.MetricCharSize, s1, slant);
  }
}

bool DimensionToDisplayList(TDocView& V, const tgDrawBase& e, const std::string& s1, const std::string& s2,
                            const std::string& s3) {
  switch (e.Kind) {
    case kDimLinear: LinearDimToDisplayList(V, e, s1, s2, s3); return true;
    case kDimDiameter: DiameterDimToDisplayList(V, e, s1, s2, s3); return true;
    case kDimLeaderCircle: LeaderRadialDimToDisplayList(V, e, s1, s2, s3); return true;
    case kDimRadius: RadiusDimToDisplayList(V, e, s1, s2, s3); return true;
    case kDimChamfer: ChamferDimToDisplayList(V, e, s1, s2, s3); return true;
    case kDimAngle: AngularDimToDisplayList(V, e, s1, s2, s3); return true;
    case kDimCoordinate: CoordinateDimToDisplayList(V, e, s1, s2, s3); return true;
    case kDimBaseline: StepDimToDisplayList(V, e, s1, s2, s3); return true;
    case kDimProgressive: ProgressiveDimToDisplayList(V, e, s1, s2, s3); return true;
    default: return false;
  }
}

}  // namespace dimdraw
