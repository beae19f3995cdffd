#include "document/TangentCircle3.h"

#include <cmath>
#include <exception>
#include <initializer_list>

#include "document/Geometry.h"
#include "document/TangentSolver.h"

namespace geom {

namespace {

// The radius of the circle a point stands for in the search.
constexpr double kPointRadius = 0.00000005;
// End angle of the circular records: just short of a full turn.
constexpr double kCircularEnd = 6.278185307179586;
// Two circles closer than this in centre and radius are the same.
constexpr double kSameCircle = 0.005;
// A centre estimate this close to a point object is moved off it.
constexpr double kOffPoint = 0.001;

bool SameCircle(double x, double y, double r, double qx, double qy, double qr) {
  return std::fabs(x - qx) < kSameCircle && std::fabs(y - qy) < kSameCircle && std::fabs(r - qr) < kSameCircle;
}

// Whether a converged iterate is a circle touching the objects, and its radius. The solver
// counts only parameters within 0 to 1 and a positive radius as success; of the other
// converged iterates, a negative radius is the same circle (the equations hold its square)
// and a parameter outside 0 to 1 on a circle or point is still a point of that full circle,
// so those are taken as well. A line must still be touched within its segment.
bool Accepted(const tgCurveRecord (&curves)[3], int status, double r, const double (&t)[3], double& radius) {
  if (status == kSolverConverged) {
    radius = r;
    return true;
  }
  if (status != kSolverOutsideCurve && status != kSolverNonPositiveRadius) return false;
  radius = std::fabs(r);
  if (!(radius > kPointRadius)) return false;
  for (int i = 0; i < 3; ++i)
    if (curves[i].Type != 1 && !(t[i] >= 0.0 && t[i] <= 1.0)) return false;
  return true;
}

}  // namespace

TTangent3Result CirclesTangentToThreeLines(const TTangentObject (&lines)[3], TCircleCandidates& out) {
  double a[3], b[3], c[3];
  for (int i = 0; i < 3; ++i) LineNormalForm(lines[i].X1, lines[i].Y1, lines[i].X2, lines[i].Y2, a[i], b[i], c[i]);
  const bool p12 = std::fabs(a[0] * b[1] - a[1] * b[0]) < kTol;
  const bool p23 = std::fabs(a[1] * b[2] - a[2] * b[1]) < kTol;
  const bool p31 = std::fabs(a[2] * b[0] - a[0] * b[2]) < kTol;
  if (p12 && p23 && p31) return TTangent3Result::kAllParallel;

  const auto line = [&](int i, double& x1, double& y1, double& x2, double& y2) {
    x1 = lines[i].X1;
    y1 = lines[i].Y1;
    x2 = lines[i].X2;
    y2 = lines[i].Y2;
  };
  const auto meet = [&](int i, int j, double& x, double& y) {
    return IntersectLines(lines[i].X1, lines[i].Y1, lines[i].X2, lines[i].Y2, lines[j].X1, lines[j].Y1, lines[j].X2,
                          lines[j].Y2, x, y) == 1 &&
           std::isfinite(x) && std::isfinite(y);
  };

  if (!p12 && !p23 && !p31) {
    double v[3][2];
    if (!meet(0, 1, v[0][0], v[0][1]) || !meet(1, 2, v[1][0], v[1][1]) || !meet(2, 0, v[2][0], v[2][1]))
      return TTangent3Result::kNoSolution;
    const double s12 = PointDistance(v[0][0], v[0][1], v[1][0], v[1][1]);
    const double s23 = PointDistance(v[1][0], v[1][1], v[2][0], v[2][1]);
    const double s31 = PointDistance(v[2][0], v[2][1], v[0][0], v[0][1]);
    if (s12 < kTol || s23 < kTol || s31 < kTol) return TTangent3Result::kNoSolution;
    const double per = s12 + s23 + s31, h = per / 2;
    const double ix = (s12 * v[2][0] + s31 * v[1][0] + s23 * v[0][0]) / per;
    const double iy = (s12 * v[2][1] + s31 * v[1][1] + s23 * v[0][1]) / per;
    const double ir = std::sqrt((h - s12) * (h - s31) * (h - s23) / h);
    // Each vertex with a second point on its external bisector.
    double w[3][2];
    for (int i = 0; i < 3; ++i) {
      double ux, uy;
      UnitVector(ix, iy, v[i][0], v[i][1], ux, uy);
      w[i][0] = v[i][0] + 100.0 * uy;
      w[i][1] = v[i][1] - 100.0 * ux;
    }
    double x1, y1, x2, y2;
    line(0, x1, y1, x2, y2);
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      double ex, ey;
      if (IntersectLines(v[i][0], v[i][1], w[i][0], w[i][1], v[j][0], v[j][1], w[j][0], w[j][1], ex, ey) != 1)
        continue;
      out.Append(ex, ey, std::fabs(SignedLineDistance(x1, y1, x2, y2, ex, ey)));
    }
    out.Append(ix, iy, ir);
    return TTangent3Result::kFound;
  }

