#include "exchange/PanelGeometry.h"

#include <cmath>
#include <limits>

#include "document/Geometry.h"

namespace CADPanel {

int32_t RoundAway(double x) {
  if (std::isnan(x)) return 0;
  const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

void SwapDoubles(double& a, double& b) {
  const double t = a;
  a = b;
  b = t;
}

double Distance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double UnitVector(double x1, double y1, double x2, double y2, double& ux, double& uy) {
  return ::UnitVector(x1, y1, x2, y2, ux, uy);
}

int FootSide(double x1, double y1, double x2, double y2, double px, double py) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  if (len2 < kTol) return 0;
  const double t = ((px - x1) * dx + (py - y1) * dy) / len2;
  if (t < 0) return -1;
  if (t > 1) return 1;
  return 0;
}

void LineNormalForm(double x1, double y1, double x2, double y2, double& a, double& b, double& c) {
  ::LineNormalForm(x1, y1, x2, y2, a, b, c);
}

double SignedLineDistance(double x1, double y1, double x2, double y2, double px, double py) {
  return ::SignedLineDistance(x1, y1, x2, y2, px, py);
}

bool IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double& ox, double& oy) {
  double a1, b1, c1, a2, b2, c2;
  LineNormalForm(x1, y1, x2, y2, a1, b1, c1);
  LineNormalForm(x3, y3, x4, y4, a2, b2, c2);
  const double det = a1 * b2 - a2 * b1;
  if (std::fabs(det) < kTol) return false;
  ox = (b1 * c2 - b2 * c1) / det;
  oy = (a2 * c1 - a1 * c2) / det;
  return true;
}

void RotatePoint(double x, double y, double cx, double cy, double angle, double& ox, double& oy) {
  ::RotatePoint(x, y, cx, cy, angle, ox, oy);
}

double PseudoAngleOfAngle(double angle) { return ::PseudoAngleOfAngle(angle); }
double AngleOfPseudoAngle(double p) { return ::AngleOfPseudoAngle(p); }
double PseudoAngleOfVector(double x1, double y1, double x2, double y2) {
  return ::PseudoAngleOfVector(x1, y1, x2, y2);
}
double DirectionAngle(double x1, double y1, double x2, double y2) {
  return AngleOfPseudoAngle(PseudoAngleOfVector(x1, y1, x2, y2));
}
void PointAtPseudoAngle(double cx, double cy, double r, double p, double& ox, double& oy) {
  ::PointAtPseudoAngle(cx, cy, r, p, ox, oy);
}
bool InArcRange(double cx, double cy, double start, double end, double px, double py) {
  return ::InArcRange(cx, cy, start, end, px, py);
}

void NormalizeArcAngles(double& start, double& end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  if (start > end) {
    start -= kTwoPi;
    if (start < -kTwoPi) {
      start += kTwoPi;
      end += kTwoPi;
    }
  }
  if (std::fabs(end - start) > kTwoPi) start += kTwoPi;
}

double CircleStep(double r) {
  double deg;
  if (r < 16) deg = 20;
  else if (r < 100) deg = 10;
  else if (r < 600) deg = 5;
  else if (r < 1280) deg = 2;
  else if (r < 6400) deg = 1;
  else if (r < 12800) deg = 0.5;
  else deg = 0.25;
  return deg * kPi / 180.0;
}

}  // namespace CADPanel
