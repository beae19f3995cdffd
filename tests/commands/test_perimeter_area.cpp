// Perimeter, area and centroid of a contour chained from a picked line or arc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/state/InfoMemoState.h"
#include "docwindow/Contour.h"
#include "edit_fixture.h"

using pvtest::J;
using pvtest::Ui;

namespace {

// Measures contours that are chained from one picked element and compares the lines written to the
// info memo with known figures. Measure starts command 8020 (perimeter), 8030 (area) or 8040
// (centroid) and picks the first element; the chain then runs on to its end or stops at a branch
// for a click. Top reads the result from the memo, which is shared state and therefore cleared
// before each test. The tests also cover open chains, gaps between ends and the side from which
// the contour is picked.
constexpr double kPi = 3.141592653589793;

class ContourMeasureTest : public pvtest::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    MainForm().CamMode = 0;
    InfoMemo().Clear();
  }
  // CamMode lives in the main form and not in the fixture, so it is put back here for the tests
  // that follow.
  void TearDown() override {
    MainForm().CamMode = 0;
    EditTest::TearDown();
  }
  // The sides run counter-clockwise from the lower left corner, each starting where the last one
  // ended. Element 0 of the result is the bottom side, so a pick just above it lies inside the
  // square.
  std::vector<int32_t> Square(double ox = 0, double oy = 0) {
    return {Line(ox, oy, ox + 10, oy), Line(ox + 10, oy, ox + 10, oy + 10), Line(ox + 10, oy + 10, ox, oy + 10),
            Line(ox, oy + 10, ox, oy)};
  }
  // Starts command `id` and picks element i at (x, y); the chaining runs at once.
  void Measure(int32_t id, int32_t i, double x, double y) {
    Start(id);
    Pick(i, x, y);
  }
  // Gives an empty string when the memo has no such line, so a missing result fails the comparison
  // instead of reading past the end.
  std::string Top(size_t k = 0) const { return k < InfoMemo().Lines.size() ? InfoMemo().Lines[k] : std::string(); }
};

TEST_F(ContourMeasureTest, SquareOfTen) {
  const auto sq = Square();
  Measure(8020, sq[0], 5, 1);
  EXPECT_EQ(Top(), J("周長:40.00000mm 要素数:4"));
  EXPECT_EQ(MainForm().CommandStep, 1);
  EXPECT_EQ(w->ChainState, 0);

  Measure(8030, sq[0], 5, 1);
  ASSERT_EQ(InfoMemo().Lines.size(), 4u);
  EXPECT_EQ(Top(0), J("面積:100.00mm2"));
  EXPECT_EQ(Top(1), "     1.00cm2");
  // 100 mm2 is 0.0001 m2, which two decimals show as 0.00.
  EXPECT_EQ(Top(2), "     0.00m2");
  EXPECT_EQ(Top(3), J("周長:40.00000mm 要素数:4"));

  const int32_t before = w->ElementCount;
  Measure(8040, sq[0], 5, 1);
  EXPECT_EQ(Top(), J("重心:5.00000,5.00000"));
  // Unlike perimeter and area, the centroid command also draws its result: one point element,
  // which undo takes away again.
  ASSERT_EQ(w->ElementCount, before + 1);
  EXPECT_EQ(El(before).Kind, kPoint);
  EXPECT_EQ(El(before).Color, 1);
  EXPECT_DOUBLE_EQ(El(before).D(0), 5.0);
  EXPECT_EQ(UndoRecords().back().second, 0);
  ExpectDocumentSound();
  w->Undo();
  EXPECT_TRUE(El(before).Deleted);
}

TEST_F(ContourMeasureTest, CirclesOfArcsAndOfAThousandLines) {
  const int32_t a = Arc(0, 0, 10, 0, kPi);
  Arc(0, 0, 10, kPi, 2 * kPi);
  Measure(8020, a, 0, 5);
  EXPECT_EQ(Top(), J("周長:62.83185mm 要素数:2"));
  Measure(8030, a, 0, 5);
  EXPECT_EQ(Top(), J("面積:314.16mm2"));

  std::vector<int32_t> poly;
  for (int k = 0; k < 1000; ++k) {
    const double a0 = 2 * kPi * k / 1000, a1 = 2 * kPi * (k + 1) / 1000;
    poly.push_back(Line(100 + 10 * std::cos(a0), 10 * std::sin(a0), 100 + 10 * std::cos(a1), 10 * std::sin(a1)));
  }
  Measure(8030, poly[0], 100, 0);
  // A polygon of 1000 sides has an area of about 314.157 against 314.159 for the circle, and both
  // round to 314.16.
  EXPECT_EQ(Top(), J("面積:314.16mm2"));
}