  // One parallel pair (the first of p12, p23, p31 that holds) and the line crossing them.
  int pa, pb, cross;
  if (p12) {
    pa = 0, pb = 1, cross = 2;
  } else if (p23) {
    pa = 1, pb = 2, cross = 0;
  } else {
    pa = 2, pb = 0, cross = 1;
  }
  double ax1, ay1, ax2, ay2;
  line(pa, ax1, ay1, ax2, ay2);
  const double r = -0.5 * SignedLineDistance(ax1, ay1, ax2, ay2, lines[pb].X1, lines[pb].Y1);
  if (!(std::fabs(r) >= kTol)) return TTangent3Result::kParallelClose;
  double ux, uy;
  UnitVector(ax1, ay1, ax2, ay2, ux, uy);
  // The parallel halfway between the pair: a point of it and its direction u.
  const double mx = ax1 + r * uy, my = ay1 - r * ux;
  const double R = std::fabs(r);
  // Signed distance from the crossing line along the mid-parallel: f(t) = f0 + t * slope.
  double cx1, cy1, cx2, cy2;
  line(cross, cx1, cy1, cx2, cy2);
  const double f0 = SignedLineDistance(cx1, cy1, cx2, cy2, mx, my);
  const double slope = SignedLineDistance(cx1, cy1, cx2, cy2, mx + ux, my + uy) - f0;
  if (!(std::fabs(slope) >= kTol)) return TTangent3Result::kNoSolution;  // the crossing line is parallel too
  for (double s : {-R, R}) {
    const double t = (s - f0) / slope;
    out.Append(mx + t * ux, my + t * uy, R);
  }
  return TTangent3Result::kFound;
}

TTangent3Result CirclesTangentToThreeBySearch(const TTangentObject (&objects)[3], TCircleCandidates& out) {
  try {
    tgCurveRecord curves[3];
    for (int i = 0; i < 3; ++i) {
      const TTangentObject& o = objects[i];
      switch (o.Kind) {
        case TTangentObject::kLineObject: curves[i] = StraightCurve(o.X1, o.Y1, o.X2, o.Y2); break;
        case TTangentObject::kCircleObject: curves[i] = CircularCurve(o.X1, o.Y1, o.R, 0.0, kCircularEnd); break;
        default: curves[i] = CircularCurve(o.X1, o.Y1, kPointRadius, 0.0, kCircularEnd); break;
      }
    }
    double r = 10.0, cx = 0.0, cy = 0.0;
    for (int i = 0; i < 21; ++i) {
      for (int j = 0; j < 21; ++j) {
        for (int k = 0; k < 21; ++k) {
          double t1 = -0.01 + 0.05 * i, t2 = -0.01 + 0.05 * j, t3 = -0.01 + 0.05 * k;
          // A centre on a point object makes the first linear system singular and hands the
          // same estimate to every later start, so that nothing would ever be found: such an
          // estimate is moved off the point first.
          for (const TTangentObject& o : objects)
            if (o.Kind == TTangentObject::kPointObject && std::fabs(cx - o.X1) < kOffPoint &&
                std::fabs(cy - o.Y1) < kOffPoint) {
              cx += 1.0;
              cy += 1.0;
            }
          int status = 0;
          VkCreArc3CrvNw(curves[0], curves[1], curves[2], r, cx, cy, t1, t2, t3, 0.00001, status);
          // The next start goes on from this iterate; one that has left the range of a double
          // would poison every later start, so the search breaks down here.
          if (!std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return TTangent3Result::kFailed;
          double radius;
          const double t[3] = {t1, t2, t3};
          if (!Accepted(curves, status, r, t, radius)) continue;
          bool known = false;
          for (const tgCurveRecord& c : curves)
            if (c.Type == 1 && SameCircle(cx, cy, radius, c.P[0], c.P[1], c.Radius)) known = true;
          for (int32_t n = 0; n < out.Count && !known; ++n)
            if (SameCircle(cx, cy, radius, out.Items[n].X, out.Items[n].Y, out.Items[n].R)) known = true;
          if (known) continue;
          out.Append(cx, cy, radius);
          if (out.Count >= TCircleCandidates::kCapacity) return TTangent3Result::kFound;
        }
      }
    }
  } catch (const std::exception&) {
    return TTangent3Result::kFailed;
  }
  return out.Count > 0 ? TTangent3Result::kFound : TTangent3Result::kNoSolution;
}

TTangent3Result CirclesTangentToThree(const TTangentObject (&objects)[3], TCircleCandidates& out) {
  out.Count = 0;
  if (objects[0].Kind == TTangentObject::kLineObject && objects[1].Kind == TTangentObject::kLineObject &&
      objects[2].Kind == TTangentObject::kLineObject)
    return CirclesTangentToThreeLines(objects, out);
  return CirclesTangentToThreeBySearch(objects, out);
}

}  // namespace geom
