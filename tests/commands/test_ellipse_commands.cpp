// The ellipse and cloud commands driven through the dispatcher, and the cloud's arcs.
#include <cmath>

#include "commands/test_draw_fixture.h"
#include "document/Geometry.h"
#include "base/MessageTable.h"

using pvtest::J;

namespace {

constexpr double kPi = 3.14159265358979323846;

class EllipseCommandTest : public pvtest::DrawCommandTest {
 protected:
  void EllipseBy(double major, double minor, double angle) {
    Start("ElipseButton");
    Point(1, 2);
    Type(major);
    Type(minor);
    Type(angle);
  }
};

TEST_F(EllipseCommandTest, EllipseTakesItsDiametersAndAngleAsTyped) {
  Start("ElipseButton");
  EXPECT_EQ(Prompt(), J("楕円中心点を入力して下さい"));
  Pick(w->AddPoint({.Color = 0}, {.X = 5, .Y = 5}, false), 5, 5);  // a pick is no centre here
  EXPECT_EQ(Beeps(), 1);
  Point(1, 2);
  EXPECT_EQ(Prompt(), J("長軸径を入力して下さい"));
  EXPECT_EQ(MainForm().RepeatValue, 10);
  Type(0.005);
  EXPECT_EQ(LastBox(), J("長軸径の値がおかしい"));
  EXPECT_EQ(EllipseMajorDiameter(), 0.005);  // kept although refused
  Type(-20);
  EXPECT_EQ(Prompt(), J("短軸径を入力して下さい"));
  Type(30);  // larger than the major one: no test compares them
  EXPECT_EQ(Prompt(), J("配置角度を入力して下さい"));
  Type(180.001);
  EXPECT_EQ(LastBox(), J("配置角度の値がおかしい"));
  EXPECT_EQ(Step(), 4);
  Type(-30);
  const tgDrawBase& e = Last();
  EXPECT_EQ(e.Kind, kEllipse);
  EXPECT_EQ(e.D(0), 1);
  EXPECT_EQ(e.D(3), 20);
  EXPECT_EQ(e.D(4), 30);
  EXPECT_NEAR(e.D(2), -kPi / 6, 1e-12);
  EXPECT_NEAR(e.D(6), 2 * kPi, 1e-12);
  EXPECT_EQ(Step(), 1);
  EllipseBy(4, 2, 180);
  EXPECT_NEAR(Last().D(2), kPi, 1e-12);
  EllipseBy(4, 2, -180);
  EXPECT_NEAR(Last().D(2), -kPi, 1e-12);
}

TEST_F(EllipseCommandTest, RotateSetsTheAxisAngleWithUndo) {
  EllipseBy(20, 10, 0);
  const int32_t e = w->ElementCount - 1;
  Start("ElipseRotButton");
  EXPECT_EQ(w->PickFilter, 0x8000020);
  Pick(e, 11, 2);
  Type(200);
  EXPECT_EQ(LastBox(), J("配置角度の値がおかしい"));
  Type(90);
  EXPECT_NEAR(El(e).D(2), kPi / 2, 1e-12);
  EXPECT_EQ(El(e).D(3), 20);
  w->Undo();
  EXPECT_EQ(El(e).D(2), 0);
}

TEST_F(EllipseCommandTest, EllipseToLines) {
  EllipseBy(20, 10, 30);
  const int32_t e = w->ElementCount - 1;
  Start("Elipse2LineButton");
  Pick(e, 11, 2);
  EXPECT_EQ(MainForm().RepeatValue, 32);
  Type(9.99);
  EXPECT_EQ(LastBox(), J("分割数が範囲外です。（１０～３６０）"));
  EXPECT_EQ(EllipseDivisionCount(), 9);
  Type(12);
  ASSERT_EQ(w->ElementCount, e + 13);
  EXPECT_TRUE(El(e).Deleted);
  // A closed polygon: the last end is the first start.
  EXPECT_NEAR(Last().D(2), El(e + 1).D(0), 1e-9);
  EXPECT_NEAR(Last().D(3), El(e + 1).D(1), 1e-9);
  EXPECT_NEAR(El(e + 1).D(0), 1 + 10 * std::cos(kPi / 6), 1e-9);
  w->Undo();  // the lines
  EXPECT_EQ(LiveElements(), 0);
  w->Undo();  // the ellipse
  EXPECT_EQ(LiveElements(), 1);

  // An elliptic arc from 0 to pi: an open polyline from its start to its end.
  const int32_t arc = w->AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 20, .Minor = 10, .Start = 0,
                                                .End = kPi}, false);
  Start("Elipse2LineButton");
  Pick(arc, 10, 0);
  EXPECT_EQ(MainForm().RepeatValue, 12);
  Type(10.9);
  ASSERT_EQ(w->ElementCount, arc + 11);
  EXPECT_NEAR(El(arc + 1).D(0), 10, 1e-9);
  EXPECT_NEAR(Last().D(2), -10, 1e-9);
  EXPECT_NEAR(Last().D(3), 0, 1e-9);

  const int32_t big = w->AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 200, .Minor = 100, .Start = 0,
                                                .End = 2 * kPi}, false);
  Start("Elipse2LineButton");
  Pick(big, 100, 0);
  Type(360);
  EXPECT_EQ(w->ElementCount, big + 361);
}

