// The circle and arc commands driven through the dispatcher with scripted events.
#include <cmath>
#include <limits>

#include "docwindow/RubberBand.h"
#include "commands/test_draw_fixture.h"
#include "document/Geometry.h"
#include "platform/Cp932.h"

using pvtest::J;

namespace {

constexpr double kPi = 3.14159265358979323846;

class CircleCommandTest : public pvtest::DrawCommandTest {
 protected:
  void SetUp() override {
    DrawCommandTest::SetUp();
    CircleToArcStartAngle() = 0.0;
    CircleToArcEndAngle() = 0.0;
  }
  void ExpectCircle(int i, double cx, double cy, double r, double tol = 1e-9) const {
    ASSERT_LT(i, w->ElementCount);
    EXPECT_EQ(El(i).Kind, kCircle);
    EXPECT_NEAR(El(i).D(0), cx, tol);
    EXPECT_NEAR(El(i).D(1), cy, tol);
    EXPECT_NEAR(El(i).D(2), r, tol);
  }
  void ExpectArc(int i, double cx, double cy, double r, double a0, double a1, double tol = 1e-9) const {
    ASSERT_LT(i, w->ElementCount);
    EXPECT_EQ(El(i).Kind, kArc);
    EXPECT_NEAR(El(i).D(0), cx, tol);
    EXPECT_NEAR(El(i).D(1), cy, tol);
    EXPECT_NEAR(El(i).D(2), r, tol);
    EXPECT_NEAR(El(i).D(3), a0, tol);
    EXPECT_NEAR(El(i).D(4), a1, tol);
  }
};

TEST_F(CircleCommandTest, CentreAndRadiusTakesTheTypedSizeAndRefusesTinyOnes) {
  Start("CircleButton");
  EXPECT_EQ(Prompt(), J("中心点を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x11);
  Point(1, 2);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Prompt(), J("半径を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x0D);
  EXPECT_EQ(w->BasePoint.x, 1);
  EXPECT_EQ(w->RubberBandKind, 11);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, 5.0);

  Type(0.005);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(CurrentCircleRadius(), 0.005);  // kept although refused
  Type(std::numeric_limits<double>::quiet_NaN());
  Type(std::numeric_limits<double>::infinity());
  EXPECT_EQ(Beeps(), 3);
  EXPECT_EQ(CurrentCircleRadius(), 0.005);
  EXPECT_EQ(w->ElementCount, 0);

  Type(-7);
  ExpectCircle(0, 1, 2, 7);
  EXPECT_EQ(CurrentCircleRadius(), 7);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->RubberBandKind, 0);
  // The next run offers 7 again.
  Point(0, 0);
  EXPECT_EQ(MainForm().RepeatValue, 7.0);
  // A point gives the distance.
  Point(3, 4, kEvSnapPoint);
  ExpectCircle(1, 0, 0, 5);
}

TEST_F(CircleCommandTest, RadiusFromAPickedElement) {
  struct Case {
    const char* name;
    double ox, oy;     // the centre
    int kind;          // element to pick
    double R;          // its radius (circles)
    double px, py;     // the pick point
    double want;
  };
  const Case cases[] = {
      {"circle of radius 10 centred 4 away", 4, 0, kCircle, 10, 0, 10, 6},
      {"circle of radius 3 centred 10 away, picked near its far side", 10, 0, kCircle, 3, -3, 0, 13},
      {"picked near its near side", 10, 0, kCircle, 3, 3, 0, 7},
      {"a tie (p = 10) goes to the outside contact", 10, 0, kCircle, 3, 0, 0, 7},
      {"line through the origin", 4, 3, kLine, 0, 0, 0, 3},
      {"point", 3, 4, kPoint, 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w = std::make_unique<TMDIChild>();
    MainForm().ActiveChild = w.get();
    int32_t e = -1;
    if (c.kind == kCircle) e = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = c.R}, false);
    if (c.kind == kLine) e = w->AddLine({0, 0, 1}, {.X1 = -10, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
    if (c.kind == kPoint) e = w->AddPoint({.Color = 0}, {.X = 0, .Y = 0}, false);
    Start("CircleButton");
    Point(c.ox, c.oy);
    Pick(e, c.px, c.py);
    ExpectCircle(w->ElementCount - 1, c.ox, c.oy, c.want);
  }
}

TEST_F(CircleCommandTest, TwoPointCircleNeedsPointsAThousandthApart) {
  Start("Circle2PButton");
  EXPECT_EQ(Prompt(), J("通過点１を入力して下さい"));
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("通過点２を入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 13);
  Point(0.0005, 0);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);
  Point(0.001, 0);
  ExpectCircle(0, 0.0005, 0, 0.0005);
}

TEST_F(CircleCommandTest, ThreePointCircleAndItsCollinearError) {
  Start("Circle3PButton");
  Point(0, 0);
  EXPECT_EQ(Prompt(), J("通過点２を入力して下さい"));
  Point(0, 0.00001);  // too near the first point
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);
  Point(5, 5);
  EXPECT_EQ(Prompt(), J("通過点３を入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 14);
  Point(10, 0);
  ExpectCircle(0, 5, 0, 5);

  Point(0, 0);
  Point(5, 0);
  Point(10, 0);
  EXPECT_EQ(LastBox(), J("三点を通過する円は成立しません"));
  EXPECT_EQ(w->ElementCount, 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(CircleCommandTest, ArcFromTwoPointsOffersBothCentres) {
  Start("Arc2PButton");
  EXPECT_EQ(Prompt(), J("開始点を入力か選択して下さい"));
  Point(0, 0);
  EXPECT_EQ(w->RubberBandKind, 0);
  Point(0, 0);
  EXPECT_EQ(LastBox(), J("座標値が不正です"));
  EXPECT_EQ(Step(), 2);
  Point(10, 0);
  EXPECT_EQ(Prompt(), J("半径を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x08);
  Point(3, 3);  // not a number
  EXPECT_EQ(Beeps(), 2);  // the error's beep and this one

  Type(5);  // the circles only touch
  EXPECT_EQ(LastBox(), J("半径の値が不正です"));
  EXPECT_EQ(Step(), 3);
  Type(6);
  EXPECT_EQ(CurrentCircleRadius(), 6);
  ASSERT_EQ(w->HighlightCount, 2);
  EXPECT_NEAR(w->HighlightList[0].V[0], 5, 1e-9);
  EXPECT_NEAR(w->HighlightList[0].V[1], 3.3166, 1e-4);
  EXPECT_NEAR(w->HighlightList[1].V[1], -3.3166, 1e-4);
  EXPECT_EQ(Prompt(), J("円弧を選択して下さい"));
  EXPECT_EQ(w->InputFlags, 0x02);
  EXPECT_EQ(Step(), 4);

  // A click on the top of the upper circle: the long arc from E back round to S.
  Point(5, 3.3166 + 6);
  EXPECT_EQ(w->HighlightCount, 0);
  ASSERT_EQ(w->ElementCount, 1);
  const double a = std::atan2(-3.31662479, 5), b = std::atan2(-3.31662479, -5) + 2 * kPi;
  ExpectArc(0, 5, 3.31662479, 6, a, b, 1e-6);
  EXPECT_EQ(w->UndoCount, 1);

  // A click at the bottom of the upper circle: the short arc from S to E.
  Point(0, 0);
  Point(10, 0);
  Type(6);
  Point(5, 3.3166 - 6);
  ExpectArc(1, 5, 3.31662479, 6, b, a + 2 * kPi, 1e-6);
}

TEST_F(CircleCommandTest, ArcThroughThreePointsRunsThroughThePassPoint) {
  Start("Arc3PButton");
  Point(0, 0);
  EXPECT_EQ(w->RubberBandKind, 0);
  Point(5, 5);
  EXPECT_EQ(w->RubberBandKind, 17);
  Point(10, 0);
  ExpectArc(0, 5, 0, 5, 0, kPi);
  Point(0, 0);
  Point(5, -5);
  Point(10, 0);
  ExpectArc(1, 5, 0, 5, -kPi, 0);
  Point(0, 0);
  Point(5, 0);
  Point(10, 0);
  EXPECT_EQ(LastBox(), J("三点を通過する円は成立しません"));
  EXPECT_EQ(Step(), 1);
}

TEST_F(CircleCommandTest, ArcToCircleAndEllipticArcToFullEllipse) {
  const int32_t arc = w->AddArc({3, 0, 1}, {.Cx = 1, .Cy = 2, .R = 4, .Start = 0.5, .End = 2.0}, false);
  const int32_t ell = w->AddEllipse({3, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0.3, .Major = 10, .Minor = 4,
                                                .Start = 1.0, .End = 2.0}, false);
  Start("Arc2CircleButton");
  EXPECT_EQ(w->PickFilter, 0x8000028);
  Point(1, 1);  // not a pick
  EXPECT_EQ(Beeps(), 1);
  Pick(arc, 5, 2);
  EXPECT_EQ(El(arc).Kind, kCircle);
  EXPECT_EQ(El(arc).D(3), 0);
  EXPECT_NEAR(El(arc).D(4), 2 * kPi, 1e-12);
  Pick(ell, 5, 0);
  EXPECT_EQ(El(ell).D(2), 0.3);
  EXPECT_EQ(El(ell).D(3), 10);
  EXPECT_EQ(El(ell).D(5), 0);
  EXPECT_NEAR(El(ell).D(6), 2 * kPi, 1e-12);
  EXPECT_EQ(w->UndoCount, 2);
  w->Undo();
  w->Undo();
  EXPECT_EQ(El(arc).Kind, kArc);
  EXPECT_EQ(El(arc).D(3), 0.5);
  EXPECT_EQ(El(ell).D(5), 1.0);
}

TEST_F(CircleCommandTest, CircleToArcChecksTheAngles) {
  const int32_t c = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5}, false);
  struct Case {
    const char* name;
    double start, end;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {"a half circle", -90, 90, nullptr},
      {"end beyond a turn", 0, 361, "終了角度の値がおかしい。"},
      {"start after end", 30, 20, "開始角が終角より大きい。"},
      {"a whole turn", 0, 360, "始角と終角の差が大きい。"},
      {"almost nothing", 90, 90.00005, "始角と終角の差が小さい。"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    w->Elements[c].Kind = kCircle;
    pvtest::Ui().boxes.clear();
    Start("Circle2ArcButton");
    EXPECT_EQ(Prompt(), J("円弧化する円か楕円を選択して下さい"));
    Pick(c, 5, 0);
    EXPECT_EQ(Prompt(), J("円弧開始角度を入力して下さい"));
    Type(k.start);
    EXPECT_EQ(Prompt(), J("円弧終了角度を入力して下さい"));
    Type(k.end);
    EXPECT_EQ(Step(), 1);
    if (k.error) {
      EXPECT_EQ(LastBox(), J(k.error));
      EXPECT_EQ(El(c).Kind, kCircle);
    } else {
      EXPECT_TRUE(pvtest::Ui().boxes.empty());
      EXPECT_EQ(El(c).Kind, kArc);
      EXPECT_NEAR(El(c).D(3), -kPi / 2, 1e-12);
      EXPECT_NEAR(El(c).D(4), kPi / 2, 1e-12);
    }
  }
  // A start beyond a turn stays in the step; the start angle is offered again next time.
  Start("Circle2ArcButton");
  Pick(c, 5, 0);
  Type(-400);
  EXPECT_EQ(LastBox(), J("開始角度の値がおかしい。"));
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(CircleToArcStartAngle(), -400);
  EXPECT_EQ(MainForm().RepeatValue, 90);  // the start angle of the run before was offered
}

TEST_F(CircleCommandTest, MoveCentreAndChangeRadiusHoldTheElementAndUndo) {
  const int32_t c = w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5, .Start = 0.0, .End = 1.0}, false);
  Start("CircleMoveButton");
  EXPECT_EQ(w->PickFilter, 0x800000C);
  Pick(c, 5, 0);
  EXPECT_EQ(w->HeldElement, c);
  EXPECT_EQ(w->RubberBandKind, 16);
  Point(20, 30);
  EXPECT_EQ(El(c).D(0), 20);
  EXPECT_EQ(El(c).D(1), 30);
  EXPECT_EQ(El(c).D(2), 5);
  EXPECT_EQ(El(c).D(4), 1.0);
  EXPECT_EQ(w->HeldElement, -1);
  EXPECT_EQ(Step(), 1);

  Start("CircleResizeButton");
  Pick(c, 25, 30);
  EXPECT_EQ(w->RubberBandKind, 15);
  EXPECT_EQ(w->BasePoint.x, 20);
  Type(0.001);
  EXPECT_EQ(Beeps(), 1);
  Point(20, 38);
  EXPECT_EQ(El(c).D(2), 8);
  EXPECT_EQ(CurrentCircleRadius(), 8);
  EXPECT_EQ(w->UndoCount, 2);
  w->Undo();
  EXPECT_EQ(El(c).D(2), 5);
  w->Undo();
  EXPECT_EQ(El(c).D(0), 0);
}

}  // namespace
