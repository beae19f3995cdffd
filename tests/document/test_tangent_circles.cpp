// Centres of the circles of a given radius touching two objects: their values, their count
// and the order in which each generator appends them (callers choose the first on ties).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/TangentCircles.h"

using namespace geom;

namespace {

// Runs the generators on figures small enough to work out by hand. Where the order matters,
// ExpectCentres compares the appended list with the wanted points index by index, so a swapped
// pair fails like a wrong value; elsewhere the distances to the two objects are measured again.
// The generators append to the list they are given, so a case that counts its centres needs a
// fresh list. The last two tests cover a full list and the sorting by distance.
struct XY {
  double x, y;
};

// A wrong count ends this helper before any item is compared, but the calling test goes on. The
// default tolerance suits wanted values written with three or four decimals.
void ExpectCentres(const TCircleCandidates& list, const std::vector<XY>& want, double tol = 0.001) {
  ASSERT_EQ(list.Count, static_cast<int32_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(list.Items[i].X, want[i].x, tol) << "centre " << i;
    EXPECT_NEAR(list.Items[i].Y, want[i].y, tol) << "centre " << i;
  }
}

TEST(TangentCircleCenters, LineLineGivesFourInTheSideOrder) {
  TCircleCandidates list;
  // Seen along each line's direction, the centres come right of both, left of both, right of the
  // first and left of the second, then left of the first and right of the second.
  TangentCircleCentersLineLine(0, 0, 10, 0, 0, 0, 0, 10, 2, list);
  ExpectCentres(list, {{2, -2}, {-2, 2}, {-2, -2}, {2, 2}});
}

TEST(TangentCircleCenters, ParallelLinesGiveNothingEvenWhenACircleFitsBetween) {
  TCircleCandidates list;
  // A circle of radius 5 fits anywhere along y = 5, so there is no single centre to give.
  TangentCircleCentersLineLine(0, 0, 10, 0, 0, 10, 10, 10, 5, list);
  EXPECT_EQ(list.Count, 0);
}

TEST(TangentCircleCenters, LineCircleGivesEightInTheDocumentedOrder) {
  TCircleCandidates list;
  // Centres lie on y = 2 or y = -2. Touching from outside they are 6 + 2 = 8 from (5, 0), so x = 5
  // +- sqrt(60); from inside 6 - 2 = 4, so x = 5 +- sqrt(12). The four outer ones come first.
  TangentCircleCentersLineCircle(0, 0, 10, 0, 5, 0, 6, 2, list);
  ExpectCentres(list, {{12.746, 2}, {-2.746, 2}, {-2.746, -2}, {12.746, -2},
                       {8.464, 2}, {1.536, 2}, {1.536, -2}, {8.464, -2}});
}

TEST(TangentCircleCenters, LineCircleTouchingOffsetLineGivesItsSingleCentre) {
  // The circle of radius 1 about (0, 3): circles of radius 1 left of the x axis have their
  // centres on y = 1, which touches the circle of radius 2 about (0, 3) at (0, 1).
  TCircleCandidates list;
  // The root is exactly zero here, so a test for a real crossing that excluded equality would lose
  // this centre.
  TangentCircleCentersLineCircle(-10, 0, 10, 0, 0, 3, 1, 1, list);
  ASSERT_GE(list.Count, 1);
  EXPECT_NEAR(list.Items[0].X, 0, 1e-9);
  EXPECT_NEAR(list.Items[0].Y, 1, 1e-9);
}

TEST(TangentCircleCenters, CircleCircleOutsideBothFirstLeftOfTheCentreLine) {
  TCircleCandidates list;
  TangentCircleCentersCircleCircle(0, 0, 2, 10, 0, 2, 4, list);
  // Outside both: centres 6 from each, (5, +-sqrt(11)); inside both is impossible for r > R;
  // enclosing 1 and outside 2: 2 from Q1 and 6 from Q2, too far apart; and the mirror case.
  ASSERT_GE(list.Count, 2);
  // Seen from the first centre towards the second, left is the positive Y side, and that solution
  // is appended first.
  EXPECT_NEAR(list.Items[0].X, 5, 1e-9);
  EXPECT_NEAR(list.Items[0].Y, std::sqrt(11.0), 1e-9);
  EXPECT_NEAR(list.Items[1].Y, -std::sqrt(11.0), 1e-9);
  for (int32_t i = 0; i < list.Count; ++i) {
    // Every centre lies at r +- R from each centre.
    const double d1 = std::hypot(list.Items[i].X, list.Items[i].Y);
    const double d2 = std::hypot(list.Items[i].X - 10, list.Items[i].Y);
    // 6 is r + R and 2 is r - R; both circles have radius 2, so the same two distances hold for
    // each.
    EXPECT_TRUE(std::fabs(d1 - 6) < 1e-6 || std::fabs(d1 - 2) < 1e-6) << i;
    EXPECT_TRUE(std::fabs(d2 - 6) < 1e-6 || std::fabs(d2 - 2) < 1e-6) << i;
  }
}

TEST(TangentCircleCenters, ConcentricCirclesGiveNothing) {
  TCircleCandidates list;
  // Circles of radius 2 fit all round the ring between radii 2 and 6, so again no single centre
  // exists.
  TangentCircleCentersCircleCircle(1, 1, 2, 1, 1, 6, 2, list);
  EXPECT_EQ(list.Count, 0);
}

TEST(TangentCircleCenters, PointLineCases) {
  struct Case {
    const char* name;
    double px, py, r;
    std::vector<XY> want;
  };
  // Centres lie on a line r away from the given one and r from the point. For (0, 3) and r = 2
  // that is y = 2, one below the point, so x = +-sqrt(4 - 1) = +-1.732. For a point below the line
  // the order of the two X values is reversed.
  const Case cases[] = {
      {"point on the line", 0, 0, 2, {{0, -2}, {0, 2}}},
      {"point at the diameter's distance: one centre", 0, 10, 5, {{0, 5}}},
      {"point above the line", 0, 3, 2, {{1.732, 2}, {-1.732, 2}}},
      {"point below the line turns the normal", 0, -3, 2, {{-1.732, -2}, {1.732, -2}}},
      {"point too far", 0, 10, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCircleCandidates list;
    TangentCircleCentersPointLine(c.px, c.py, -10, 0, 10, 0, c.r, list);
    ExpectCentres(list, c.want);
  }
}

TEST(TangentCircleCenters, PointCircleCases) {
  struct Case {
    const char* name;
    double px, py, R, r;
    size_t count;
  };
  // A centre is r from the point and R + r or |R - r| from the circle's centre. For the point at 8
  // with r = 7 those are 12 and 2, and both distances give a crossing pair, hence four. At 10 with
  // r = 3 they are 8 and 2; 2 + 3 does not reach 10, so one pair is left.
  const Case cases[] = {
      {"point on the circle: two along the radius", 5, 0, 5, 2, 2},
      {"point outside, circle of radius r fits both ways", 8, 0, 5, 7, 4},
      {"point outside, only the outer pair", 10, 0, 5, 3, 2},
      {"point inside: the inner pair", 2, 0, 5, 2, 2},
      {"point outside too far for r", 30, 0, 5, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCircleCandidates list;
    // The result is true even when no centre exists, as in the last case; an empty list alone is
    // not a failure.
    ASSERT_TRUE(TangentCircleCentersPointCircle(c.px, c.py, 0, 0, c.R, c.r, list));
    ASSERT_EQ(list.Count, static_cast<int32_t>(c.count));
    for (int32_t i = 0; i < list.Count; ++i) {
      const double toP = std::hypot(list.Items[i].X - c.px, list.Items[i].Y - c.py);
      const double toQ = std::hypot(list.Items[i].X, list.Items[i].Y);
      EXPECT_NEAR(toP, c.r, 1e-6) << i;
      EXPECT_TRUE(std::fabs(toQ - (c.R + c.r)) < 1e-6 || std::fabs(toQ - std::fabs(c.R - c.r)) < 1e-6) << i;
    }
  }
  TCircleCandidates list;
  TangentCircleCentersPointCircle(5, 0, 0, 0, 5, 2, list);
  // The outer centre, 5 + 2, comes before the inner one, 5 - 2.
  ExpectCentres(list, {{7, 0}, {3, 0}});
}

TEST(TangentCircleCenters, PointOnTheCircleCentreIsReported) {
  TCircleCandidates list;
  // With the point on the centre there is no direction from one to the other, and false tells this
  // apart from a plain lack of solutions.
  EXPECT_FALSE(TangentCircleCentersPointCircle(3, 4, 3, 4, 5, 2, list));
  EXPECT_EQ(list.Count, 0);
}

TEST(TangentCircleCenters, PointPointOnlyWhenTheCirclesCut) {
  TCircleCandidates touching, cutting;
  // The points are exactly 2r apart, so the midpoint would be the one centre, but mere touching
  // gives none here, unlike the point and line case above.
  TangentCircleCentersPointPoint(0, 0, 10, 0, 5, touching);
  EXPECT_EQ(touching.Count, 0);
  TangentCircleCentersPointPoint(0, 0, 10, 0, 6, cutting);
  ExpectCentres(cutting, {{5, 3.3166}, {5, -3.3166}});
}

TEST(TangentCircleCenters, AppendingStopsAtTheListsCapacity) {
  TCircleCandidates list;
  TangentCircleCentersLineCircle(0, 0, 10, 0, 5, 0, 6, 2, list);
  // Eight centres are already in the list and four more are offered, so the count can equal the
  // capacity only if that lies from 8 to 12.
  TangentCircleCentersLineLine(0, 0, 10, 0, 0, 0, 0, 10, 2, list);
  EXPECT_EQ(list.Count, TCircleCandidates::kCapacity);
}

TEST(SortCandidatesByDistance, EqualDistancesKeepTheirOrder) {
  TCircleCandidates list;
  for (double d : {3.0, 1.0, 2.0, 1.0, 0.5}) {
    // Y records the position at which each item was appended, which makes the two items with
    // distance 1.0 distinguishable after sorting.
    list.Append(d, list.Count);
    list.Items[list.Count - 1].Distance = d;
  }
  SortCandidatesByDistance(list);
  const double wantY[] = {4, 1, 3, 2, 0};  // 0.5, then the two 1.0 in their order, 2, 3
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Items[i].Y, wantY[i]) << i;
}

}  // namespace
