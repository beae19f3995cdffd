// The geometry of the edge, chamfer and fillet commands.
#include "document/CornerGeometry.h"

#include <cmath>
#include <utility>

#include "document/Geometry.h"

namespace corner {

namespace {

// Compared with a length in TrimLine, but with an angle in radians in TrimArc, whatever the
// radius.
constexpr double kMinLength = 0.00005;

double AngleOf(double cx, double cy, double x, double y) {
  return AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, x, y));
}

}  // namespace

// `out` is filled before the length is checked, so after false it can hold the too short line and
// must not be applied.
bool TrimLine(double x1, double y1, double x2, double y2, double ix, double iy, double rx, double ry,
              TLineEnds& out) {
  out = {x1, y1, x2, y2};
  if (FootWithinSegment(x1, y1, x2, y2, ix, iy)) {
    const double dA = PointSegmentDistance(x1, y1, ix, iy, rx, ry);
    const double dB = PointSegmentDistance(ix, iy, x2, y2, rx, ry);
    if (dA >= dB) {
      out.X1 = ix;
      out.Y1 = iy;
    } else {
      out.X2 = ix;
      out.Y2 = iy;
    }
  } else {
    const double d1 = PointDistance(x1, y1, ix, iy);
    const double d2 = PointDistance(x2, y2, ix, iy);
    if (d1 >= d2) {
      out.X2 = ix;
      out.Y2 = iy;
    } else {
      out.X1 = ix;
      out.Y1 = iy;
    }
  }
  return std::hypot(out.X2 - out.X1, out.Y2 - out.Y1) >= kMinLength;
}

void TrimArc(double cx, double cy, double r, double start, double end, double ix, double iy, double ax, double ay,
             double bx, double by, double& outStart, double& outEnd) {
  double s = start, e = end;
  double a = AngleOf(cx, cy, ix, iy);
  if (InArcRange(cx, cy, s, e, ix, iy)) {
    // I's angle can come out a turn above a range that starts below zero: in -30..60 degrees, 350
    // becomes -10, so that s..a and a..e are both parts of the arc.
    if (a > e) a -= geom::kTwoPi;
    const double dA = PointArcDistance(cx, cy, r, s, a, bx, by);
    const double dB = PointArcDistance(cx, cy, r, a, e, bx, by);
    if (dA >= dB)
      s = a;
    else
      e = a;
  } else {
    double sx, sy, ex, ey;
    ArcEndPoints(cx, cy, r, s, e, sx, sy, ex, ey);
    if (std::hypot(sx - ax, sy - ay) >= std::hypot(ex - ax, ey - ay)) {
      e = a;
      // Lowering s by a turn keeps the pair ascending: 90..180 degrees with the end moved to 20
      // becomes -270..20, a sweep of 290.
      if (e < s) s -= geom::kTwoPi;
    } else {
      s = a;
      if (s > e) s -= geom::kTwoPi;
    }
  }
  // 0.01 degree is about 0.000175 radian, above the limit. With the end at a full turn the start
  // is pulled back, so the end is not pushed past it.
  if (std::fabs(s - e) < kMinLength) {
    if (e >= geom::kTwoPi)
      s = e - DegreesToRadians(0.01);
    else
      e = s + DegreesToRadians(0.01);
  }
  NormalizeArcAngles(s, e);
  outStart = s;
  outEnd = e;
}

