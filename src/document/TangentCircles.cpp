/*
 * Finds where the centre of a circle of radius r can lie when it touches two given objects: each
 * contact fixes the centre's distance from a line, a point or another circle's centre, and the two
 * conditions are intersected. The generators append to the caller's list without clearing it, so
 * earlier entries use up its eight places. They leave Distance at 0, so a caller that wants the
 * nearest centre first must fill it in before sorting.
 */
#include "document/TangentCircles.h"

#include <cmath>
#include <utility>

#include "document/Geometry.h"

namespace geom {

void SortCandidatesByDistance(TCircleCandidates& list) {
  // Count is a public field, so it is clamped to 0..8 before it bounds the loops.
  const int32_t n = list.Count < 0 ? 0 : list.Count > TCircleCandidates::kCapacity ? TCircleCandidates::kCapacity
                                                                                    : list.Count;
  // Neighbours change places only when the later one is strictly nearer.
  for (int32_t pass = 0; pass + 1 < n; ++pass)
    for (int32_t i = 0; i + 1 < n - pass; ++i)
      if (list.Items[i + 1].Distance < list.Items[i].Distance) std::swap(list.Items[i], list.Items[i + 1]);
}

void TangentCircleCentersLineLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4, double r, TCircleCandidates& list) {
  double a1, b1, c1, a2, b2, c2;
  LineNormalForm(x1, y1, x2, y2, a1, b1, c1);
  LineNormalForm(x3, y3, x4, y4, a2, b2, c2);
  const double l1 = std::sqrt(a1 * a1 + b1 * b1), l2 = std::sqrt(a2 * a2 + b2 * b2);
  const double det = a2 * b1 - a1 * b2;
  // The negated >= also turns away a NaN determinant before the divisions.
  if (!(std::fabs(det) >= kTol)) return;
  const double sides[4][2] = {{-r, -r}, {r, r}, {-r, r}, {r, -r}};
  for (const auto& s : sides) {
    const double u = c1 - s[0] * l1, v = c2 - s[1] * l2;
    list.Append((b2 * u - b1 * v) / det, (a1 * v - a2 * u) / det);
  }
}

namespace {

// The points X with (X - Q).n = -e and |X - Q| = d, n a unit normal: the offset line cut
// with the circle of radius d about Q.
void OffsetLineCircleCenters(double nx, double ny, double e, double d, double qx, double qy,
                             TCircleCandidates& list) {
  // d counts only by its square, so callers may pass a negative r - R.
  const double dd = d * d - e * e;
  const double fx = qx - nx * e, fy = qy - ny * e;
  if (dd > kTol) {
    const double s = std::sqrt(dd);
    list.Append(fx - ny * s, fy + nx * s);
    list.Append(fx + ny * s, fy - nx * s);
  } else if (dd >= -kTol) {
    // The offset line only touches the circle: its one centre.
    list.Append(fx, fy);
  }
}

// The points at distance rho1 from Q1 and rho2 from Q2 (d = Q2 - Q1, d2 its square, u = 0.5/d2).
void TangentCircleCentersForRadii(double q1x, double q1y, double dx, double dy, double d2, double u, double rho1,
                                  double rho2, TCircleCandidates& list) {
  // Example: Q1 = (0, 0), Q2 = (6, 0) and both distances 5 give g = 36, k = 0.5, disc = 2304 and s
  // = 2/3, hence (3, 4) and (3, -4).
  const double g = d2 + rho1 * rho1 - rho2 * rho2;
  const double k = u * g;
  const double disc = 4.0 * rho1 * rho1 * d2 - g * g;
  const double fx = q1x + k * dx, fy = q1y + k * dy;
  // A disc barely below zero is taken as rounding of a tangency and still yields one centre.
  if (!(disc > -0.0000000005)) return;
  if (disc < kTol) {
    list.Append(fx, fy);
    return;
  }
  const double s = u * std::sqrt(disc);
  list.Append(fx - s * dy, fy + s * dx);
  list.Append(fx + s * dy, fy - s * dx);
}

}  // namespace

void TangentCircleCentersLineCircle(double x1, double y1, double x2, double y2, double qx, double qy, double R,
                                    double r, TCircleCandidates& list) {
  double a, b, c;
  LineNormalForm(x1, y1, x2, y2, a, b, c);
  const double m = a * qx + b * qy + c;
  // The reversed normal puts the centre at signed distance +r. For a line along +x, Q = (0, 4), R
  // = 4 and r = 1: m = 4, e = -3, d = 5, giving (4, 1), then (-4, 1).
  OffsetLineCircleCenters(-a, -b, r - m, R + r, qx, qy, list);
  OffsetLineCircleCenters(a, b, m + r, R + r, qx, qy, list);
  OffsetLineCircleCenters(-a, -b, r - m, r - R, qx, qy, list);
  OffsetLineCircleCenters(a, b, m + r, r - R, qx, qy, list);
}

