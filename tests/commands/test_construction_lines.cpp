// Lines at angles, parallels, perpendiculars, tangents, bisectors, centre lines and the
// line-end move, driven through the dispatcher.
#include <cmath>

#include "commands/test_draw_fixture.h"

using pvtest::J;

namespace {

constexpr double kPi = 3.14159265358979323846;

class ConstructionLineTest : public pvtest::DrawCommandTest {};

TEST_F(ConstructionLineTest, AngleLineByTypedAngleAndLengthRepeatsAtTheSameAngle) {
  Start("LineAnglButton");
  EXPECT_EQ(Prompt(), J("角度を入力して下さい"));
  EXPECT_EQ(w->PickFilter, 0x02);
  EXPECT_EQ(w->InputFlags, 0x08);
  Type(30);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("始点を入力して下さい"));
  EXPECT_FALSE(MainForm().RepeatAvailable);
  Point(1, 1);
  EXPECT_EQ(Prompt(), J("終点座標か長さを入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 8);
  Type(50);
  ExpectLine(0, 1, 1, 1 + 50 * std::cos(kPi / 6), 1 + 50 * std::sin(kPi / 6));
  EXPECT_EQ(Step(), 2);  // the next line at the same angle
  Point(0, 0);
  EXPECT_EQ(MainForm().RepeatValue, 50);
  Type(-50);
  ExpectLine(1, 0, 0, -50 * std::cos(kPi / 6), -50 * std::sin(kPi / 6));
  // A clicked end lies at the foot of the perpendicular on the construction line.
  Point(0, 0);
  Point(10, 0);
  ExpectLine(2, 0, 0, 10 * std::cos(kPi / 6) * std::cos(kPi / 6), 10 * std::cos(kPi / 6) * std::sin(kPi / 6));
  // A restart offers the angle again.
  Start("LineAnglButton");
  EXPECT_NEAR(MainForm().RepeatValue, 30, 1e-9);
}

TEST_F(ConstructionLineTest, AngleTakenFromAPickedLineRunsFromItsFirstEnd) {
  const int32_t l = w->AddLine({0, 0, 1}, {.X1 = 10, .Y1 = 0.1, .X2 = 0, .Y2 = 0}, false);  // drawn right to left
  Start("LineAnglButton");
  Pick(l, 5, 0);
  EXPECT_NEAR(w->CommandAngle * 180 / kPi, 180.57, 0.01);
}

TEST_F(ConstructionLineTest, RelativeAngleUpTo180) {
  const int32_t l = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  Start("LineAnglIncButton");
  EXPECT_EQ(Prompt(), J("角度基準直線を選択して下さい"));
  Pick(l, 5, 0);
  EXPECT_EQ(Prompt(), J("相対角度を入力して下さい"));
  Type(180.5);
  EXPECT_EQ(LastBox(), J("相対角度の設定範囲は180ﾟ以下です。"));
  EXPECT_EQ(Step(), 2);
  Type(-180);
  EXPECT_EQ(Step(), 3);
  EXPECT_NEAR(w->CommandAngle, -kPi, 1e-12);
  EXPECT_EQ(LastRelativeAngle(), -180);
  Point(0, 5);
  EXPECT_EQ(Prompt(), J("終点座標を入力して下さい"));
  Type(3);  // no length here
  EXPECT_EQ(Step(), 4);
  Point(-7, 9);
  ExpectLine(1, 0, 5, -7, 5);
  EXPECT_EQ(Step(), 1);
}

TEST_F(ConstructionLineTest, ParallelAndPerpendicularLines) {
  const int32_t ref = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10}, false);
  const int32_t pt = w->AddPoint({.Color = 0}, {.X = 10, .Y = 0}, false);
  Start("LineParaButton");
  EXPECT_EQ(Prompt(), J("平行基準直線を選択して下さい"));
  Pick(ref, 5, 5);
  Point(0, 5);
  EXPECT_EQ(Prompt(), J("終点座標を入力して下さい"));
  TypePair(3, 3);  // a typed pair is no end here
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 3);
  Point(5, 10);
  ExpectLine(2, 0, 5, 5, 10);

  // Perpendicular through the origin ending on a point element: the foot of its perpendicular.
  Start("LineCrossButton");
  EXPECT_EQ(Prompt(), J("直角基準直線を選択して下さい"));
  Pick(ref, 5, 5);
  Point(0, 0);
  Pick(pt, 10, 0);
  ExpectLine(3, 0, 0, 5, -5);
}

