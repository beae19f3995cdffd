// Tangent lines from a point to a circle and common tangents of two circles.
#include <gtest/gtest.h>

#include <cmath>

#include "document/TangentLines.h"

using namespace geom;

namespace {

// Distance from (cx, cy) to the infinite line through the candidate.
double LineDistance(const tgLineCandidate& c, double cx, double cy) {
  const double dx = c.X2 - c.X1, dy = c.Y2 - c.Y1;
  // The cross product of the direction and the offset, divided by the length, gives the distance.
  // fabs drops the side, so the order of the end points does not matter.
  return std::fabs((cx - c.X1) * dy - (cy - c.Y1) * dx) / std::hypot(dx, dy);
}

TEST(TangentLinesFromPoint, OutsideOnAndInside) {
  TLineCandidates out;
  TangentLinesFromPoint(0, 10, 0, 0, 5, out);
  // The touch points lie at y = r²/d = 25/10 = 2.5, hence x = ±sqrt(25 - 6.25) = ±4.3301.
  ASSERT_EQ(out.Count, 2);
  EXPECT_NEAR(out.Items[0].X2, 4.3301, 1e-4);  // radius +r first
  EXPECT_NEAR(out.Items[1].X2, -4.3301, 1e-4);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(out.Items[i].X1, 0);
    EXPECT_EQ(out.Items[i].Y1, 10);
    EXPECT_NEAR(LineDistance(out.Items[i], 0, 0), 5, 1e-9);
    EXPECT_NEAR(std::hypot(out.Items[i].X2, out.Items[i].Y2), 5, 1e-9);
  }
  TLineCandidates on;
  TangentLinesFromPoint(5, 0, 0, 0, 5, on);
  ASSERT_EQ(on.Count, 1);
  // Here the point is its own touch point, so the line cannot end there and has a length of 200
  // instead.
  EXPECT_NEAR(std::hypot(on.Items[0].X2 - on.Items[0].X1, on.Items[0].Y2 - on.Items[0].Y1), 200, 1e-9);
  TLineCandidates inside, centre;
  TangentLinesFromPoint(1, 1, 0, 0, 5, inside);
  TangentLinesFromPoint(0, 0, 0, 0, 5, centre);
  EXPECT_EQ(inside.Count, 0);
  EXPECT_EQ(centre.Count, 0);
}

TEST(CommonTangentOfCircles, FourSignsGiveTheFourTangents) {
  TLineCandidates out;
  const double signs[4][2] = {{2, 3}, {-2, 3}, {2, -3}, {-2, -3}};
  // Each call appends to the same list, so the four sign pairs add up to four lines.
  for (const auto& s : signs) CommonTangentOfCircles(0, 0, s[0], 20, 0, s[1], out);
  ASSERT_EQ(out.Count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(LineDistance(out.Items[i], 0, 0), 2, 1e-9) << i;
    EXPECT_NEAR(LineDistance(out.Items[i], 20, 0), 3, 1e-9) << i;
  }
}

TEST(CommonTangentOfCircles, TouchingEqualCirclesHaveOnlyTheOuterTangents) {
  TLineCandidates out;
  const double signs[4][2] = {{5, 5}, {-5, 5}, {5, -5}, {-5, -5}};
  for (const auto& s : signs) CommonTangentOfCircles(0, 0, s[0], 10, 0, s[1], out);
  // The centre distance 10 equals 5 + 5, where both inner tangents would fall together on x = 5;
  // neither is added.
  ASSERT_EQ(out.Count, 2);
  EXPECT_NEAR(out.Items[0].Y1, -5, 1e-9);
  EXPECT_NEAR(out.Items[1].Y1, 5, 1e-9);
  TLineCandidates concentric;
  // With one shared centre there is no centre line to take a direction from.
  CommonTangentOfCircles(0, 0, 5, 0, 0, 3, concentric);
  EXPECT_EQ(concentric.Count, 0);
}

}  // namespace
