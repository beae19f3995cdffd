// The Newton solver for a circle touching three parametric curves, and its linear solver.
#include <gtest/gtest.h>

#include <cmath>

#include "document/TangentSolver.h"

using namespace geom;

namespace {

tgCurveRecord Straight(double bx, double by, double dx, double dy) { return StraightCurve(bx, by, bx + dx, by + dy); }

// The sides of the triangle (0,0), (10,0), (0,10).
struct Triangle {
  tgCurveRecord c1 = Straight(0, 0, 10, 0), c2 = Straight(0, 0, 0, 10), c3 = Straight(10, 0, -10, 10);
};

TEST(TangentSolver, TriangleConvergesToTheIncircle) {
  Triangle t;
  double r = 3, cx = 3, cy = 3, t1 = 0.3, t2 = 0.3, t3 = 0.5;
  int status = 99;
  EXPECT_EQ(VkCreArc3CrvNw(t.c1, t.c2, t.c3, r, cx, cy, t1, t2, t3, 0.00001, status), 0);
  EXPECT_EQ(status, kSolverConverged);
  EXPECT_NEAR(r, 2.9289, 1e-4);
  EXPECT_NEAR(cx, 2.9289, 1e-4);
  EXPECT_NEAR(cy, 2.9289, 1e-4);
  EXPECT_NEAR(t1, 0.2929, 1e-4);
  EXPECT_NEAR(t2, 0.2929, 1e-4);
  EXPECT_NEAR(t3, 0.5, 1e-4);
}

TEST(TangentSolver, ParameterOutsideTheCurveGivesStatus1) {
  Triangle t;
  t.c1 = Straight(5, 0, 5, 0);
  double r = 3, cx = 3, cy = 3, t1 = -0.4, t2 = 0.3, t3 = 0.5;
  int status = 99;
  EXPECT_EQ(VkCreArc3CrvNw(t.c1, t.c2, t.c3, r, cx, cy, t1, t2, t3, 0.00001, status), 1);
  EXPECT_EQ(status, kSolverOutsideCurve);
  EXPECT_NEAR(r, 2.9289, 1e-4);
  EXPECT_NEAR(t1, -0.4142, 1e-4);
}

TEST(TangentSolver, NegativeRadiusGivesStatusMinus3) {
  Triangle t;
  double r = -3, cx = 3, cy = 3, t1 = 0.3, t2 = 0.3, t3 = 0.5;
  int status = 99;
  EXPECT_EQ(VkCreArc3CrvNw(t.c1, t.c2, t.c3, r, cx, cy, t1, t2, t3, 0.00001, status), -3);
  EXPECT_NEAR(r, -2.9289, 1e-4);
}

TEST(TangentSolver, CircleWithoutSweepIsSingular) {
  Triangle t;
  const tgCurveRecord flat = CircularCurve(5, 5, 2, 1.0, 1.0);
  double r = 3, cx = 3, cy = 3, t1 = 0.3, t2 = 0.3, t3 = 0.5;
  int status = 99;
  EXPECT_EQ(VkCreArc3CrvNw(t.c1, t.c2, flat, r, cx, cy, t1, t2, t3, 0.00001, status), -2);
  // Nothing was corrected: the estimate comes back as it went in.
  EXPECT_EQ(r, 3);
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(t3, 0.5);
}

TEST(TangentSolver, NoConvergenceLeavesTheTwentiethIterate) {
  // Three parallel lines have no touching circle; whatever the iterates do, the test is never
  // met (or the system turns singular), and the last iterate is handed back.
  const tgCurveRecord a = Straight(0, 0, 10, 0), b = Straight(0, 1, 10, 0), c = Straight(0, 3, 10, 0);
  double r = 1, cx = 5, cy = 0.5, t1 = 0.5, t2 = 0.5, t3 = 0.5;
  int status = 99;
  const int result = VkCreArc3CrvNw(a, b, c, r, cx, cy, t1, t2, t3, 0.00001, status);
  EXPECT_EQ(result, status);
  EXPECT_TRUE(status == kSolverNoConvergence || status == kSolverSingular) << status;
}

TEST(TangentSolver, TwentyCorrectionsWithoutTheTestGiveMinus1) {
  // A tolerance of 0 can never be met: twenty corrections are made and the status stays -1,
  // while the iterate has reached the incircle.
  Triangle t;
  double r = 3, cx = 3, cy = 3, t1 = 0.3, t2 = 0.3, t3 = 0.5;
  int status = 99;
  EXPECT_EQ(VkCreArc3CrvNw(t.c1, t.c2, t.c3, r, cx, cy, t1, t2, t3, 0.0, status), -1);
  EXPECT_NEAR(r, 2.9289, 1e-4);
}

TEST(TangentSolver, EvaluatorsOfACircularCurve) {
  const tgCurveRecord c = CircularCurve(1, 2, 3, 0.0, M_PI);
  double p[3], d1[3], d2[3];
  CurvePoint(p, c, 0.5);
  CurveDerivative1(d1, c, 0.5);
  CurveDerivative2(d2, c, 0.5);
  EXPECT_NEAR(p[0], 1, 1e-12);
  EXPECT_NEAR(p[1], 5, 1e-12);
  EXPECT_NEAR(d1[0], -3 * M_PI, 1e-12);
  EXPECT_NEAR(d1[1], 0, 1e-12);
  EXPECT_NEAR(d2[0], 0, 1e-12);
  EXPECT_NEAR(d2[1], -3 * M_PI * M_PI, 1e-12);
  tgCurveRecord bad = c;
  bad.Type = 7;
  CurvePoint(p, bad, 0.5);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
}

TEST(SolveLinearGaussJordan, SolvesWithRowExchanges) {
  // 0x + 2y = 4, 3x + y = 5 -> x = 1, y = 2; the first pivot needs an exchange.
  double a[] = {0, 2, 4, 3, 1, 5};
  double det = 0;
  EXPECT_EQ(SolveLinearGaussJordan(a, 2, 3, det, 1e-14), 0);
  EXPECT_NEAR(a[2], 1, 1e-12);
  EXPECT_NEAR(a[5], 2, 1e-12);
  EXPECT_NEAR(det, -6, 1e-12);
}

TEST(SolveLinearGaussJordan, ZeroColumnAndNaNPivotAreSingular) {
  double zero[] = {0, 1, 1, 0, 2, 3};
  double det = 0;
  EXPECT_EQ(SolveLinearGaussJordan(zero, 2, 3, det, 1e-14), -1);
  double nan[] = {NAN, 1, 1, NAN, 2, 3};
  EXPECT_EQ(SolveLinearGaussJordan(nan, 2, 3, det, 1e-14), -1);
}

TEST(SolveLinearGaussJordan, DeterminantOverflowIsReported) {
  double a[] = {1e200, 0, 1, 0, 1e200, 1};
  double det = 7;
  EXPECT_EQ(SolveLinearGaussJordan(a, 2, 3, det, 1e-14), 1);
  EXPECT_EQ(det, 0);
}

}  // namespace