TEST_F(ConstructionLineTest, EndOnAPickedLineOrCircle) {
  const int32_t wall = w->AddLine({0, 0, 1}, {.X1 = 10, .Y1 = -10, .X2 = 10, .Y2 = 10}, false);
  const int32_t parallel = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 5, .X2 = 10, .Y2 = 5}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 20, .Cy = 0, .R = 3}, false);
  const int32_t far = w->AddCircle({0, 0, 1}, {.Cx = 20, .Cy = 50, .R = 3}, false);
  Start("LineAnglButton");
  Type(0);
  Point(0, 0);
  Pick(parallel, 5, 5);  // parallel to the construction line
  EXPECT_EQ(Beeps(), 1);
  Pick(far, 20, 50);  // missed
  EXPECT_EQ(Beeps(), 2);
  Pick(wall, 10, 3);
  ExpectLine(4, 0, 0, 10, 0);
  Point(0, 0);
  Pick(circle, 24, 0);  // of the two crossings the one nearer the pick
  ExpectLine(5, 0, 0, 23, 0);
}

TEST_F(ConstructionLineTest, TangentLines) {
  const int32_t c1 = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5}, false);
  const int32_t c2 = w->AddCircle({0, 0, 1}, {.Cx = 10, .Cy = 0, .R = 5}, false);  // touching c1 from outside
  int n = w->ElementCount;
  Start("LineTouchButton");
  EXPECT_EQ(Prompt(), J("接線対象要素１を選択して下さい"));
  Pick(c1);
  EXPECT_EQ(Prompt(), J("接線対象要素２を選択して下さい"));
  Pick(c2);
  // The inner tangents do not exist: the two outer ones are offered.
  ASSERT_EQ(w->HighlightCount, 2);
  EXPECT_EQ(Prompt(), J("接線を選択して下さい"));
  EXPECT_EQ(w->HighlightList[0].Code, 1);
  Point(5, -6);
  ASSERT_EQ(w->ElementCount, n + 1);
  ExpectLine(n, 0, -5, 10, -5);
  EXPECT_EQ(w->HighlightCount, 0);

  // From a point inside: the error and a restart.
  Snap(1, 1);
  Pick(c1);
  EXPECT_EQ(LastBox(), J("接線 は 存在しません。"));
  EXPECT_EQ(Step(), 1);
  // From a point on the circle: one line about 200 long at once.
  Snap(5, 0);
  Pick(c1);
  ASSERT_EQ(w->ElementCount, n + 2);
  ExpectLine(n + 1, 5, -100, 5, 100);
  // Two points (a line counts as its nearer end): the segment between them.
  const int32_t l = w->AddLine({0, 0, 1}, {.X1 = 30, .Y1 = 30, .X2 = 40, .Y2 = 40}, false);
  Snap(0, 30);
  Pick(l, 39, 39);
  ExpectLine(w->ElementCount - 1, 0, 30, 40, 40);
  // A click at equal distance from both candidates takes the one built first.
  n = w->ElementCount;
  Snap(0, 10);
  Pick(c1);
  ASSERT_EQ(w->HighlightCount, 2);
  Point(0, 20);
  ASSERT_EQ(w->ElementCount, n + 1);
  EXPECT_NEAR(Last().D(2), 4.3301, 1e-4);  // the tangent of radius +r first: right of the centre
}