TEST_F(ContourMeasureTest, CentroidOfAHalfDiscAndOfAFarSquare) {
  const int32_t d = Line(-10, 0, 10, 0);
  Arc(0, 0, 10, 0, kPi);
  Measure(8040, d, 0, 1);
  EXPECT_EQ(Top(), J("重心:0.00000,4.23335"));

  // This far out, products of coordinates reach 1e10 and more while the area is only 100. Sums
  // taken about the origin could lose the digits that the five decimals check.
  const auto far = Square(100000, 100000);
  Measure(8040, far[0], 100005, 100001);
  EXPECT_EQ(Top(), J("重心:100005.00000,100005.00000"));
}

TEST_F(ContourMeasureTest, CentroidIsTheSameFromOutsideAndInCamMode) {
  const auto sq = Square();
  Measure(8040, sq[0], 5, -1);  // outside: the chain runs clockwise
  EXPECT_EQ(Top(), J("重心:5.00000,5.00000"));
  MainForm().CamMode = 1;
  Measure(8040, sq[0], 5, 1);
  EXPECT_EQ(Top(), J("重心:5.00000,5.00000"));
  MainForm().CamMode = 2;
  Measure(8030, sq[0], 5, 1);
  EXPECT_EQ(Top(), J("面積:100.00mm2"));
  EXPECT_TRUE(Ui().boxes.empty());
}

TEST_F(ContourMeasureTest, OpenChainsAreReportedByAreaAndCentroid) {
  const int32_t a = Line(0, 0, 10, 0);
  Line(10, 0, 10, 10);
  Line(10, 10, 20, 10);
  // The perimeter needs no closed contour: three lines of 10 give 30. Area and centroid report the
  // same chain as open, and the centroid adds no point.
  Measure(8020, a, 5, 1);
  EXPECT_EQ(Top(), J("周長:30.00000mm 要素数:3"));
  const int32_t count = w->ElementCount;
  Measure(8030, a, 5, 1);
  ASSERT_EQ(Ui().boxes.size(), 1u);
  EXPECT_EQ(Ui().boxes[0].text, J("輪郭が閉じていません。"));
  Measure(8040, a, 5, 1);
  ASSERT_EQ(Ui().boxes.size(), 2u);
  EXPECT_EQ(Ui().boxes[1].text, J("輪郭が閉じていません。"));
  EXPECT_EQ(w->ElementCount, count);
  EXPECT_EQ(MainForm().CommandStep, 1);
}

TEST_F(ContourMeasureTest, ABranchWaitsForTheClickAndEndGivesUp) {
  const int32_t a = Line(0, 0, 10, 0);
  // Both lines start at the end of the first one, so the chain cannot choose its next element and
  // waits in state 2.
  Line(10, 0, 20, 5);
  Line(10, 0, 20, -5);
  Measure(8020, a, 5, 1);
  EXPECT_EQ(w->ChainState, 2);
  EXPECT_EQ(MainForm().CommandStep, 2);
  EXPECT_EQ(Prompt(), J("進行要素を選択して下さい(中止=ESC)"));
  w->FormKeyDown(TMDIChild::kKeyEnd, 0);
  EXPECT_EQ(w->ChainState, 0);
  EXPECT_EQ(MainForm().CommandStep, 1);
  EXPECT_TRUE(InfoMemo().Lines.empty());

  Measure(8020, a, 5, 1);
  // The mouse event itself carries 0, 0; the click position is given through LastInputPoint, which
  // has to be set first. (19, 4) lies close to the upper branch, whose length is sqrt(125), so the
  // total is 10 + 11.18034.
  w->LastInputPoint = {19, 4};
  w->FormMouseDown(TMDIChild::kLeftButton, 0, 0, 0);
  EXPECT_EQ(Top(), J("周長:") + "21.18034" + J("mm 要素数:2"));
}

TEST_F(ContourMeasureTest, AGapOf00005EndsTheChainAndOf00004DoesNot) {
  const int32_t a = Line(0, 0, 10, 0);
  Line(10.0004, 0, 20, 0);
  Measure(8020, a, 5, 1);
  // The gap is bridged but not measured: 10 + 9.9996 = 19.9996.
  EXPECT_EQ(Top(), J("周長:19.99960mm 要素数:2"));
  const int32_t b = Line(0, 50, 10, 50);
  Line(10.0005, 50, 20, 50);
  Measure(8020, b, 5, 51);
  EXPECT_EQ(Top(), J("周長:10.00000mm 要素数:1"));
}

}  // namespace
