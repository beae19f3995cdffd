#pragma once
// A line's unit direction, its normal form and the intersection of two lines, inline for the
// loops that take one for every item (the contour offset's steps). Geometry.cpp's UnitVector,
// LineNormalForm and IntersectLines are these, so either way gives the same bits.

#include <cmath>

#include "document/Geometry.h"

namespace geom {

inline double UnitVectorInline(double x1, double y1, double x2, double y2, double& ux, double& uy) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0) len = kUnitVectorZero;
  ux = dx / len;
  uy = dy / len;
  return len;
}

inline void LineNormalFormInline(double x1, double y1, double x2, double y2, double& a, double& b, double& c) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0.0) {
    a = b = c = 0.0;
    return;
  }
  a = -dy / len;
  b = dx / len;
  // Equal to (x1*y2 - x2*y1)/len, but without the products of two coordinates, which cancel
  // far from the origin (at 1e8 mm they lose a tenth of a millimetre).
  c = -(a * x1 + b * y1);
}

inline int IntersectLinesInline(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4, double& ox, double& oy) {
  // Solved relative to P1: far from the origin the normal forms' constants would otherwise
  // be large numbers whose difference is the answer.
  const double rx = x1, ry = y1;
  double a1, b1, c1, a2, b2, c2;
  LineNormalFormInline(0.0, 0.0, x2 - rx, y2 - ry, a1, b1, c1);
  LineNormalFormInline(x3 - rx, y3 - ry, x4 - rx, y4 - ry, a2, b2, c2);
  const double det = a1 * b2 - a2 * b1;
  if (!(std::fabs(det) >= kTol)) return 0;  // parallel, degenerate or not a number
  ox = rx + (b1 * c2 - b2 * c1) / det;
  oy = ry + (a2 * c1 - a1 * c2) / det;
  return 1;
}

}  // namespace geom