TEST_F(ConstructionLineTest, BisectorFollowsThePickedSidesInEitherOrder) {
  const int32_t xAxis = w->AddLine({0, 0, 1}, {.X1 = -10, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t yAxis = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = -10, .X2 = 0, .Y2 = 10}, false);
  struct Case {
    const char* name;
    int32_t first, second;
    double k1x, k1y, k2x, k2y;
    double degrees;
  };
  const Case cases[] = {
      {"x then y above", xAxis, yAxis, 5, 0, 0, 5, 45},
      {"x then y below: the other bisector, through the fourth quadrant", xAxis, yAxis, 5, 0, 0, -5, -45},
      {"y then x", yAxis, xAxis, 0, 5, 5, 0, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("LineAnglCenterButton");
    EXPECT_EQ(Prompt(), J("中線対象直線１を選択して下さい"));
    Pick(c.first, c.k1x, c.k1y);
    Pick(c.second, c.k2x, c.k2y);
    EXPECT_EQ(Prompt(), J("終点座標を入力して下さい"));
    EXPECT_EQ(w->RubberBandKind, 8);
    // As a line through the vertex: its direction up to a half turn.
    EXPECT_NEAR(std::remainder(w->CommandAngle * 180 / kPi - c.degrees, 180.0), 0, 1e-9);
    Point(10, 0);
    const double a = c.degrees * kPi / 180;
    ExpectLine(w->ElementCount - 1, 0, 0, 10 * std::cos(a) * std::cos(a), 10 * std::cos(a) * std::sin(a));
  }
  // The same line twice, and parallel lines.
  const int32_t other = w->AddLine({0, 0, 1}, {.X1 = -10, .Y1 = 3, .X2 = 10, .Y2 = 3}, false);
  Start("LineAnglCenterButton");
  Pick(xAxis, 1, 0);
  Pick(xAxis, 2, 0);
  EXPECT_EQ(LastBox(), J("違う要素を選択して下さい。"));
  Pick(other, 2, 3);
  EXPECT_EQ(LastBox(), J("直線１と直線２は同じか平行です。"));
  EXPECT_EQ(Step(), 2);
  // Ended by End: from the vertex to the last input point, off the bisector.
  Pick(yAxis, 0, 5);
  w->LastInputPoint = {3, 7};
  Event(kEvEnd);
  ExpectLine(w->ElementCount - 1, 0, 0, 3, 7);
}

TEST_F(ConstructionLineTest, CentreLines) {
  Start("CenterLineButton");
  EXPECT_EQ(Prompt(), J("中心線の長さを入力して下さい"));
  Type(0.5);
  EXPECT_EQ(LastBox(), J("長さの値が範囲外です。"));
  EXPECT_EQ(Step(), 1);
  Type(-20);
  EXPECT_EQ(LastCenterLineLength(), 20);
  Point(5, 5);
  ExpectLine(0, -5, 5, 15, 5);
  ExpectLine(1, 5, 15, 5, -5);
  EXPECT_EQ(w->UndoCount, 2);
  EXPECT_EQ(Step(), 2);
  Point(0, 0);  // the next cross
  EXPECT_EQ(w->ElementCount, 4);
  w->Undo();
  EXPECT_EQ(LiveElements(), 2);

  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 50, .Cy = 50, .R = 10, .Start = 0.1, .End = 0.5}, false);
  Start("ArcCenterLineButton");
  EXPECT_EQ(MainForm().RepeatValue, 1.5);
  Type(11);
  EXPECT_EQ(LastBox(), J("係数値が範囲外です。"));
  Type(1);
  EXPECT_EQ(Prompt(), J("円または円弧を選択して下さい"));
  Pick(arc, 60, 50);
  ExpectLine(w->ElementCount - 2, 40, 50, 60, 50);
  ExpectLine(w->ElementCount - 1, 50, 60, 50, 40);
  EXPECT_EQ(Last().LineType, 3);  // dash-dot whatever is chosen
}

TEST_F(ConstructionLineTest, LineEndMoveMovesTheNearerEndAndTheSecondOnATie) {
  const int32_t l = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  Start("LineEditButton");
  EXPECT_EQ(Prompt(), J("端点を移動する直線を選択して下さい"));
  Pick(l, 5, 1);  // exactly in the middle
  EXPECT_EQ(w->HeldElement, l);
  EXPECT_EQ(w->RubberBandKind, 2);
  EXPECT_EQ(w->BasePoint.x, 0);
  Point(0, 0.00001);  // on the fixed end
  EXPECT_EQ(Beeps(), 1);
  Point(10, 10);
  ExpectLine(l, 0, 0, 10, 10);
  Pick(l, 1, 0);
  Point(-5, 0);
  ExpectLine(l, -5, 0, 10, 10);
  EXPECT_EQ(w->UndoCount, 2);
  w->Undo();
  ExpectLine(l, 0, 0, 10, 10);
}

}  // namespace
