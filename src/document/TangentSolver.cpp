#include "document/TangentSolver.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace geom {

tgCurveRecord StraightCurve(double x1, double y1, double x2, double y2) {
  tgCurveRecord c;
  c.Type = 0;
  c.P[0] = x1;
  c.P[1] = y1;
  c.V[0] = x2 - x1;
  c.V[1] = y2 - y1;
  return c;
}

tgCurveRecord CircularCurve(double cx, double cy, double r, double start, double end) {
  tgCurveRecord c;
  c.Type = 1;
  c.P[0] = cx;
  c.P[1] = cy;
  c.V[0] = 1.0;
  c.W[1] = 1.0;
  c.Radius = r;
  c.Start = start;
  c.End = end;
  return c;
}

namespace {

using TEvaluator = void (*)(double out[3], const tgCurveRecord& c, double t);

void StraightPoint(double out[3], const tgCurveRecord& c, double t) {
  for (int k = 0; k < 3; ++k) out[k] = c.P[k] + t * c.V[k];
}
void StraightD1(double out[3], const tgCurveRecord& c, double) {
  for (int k = 0; k < 3; ++k) out[k] = c.V[k];
}
void Zero(double out[3], const tgCurveRecord&, double) { out[0] = out[1] = out[2] = 0.0; }

void CircularPoint(double out[3], const tgCurveRecord& c, double t) {
  const double th = c.Start + (c.End - c.Start) * t;
  const double cs = std::cos(th), sn = std::sin(th);
  for (int k = 0; k < 3; ++k) out[k] = c.P[k] + c.Radius * (cs * c.V[k] + sn * c.W[k]);
}
void CircularD1(double out[3], const tgCurveRecord& c, double t) {
  const double span = c.End - c.Start;
  const double th = c.Start + span * t;
  const double cs = std::cos(th), sn = std::sin(th);
  for (int k = 0; k < 3; ++k) out[k] = c.Radius * span * (-sn * c.V[k] + cs * c.W[k]);
}
void CircularD2(double out[3], const tgCurveRecord& c, double t) {
  const double span = c.End - c.Start;
  const double th = c.Start + span * t;
  const double cs = std::cos(th), sn = std::sin(th);
  for (int k = 0; k < 3; ++k) out[k] = c.Radius * span * span * (-cs * c.V[k] - sn * c.W[k]);
}

// Indexed by type + 3 * order.
constexpr TEvaluator kEvaluators[9] = {StraightPoint, CircularPoint, StraightPoint, StraightD1, CircularD1,
                                       StraightD1,    Zero,          CircularD2,    Zero};

void Evaluate(int order, double out[3], const tgCurveRecord& c, double t) {
  if (c.Type < 0 || c.Type > 2) {
    out[0] = out[1] = out[2] = 0.0;
    return;
  }
  kEvaluators[c.Type + 3 * order](out, c, t);
}

}  // namespace

void CurvePoint(double out[3], const tgCurveRecord& c, double t) { Evaluate(0, out, c, t); }
void CurveDerivative1(double out[3], const tgCurveRecord& c, double t) { Evaluate(1, out, c, t); }
void CurveDerivative2(double out[3], const tgCurveRecord& c, double t) { Evaluate(2, out, c, t); }

int SolveLinearGaussJordan(double* a, int n, int m, double& det, double eps) {
  double acc = 1.0;
  bool overflow = false;
  for (int i = 0; i < n; ++i) {
    int pivotRow = i;
    double largest = std::fabs(a[i * m + i]);
    for (int row = i + 1; row < n; ++row) {
      const double v = std::fabs(a[row * m + i]);
      if (v > largest) {
        largest = v;
        pivotRow = row;
      }
    }
    if (!(largest >= eps)) return -1;
    if (pivotRow != i) {
      for (int col = 0; col < m; ++col) std::swap(a[i * m + col], a[pivotRow * m + col]);
      acc = -acc;
    }
    const double pivot = a[i * m + i];
    acc *= pivot;
    if (std::fabs(acc) > DBL_MAX) {
      overflow = true;
      acc = 0.0;
    }
    if (!(std::fabs(pivot) >= eps)) return -2;
    for (int col = i; col < m; ++col) a[i * m + col] /= pivot;
    for (int row = 0; row < n; ++row) {
      if (row == i) continue;
      const double f = a[row * m + i];
      if (f == 0.0) continue;
      for (int col = 0; col < m; ++col) a[row * m + col] -= f * a[i * m + col];
    }
  }
  det = overflow ? 0.0 : acc;
  return overflow ? 1 : 0;
}

int VkCreArc3CrvNw(const tgCurveRecord& c1, const tgCurveRecord& c2, const tgCurveRecord& c3, double& r,
                   double& cx, double& cy, double& t1, double& t2, double& t3, double tol, int& status) {
  const tgCurveRecord* curves[3] = {&c1, &c2, &c3};
  double x[6] = {r, cx, cy, t1, t2, t3};
  int st = kSolverNoConvergence;
  for (int iter = 0; iter < 20; ++iter) {
    double p[3][3], d1[3][3], d2[3][3];
    double f[3], g[3], dx[3], dy[3];
    for (int i = 0; i < 3; ++i) {
      CurvePoint(p[i], *curves[i], x[3 + i]);
      CurveDerivative1(d1[i], *curves[i], x[3 + i]);
      CurveDerivative2(d2[i], *curves[i], x[3 + i]);
      dx[i] = p[i][0] - x[1];
      dy[i] = p[i][1] - x[2];
      f[i] = x[0] * x[0] - (dx[i] * dx[i] + dy[i] * dy[i]);
      g[i] = dx[i] * d1[i][0] + dy[i] * d1[i][1];
    }
    if (std::fabs(f[0]) < tol && std::fabs(f[1]) < tol && std::fabs(f[2]) < tol && std::fabs(g[0]) < 0.001 &&
        std::fabs(g[1]) < 0.001 && std::fabs(g[2]) < 0.001) {
      st = kSolverOutsideCurve;
      if (x[3] >= 0 && x[3] <= 1 && x[4] >= 0 && x[4] <= 1 && x[5] >= 0 && x[5] <= 1) st = kSolverConverged;
      if (!(x[0] > 0)) st = kSolverNonPositiveRadius;
      break;
    }
    // Rows F1, F2, F3, G1, G2, G3; columns dr, dcx, dcy, dt1, dt2, dt3, right side.
    double a[6][7] = {};
    for (int i = 0; i < 3; ++i) {
      double* rf = a[i];
      rf[0] = 2.0 * x[0];
      rf[1] = 2.0 * dx[i];
      rf[2] = 2.0 * dy[i];
      rf[3 + i] = -2.0 * (dx[i] * d1[i][0] + dy[i] * d1[i][1]);
      rf[6] = -f[i];
      double* rg = a[3 + i];
      rg[1] = -d1[i][0];
      rg[2] = -d1[i][1];
      rg[3 + i] = d1[i][0] * d1[i][0] + d1[i][1] * d1[i][1] + dx[i] * d2[i][0] + dy[i] * d2[i][1];
      rg[6] = -g[i];
    }
    double det = 0.0;
    if (SolveLinearGaussJordan(&a[0][0], 6, 7, det, 1e-14) != 0) {
      st = kSolverSingular;
      break;
    }
    for (int k = 0; k < 6; ++k) x[k] += a[k][6];
  }
  r = x[0];
  cx = x[1];
  cy = x[2];
  t1 = x[3];
  t2 = x[4];
  t3 = x[5];
  status = st;
  return st;
}

}  // namespace geom