namespace {

// The two points at `size` from X on a line (ordered along P1 -> P2); false when there are
// not two.
bool PointsOnLine(double x1, double y1, double x2, double y2, double x, double y, double size, double (&p)[4]) {
  return IntersectLineCircle(x1, y1, x2, y2, x, y, size, p[0], p[1], p[2], p[3]) == 2;
}
// The two points at `size` from X on a circle (the first left of the centre -> X); false when
// the circle of the size does not cut it twice.
bool PointsOnCircle(double cx, double cy, double r, double x, double y, double size, double (&p)[4]) {
  return IntersectCircles(cx, cy, r, x, y, size, p[0], p[1], p[2], p[3]) == 2;
}

// The line-and-circle candidates with the line's ends first, or (swap) the circle's.
void LineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r, double size, bool swap,
                TChamferCandidates& list) {
  // i and j pick point 0 or 1 of each pair. The swap changes only which end is stored first, not
  // the order of the candidates.
  const auto add = [&](const double (&a)[4], int i, const double (&c)[4], int j) {
    if (swap)
      list.Append(c[2 * j], c[2 * j + 1], a[2 * i], a[2 * i + 1]);
    else
      list.Append(a[2 * i], a[2 * i + 1], c[2 * j], c[2 * j + 1]);
  };
  double k[4] = {0, 0, 0, 0};
  const int n = IntersectLineCircle(x1, y1, x2, y2, cx, cy, r, k[0], k[1], k[2], k[3]);
  if (n == 1) {
    // The line is turned so that the centre lies on its right; index 0 is then on the same side of
    // the contact in both pairs. For a line along +x touching the circle about (0,-5) at (0,0),
    // a[0] and c[0] both have x below 0.
    if (SignedLineDistance(x1, y1, x2, y2, cx, cy) > 0) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    double a[4], c[4];
    if (!PointsOnLine(x1, y1, x2, y2, k[0], k[1], size, a) || !PointsOnCircle(cx, cy, r, k[0], k[1], size, c)) return;
    add(a, 0, c, 0);
    add(a, 1, c, 1);
  } else if (n == 2) {
    // Two crossings with four combinations each give at most 8 candidates, which fills an empty
    // list exactly.
    for (int m = 0; m < 2; ++m) {
      double a[4], c[4];
      if (!PointsOnLine(x1, y1, x2, y2, k[2 * m], k[2 * m + 1], size, a) ||
          !PointsOnCircle(cx, cy, r, k[2 * m], k[2 * m + 1], size, c))
        continue;
      add(a, 0, c, 0);
      add(a, 0, c, 1);
      add(a, 1, c, 0);
      add(a, 1, c, 1);
    }
  }
}

}  // namespace

void ChamferCandidatesLineLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double size, TChamferCandidates& list) {
  double x, y;
  if (IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, x, y) == 0) return;
  double a[4], b[4];
  if (!PointsOnLine(x1, y1, x2, y2, x, y, size, a) || !PointsOnLine(x3, y3, x4, y4, x, y, size, b)) return;
  // One segment in each sector about the crossing: for the two axes and size 2, (-2,0) or (2,0) is
  // joined to (0,-2) or (0,2).
  list.Append(a[0], a[1], b[0], b[1]);
  list.Append(a[0], a[1], b[2], b[3]);
  list.Append(a[2], a[3], b[0], b[1]);
  list.Append(a[2], a[3], b[2], b[3]);
}

void ChamferCandidatesLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r,
                                 double size, TChamferCandidates& list) {
  LineCircle(x1, y1, x2, y2, cx, cy, r, size, false, list);
}

void ChamferCandidatesCircleLine(double x1, double y1, double x2, double y2, double cx, double cy, double r,
                                 double size, TChamferCandidates& list) {
  LineCircle(x1, y1, x2, y2, cx, cy, r, size, true, list);
}

void ChamferCandidatesCircleCircle(double c1x, double c1y, double r1, double c2x, double c2y, double r2,
                                   double size, TChamferCandidates& list) {
  double k[4] = {0, 0, 0, 0};
  const int n = IntersectCircles(c1x, c1y, r1, c2x, c2y, r2, k[0], k[1], k[2], k[3]);
  for (int m = 0; m < n && m < 2; ++m) {
    double a[4], d[4];
    if (!PointsOnCircle(c1x, c1y, r1, k[2 * m], k[2 * m + 1], size, a) ||
        !PointsOnCircle(c2x, c2y, r2, k[2 * m], k[2 * m + 1], size, d))
      continue;
    // Where the circles touch from outside, the directions from their centres to the contact are
    // opposite, so the left point of one lies beside the right point of the other.
    if (n == 1) {
      list.Append(a[0], a[1], d[2], d[3]);
      list.Append(a[2], a[3], d[0], d[1]);
    } else {
      list.Append(a[0], a[1], d[0], d[1]);
      list.Append(a[0], a[1], d[2], d[3]);
      list.Append(a[2], a[3], d[0], d[1]);
      list.Append(a[2], a[3], d[2], d[3]);
    }
  }
}

// An empty list passes through unchanged, so Count has to be checked before item 0 is used.
void ChooseChamfer(TChamferCandidates& list, bool bothLines, double size, double qx, double qy) {
  for (int32_t i = 0; i < list.Count; ++i) {
    tgChamferCandidate& k = list.Items[i];
    double ux, uy;
    // For ends (0,0) and (4,0), size 2 and Q = (2,3), Distance is 3 from the midpoint (2,0); with
    // curved elements the reference point then moves to (2,6).
    const double len = UnitVector(k.X1, k.Y1, k.X2, k.Y2, ux, uy);
    double mx = k.X1 + len / 2 * ux, my = k.Y1 + len / 2 * uy;
    k.Distance = PointDistance(mx, my, qx, qy);
    if (!bothLines) {
      // Towards the side of the click: the left normal of the segment, or the right one.
      const double side = SignedLineDistance(k.X1, k.Y1, k.X2, k.Y2, qx, qy) >= 0 ? 1.0 : -1.0;
      mx += side * 3 * size * -uy;
      my += side * 3 * size * ux;
    }
    k.Rx = mx;
    k.Ry = my;
  }
  // A stable exchange sort: on equal distances the candidate generated first stays first.
  for (int32_t i = 1; i < list.Count; ++i)
    for (int32_t j = i; j > 0 && list.Items[j].Distance < list.Items[j - 1].Distance; --j)
      std::swap(list.Items[j], list.Items[j - 1]);
}

