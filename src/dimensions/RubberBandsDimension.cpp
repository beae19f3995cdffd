// The rubber bands of the dimension commands: the shapes of kinds 23 to 31
// (docwindow/RubberBand.h stores the kind and its inputs; these draw them).
#include <cmath>

#include "base/MainFormState.h"
#include "document/Geometry.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"

namespace {

using TShape = TRubberBandShape;

bool Finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

void LengthDimensionShape(double x1, double y1, double x2, double y2, double px, double py, TShape& s) {
  if (PointDistance(x1, y1, x2, y2) < geom::kTol) return;
  if (std::fabs(x1 - x2) >= geom::kTol && FootWithinSegment(x1, py, x2, py, px, py)) {
    s.Segment(x1, y1, x1, py);
    s.Segment(x2, y2, x2, py);
    s.Segment(x1, py, x2, py);
  } else {
    s.Segment(x1, y1, px, y1);
    s.Segment(x2, y2, px, y2);
    s.Segment(px, y1, px, y2);
  }
}

void LinearDimensionShape(double x1, double y1, double x2, double y2, double px, double py, double theta, TShape& s) {
  const double ux = std::cos(theta), uy = std::sin(theta);
  const double qx = px + 100.0 * std::sin(theta), qy = py - 100.0 * std::cos(theta);
  double f[2][2];
  const double pts[2][2] = {{x1, y1}, {x2, y2}};
  for (int i = 0; i < 2; ++i) {
    const double a = SignedLineDistance(qx, qy, px, py, pts[i][0], pts[i][1]);
    f[i][0] = pts[i][0] + a * ux;
    f[i][1] = pts[i][1] + a * uy;
    if (std::fabs(a) > geom::kTol) {
      s.Segment(pts[i][0], pts[i][1], f[i][0], f[i][1]);
    } else {
      f[i][0] = pts[i][0];
      f[i][1] = pts[i][1];
    }
  }
  s.Segment(f[0][0], f[0][1], f[1][0], f[1][1]);
}

void FootSegment(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(kind);
  RubberBandEraseAndDraw(W, kind, flags, x, y, [&](double px, double py, TShape& s) {
    double fx, fy;
    FootOfPerpendicular(k.A.x, k.A.y, k.B.x, k.B.y, px, py, fx, fy);
    if (!Finite2(fx, fy)) return false;
    s.Segment(fx, fy, px, py);
    return true;
  });
}

void LengthDimension(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(23);
  RubberBandEraseAndDraw(W, 23, flags, x, y, [&](double px, double py, TShape& s) {
    LengthDimensionShape(k.A.x, k.A.y, k.B.x, k.B.y, px, py, s);
    return true;
  });
}

void LinearDimension(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(24);
  RubberBandEraseAndDraw(W, 24, flags, x, y, [&](double px, double py, TShape& s) {
    LinearDimensionShape(k.A.x, k.A.y, k.B.x, k.B.y, px, py, k.Theta, s);
    return true;
  });
}

void ChamferDimension(TMDIChild* W, double x, double y, int flags) { FootSegment(W, 25, x, y, flags); }
void ProgressiveDimension(TMDIChild* W, double x, double y, int flags) { FootSegment(W, 31, x, y, flags); }

void DiameterDimension(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(26);
  double px = x, py = y;
  // Drawn first towards the mouse.
  if (flags & 0x02) W->CursorToWorld(px, py);
  RubberBandEraseAndDraw(W, 26, flags, px, py, [&](double qx, double qy, TShape& s) {
    double ux, uy;
    const double d = UnitVector(k.A.x, k.A.y, qx, qy, ux, uy);
    const double r = k.Radius;
    if (d >= r)
      s.Segment(qx, qy, k.A.x - r * ux, k.A.y - r * uy);
    else
      s.Segment(k.A.x + r * ux, k.A.y + r * uy, k.A.x - r * ux, k.A.y - r * uy);
    return true;
  });
}

void RadiusDimension(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(27);
  double px = x, py = y;
  if (flags & 0x02) {
    px = W->LastInputPoint.x;
    py = W->LastInputPoint.y;
  }
  RubberBandEraseAndDraw(W, 27, flags, px, py, [&](double qx, double qy, TShape& s) {
    double ux, uy;
    const double d = UnitVector(k.A.x, k.A.y, qx, qy, ux, uy);
    const double r = k.Radius;
    if (W->Form().CommandId == 4060) {
      if (d >= r)
        s.Segment(k.A.x, k.A.y, qx, qy);
      else
        s.Segment(k.A.x, k.A.y, k.A.x + r * ux, k.A.y + r * uy);
      return true;
    }
    if (!(d > 0.01)) return false;
    const double ex = k.A.x - r * ux, ey = k.A.y - r * uy;
    double fx, fy;
    FootOfPerpendicular(k.A.x, k.A.y, ex, ey, qx, qy, fx, fy);
    s.Segment(fx, fy, ex, ey);
    return true;
  });
}

void AngleDimension(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(29);
  double px = x, py = y;
  if (flags & 0x02) {
    px = W->LastInputPoint.x;
    py = W->LastInputPoint.y;
  }
  RubberBandEraseAndDraw(W, 29, flags, px, py, [&](double qx, double qy, TShape& s) {
    const double r = PointDistance(k.A.x, k.A.y, qx, qy);
    if (!(r > 0.01)) return false;
    s.Arc(k.A.x, k.A.y, r, k.Start, k.End);
    return true;
  });
}

void CoordinateDimension(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(30);
  double px = x, py = y;
  if (flags & 0x02) {
    px = W->LastInputPoint.x;
    py = W->LastInputPoint.y;
  }
  RubberBandEraseAndDraw(W, 30, flags, px, py, [&](double qx, double qy, TShape& s) {
    s.Segment(k.A.x, k.A.y, qx, qy);
    return true;
  });
}

// The kinds bind themselves at program start (the family is linked whole).
const TRubberBandRegistrar kRegisterLengthDimension(23, LengthDimension);
const TRubberBandRegistrar kRegisterLinearDimension(24, LinearDimension);
const TRubberBandRegistrar kRegisterChamferDimension(25, ChamferDimension);
const TRubberBandRegistrar kRegisterDiameterDimension(26, DiameterDimension);
const TRubberBandRegistrar kRegisterRadiusDimension(27, RadiusDimension);
const TRubberBandRegistrar kRegisterAngleDimension(29, AngleDimension);
const TRubberBandRegistrar kRegisterCoordinateDimension(30, CoordinateDimension);
const TRubberBandRegistrar kRegisterProgressiveDimension(31, ProgressiveDimension);

}  // namespace
