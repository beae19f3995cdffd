// The geometry of edge, chamfer and fillet: moving an end to a point, the chamfer candidates,
// contact points and the points where a fillet circle touches a line or a circle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/CornerGeometry.h"
#include "document/Geometry.h"
#include "document/TangentCircles.h"

using namespace corner;

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(CornerTrimLine, APointBeyondMovesTheNearerEnd) {
  TLineEnds n;
  ASSERT_TRUE(TrimLine(0, 0, 5, 0, 10, 0, 4, 0, n));
  EXPECT_DOUBLE_EQ(n.X1, 0);
  EXPECT_DOUBLE_EQ(n.X2, 10);
  ASSERT_TRUE(TrimLine(10, 2, 10, 8, 10, 0, 10, 3, n));
  EXPECT_DOUBLE_EQ(n.Y1, 0);
  EXPECT_DOUBLE_EQ(n.Y2, 8);
}

TEST(CornerTrimLine, APointInsideKeepsThePartNearerTheReference) {
  TLineEnds n;
  ASSERT_TRUE(TrimLine(-5, 0, 5, 0, 0, 0, -3, 1, n));
  EXPECT_DOUBLE_EQ(n.X1, -5);
  EXPECT_DOUBLE_EQ(n.X2, 0);
  ASSERT_TRUE(TrimLine(-5, 0, 5, 0, 0, 0, 3, 1, n));
  EXPECT_DOUBLE_EQ(n.X1, 0);
  EXPECT_DOUBLE_EQ(n.X2, 5);
}

TEST(CornerTrimLine, ALineThatWouldVanishIsRefused) {
  TLineEnds n;
  EXPECT_FALSE(TrimLine(0, 0, 1, 0, 0.00001, 0, -5, 0, n));
}

TEST(CornerTrimArc, ACircleCutKeepsThePieceNearerB) {
  double s, e;
  // Cut at 90 degrees: of 0..90 and 90..360 the upper-left one is nearer (-1, 1).
  TrimArc(0, 0, 1, 0, 2 * kPi, 0, 1, -1, 1, -1, 1, s, e);
  EXPECT_NEAR(s, kPi / 2, 1e-12);
  EXPECT_NEAR(e, 2 * kPi, 1e-12);
  TrimArc(0, 0, 1, 0, 2 * kPi, 0, 1, 1, 1, 1, 1, s, e);
  EXPECT_NEAR(s, 0, 1e-12);
  EXPECT_NEAR(e, kPi / 2, 1e-12);
}

TEST(CornerTrimArc, APointBeyondMovesTheEndNearerA) {
  double s, e;
  // Quarter 0..90 extended to 180: the end at 90 is nearer to A.
  TrimArc(0, 0, 1, 0, kPi / 2, -1, 0, 0, 1, 0, 1, s, e);
  EXPECT_NEAR(s, 0, 1e-12);
  EXPECT_NEAR(e, kPi, 1e-12);
}

TEST(CornerTrimArc, AVanishingArcKeepsOneHundredthOfADegree) {
  double s, e;
  // The end at 90 degrees moves onto the start at 0.
  TrimArc(0, 0, 1, 0, kPi / 2, 1, 0, 0, 1, 0, 1, s, e);
  EXPECT_NEAR(e - s, DegreesToRadians(0.01), 1e-12);
}

TEST(ChamferCandidates, TwoLinesGiveFourInTheGeneratorsOrder) {
  TChamferCandidates list;
  ChamferCandidatesLineLine(0, 0, 10, 0, 0, 0, 0, 10, 2, list);
  ASSERT_EQ(list.Count, 4);
  const double want[4][4] = {{-2, 0, 0, -2}, {-2, 0, 0, 2}, {2, 0, 0, -2}, {2, 0, 0, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(list.Items[i].X1, want[i][0], 1e-9) << i;
    EXPECT_NEAR(list.Items[i].Y1, want[i][1], 1e-9) << i;
    EXPECT_NEAR(list.Items[i].X2, want[i][2], 1e-9) << i;
    EXPECT_NEAR(list.Items[i].Y2, want[i][3], 1e-9) << i;
  }
  ChooseChamfer(list, true, 2, 1, 1);
  EXPECT_NEAR(list.Items[0].X1, 2, 1e-9);
  EXPECT_NEAR(list.Items[0].Y2, 2, 1e-9);
}

TEST(ChamferCandidates, ParallelLinesGiveNone) {
  TChamferCandidates list;
  ChamferCandidatesLineLine(0, 0, 10, 0, 0, 1, 10, 1, 2, list);
  EXPECT_EQ(list.Count, 0);
}

TEST(ChamferCandidates, ATangentLineGivesTwoWithTheirEndsOnBothElements) {
  TChamferCandidates list;
  ChamferCandidatesLineCircle(-10, 5, 10, 5, 0, 0, 5, 2, list);
  ASSERT_EQ(list.Count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(list.Items[i].Y1, 5, 1e-9);
    EXPECT_NEAR(std::hypot(list.Items[i].X2, list.Items[i].Y2), 5, 1e-9);
    EXPECT_NEAR(std::hypot(list.Items[i].X1, list.Items[i].Y1 - 5), 2, 1e-9);
  }
  // The circle first: the same segments with their ends exchanged.
  TChamferCandidates swapped;
  ChamferCandidatesCircleLine(-10, 5, 10, 5, 0, 0, 5, 2, swapped);
  ASSERT_EQ(swapped.Count, 2);
  EXPECT_NEAR(swapped.Items[0].X1, list.Items[0].X2, 1e-12);
  EXPECT_NEAR(swapped.Items[0].Y2, list.Items[0].Y1, 1e-12);
}

TEST(ChamferCandidates, ASizeAtOrAboveTheDiameterLeavesTheCircleOut) {
  TChamferCandidates list;
  ChamferCandidatesLineCircle(-10, 0, 10, 0, 0, 0, 1, 3, list);
  EXPECT_EQ(list.Count, 0);
  ChamferCandidatesLineCircle(-10, 0, 10, 0, 0, 0, 1, 1, list);
  EXPECT_EQ(list.Count, 8);
}

TEST(ChamferCandidates, CrossingCirclesGiveEight) {
  TChamferCandidates list;
  ChamferCandidatesCircleCircle(0, 0, 5, 6, 0, 5, 1, list);
  ASSERT_EQ(list.Count, 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(std::hypot(list.Items[i].X1, list.Items[i].Y1), 5, 1e-9);
    EXPECT_NEAR(std::hypot(list.Items[i].X2 - 6, list.Items[i].Y2), 5, 1e-9);
  }
}

TEST(ContactPoints, ALineApartFromACircleUsesTheFoot) {
  double x, y;
  LineCircleContactPoint(0, 10, 10, 10, 3, 0, 2, 0, 0, x, y);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, 10, 1e-12);
  // Crossing twice: the one nearer the reference.
  LineCircleContactPoint(-10, 0, 10, 0, 0, 0, 2, 5, 1, x, y);
  EXPECT_NEAR(x, 2, 1e-9);
}