void TangentCircleCentersCircleCircle(double q1x, double q1y, double R1, double q2x, double q2y, double R2,
                                      double r, TCircleCandidates& list) {
  const double dx = q2x - q1x, dy = q2y - q1y;
  const double d2 = dx * dx + dy * dy;
  // The tolerance applies to the squared distance, so centres closer than about 0.007 count as
  // concentric.
  if (!(d2 >= kTol)) return;
  const double u = 0.5 / d2;
  TangentCircleCentersForRadii(q1x, q1y, dx, dy, d2, u, r + R1, r + R2, list);
  TangentCircleCentersForRadii(q1x, q1y, dx, dy, d2, u, R1 - r, R2 - r, list);
  TangentCircleCentersForRadii(q1x, q1y, dx, dy, d2, u, r - R1, r + R2, list);
  TangentCircleCentersForRadii(q1x, q1y, dx, dy, d2, u, r + R1, r - R2, list);
}

void TangentCircleCentersPointLine(double px, double py, double x1, double y1, double x2, double y2, double r,
                                   TCircleCandidates& list) {
  double a, b, c;
  LineNormalForm(x1, y1, x2, y2, a, b, c);
  double m = a * px + b * py + c;
  if (std::fabs(m) < kTol) {
    list.Append(px - r * a, py - r * b);
    list.Append(px + r * a, py + r * b);
    return;
  }
  double nx = a, ny = b;
  // The normal is turned towards the point, because a circle through it that touches the line lies
  // on its side.
  if (m < 0) {
    nx = -a;
    ny = -b;
    m = -m;
  }
  const double e = m - r;
  // Equals m(2r - m), so a point farther than 2r from the line gets no centre. With m = 8 and r =
  // 5, e = 3 and w = 16: the centres lie 4 either side of the foot.
  const double w = r * r - e * e;
  if (!(w >= -kTol)) return;
  const double bx = px - e * nx, by = py - e * ny;
  if (w < kTol) {
    list.Append(bx, by);
    return;
  }
  const double s = std::sqrt(w);
  list.Append(bx + s * ny, by - s * nx);
  list.Append(bx - s * ny, by + s * nx);
}

bool TangentCircleCentersPointCircle(double px, double py, double qx, double qy, double R, double r,
                                     TCircleCandidates& list) {
  const double dx = qx - px, dy = qy - py;
  const double d2 = dx * dx + dy * dy;
  if (!(d2 >= kTol)) return false;
  const double u = 0.5 / d2;
  const double d = std::sqrt(d2);
  // The pair of centres at distance r from P and at the distance from Q that K stands for.
  const auto pair = [&](double k, bool tested) {
    const double m = d2 - k;
    double n = 4.0 * r * r * d2 - m * m;
    const double fx = px + u * m * dx, fy = py + u * m * dy;
    if (tested) {
      if (n < -kTol) return;
      if (n < kTol) {
        list.Append(fx, fy);
        return;
      }
    } else if (n < 0) {
      n = 0;  // rounding at the boundary 2r = d + R
    }
    const double s = u * std::sqrt(n);
    list.Append(fx - s * dy, fy + s * dx);
    list.Append(fx + s * dy, fy - s * dx);
  };
  // K is the squared distance from Q less r squared: (r - R)^2 - r^2 for inner, (r + R)^2 - r^2
  // for outer.
  const double inner = -R * (2.0 * r - R), outer = R * (2.0 * r + R);
  if (std::fabs(d - R) < kTol) {
    // With P on the circle, the contact is at P itself, so both centres lie on the line through Q
    // and P, the outer one first.
    const double vx = -dx / d, vy = -dy / d;
    list.Append(px + r * vx, py + r * vy);
    list.Append(px - r * vx, py - r * vy);
  } else if (d >= R && 2.0 * r >= d + R) {
    // Only a circle at least d + R across can pass through an outside point and enclose the given
    // circle. With d = 5, R = 3 and r = 4, n is 0 and both inner centres fall 4 from P towards Q.
    pair(inner, false);
    pair(outer, false);
  } else {
    // From inside, only inner contact is possible; from outside with a smaller r, only outer
    // contact.
    pair(d < R ? inner : outer, true);
  }
  return true;
}

void TangentCircleCentersPointPoint(double p1x, double p1y, double p2x, double p2y, double r,
                                    TCircleCandidates& list) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Any result other than two intersections appends nothing.
  if (IntersectCircles(p1x, p1y, r, p2x, p2y, r, x1, y1, x2, y2) != 2) return;
  list.Append(x1, y1);
  list.Append(x2, y2);
}

}  // namespace geom
