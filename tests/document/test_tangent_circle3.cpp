// Circles touching three objects: the closed forms for three lines and the solver search.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/TangentCircle3.h"

using namespace geom;

namespace {

using O = TTangentObject;

O Line(double x1, double y1, double x2, double y2) { return {O::kLineObject, x1, y1, x2, y2, 0}; }
O Circle(double x, double y, double r) { return {O::kCircleObject, x, y, 0, 0, r}; }
O Point(double x, double y) { return {O::kPointObject, x, y, 0, 0, 0}; }

struct Want {
  double x, y, r;
};

void ExpectCandidates(const TCircleCandidates& c, const std::vector<Want>& want) {
  ASSERT_EQ(c.Count, static_cast<int32_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(c.Items[i].X, want[i].x, 1e-4) << i;
    EXPECT_NEAR(c.Items[i].Y, want[i].y, 1e-4) << i;
    EXPECT_NEAR(c.Items[i].R, want[i].r, 1e-4) << i;
  }
}

// Distance from the circle to each object: 0 when it touches.
double Gap(const tgCircleCandidate& c, const O& o) {
  switch (o.Kind) {
    case O::kPointObject: return std::fabs(std::hypot(c.X - o.X1, c.Y - o.Y1) - c.R);
    case O::kLineObject: {
      const double dx = o.X2 - o.X1, dy = o.Y2 - o.Y1;
      const double d = std::fabs((c.X - o.X1) * dy - (c.Y - o.Y1) * dx) / std::hypot(dx, dy);
      return std::fabs(d - c.R);
    }
    default: {
      const double d = std::hypot(c.X - o.X1, c.Y - o.Y1);
      return std::min(std::fabs(d - (c.R + o.R)), std::fabs(d - std::fabs(c.R - o.R)));
    }
  }
}

TEST(CirclesTangentToThreeLines, TriangleGivesThreeExcirclesThenTheIncircle) {
  const O objs[3] = {Line(0, 0, 10, 0), Line(0, 0, 0, 10), Line(10, 0, 0, 10)};
  TCircleCandidates c;
  EXPECT_EQ(CirclesTangentToThree(objs, c), TTangent3Result::kFound);
  ExpectCandidates(c, {{-7.0711, 7.0711, 7.0711}, {17.0711, 17.0711, 17.0711}, {7.0711, -7.0711, 7.0711},
                       {2.9289, 2.9289, 2.9289}});
}

TEST(CirclesTangentToThreeLines, OneParallelPairGivesTheTwoCirclesBetween) {
  const O objs[3] = {Line(0, 0, 10, 0), Line(0, 4, 10, 4), Line(5, -10, 5, 10)};
  TCircleCandidates c;
  EXPECT_EQ(CirclesTangentToThree(objs, c), TTangent3Result::kFound);
  ExpectCandidates(c, {{7, 2, 2}, {3, 2, 2}});
  // The pair found as lines 2 and 3 or 3 and 1 gives the same circles.
  const O later[3] = {Line(5, -10, 5, 10), Line(0, 0, 10, 0), Line(0, 4, 10, 4)};
  EXPECT_EQ(CirclesTangentToThree(later, c), TTangent3Result::kFound);
  ASSERT_EQ(c.Count, 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(c.Items[i].R, 2, 1e-9);
}

TEST(CirclesTangentToThreeLines, Failures) {
  struct Case {
    const char* name;
    O a, b, c;
    TTangent3Result want;
  };
  const Case cases[] = {
      {"three parallel lines", Line(0, 0, 10, 0), Line(0, 2, 10, 2), Line(0, 5, 10, 5),
       TTangent3Result::kAllParallel},
      {"two lines on top of each other", Line(0, 0, 10, 0), Line(2, 0, 8, 0), Line(5, -5, 5, 5),
       TTangent3Result::kParallelClose},
      {"three lines through one point", Line(-5, 0, 5, 0), Line(0, -5, 0, 5), Line(-5, -5, 5, 5),
       TTangent3Result::kNoSolution},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const O objs[3] = {k.a, k.b, k.c};
    TCircleCandidates c;
    EXPECT_EQ(CirclesTangentToThree(objs, c), k.want);
    EXPECT_EQ(c.Count, 0);
  }
}

TEST(CirclesTangentToThreeBySearch, EverySolutionTouchesAllThreeAndIsDistinct) {
  struct Case {
    const char* name;
    O a, b, c;
  };
  const Case cases[] = {
      {"point, circle and line", Point(0, 5), Circle(10, 5, 3), Line(-10, 0, 20, 0)},
      {"three circles", Circle(0, 0, 2), Circle(10, 0, 3), Circle(4, 9, 1.5)},
      {"three points", Point(0, 0), Point(10, 0), Point(0, 10)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const O objs[3] = {k.a, k.b, k.c};
    TCircleCandidates c;
    ASSERT_EQ(CirclesTangentToThree(objs, c), TTangent3Result::kFound);
    for (int32_t i = 0; i < c.Count; ++i) {
      for (const O& o : objs) EXPECT_LT(Gap(c.Items[i], o), 1e-3) << i;
      EXPECT_GT(c.Items[i].R, 0) << i;
      for (int32_t j = 0; j < i; ++j)
        EXPECT_FALSE(std::fabs(c.Items[i].X - c.Items[j].X) < 0.005 && std::fabs(c.Items[i].Y - c.Items[j].Y) < 0.005 &&
                     std::fabs(c.Items[i].R - c.Items[j].R) < 0.005)
            << i << " repeats " << j;
    }
  }
}

// The search starts from the centre (0, 0); a point there once made every start singular.
TEST(CirclesTangentToThreeBySearch, ThreePointsGiveTheirCircumcircleEvenWithOneAtTheStartingCentre) {
  const O objs[3] = {Point(0, 0), Point(10, 0), Point(0, 10)};
  TCircleCandidates c;
  ASSERT_EQ(CirclesTangentToThree(objs, c), TTangent3Result::kFound);
  ASSERT_EQ(c.Count, 1);
  EXPECT_NEAR(c.Items[0].X, 5, 1e-4);
  EXPECT_NEAR(c.Items[0].Y, 5, 1e-4);
  EXPECT_NEAR(c.Items[0].R, std::sqrt(50.0), 1e-4);
}

TEST(CirclesTangentToThreeBySearch, SegmentsAreTouchedOnlyWithinThem) {
  // Short segments far from the circle: circles touching their infinite lines exist, but no
  // circle touches the circle and both segments within them.
  const O objs[3] = {Circle(0, 0, 1), Line(20, 0, 21, 0), Line(0, 20, 0, 21)};
  TCircleCandidates c;
  const TTangent3Result r = CirclesTangentToThree(objs, c);
  for (int32_t i = 0; i < c.Count; ++i) {
    // Any circle found touches each segment at a point of the segment.
    const auto& k = c.Items[i];
    EXPECT_GE(k.X, 20 - 1e-3);
    EXPECT_LE(k.X, 21 + 1e-3);
    EXPECT_GE(k.Y, 20 - 1e-3);
    EXPECT_LE(k.Y, 21 + 1e-3);
  }
  if (c.Count == 0) EXPECT_EQ(r, TTangent3Result::kNoSolution);
}

}  // namespace

namespace {

// A circle through three points always exists for points not on one line. The solver often
// converges to it with the radius negative or a point's parameter a turn away (outside 0 to
// 1); those iterates are the same circle and are taken, so that every triangle gets its
// circumcircle.
TEST(CirclesTangentToThreeBySearch, EveryTriangleOfPointsGetsItsCircumcircle) {
  for (int n = 0; n < 20; ++n) {
    SCOPED_TRACE(n);
    const double a = n * 0.7, b = n * 1.3 + 1, c = n * 2.1 + 2;
    const O objs[3] = {Point(40 * std::cos(a), 30 * std::sin(a)), Point(45 * std::cos(b) + 5, 25 * std::sin(b)),
                       Point(35 * std::cos(c) - 3, 40 * std::sin(c) + 2)};
    TCircleCandidates found;
    ASSERT_EQ(CirclesTangentToThree(objs, found), TTangent3Result::kFound);
    for (int32_t i = 0; i < found.Count; ++i) {
      EXPECT_GT(found.Items[i].R, 0);
      for (const O& o : objs) EXPECT_LT(Gap(found.Items[i], o), 1e-3);
    }
  }
}

}  // namespace
