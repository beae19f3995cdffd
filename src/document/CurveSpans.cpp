/*
 * Builds the Bezier piece between two pass points, its handles parallel to the neighbours' chords
 * so that adjoining pieces share a tangent, and evaluates such a piece.
 */
#include "document/CurveSpans.h"

#include <cmath>

void CurveSpanBezier(const tgDPoint& p0, const tgDPoint& p1, const tgDPoint& p2, const tgDPoint& p3,
                     tgDPoint out[4]) {
  // Points at x = 0, 10, 20, 30 give h = 3 and handles at 13 and 17.
  double h = 0.3 * std::hypot(p2.x - p1.x, p2.y - p1.y);
  double l1 = std::hypot(p2.x - p0.x, p2.y - p0.y), l2 = std::hypot(p1.x - p3.x, p1.y - p3.y);
  out[0] = p1;
  out[1] = l1 > 0 ? tgDPoint{p1.x + h * (p2.x - p0.x) / l1, p1.y + h * (p2.y - p0.y) / l1} : p1;
  out[2] = l2 > 0 ? tgDPoint{p2.x + h * (p1.x - p3.x) / l2, p2.y + h * (p1.y - p3.y) / l2} : p2;
  out[3] = p2;
}

tgDPoint CubicBezierPoint(const tgDPoint q[4], double t) {
  double u = 1 - t;
  double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
  return {b0 * q[0].x + b1 * q[1].x + b2 * q[2].x + b3 * q[3].x, b0 * q[0].y + b1 * q[1].y + b2 * q[2].y + b3 * q[3].y};
}
