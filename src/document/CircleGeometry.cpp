#include "document/CircleGeometry.h"

#include <cmath>

bool CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy,
                              double& r) {
  const double dx2 = x2 - x1, dy2 = y2 - y1;
  const double dx3 = x3 - x1, dy3 = y3 - y1;
  const double cross = dx2 * dy3 - dy2 * dx3;
  // Written so that a cross product that is not a number counts as collinear.
  if (!(std::fabs(cross) >= 0.00005)) return false;
  const double s2 = dx2 * dx2 + dy2 * dy2;
  const double s3 = dx3 * dx3 + dy3 * dy3;
  const double ux = (dy3 * s2 - dy2 * s3) * 0.5 / cross;
  const double uy = (dx2 * s3 - dx3 * s2) * 0.5 / cross;
  const double ox = x1 + ux, oy = y1 + uy, rr = std::sqrt(ux * ux + uy * uy);
  // Points far apart can overflow the squares: no circle rather than one of infinite size.
  if (!std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(rr)) return false;
  cx = ox;
  cy = oy;
  r = rr;
  return true;
}
