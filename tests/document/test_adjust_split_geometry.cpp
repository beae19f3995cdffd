// Which end moves, where it lands and where an element is cut: the geometry of adjust and split.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "document/AdjustSplitGeometry.h"

using namespace reshape;

namespace {

constexpr double kPi = 3.141592653589793;
const TViewRect kWide{-100, -100, 100, 100};

tgDrawBase Make(uint8_t kind, double a, double b, double c, double d = 0, double e = 0) {
  tgDrawBase x;
  std::memset(&x, 0, sizeof x);
  x.Kind = kind;
  x.SetD(0, a);
  x.SetD(1, b);
  x.SetD(2, c);
  x.SetD(3, d);
  x.SetD(4, e);
  return x;
}
tgDrawBase Line(double x1, double y1, double x2, double y2) { return Make(kLine, x1, y1, x2, y2); }
tgDrawBase Circle(double cx, double cy, double r) { return Make(kCircle, cx, cy, r, 0, 2 * kPi); }
tgDrawBase Arc(double cx, double cy, double r, double s, double e) { return Make(kArc, cx, cy, r, s, e); }

void ExpectLine(const tgDrawBase& e, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(e.D(0), x1, 1e-9);
  EXPECT_NEAR(e.D(1), y1, 1e-9);
  EXPECT_NEAR(e.D(2), x2, 1e-9);
  EXPECT_NEAR(e.D(3), y2, 1e-9);
}

TEST(PickNearerLineEnd, JudgesByTheEndsOfTheVisiblePart) {
  // Seen whole: the pick near the second end moves it; a tie moves it too.
  EXPECT_TRUE(IsPickNearerLineEnd(kWide, 0, 0, 10, 0, 9, 0));
  EXPECT_FALSE(IsPickNearerLineEnd(kWide, 0, 0, 10, 0, 1, 0));
  EXPECT_TRUE(IsPickNearerLineEnd(kWide, 0, 0, 10, 0, 5, 3));
  // (0,0)-(100,0) seen through x in [-10, 30]: visible part 0..30, so a pick at 20 is nearer
  // the (clipped) second end although the real second end is far away.
  const TViewRect narrow{-10, -10, 30, 10};
  EXPECT_TRUE(IsPickNearerLineEnd(narrow, 0, 0, 100, 0, 20, 0));
  EXPECT_FALSE(IsPickNearerLineEnd(narrow, 0, 0, 100, 0, 10, 0));
  // Both ends clipped, and the line given the other way round.
  EXPECT_TRUE(IsPickNearerLineEnd(narrow, -50, 0, 100, 0, 25, 0));
  EXPECT_FALSE(IsPickNearerLineEnd(narrow, 100, 0, -50, 0, 25, 0));
  // Wholly outside: the first point moves.
  EXPECT_FALSE(IsPickNearerLineEnd(narrow, 50, 50, 60, 50, 60, 50));
}

TEST(PickNearerArcEnd, FoldsCrossingsOfAnArcStartingBelowZero) {
  // The arc -90..90 about the origin, r 10, seen through (5,-7.0711)-(20,7.0711): the visible
  // piece runs from -45 to 45 degrees; a pick at -10 degrees lies nearer its start.
  const TViewRect view{5, -7.0711, 20, 7.0711};
  const double a = -10 * kPi / 180;
  EXPECT_FALSE(IsPickNearerArcEnd(view, 0, 0, 10, -kPi / 2, kPi / 2, 10 * std::cos(a), 10 * std::sin(a)));
  const double b = 10 * kPi / 180;
  EXPECT_TRUE(IsPickNearerArcEnd(view, 0, 0, 10, -kPi / 2, kPi / 2, 10 * std::cos(b), 10 * std::sin(b)));
  // Without crossings the whole arc is judged; equal distances move the end angle.
  EXPECT_TRUE(IsPickNearerArcEnd(kWide, 0, 0, 10, 0, kPi, 0, 10));
  EXPECT_FALSE(IsPickNearerArcEnd(kWide, 0, 0, 10, 0, kPi, 9, 1));
}

struct TLineRefCase {
  const char* name;
  tgDrawBase ref;
  tgDPoint pick2;
  int32_t error;
  double x1, y1, x2, y2;
};

TEST(AdjustLine, EveryReferenceKind) {
  const tgDrawBase l = Line(0, 0, 10, 0);
  const TLineRefCase cases[] = {
      {"line", Line(15, -5, 15, 5), {15, 0}, 0, 0, 0, 15, 0},
      {"parallel", Line(0, 5, 10, 5), {5, 5}, kAdjustParallel, 0, 0, 0, 0},
      {"circle, nearer crossing", Circle(20, 0, 3), {16, 1}, 0, 0, 0, 17, 0},
      {"arc as its full circle", Arc(20, 0, 3, kPi / 2, kPi), {24, 0}, 0, 0, 0, 23, 0},
      {"circle not met", Circle(20, 10, 3), {20, 10}, kAdjustImpossible, 0, 0, 0, 0},
      {"point: the foot", PointReference(13, 4), {13, 4}, 0, 0, 0, 13, 0},
      {"symbol: its position", Make(kSymbol, 12, -3, 0), {12, -3}, 0, 0, 0, 12, 0},
  };
  for (const TLineRefCase& k : cases) {
    const TAdjustResult r = AdjustToReference(kWide, l, {9, 0}, k.ref, k.pick2, kAdjustCircleGap);
    EXPECT_EQ(r.Error, k.error) << k.name;
    if (k.error == 0) ExpectLine(r.Element, k.x1, k.y1, k.x2, k.y2);
  }
  // Picked near the first end, the first end moves.
  const TAdjustResult first = AdjustToReference(kWide, l, {1, 0}, Line(-4, -5, -4, 5), {-4, 0}, kAdjustCircleGap);
  ExpectLine(first.Element, -4, 0, 10, 0);
}

TEST(AdjustLine, Increments) {
  const tgDrawBase l = Line(0, 0, 10, 0);
  ExpectLine(AdjustByIncrement(kWide, l, {9, 0}, 5, kAdjustCircleGap).Element, 0, 0, 15, 0);
  EXPECT_EQ(AdjustByIncrement(kWide, l, {9, 0}, -10, kAdjustCircleGap).Error, kAdjustImpossible);
  ExpectLine(AdjustByIncrement(kWide, l, {9, 0}, -12, kAdjustCircleGap).Element, 0, 0, -2, 0);
  ExpectLine(AdjustByIncrement(kWide, l, {1, 0}, 3, kAdjustCircleGap).Element, -3, 0, 10, 0);
  EXPECT_EQ(AdjustByIncrement(kWide, l, {9, 0}, NAN, kAdjustCircleGap).Error, kAdjustImpossible);
  EXPECT_EQ(AdjustByIncrement(kWide, l, {9, 0}, INFINITY, kAdjustCircleGap).Error, kAdjustImpossible);
}

TEST(AdjustArc, IncrementsUpTo180Degrees) {
  const tgDrawBase a = Arc(0, 0, 10, 0, kPi / 2);
  const TAdjustResult r = AdjustByIncrement(kWide, a, {0, 9}, 180, kAdjustCircleGap);
  EXPECT_EQ(r.Error, 0);
  EXPECT_NEAR(r.Element.D(4) - r.Element.D(3), 1.5 * kPi, 1e-12);
  EXPECT_EQ(AdjustByIncrement(kWide, a, {0, 9}, -180, kAdjustCircleGap).Error, 0);
  EXPECT_EQ(AdjustByIncrement(kWide, a, {0, 9}, 180.0001, kAdjustCircleGap).Error, kAdjustAngleTooLarge);
  EXPECT_EQ(AdjustByIncrement(kWide, a, {0, 9}, NAN, kAdjustCircleGap).Error, kAdjustAngleTooLarge);
  EXPECT_EQ(AdjustByIncrement(kWide, a, {0, 9}, -INFINITY, kAdjustCircleGap).Error, kAdjustAngleTooLarge);
  // Shrinking the arc to nothing is refused.
  EXPECT_EQ(AdjustByIncrement(kWide, a, {0, 9}, -90, kAdjustCircleGap).Error, kAdjustImpossible);
  // The start shrinks by the increment when picked near the start.
  const TAdjustResult s = AdjustByIncrement(kWide, a, {9, 1}, 30, kAdjustCircleGap);
  EXPECT_NEAR(s.Element.D(3), -kPi / 6, 1e-12);
}

TEST(AdjustArc, ACircleOpensAtZeroOnTheSideOfThePick) {
  const tgDrawBase c = Circle(0, 0, 10);
  // Picked below the centre the circle is open just below angle 0, so its end angle is the
  // end nearer the pick and moves; above it the start moves.
  const tgDrawBase ref = Line(-20, 5, 20, 5);
  const TAdjustResult below = AdjustToReference(kWide, c, {-9.9, -1}, ref, {9, 5}, kAdjustCircleGap);
  ASSERT_EQ(below.Error, 0);
  EXPECT_EQ(below.Element.Kind, kArc);
  EXPECT_NEAR(below.Element.D(3), 0.0, 1e-15);
  EXPECT_NEAR(below.Element.D(4), kPi / 6, 1e-12);
  const TAdjustResult above = AdjustToReference(kWide, c, {-9.9, 1}, ref, {9, 5}, kAdjustCircleGap);
  ASSERT_EQ(above.Error, 0);
  EXPECT_NEAR(above.Element.D(3), kPi / 6, 1e-12);
  EXPECT_NEAR(above.Element.D(4), 2 * kPi, 1e-15);
  // The gap itself stays where the other end does not move: an increment of -90 degrees.
  struct {
    double gap, pickY, start, end;
  } cases[] = {{kAdjustCircleGap, -1, 0.0, 1.5 * kPi - 5e-8},
               {kAdjustCircleGap, 1, 0.5 * kPi + 5e-8, 2 * kPi},
               {kMultiAdjustCircleGap, -1, 0.0, 1.5 * kPi - 0.00005},
               {kMultiAdjustCircleGap, 1, 0.5 * kPi + 0.00005, 2 * kPi}};
  for (const auto& k : cases) {
    const TAdjustResult r = AdjustByIncrement(kWide, c, {5, k.pickY}, -90, k.gap);
    ASSERT_EQ(r.Error, 0);
    EXPECT_EQ(r.Element.Kind, kArc);
    EXPECT_NEAR(r.Element.D(3), k.start, 1e-13) << k.gap << " " << k.pickY;
    EXPECT_NEAR(r.Element.D(4), k.end, 1e-13) << k.gap << " " << k.pickY;
  }
}

TEST(AdjustArc, PointAtTheCentreUsesTheHorizontal) {
  const tgDrawBase a = Arc(0, 0, 10, kPi / 4, kPi / 2);
  const TAdjustResult r = AdjustToReference(kWide, a, {5, 5}, PointReference(0, 0), {1, 0}, kAdjustCircleGap);
  ASSERT_EQ(r.Error, 0);
  EXPECT_NEAR(r.Element.D(3), 0.0, 1e-12);
  // Its own circle never meets it in a point.
  EXPECT_EQ(AdjustToReference(kWide, a, {0, 9}, a, {0, 9}, kMultiAdjustCircleGap).Error, kAdjustImpossible);
}

TEST(Split, LinesAtAFreePointAndTheirEnds) {
  const tgDrawBase l = Line(0, 0, 10, 0);
  const TSplitResult r = SplitAtReference(l, PointReference(4, 3), {4, 3});
  ASSERT_EQ(r.Error, 0);
  ExpectLine(r.Kept, 0, 0, 4, 0);
  ExpectLine(r.Added, 4, 0, 10, 0);
  EXPECT_EQ(SplitAtReference(l, PointReference(10, 3), {10, 3}).Error, kSplitImpossible);
  EXPECT_EQ(SplitAtReference(l, PointReference(0.00004, 3), {0, 3}).Error, kSplitImpossible);
  EXPECT_EQ(SplitAtReference(l, PointReference(12, 3), {12, 3}).Error, kSplitImpossible);
  EXPECT_EQ(SplitAtReference(l, Line(0, 2, 10, 2), {5, 2}).Error, kSplitParallel);
  // Of two crossings with a circle, the one nearer the pick.
  const TSplitResult c = SplitAtReference(l, Circle(5, 0, 2), {6.5, 1});
  ASSERT_EQ(c.Error, 0);
  EXPECT_NEAR(c.Cut.x, 7, 1e-12);
}

TEST(Split, CirclesAndArcs) {
  const TSplitResult r = SplitAtReference(Circle(0, 0, 10), Line(-20, 0, 20, 0), {-12, 0});
  ASSERT_EQ(r.Error, 0);
  EXPECT_EQ(r.Kept.Kind, kArc);
  EXPECT_NEAR(r.Kept.D(3), 0, 1e-12);
  EXPECT_NEAR(r.Kept.D(4), kPi, 1e-12);
  EXPECT_EQ(r.Added.Kind, kArc);
  EXPECT_NEAR(r.Added.D(3), kPi, 1e-12);
  EXPECT_NEAR(r.Added.D(4), 2 * kPi, 1e-12);
  // The centre as a free point cuts at angle 0, where a circle's ends meet.
  EXPECT_EQ(SplitAtReference(Circle(0, 0, 10), PointReference(0, 0), {0, 0}).Error, kSplitImpossible);
  // An arc starting below zero cut below the x axis: the cut angle lies in its own range.
  const TSplitResult a = SplitAtReference(Arc(0, 0, 10, -kPi / 2, kPi / 2), PointReference(5, -5), {5, -5});
  ASSERT_EQ(a.Error, 0);
  EXPECT_NEAR(a.Kept.D(3), -kPi / 2, 1e-12);
  EXPECT_NEAR(a.Kept.D(4), -kPi / 4, 1e-12);
  EXPECT_NEAR(a.Added.D(3), -kPi / 4, 1e-12);
  EXPECT_NEAR(a.Added.D(4), kPi / 2, 1e-12);
  // Outside the arc's range.
  EXPECT_EQ(SplitAtReference(Arc(0, 0, 10, 0, kPi / 2), PointReference(-5, -5), {-5, -5}).Error, kSplitImpossible);
}

}  // namespace
