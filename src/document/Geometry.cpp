#include "document/Geometry.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "document/LineIntersection.h"

using geom::kHalfPi;
using geom::kPi;
using geom::kTol;
using geom::kTwoPi;

namespace {

// tan of half the angle whose tangent is s, for s != 0. Written as s / (sqrt(s^2 + 1) + 1),
// which equals (sqrt(s^2 + 1) - 1) / s but keeps its digits for small s and does not
// overflow for large s.
inline double HalfTan(double s) { return s / (std::hypot(s, 1.0) + 1.0); }

// Foot parameter of P on P1P2 (0 at P1, 1 at P2) and the squared segment length.
inline double FootParameter(double x1, double y1, double x2, double y2, double px, double py, double& len2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  len2 = dx * dx + dy * dy;
  if (len2 == 0.0) return 0.0;  // every caller treats so short a segment as a point first
  return -((x1 - px) * dx + (y1 - py) * dy) / len2;
}

}  // namespace

double RoundHalfAway(double x) {
  if (std::isnan(x)) return 0.0;
  const double shifted = x >= 0.0 ? x + 0.5 : x - 0.5;
  // The conversion to a 32-bit integer is undefined outside its range: stop at the ends.
  if (shifted >= 2147483647.0) return 2147483647.0;
  if (shifted <= -2147483648.0) return -2147483648.0;
  return static_cast<double>(static_cast<int32_t>(shifted));
}

double DegreesToRadians(double degrees) { return degrees * 0.017453292519943295; }
double RadiansToDegrees(double radians) { return radians * 57.29577951308232; }

void RotatePoint(double x, double y, double cx, double cy, double angle, double& ox, double& oy) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double dx = x - cx;
  const double dy = y - cy;
  ox = cx + c * dx - s * dy;
  oy = cy + s * dx + c * dy;
}

void RotatePointInPlace(double& x, double& y, double cx, double cy, double angle) {
  double ox, oy;
  RotatePoint(x, y, cx, cy, angle, ox, oy);
  x = ox;
  y = oy;
}

void RotateVector(double vx, double vy, double& ox, double& oy, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  ox = c * vx - s * vy;
  oy = s * vx + c * vy;
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double d2 = dx * dx + dy * dy;
  if (d2 < geom::kPointTol2) return 0.0;
  return std::sqrt(d2);
}

void NearerPoint(double ax, double ay, double bx, double by, double px, double py, double& ox, double& oy) {
  if (PointDistance(ax, ay, px, py) < PointDistance(bx, by, px, py)) {
    ox = ax;
    oy = ay;
  } else {
    ox = bx;
    oy = by;
  }
}

double UnitVector(double x1, double y1, double x2, double y2, double& ux, double& uy) {
  return geom::UnitVectorInline(x1, y1, x2, y2, ux, uy);
}

bool FootWithinSegment(double x1, double y1, double x2, double y2, double px, double py) {
  double len2;
  const double t = FootParameter(x1, y1, x2, y2, px, py, len2);
  if (len2 < kTol) return true;
  return t > 0.0 && t < 1.0;
}

bool FootWithinSegmentClearOfEnds(double x1, double y1, double x2, double y2, double px, double py) {
  double len2;
  const double t = FootParameter(x1, y1, x2, y2, px, py, len2);
  if (len2 < kTol) return true;
  if (t <= 0.0 || t >= 1.0) return false;
  double fx, fy;
  FootOfPerpendicular(x1, y1, x2, y2, px, py, fx, fy);
  return PointDistance(fx, fy, x1, y1) >= geom::kClearOfEnds && PointDistance(fx, fy, x2, y2) >= geom::kClearOfEnds;
}

int FootSideOfSegment(double x1, double y1, double x2, double y2, double px, double py) {
  double len2;
  const double t = FootParameter(x1, y1, x2, y2, px, py, len2);
  if (len2 < geom::kFootSideTol2) return 0;
  if (t < 0.0) return -1;
  if (t > 1.0) return 1;
  return 0;
}

bool FootWithinSegmentTol(double x1, double y1, double x2, double y2, double px, double py) {
  double len2;
  const double t = FootParameter(x1, y1, x2, y2, px, py, len2);
  if (len2 < kTol) return false;
  return t >= -kTol && t <= geom::kFootUpper;
}