void LineCircleContactPoint(double x1, double y1, double x2, double y2, double cx, double cy, double r, double refX,
                            double refY, double& ox, double& oy) {
  double k[4] = {0, 0, 0, 0};
  const int n = IntersectLineCircle(x1, y1, x2, y2, cx, cy, r, k[0], k[1], k[2], k[3]);
  if (n == 1) {
    ox = k[0];
    oy = k[1];
  } else if (n == 2) {
    NearerPoint(k[0], k[1], k[2], k[3], refX, refY, ox, oy);
  } else {
    double a, b, c;
    LineNormalForm(x1, y1, x2, y2, a, b, c);
    // d is the centre's signed distance along the unit normal (a, b), and stepping back by it
    // lands on the foot: (3,7) over the line y = 0 gives (3,0).
    const double d = a * cx + b * cy + c;
    ox = cx - d * a;
    oy = cy - d * b;
  }
}

void CircleCircleContactPoint(double c1x, double c1y, double r1, double c2x, double c2y, double r2, double refX,
                              double refY, double& ox, double& oy) {
  double k[4] = {0, 0, 0, 0};
  const int n = IntersectCircles(c1x, c1y, r1, c2x, c2y, r2, k[0], k[1], k[2], k[3]);
  if (n == 1) {
    ox = k[0];
    oy = k[1];
    return;
  }
  if (n == 2) {
    NearerPoint(k[0], k[1], k[2], k[3], refX, refY, ox, oy);
    return;
  }
  double ux, uy;
  const double D = std::hypot(c2x - c1x, c2y - c1y);
  UnitVector(c1x, c1y, c2x, c2y, ux, uy);
  if (D > r1 + r2) {
    // Separate circles: r1 = 2 about (0,0) and r2 = 3 about (10,0) leave a gap from x = 2 to 7,
    // and t = 4.5 is its middle.
    const double t = r1 + (D - r1 - r2) / 2;
    ox = c1x + t * ux;
    oy = c1y + t * uy;
    return;
  }
  // One circle lies inside the other and w is half the narrowest gap: r1 = 10 about (0,0) and r2 =
  // 3 about (2,0) give w = 2.5 and the point (7.5,0).
  const double w = (std::fabs(r1 - r2) - D) / 2;
  if (r1 > r2) {
    ox = c2x + (r2 + w) * ux;
    oy = c2y + (r2 + w) * uy;
  } else {
    ox = c1x - (r1 + w) * ux;
    oy = c1y - (r1 + w) * uy;
  }
}

void PointBeyond(double px, double py, double qx, double qy, double distance, double& ox, double& oy) {
  double ux, uy;
  // From (0,0) through (3,4), a distance of 5 gives (6,8).
  UnitVector(px, py, qx, qy, ux, uy);
  ox = qx + distance * ux;
  oy = qy + distance * uy;
}

void LineTangentPoint(double x1, double y1, double x2, double y2, double fx, double fy, double& ox, double& oy) {
  FootOfPerpendicular(x1, y1, x2, y2, fx, fy, ox, oy);
}

void CircleTangentPoint(double cx, double cy, double r, double fx, double fy, double R, double& ox, double& oy) {
  double ux, uy;
  UnitVector(cx, cy, fx, fy, ux, uy);
  const double nx = cx + r * ux, ny = cy + r * uy;  // the side facing the fillet centre
  const double fxp = cx - r * ux, fyp = cy - r * uy;
  // The far point wins when the fillet circle encloses this one: with C = (0,0), r = 5, F = (2,0)
  // and R = 7, the near point misses R by 4 and (-5,0) by 0.
  const double dn = std::fabs(std::hypot(nx - fx, ny - fy) - R);
  const double df = std::fabs(std::hypot(fxp - fx, fyp - fy) - R);
  if (dn <= df) {
    ox = nx;
    oy = ny;
  } else {
    ox = fxp;
    oy = fyp;
  }
}

}  // namespace corner