TEST_F(EllipseCommandTest, CloudOfThreePointsAtPitchTen) {
  Start("CloudButton");
  EXPECT_EQ(Prompt(), LookupMessage(0x120E10) + "1" + LookupMessage(0x120E20));
  Point(0, 0);
  Point(30, 0);
  Event(kEvEnd);
  EXPECT_EQ(LastBox(), J("雲形の生成には３点以上必要です"));
  EXPECT_EQ(Step(), 1);
  Point(30, 0);  // entered twice
  EXPECT_EQ(Beeps(), 2);
  Point(30, 30);
  Event(kEvEnd);
  EXPECT_EQ(Prompt(), J("雲ピッチを入力して下さい"));
  EXPECT_EQ(MainForm().RepeatValue, 10);
  for (double bad : {0.5, 101.0}) {
    Type(bad);
    EXPECT_EQ(LastBox(), J("雲ピッチが範囲外です(1～100)"));
    EXPECT_EQ(Step(), 2);
    EXPECT_FALSE(MainForm().RepeatAvailable);
  }
  Type(10);
  ASSERT_EQ(w->ElementCount, 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(El(i).Kind, kArc);
    EXPECT_NEAR(El(i).D(4) - El(i).D(3), 2 * kPi / 3, 1e-9);
  }
  // The first arc runs from the first sub-chord's end (10, 0) to its start (0, 0), bulging
  // to the left of the side (above it).
  double sx, sy, ex, ey;
  ArcEndPoints(El(0).D(0), El(0).D(1), El(0).D(2), El(0).D(3), El(0).D(4), sx, sy, ex, ey);
  EXPECT_NEAR(sx, 10, 1e-9);
  EXPECT_NEAR(sy, 0, 1e-9);
  EXPECT_NEAR(ex, 0, 1e-9);
  EXPECT_NEAR(ey, 0, 1e-9);
  EXPECT_LT(El(0).D(1), 0);  // the centre lies below, so the arc bulges upwards
  EXPECT_EQ(w->UndoCount, 11);
  w->Undo();
  EXPECT_EQ(LiveElements(), 0);
  EXPECT_EQ(Step(), 1);
}

TEST_F(EllipseCommandTest, CloudPointsAreLimitedAndBackspaceDropsTheLast) {
  Start("CloudButton");
  for (int k = 0; k < 100; ++k) Point(k, k % 3);
  EXPECT_EQ(w->EnteredCount, 100);
  Point(1000, 0);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(w->EnteredCount, 100);
  Start("CloudButton");
  Point(0, 0);
  Point(1, 0);
  Point(1, 1);
  Event(kEvBackspace);
  EXPECT_EQ(w->EnteredCount, 2);
  EXPECT_EQ(Prompt(), LookupMessage(0x120E10) + "3" + LookupMessage(0x120E20));
}

TEST_F(EllipseCommandTest, AHugeCloudSideIsRefusedAsOutOfRange) {
  Start("CloudButton");
  Point(0, 0);
  Point(1e9, 0);
  Point(1e9, 1e9);
  Event(kEvEnd);
  Type(1);
  EXPECT_EQ(LastBox(), J("雲ピッチが範囲外です(1～100)"));
  EXPECT_EQ(w->ElementCount, 0);
  EXPECT_EQ(Step(), 2);
}

TEST(CloudArcs, ArcsPerSide) {
  struct Case {
    const char* name;
    double length, pitch;
    size_t arcs;
  };
  const Case cases[] = {
      {"exactly two pitches", 20, 10, 2},
      {"a little more", 20.001, 10, 3},
      {"shorter than the pitch", 3, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two vertices: the side there and the side back, each cut alike.
    std::vector<TCloudArc> arcs;
    ASSERT_TRUE(CloudArcs({{0, 0}, {c.length, 0}}, c.pitch, arcs));
    EXPECT_EQ(arcs.size(), 2 * c.arcs);
  }
  std::vector<TCloudArc> arcs;
  EXPECT_FALSE(CloudArcs({{0, 0}, {1e6, 0}, {0, 1}}, 1.0, arcs, 1000));
  EXPECT_TRUE(arcs.empty());
}

}  // namespace
