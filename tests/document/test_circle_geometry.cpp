// The circle through three points, which the three-point circle and arc commands and their
// rubber bands share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document/CircleGeometry.h"

namespace {

TEST(CircleThroughThreePoints, FindsCentreAndRadius) {
  struct Case {
    double x1, y1, x2, y2, x3, y3;
    double cx, cy, r;
  };
  const Case cases[] = {
      {0, 0, 5, 5, 10, 0, 5, 0, 5},            // the arc command's example
      {0, 0, 5, -5, 10, 0, 5, 0, 5},           // the other way round
      {0, 2, 4, 6, 4, -2, 4, 2, 4},  // through the ends of a vertical diameter
      {-100, 0, 0, 100, 100, 0, 0, 0, 100},
      {1000.5, 2000.25, 1001.5, 2000.25, 1000.5, 2001.25, 1001, 2000.75, std::sqrt(0.5)},
  };
  for (const Case& c : cases) {
    double cx = 0, cy = 0, r = 0;
    ASSERT_TRUE(CircleThroughThreePoints(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, cx, cy, r));
    EXPECT_NEAR(cx, c.cx, 1e-9);
    EXPECT_NEAR(cy, c.cy, 1e-9);
    EXPECT_NEAR(r, c.r, 1e-9);
    // Every point lies on the circle.
    for (auto [x, y] : {std::pair{c.x1, c.y1}, {c.x2, c.y2}, {c.x3, c.y3}})
      EXPECT_NEAR(std::hypot(x - cx, y - cy), r, 1e-9);
  }
}

TEST(CircleThroughThreePoints, CollinearAndDegeneratePointsGiveNoCircleAndLeaveTheOutputs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x1, y1, x2, y2, x3, y3;
  };
  const Case cases[] = {
      {0, 0, 10, 0, 20, 0},          // on one line
      {0, 0, 0, 0, 5, 5},            // two points the same
      {3, 3, 3, 3, 3, 3},            // all the same
      {0, 0, 1, 0, 0.5, 0.0000499},  // cross product just below 0.00005
      {0, 0, 1, 0, 0.5, nan},
      {0, 0, 1e200, 0, 0, 1e200},    // squares beyond the range of a double
  };
  for (const Case& c : cases) {
    double cx = 7, cy = 8, r = 9;
    EXPECT_FALSE(CircleThroughThreePoints(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, cx, cy, r));
    EXPECT_EQ(cx, 7);
    EXPECT_EQ(cy, 8);
    EXPECT_EQ(r, 9);
  }
  // Just at the limit a circle is found.
  double cx, cy, r;
  EXPECT_TRUE(CircleThroughThreePoints(0, 0, 1, 0, 0.5, 0.00005, cx, cy, r));
}

}  // namespace