double PointSegmentDistance(double x1, double y1, double x2, double y2, double px, double py) {
  double ox, oy;
  PointSegmentOffset(x1, y1, x2, y2, px, py, ox, oy);
  return std::hypot(ox, oy);
}

void LineNormalForm(double x1, double y1, double x2, double y2, double& a, double& b, double& c) {
  geom::LineNormalFormInline(x1, y1, x2, y2, a, b, c);
}

double SignedLineDistance(double x1, double y1, double x2, double y2, double px, double py) {
  double a, b, c;
  LineNormalForm(x1, y1, x2, y2, a, b, c);
  // Measured from P1, which lies near the points this is asked about.
  return a * (px - x1) + b * (py - y1);
}

bool IsLeftOfLine(double x1, double y1, double x2, double y2, double px, double py) {
  return SignedLineDistance(x1, y1, x2, y2, px, py) > 0.0;
}

double PseudoAngleOfAngle(double angle) {
  if (!std::isfinite(angle)) return 0.0;
  double t = angle;
  if (t != 0.0 && std::fabs(t) < geom::kAngleZero) t = 0.0;
  // One turn is folded as the callers expect (so 4 pi stays the full turn 4); angles further
  // out are reduced to the range first, which the single fold alone would not reach.
  if (t < -kTwoPi) {
    t += kTwoPi;
  } else if (t > kTwoPi) {
    t -= kTwoPi;
  }
  if (t < -kTwoPi || t > kTwoPi) t = std::fmod(t, kTwoPi);
  if (t < 0.0) t += kTwoPi;
  int q;
  if (t < kHalfPi) {
    q = 0;
  } else if (t < kPi) {
    q = 1;
  } else if (t >= 1.5 * kPi) {
    q = 3;
  } else {
    q = 2;
  }
  return q + std::tan((t - q * kHalfPi) / 2.0);
}

double AngleOfPseudoAngle(double p) {
  if (!(p >= 0.0 && p < 4.0)) return 0.0;  // 4 (the full turn), negatives and NaN
  const double q = std::floor(p);
  const double f = p - q;
  return q * kHalfPi + 2.0 * std::atan(f);
}

void PointAtPseudoAngle(double cx, double cy, double r, double p, double& ox, double& oy) {
  const double t = p - std::floor(p);
  const double k = r / (1.0 + t * t);
  const double u = (1.0 - t * t) * k;
  const double v = 2.0 * t * k;
  if (p < 1.0 || p == 4.0) {
    ox = cx + u;
    oy = cy + v;
  } else if (p < 2.0) {
    ox = cx - v;
    oy = cy + u;
  } else if (p < 3.0) {
    ox = cx - u;
    oy = cy - v;
  } else {
    ox = cx + v;
    oy = cy - u;
  }
}

void ArcEndPoints(double cx, double cy, double r, double start, double end, double& sx, double& sy, double& ex,
                  double& ey) {
  sx = cx + r * std::cos(start);
  sy = cy + r * std::sin(start);
  ex = cx + r * std::cos(end);
  ey = cy + r * std::sin(end);
}

double PseudoAngleOfVector(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  if (dx >= 0.0 && dy >= 0.0) {
    if (dx <= kTol) return 1.0;
    const double s = dy / dx;
    if (s == 0.0) return 0.0;
    return HalfTan(s);
  }
  if (dx <= 0.0 && dy >= 0.0) {
    if (dy <= kTol) return 2.0;
    return 1.0 + HalfTan(-dx / dy);
  }
  if (dx <= 0.0 && dy <= 0.0) {
    if (dx >= -kTol) return 3.0;
    return 2.0 + HalfTan(dy / dx);
  }
  if (dy >= -kTol) return 4.0;
  return 3.0 + HalfTan(-dx / dy);
}

bool InArcRange(double cx, double cy, double start, double end, double px, double py) {
  const double g = PseudoAngleOfVector(cx, cy, px, py);
  const double s = PseudoAngleOfAngle(start);
  const double e = PseudoAngleOfAngle(end);
  if (e >= s) return s < g && g < e;
  return g > s || g < e;
}

