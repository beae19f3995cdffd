// Terminators and the terminated line of the annotation drawers.
#include "render/Terminators.h"

#include <cmath>

#include "render/DisplayList.h"
#include "render/DocView.h"

namespace {

constexpr double kEighthTurn = 0.7853981633974483;
// Shortest length, in drawing coordinates, from which a line still gives a usable direction.
constexpr double kDegenerate = 0.00005;

void Line(TDocView& v, double x1, double y1, double x2, double y2) {
  v.AddToDisplayList(kDlLine, x1, y1, x2, y2, 0, 0, 0, 0);
}

}  // namespace

// (dx, dy) must be a unit vector pointing along the line towards its end (ex, ey); it is not
// normalized here, so another length would distort the arrowheads. Only code 10 reads lineAngle,
// in radians.
void AddTerminator(TDocView& v, double ex, double ey, double dx, double dy, double lineAngle, int32_t code) {
  const double L = v.MetricArrowLen, W = v.MetricArrowHalfWidth;
  const double nx = -dy, ny = dx;  // d turned by +90 degrees
  switch (code) {
    case 1:
    case 6:
    case 9:
    case 11: {
      // The tip sits on the end and the base lies L back along the line: end (10, 0), d = (1, 0),
      // L = 3, W = 0.5 give corners (7, 0.5) and (7, -0.5).
      const double bx = ex - L * dx, by = ey - L * dy;
      const double w1x = bx + W * nx, w1y = by + W * ny;
      const double w2x = bx - W * nx, w2y = by - W * ny;
      if (code == 1 || code == 6) {
        v.AddToDisplayList(code == 1 ? kDlTriangleHollow : kDlTriangleFilled, w1x, w1y, ex, ey, w2x, w2y, 0, 0);
      } else {
        Line(v, ex, ey, w1x, w1y);
        Line(v, ex, ey, w2x, w2y);
        if (code == 11) Line(v, w1x, w1y, w2x, w2y);
      }
      return;
    }
    case 3:
    case 4:
    case 7:
      v.AddToDisplayList(code == 7 ? kDlDotFilled : kDlDotHollow, ex, ey, v.MetricDotRadius, 0, 0, 0, 0, 0);
      return;
    case 10: {
      const double h = L / 2;
      // Four eighth turns make a half turn, so the stroke is centred on the end, L long, at 45
      // degrees to the line.
      const double a = lineAngle + kEighthTurn;
      Line(v, ex + h * std::cos(a), ey + h * std::sin(a), ex + h * std::cos(a + 4 * kEighthTurn),
           ey + h * std::sin(a + 4 * kEighthTurn));
      return;
    }
    case 12:
    case 13: {
      // Here the base is centred across the end and the apex points back along the line: end (10,
      // 0), d = (1, 0), L = 3 give (10, 1.5), (10, -1.5) and (8.5, 0).
      const double h = L / 2;
      v.AddToDisplayList(code == 12 ? kDlTriangleHollow : kDlTriangleFilled, ex + h * nx, ey + h * ny, ex - h * nx,
                         ey - h * ny, ex - h * dx, ey - h * dy, 0, 0);
      return;
    }
    // An unlisted code leaves the end bare.
    default: return;
  }
}

void AddTerminatedLine(TDocView& v, double x1, double y1, double x2, double y2, int32_t code) {
  Line(v, x1, y1, x2, y2);
  double dx = x2 - x1, dy = y2 - y1;
  const double len = std::hypot(dx, dy);
  // Written so that ends that are not numbers point along -x as well.
  if (!(len >= kDegenerate)) {
    dx = -1.0;
    dy = 0.0;
  } else {
    dx /= len;
    dy /= len;
  }
  AddTerminator(v, x2, y2, dx, dy, std::atan2(dy, dx), code);
}
