// Measurements of a contour chain and the listing number formats.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/ContourMeasure.h"

using namespace contour;

namespace {

// Chains are built by hand from line and arc entries, measured, and compared as numbers or as the
// formatted text a listing shows. The sign of the area gives the direction of a chain, positive
// for counter-clockwise. ReverseContour and ContourCentroid work on the chain they are given, so a
// test that needs the original keeps a copy.
constexpr double kPi = 3.141592653589793;

tgContourEntry L(double x1, double y1, double x2, double y2) {
  tgContourEntry e;
  e.Kind = 1;
  e.G[0] = x1, e.G[1] = y1, e.G[2] = x2, e.G[3] = y2;
  return e;
}
// Kind 3 runs counter-clockwise from a0 to a1; kind 2 is the same arc run the other way. Angles
// are in radians.
tgContourEntry A(int kind, double cx, double cy, double r, double a0, double a1) {
  tgContourEntry e;
  e.Kind = kind;
  e.G[0] = cx, e.G[1] = cy, e.G[2] = r, e.G[3] = a0, e.G[4] = a1;
  return e;
}
// The sides run counter-clockwise, each starting where the one before ends, so the area is +100.
std::vector<tgContourEntry> Square(double ox, double oy) {
  return {L(ox, oy, ox + 10, oy), L(ox + 10, oy, ox + 10, oy + 10), L(ox + 10, oy + 10, ox, oy + 10),
          L(ox, oy + 10, ox, oy)};
}

TEST(FormatInfoNumber, KeepsOneDecimalAndDropsTrailingZeros) {
  const struct {
    double v;
    const char* text;
  } cases[] = {{12.5, "12.5"}, {12.0, "12.0"}, {1234567.123456, "1234567.12346"}, {0.000004, "0.0"}, {-0.000004, "-0.0"}};
  for (const auto& c : cases) EXPECT_EQ(FormatInfoNumber(c.v), c.text) << c.v;
}

TEST(FormatGrouped, GroupsThousandsWithCommaAndPoint) {
  EXPECT_EQ(FormatGrouped(1234.567891, 5), "1,234.56789");
  EXPECT_EQ(FormatGrouped(1234567.0, 2), "1,234,567.00");
  EXPECT_EQ(FormatGrouped(-12345.5, 2), "-12,345.50");
  EXPECT_EQ(FormatGrouped(100.0, 2), "100.00");
  // FormatFixedPoint, unlike FormatInfoNumber, gives no minus sign to a value that rounds to zero.
  EXPECT_EQ(FormatFixedPoint(-0.000001, 5), "0.00000");
}

TEST(ContourMeasure, ReversingTwiceGivesTheSameChain) {
  std::vector<tgContourEntry> c = {L(0, 0, 10, 0), A(3, 10, 5, 5, -kPi / 2, kPi / 2), L(10, 10, 0, 0)};
  const auto before = c;
  ReverseContour(c);
  EXPECT_EQ(c[0].Kind, 1);
  EXPECT_DOUBLE_EQ(c[0].G[0], 0);  // the last line, run the other way
  EXPECT_DOUBLE_EQ(c[0].G[2], 10);
  EXPECT_EQ(c[1].Kind, 2);
  ReverseContour(c);
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_EQ(c[i].Kind, before[i].Kind);
    // Exact equality holds because reversal moves values about without computing new ones.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(c[i].G[k], before[i].G[k]);
  }
}

TEST(ContourMeasure, SquareAndCircleOfTwoHalves) {
  auto sq = Square(0, 0);
  EXPECT_DOUBLE_EQ(ContourPerimeter(sq), 40.0);
  EXPECT_DOUBLE_EQ(ContourSignedArea(sq), 100.0);
  ReverseContour(sq);
  EXPECT_DOUBLE_EQ(ContourSignedArea(sq), -100.0);

  const std::vector<tgContourEntry> circle = {A(3, 0, 0, 10, 0, kPi), A(3, 0, 0, 10, kPi, 2 * kPi)};
  EXPECT_EQ(FormatGrouped(ContourPerimeter(circle), 5), "62.83185");
  EXPECT_EQ(FormatGrouped(ContourSignedArea(circle), 2), "314.16");
}

TEST(ContourMeasure, AreaHoldsEveryVertexOfALongChain) {
  std::vector<tgContourEntry> c;
  const int n = 1000;
  for (int k = 0; k < n; ++k) {
    const double a0 = 2 * kPi * k / n, a1 = 2 * kPi * (k + 1) / n;
    c.push_back(L(10 * std::cos(a0), 10 * std::sin(a0), 10 * std::cos(a1), 10 * std::sin(a1)));
  }
  // The 1000-sided polygon in a circle of radius 10 has an area of about 314.157, which rounds to
  // the same text as the circle's 314.159.
  EXPECT_EQ(FormatGrouped(ContourSignedArea(c), 2), "314.16");
}

TEST(ContourCentroid, DividesByThreeAndReversesAClockwiseChain) {
  // Far from the origin the products of coordinates are huge beside the area of 100, so lost
  // digits would show in the five decimals.
  auto far = Square(100000, 100000);
  TCentroid g = ContourCentroid(far);
  ASSERT_EQ(g.Status, TCentroidStatus::Ok);
  EXPECT_EQ(FormatFixedPoint(g.X, 5), "100005.00000");
  EXPECT_EQ(FormatFixedPoint(g.Y, 5), "100005.00000");

  auto cw = Square(0, 0);
  ReverseContour(cw);
  g = ContourCentroid(cw);
  ASSERT_EQ(g.Status, TCentroidStatus::Ok);
  EXPECT_NEAR(g.X, 5.0, 1e-12);
  EXPECT_NEAR(g.Y, 5.0, 1e-12);
  EXPECT_GT(ContourSignedArea(cw), 0.0);  // left counter-clockwise
}

TEST(ContourCentroid, HalfDiscWalksItsArcEveryTenDegrees) {
  std::vector<tgContourEntry> half = {L(-10, 0, 10, 0), A(3, 0, 0, 10, 0, kPi)};
  const TCentroid g = ContourCentroid(half);
  ASSERT_EQ(g.Status, TCentroidStatus::Ok);
  // The exact centroid height would be 40 / (3 pi) = 4.24413; chords of ten degrees cut a little
  // off the arc and give 4.23335.
  EXPECT_EQ(FormatFixedPoint(g.X, 5) + "," + FormatFixedPoint(g.Y, 5), "0.00000,4.23335");
}

TEST(ContourCentroid, RefusesTooManyVerticesAndAnEmptyArea) {
  std::vector<tgContourEntry> many;
  // Each line adds one vertex, so this is one above the limit; after pop_back the chain sits
  // exactly on it and is accepted.
  const int n = kCentroidVertexLimit + 1;
  for (int k = 0; k < n; ++k) {
    const double a0 = 2 * kPi * k / n, a1 = 2 * kPi * (k + 1) / n;
    many.push_back(L(100 * std::cos(a0), 100 * std::sin(a0), 100 * std::cos(a1), 100 * std::sin(a1)));
  }
  EXPECT_EQ(ContourCentroid(many).Status, TCentroidStatus::TooManyVertices);
  many.pop_back();
  EXPECT_EQ(ContourCentroid(many).Status, TCentroidStatus::Ok);

  // The points all lie on one line, so the area the centroid is divided by is zero.
  std::vector<tgContourEntry> flat = {L(0, 0, 10, 0), L(10, 0, 20, 0), L(20, 0, 0, 0)};
  EXPECT_EQ(ContourCentroid(flat).Status, TCentroidStatus::Degenerate);
}

}  // namespace