bool InArcRangeTol(double cx, double cy, double start, double end, double px, double py) {
  const double g = PseudoAngleOfVector(cx, cy, px, py);
  const double s = PseudoAngleOfAngle(start);
  const double e = PseudoAngleOfAngle(end);
  if (e >= s) return s - kTol <= g && g <= e + kTol;
  return g >= s - kTol || g <= e + kTol;
}

double PointCircleDistance(double cx, double cy, double r, double px, double py) {
  return std::fabs(std::hypot(px - cx, py - cy) - r);
}

double PointArcDistance(double cx, double cy, double r, double start, double end, double px, double py) {
  // InArcRange's test, with the ends' pseudo-angles taken once for it and for the ends.
  const double g = PseudoAngleOfVector(cx, cy, px, py);
  const double s = PseudoAngleOfAngle(start);
  const double e = PseudoAngleOfAngle(end);
  if (e >= s ? (s < g && g < e) : (g > s || g < e)) return std::fabs(std::hypot(px - cx, py - cy) - r);
  double sx, sy, ex, ey;
  PointAtPseudoAngle(cx, cy, r, s, sx, sy);
  PointAtPseudoAngle(cx, cy, r, e, ex, ey);
  const double ds = std::hypot(px - sx, py - sy);
  const double de = std::hypot(px - ex, py - ey);
  return ds < de ? ds : de;
}

void LineFootAndDirection(double a, double b, double c, double& x0, double& y0, double& ux, double& uy) {
  const double n2 = a * a + b * b;
  if (n2 == 0.0) {  // no line: no foot and no direction
    x0 = y0 = ux = uy = 0.0;
    return;
  }
  const double k = 1.0 / n2;
  x0 = -c * k * a;
  y0 = -c * k * b;
  const double rk = std::sqrt(k);
  ux = b * rk;
  uy = -a * rk;
}

void FootOfPerpendicular(double x1, double y1, double x2, double y2, double px, double py, double& fx, double& fy) {
  // Solved relative to P1, so that far from the origin the foot keeps its precision.
  const double ox = x1, oy = y1;
  x2 -= ox, y2 -= oy, px -= ox, py -= oy;
  x1 = y1 = 0.0;
  double a, b, c;
  LineNormalForm(x1, y1, x2, y2, a, b, c);
  // a x + b y = -c and b x - a y = -(a py - b px), by Cramer's rule.
  const double a2 = b;
  const double b2 = -a;
  const double d1 = -c;
  const double d2 = -(a * py - b * px);
  const double det = a * b2 - a2 * b;
  if (det == 0.0) {  // coincident line points: the foot is that point
    fx = ox;
    fy = oy;
    return;
  }
  fx = ox + (d1 * b2 - d2 * b) / det;
  fy = oy + (a * d2 - a2 * d1) / det;
}

int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& ox,
                   double& oy) {
  return geom::IntersectLinesInline(x1, y1, x2, y2, x3, y3, x4, y4, ox, oy);
}

// IntersectLineCircle of a line from the origin to P2.
static int IntersectLineCircleAtOrigin(double x2, double y2, double cx, double cy, double r, double& ox1, double& oy1,
                                       double& ox2, double& oy2);

int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r, double& ox1,
                        double& oy1, double& ox2, double& oy2) {
  if (x1 == x2 && y1 == y2) return 0;
  // Solved relative to P1 (see IntersectLines); the points found are moved back.
  const double rx = x1, ry = y1;
  const int n = IntersectLineCircleAtOrigin(x2 - rx, y2 - ry, cx - rx, cy - ry, r, ox1, oy1, ox2, oy2);
  if (n >= 1) ox1 += rx, oy1 += ry;
  if (n == 2) ox2 += rx, oy2 += ry;
  return n;
}

