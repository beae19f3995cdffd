#pragma once
// Newton's method for a circle touching three parametric curves: six unknowns, the radius,
// the centre and one curve parameter per curve (where the circle touches it). Plain functions
// on plain records; nothing here knows documents or elements.
#include <cstdint>

namespace geom {

// A parametric curve. Type 0 or 2: straight, P + t*V, so t from 0 to 1 runs from the base
// point P to P + V. Type 1: circular, with theta = Start + (End - Start)*t the point
// P + Radius*(cos theta*V + sin theta*W) (P the centre, V and W the axes). z is carried
// along and never used by the solver.
struct tgCurveRecord {
  int32_t Type = 0;
  double P[3] = {0, 0, 0};
  double V[3] = {0, 0, 0};
  double W[3] = {0, 0, 0};
  double Radius = 0.0, Start = 0.0, End = 0.0;
};

// The straight record of the segment (x1, y1)-(x2, y2).
tgCurveRecord StraightCurve(double x1, double y1, double x2, double y2);
// A circular record with the axes (1, 0, 0) and (0, 1, 0).
tgCurveRecord CircularCurve(double cx, double cy, double r, double start, double end);

// The point and its first and second derivative with respect to t (three components).
// A type outside 0 to 2 gives (0, 0, 0).
void CurvePoint(double out[3], const tgCurveRecord& c, double t);
void CurveDerivative1(double out[3], const tgCurveRecord& c, double t);
void CurveDerivative2(double out[3], const tgCurveRecord& c, double t);

// Solves in place the row-major augmented system a (rows x columns, columns = rows + 1) by
// Gauss-Jordan elimination with partial pivoting; on success the last column holds the
// solution and the result is 0. -1 when a column has no pivot of size eps or more (a pivot
// that is not a number counts as none), 1 when the determinant went beyond the range of a
// double (then det is 0). det receives the determinant.
int SolveLinearGaussJordan(double* a, int rows, int columns, double& det, double eps);

// Solver status.
enum : int {
  kSolverConverged = 0,         // every parameter within 0 to 1, radius above 0
  kSolverOutsideCurve = 1,      // converged with a parameter outside 0 to 1
  kSolverNoConvergence = -1,    // 20 corrections without meeting the test
  kSolverSingular = -2,         // an iteration's linear system had no usable solution
  kSolverNonPositiveRadius = -3,
};

// Starts from r, (cx, cy), t1, t2, t3 and writes the last iterate back into them on every
// exit; the status goes to `status` and is returned. `tol` bounds the distance residuals
// r^2 - |P_i - C|^2; the perpendicularity residuals must be below 0.001.
int VkCreArc3CrvNw(const tgCurveRecord& c1, const tgCurveRecord& c2, const tgCurveRecord& c3, double& r,
                   double& cx, double& cy, double& t1, double& t2, double& t3, double tol, int& status);

}  // namespace geom