TEST(ContactPoints, CirclesApartOrNestedUseTheMiddleOfTheGap) {
  double x, y;
  CircleCircleContactPoint(0, 0, 1, 10, 0, 2, 0, 0, x, y);
  EXPECT_NEAR(x, 4.5, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  // Circle 2 (r 1) inside circle 1 (r 10), its centre 2 to the right: the gap on the right
  // runs from 3 to 10.
  CircleCircleContactPoint(0, 0, 10, 2, 0, 1, 0, 0, x, y);
  EXPECT_NEAR(x, 6.5, 1e-12);
  // Circle 1 inside circle 2: the gap on the far side from circle 2's centre.
  CircleCircleContactPoint(2, 0, 1, 0, 0, 10, 0, 0, x, y);
  EXPECT_NEAR(x, 6.5, 1e-12);
}

TEST(ContactPoints, PointBeyondGoesOnFromQ) {
  double x, y;
  PointBeyond(0, 0, 3, 4, 5, x, y);
  EXPECT_NEAR(x, 6, 1e-12);
  EXPECT_NEAR(y, 8, 1e-12);
}

// Every tangent point lies on its element and on the fillet circle.
struct TTangentCase {
  const char* Name;
  bool Line;  // a line (x1, y1, x2, y2) or a circle (cx, cy, r)
  double G[4];
  double Fx, Fy, R;
};

TEST(FilletTangentPoints, LieOnBothCurves) {
  const std::vector<TTangentCase> cases = {
      {"line below", true, {0, 0, 10, 0}, 3, 2, 2},
      {"slanted line", true, {0, 0, 3, 4}, 3 + 0.8 * 1.5, 4 - 0.6 * 1.5, 1.5},
      {"circle outside", false, {0, 0, 5}, 7 * std::cos(0.7), 7 * std::sin(0.7), 2},
      {"circle inside", false, {0, 0, 5}, 3 * std::cos(2.1), 3 * std::sin(2.1), 2},
      {"circle enclosed", false, {1, 1, 2}, 1 + 4 * std::cos(-1.0), 1 + 4 * std::sin(-1.0), 6},
  };
  for (const TTangentCase& k : cases) {
    double x, y;
    if (k.Line) {
      LineTangentPoint(k.G[0], k.G[1], k.G[2], k.G[3], k.Fx, k.Fy, x, y);
      EXPECT_NEAR(SignedLineDistance(k.G[0], k.G[1], k.G[2], k.G[3], x, y), 0, 1e-9) << k.Name;
    } else {
      CircleTangentPoint(k.G[0], k.G[1], k.G[2], k.Fx, k.Fy, k.R, x, y);
      EXPECT_NEAR(std::hypot(x - k.G[0], y - k.G[1]), k.G[2], 1e-9) << k.Name;
    }
    EXPECT_NEAR(std::hypot(x - k.Fx, y - k.Fy), k.R, 1e-9) << k.Name;
  }
}

TEST(FilletTangentPoints, TheSharedCentresTouchACircleAndALineWithin1e9) {
  geom::TCircleCandidates list;
  geom::TangentCircleCentersLineCircle(-10, 0, 10, 0, 0, 4, 3, 1.5, list);
  ASSERT_GT(list.Count, 0);
  for (int32_t i = 0; i < list.Count; ++i) {
    const double fx = list.Items[i].X, fy = list.Items[i].Y;
    double x, y;
    LineTangentPoint(-10, 0, 10, 0, fx, fy, x, y);
    EXPECT_NEAR(std::hypot(x - fx, y - fy), 1.5, 1e-9) << i;
    CircleTangentPoint(0, 4, 3, fx, fy, 1.5, x, y);
    EXPECT_NEAR(std::hypot(x - fx, y - fy), 1.5, 1e-9) << i;
    EXPECT_NEAR(std::hypot(x, y - 4), 3, 1e-9) << i;
  }
}

}  // namespace