static int IntersectLineCircleAtOrigin(double x2, double y2, double cx, double cy, double r, double& ox1, double& oy1,
                                double& ox2, double& oy2) {
  const double x1 = 0.0, y1 = 0.0;
  double a, b, c, qx, qy, ux, uy;
  LineNormalForm(x1, y1, x2, y2, a, b, c);
  LineFootAndDirection(a, b, c, qx, qy, ux, uy);
  const double m = ux * ux + uy * uy;
  if (!(m >= kTol)) return 0;
  const double wx = cx - qx;
  const double wy = cy - qy;
  const double e = wy * ux - wx * uy;
  const double d = r * r * m - e * e;
  if (!(d >= -kTol)) return 0;
  const double s = wx * ux + wy * uy;
  if (d < kTol) {
    ox1 = qx + (s / m) * ux;
    oy1 = qy + (s / m) * uy;
    return 1;
  }
  const double root = std::sqrt(d);
  ox1 = qx + ((s - root) / m) * ux;
  oy1 = qy + ((s - root) / m) * uy;
  ox2 = qx + ((s + root) / m) * ux;
  oy2 = qy + ((s + root) / m) * uy;
  return 2;
}

int IntersectCircles(double cx1, double cy1, double r1, double cx2, double cy2, double r2, double& ox1, double& oy1,
                     double& ox2, double& oy2) {
  const double vx = cx2 - cx1;
  const double vy = cy2 - cy1;
  const double d = std::hypot(vx, vy);
  if (!(d >= kTol)) return 0;  // concentric (or not a number)
  const double ux = vx / d;
  const double uy = vy / d;
  const double ar1 = std::fabs(r1);
  const double ar2 = std::fabs(r2);
  if (std::fabs(d + ar2 - ar1) < kTol) {  // the second touches the first from inside
    ox1 = cx1 + ar1 * ux;
    oy1 = cy1 + ar1 * uy;
    return 1;
  }
  if (std::fabs(d + ar1 - ar2) < kTol) {  // the first touches the second from inside
    ox1 = cx1 - ar1 * ux;
    oy1 = cy1 - ar1 * uy;
    return 1;
  }
  if (std::fabs(d - (ar1 + ar2)) < kTol) {  // outer contact
    ox1 = cx1 + ar1 * ux;
    oy1 = cy1 + ar1 * uy;
    return 1;
  }
  const double q = d * d;
  if (q < kTol) return 0;
  const double k = r2 * r2 - r1 * r1;
  const double e = 2.0 * q * (r1 * r1 + r2 * r2) - q * q - k * k;
  if (!(e >= -kTol)) return 0;
  const double f = 0.5 - k / (2.0 * q);
  const double mx = cx1 + vx * f;
  const double my = cy1 + vy * f;
  if (e < kTol) {
    ox1 = mx;
    oy1 = my;
    return 1;
  }
  const double h = std::sqrt(e) / (2.0 * q);
  ox1 = mx - h * vy;
  oy1 = my + h * vx;
  ox2 = mx + h * vy;
  oy2 = my - h * vx;
  return 2;
}

void NormalizeArcAngles(double& start, double& end) {
  // A non-finite angle would keep the folding loops below running forever.
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  // Angles many turns out are reduced to within a turn at once, so that the stepwise
  // folding stays short; their fractions are gone at such magnitudes anyway.
  constexpr double kFar = 64.0 * kTwoPi;
  if (std::fabs(start) > kFar || std::fabs(end) > kFar) {
    start = std::fmod(start, kTwoPi);
    end = std::fmod(end, kTwoPi);
  }
  while (end > kTwoPi) {
    start -= kTwoPi;
    end -= kTwoPi;
  }
  while (start < -kTwoPi) {
    start += kTwoPi;
    end += kTwoPi;
  }
  if (start > end) {
    start -= kTwoPi;
    if (start < -kTwoPi) {
      start += kTwoPi;
      end += kTwoPi;
    }
  }
  if (std::fabs(start - end) > kTwoPi) start += kTwoPi;
}

void ClipSegmentPass(int c1, int c2, double xMin, double xMax, double yMin, double yMax, double& x1, double& y1,
                     double& x2, double& y2) {
  if (c2 == 0) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    c2 = c1;
  }
  if (c2 & 1) {
    y2 = y2 + (y1 - y2) * (xMin - x2) / (x1 - x2);
    x2 = xMin;
  } else if (c2 & 2) {
    y2 = y2 + (y1 - y2) * (xMax - x2) / (x1 - x2);
    x2 = xMax;
  } else if (c2 & 4) {
    x2 = x2 + (x1 - x2) * (yMin - y2) / (y1 - y2);
    y2 = yMin;
  } else {
    x2 = x2 + (x1 - x2) * (yMax - y2) / (y1 - y2);
    y2 = yMax;
  }
}
