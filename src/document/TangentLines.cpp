#include "document/TangentLines.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "document/Geometry.h"

namespace geom {

void SortLineCandidatesByDistance(TLineCandidates& list) {
  const int32_t n = list.Count < 0 ? 0 : list.Count > TLineCandidates::kCapacity ? TLineCandidates::kCapacity
                                                                                  : list.Count;
  for (int32_t pass = 0; pass + 1 < n; ++pass)
    for (int32_t i = 0; i + 1 < n - pass; ++i)
      if (list.Items[i].Distance > list.Items[i + 1].Distance) std::swap(list.Items[i], list.Items[i + 1]);
}

void TangentLinesFromPoint(double px, double py, double ox, double oy, double r, TLineCandidates& list) {
  const double dx = ox - px, dy = oy - py;
  const double d2 = dx * dx + dy * dy;
  if (!(d2 >= kTol)) return;
  const double t = d2 - r * r;
  if (!(t >= -kTol)) return;
  if (t < kTol) {
    const double k = 100.0 * r / d2;
    list.Append(px - k * dy, py + k * dx, px + k * dy, py - k * dx);
    return;
  }
  const double s = std::sqrt(t);
  for (double rho : {r, -r}) {
    const double tx = ox + rho * ((-dy * s - rho * dx) / d2);
    const double ty = oy + rho * ((dx * s - rho * dy) / d2);
    list.Append(px, py, tx, ty);
  }
}

void CommonTangentOfCircles(double ax, double ay, double a, double bx, double by, double b, TLineCandidates& list) {
  const double dx = ax - bx, dy = ay - by;
  const double d2 = dx * dx + dy * dy;
  if (!(d2 >= kTol)) return;
  const double delta = a - b;
  const double t = d2 - delta * delta;
  if (!(t > kTol)) return;
  const double s = std::sqrt(t);
  const double ux = (-delta * dx - dy * s) / d2, uy = (-delta * dy + dx * s) / d2;
  list.Append(ax + a * ux, ay + a * uy, bx + b * ux, by + b * uy);
}

}  // namespace geom
