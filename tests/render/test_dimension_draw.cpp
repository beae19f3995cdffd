// The dimension drawers and their helpers, compared number by number on the display list.
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "render/DimensionDraw.h"
#include "view_fixture.h"

using pvtest::TestView;
using pvtest::ViewTest;
using namespace dimdraw;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEps = 1e-9;

double Deg(double d) { return d * kPi / 180; }

class DimDrawTest : public ViewTest {
 protected:
  TestView v;
  // The default settings at dimension scale 1: arrow 2.5 long and 0.5 half wide, dots of
  // radius 1, run-out 5, overshoot 2, gap 1, text lift 0.5, characters 3.2 high, 1.6 wide.
  double L = 0, W = 0, Out = 0, Over = 0, Space = 0, Shift = 0, Half = 0;
  void SetUp() override {
    ViewTest::SetUp();
    v.SetDimMetrics(1.0);
    L = v.MetricArrowLen, W = v.MetricArrowHalfWidth, Out = v.MetricOutLen, Over = v.MetricOverLen;
    Space = v.MetricSpace, Shift = v.MetricTextShift, Half = v.MetricCharHalf;
    v.ClearDisplayList();
  }
  int N() const { return v.DisplayCount(); }
  const tgDrawBuf& At(int i) const { return v.DisplayList[i]; }
  // Entry i has the kind and (the leading) coordinates given.
  void Expect(int i, int kind, std::initializer_list<double> c) const {
    ASSERT_LT(i, N()) << "entry " << i;
    EXPECT_EQ(At(i).Kind, kind) << "entry " << i;
    int k = 0;
    for (double x : c) EXPECT_NEAR(At(i).Coord[k++], x, 1e-6) << "entry " << i << " coordinate " << k - 1;
  }
  void ExpectText(int i, double x, double y, double angle, const std::string& text) const {
    Expect(i, kDlText, {x, y, angle, v.MetricCharSize});
    EXPECT_EQ(At(i).Text, text) << "entry " << i;
  }
  // Counts entries of a kind.
  int Count(int kind) const {
    int n = 0;
    for (int i = 0; i < N(); ++i) n += At(i).Kind == kind;
    return n;
  }
  static tgDrawBase Element(uint8_t kind, std::initializer_list<double> d, std::initializer_list<int> attrs) {
    tgDrawBase e{};
    e.Kind = kind;
    int i = 0;
    for (double x : d) e.SetD(i++, x);
    i = 0;
    for (int a : attrs) e.SetAttr(i++, static_cast<uint8_t>(a));
    return e;
  }
  // A horizontal length dimension of (0, 0) and (50, 0), text point `a`, closed arrows.
  static tgDrawBase Horizontal(double ax, double ay, double x1 = 0, double x2 = 50) {
    return Element(kDimLinear, {ax, ay, x1, 0, x2, 0, kPi / 2}, {0, 1, 1, 0, 0, 0});
  }
};

// ------------------------------------------------------------------------ terminators

TEST_F(DimDrawTest, ClosedArrowIsTheHollowTriangleBehindTheTip) {
  AddTerminatedLine(v, {0, 0}, {10, 0}, 1);
  ASSERT_EQ(N(), 2);
  Expect(0, kDlLine, {0, 0, 10, 0});
  Expect(1, kDlTriangleHollow, {7.5, 0.5, 10, 0, 7.5, -0.5});
}

TEST_F(DimDrawTest, EveryTerminatorCodeHasItsShape) {
  struct Case {
    int code;
    std::vector<int> kinds;  // after the line
  };
  const Case cases[] = {
      {0, {}},
      {1, {kDlTriangleHollow}},
      {2, {}},
      {3, {kDlDotHollow}},
      {4, {kDlDotHollow}},
      {5, {}},
      {6, {kDlTriangleFilled}},
      {7, {kDlDotFilled}},
      {8, {}},
      {9, {kDlLine, kDlLine}},
      {10, {kDlLine}},
      {11, {kDlLine, kDlLine, kDlLine}},
      {12, {kDlTriangleHollow}},
      {13, {kDlTriangleFilled}},
      {14, {}},
      {255, {}},
  };
  for (const Case& c : cases) {
    v.ClearDisplayList();
    AddTerminatedLine(v, {0, 0}, {10, 0}, c.code);
    ASSERT_EQ(N(), 1 + int(c.kinds.size())) << "code " << c.code;
    for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(At(1 + int(i)).Kind, c.kinds[i]) << "code " << c.code;
  }
  // The open arrow has the closed arrow's wing points; the three-line arrow closes them.
  v.ClearDisplayList();
  AddTerminatedLine(v, {0, 0}, {10, 0}, 11);
  Expect(1, kDlLine, {10, 0, 7.5, 0.5});
  Expect(2, kDlLine, {10, 0, 7.5, -0.5});
  Expect(3, kDlLine, {7.5, 0.5, 7.5, -0.5});
  // Dots are centred on the end; triangles stand across the line with the apex behind.
  v.ClearDisplayList();
  AddTerminatedLine(v, {0, 0}, {10, 0}, 7);
  Expect(1, kDlDotFilled, {10, 0, v.MetricDotRadius});
  v.ClearDisplayList();
  AddTerminatedLine(v, {0, 0}, {10, 0}, 12);
  Expect(1, kDlTriangleHollow, {10, L / 2, 10, -L / 2, 10 - L / 2, 0});
}

TEST_F(DimDrawTest, SlashLiesAt45DegreesToTheLineWhicheverWayItRuns) {
  for (double deg : {-30.0, 150.0}) {
    v.ClearDisplayList();
    const TPoint e{10, 10};
    AddTerminatedLine(v, {e.x - 20 * std::cos(Deg(deg)), e.y - 20 * std::sin(Deg(deg))}, e, 10);
    ASSERT_EQ(N(), 2);
    const double* c = At(1).Coord;
    // Through the end point, length L, at 15 degrees.
    EXPECT_NEAR((c[0] + c[2]) / 2, 10, kEps);
    EXPECT_NEAR((c[1] + c[3]) / 2, 10, kEps);
    EXPECT_NEAR(std::hypot(c[2] - c[0], c[3] - c[1]), L, kEps);
    EXPECT_NEAR(std::fmod(std::atan2(c[3] - c[1], c[2] - c[0]) + 2 * kPi, kPi), Deg(15), 1e-9) << deg;
  }
}

TEST_F(DimDrawTest, ZeroLengthTerminatedLinePointsAlongMinusX) {
  AddTerminatedLine(v, {5, 5}, {5, 5}, 1);
  Expect(1, kDlTriangleHollow, {5 + L, 5 - W, 5, 5, 5 + L, 5 + W});
}

TEST_F(DimDrawTest, ReadableTextAngleTurnsLeftAndDownwardDirections) {
  struct Case {
    double deg, expectDeg;
    bool upright;
  } cases[] = {{0, 0, true},    {89, 89, true},   {90, 90, true},    {91, -89, false}, {180, 0, false},
               {270, 90, false}, {271, 271, true}, {-30, 330, true}, {135, -45, false}};
  for (const auto& c : cases) {
    bool up;
    const double a = ReadableTextAngle({1, 1}, {1 + std::cos(Deg(c.deg)), 1 + std::sin(Deg(c.deg))}, up);
    EXPECT_NEAR(a, Deg(c.expectDeg), 1e-9) << c.deg;
    EXPECT_EQ(up, c.upright) << c.deg;
  }
  bool up;
  EXPECT_NEAR(ReadableTextAngle({3, 3}, {3, 3}, up), kPi / 2, kEps);
  EXPECT_TRUE(up);
}

// ------------------------------------------------------------------------ dimension line

TEST_F(DimDrawTest, DimensionLineWithTheTextBetweenTheEndsHasArrowsInsidePointingOut) {
  const double theta = AddDimensionLine(v, {0, 0}, {20, 0}, {8, 0}, 5, 1, 1, {1, 0});
  EXPECT_NEAR(theta, 0, kEps);
  ASSERT_EQ(N(), 3);
  Expect(0, kDlLine, {0, 0, 20, 0});
  Expect(1, kDlTriangleHollow, {L, -W, 0, 0, L, W});
  Expect(2, kDlTriangleHollow, {20 - L, W, 20, 0, 20 - L, -W});
}

TEST_F(DimDrawTest, DimensionLineWithTheTextBeforeAnEndRunsOutAndPointsIn) {
  // Text 8 mm before P1 reading away from P2 -> the line reaches the text, arrows inward.
  AddDimensionLine(v, {0, 0}, {20, 0}, {-8, 0}, 5, 1, 1, {1, 0});
  ASSERT_EQ(N(), 3);
  Expect(0, kDlLine, {-8, 0, 20 + Out, 0});
  Expect(1, kDlTriangleHollow, {-L, W, 0, 0, -L, -W});
  Expect(2, kDlTriangleHollow, {20 + L, -W, 20, 0, 20 + L, W});
  // Given from right to left the text is turned, so the line runs past it by its length.
  v.ClearDisplayList();
  const double theta = AddDimensionLine(v, {20, 0}, {0, 0}, {28, 0}, 5, 1, 1, {1, 0});
  EXPECT_NEAR(theta, 0, kEps);
  Expect(0, kDlLine, {28 + 5, 0, 0 - Out, 0});
}

TEST_F(DimDrawTest, DimensionLineOnATieKeepsTheOrderAndTrianglesStayInside) {
  // T equally far from both ends: no exchange, so code 13 stays at P1 and code 10 at P2.
  AddDimensionLine(v, {0, 0}, {20, 0}, {10, 0}, 5, 13, 10, {1, 0});
  ASSERT_EQ(N(), 3);
  Expect(1, kDlTriangleFilled, {0, -L / 2, 0, L / 2, L / 2, 0});
  EXPECT_EQ(At(2).Kind, kDlLine);
  // With the text outside, the triangles still take their apex inside the span.
  v.ClearDisplayList();
  AddDimensionLine(v, {0, 0}, {20, 0}, {-8, 0}, 5, 12, 12, {1, 0});
  Expect(1, kDlTriangleHollow, {0, -L / 2, 0, L / 2, L / 2, 0});
  Expect(2, kDlTriangleHollow, {20, L / 2, 20, -L / 2, 20 - L / 2, 0});
}

TEST_F(DimDrawTest, SlashAtOneEndAndAFullArrowAtTheOther) {
  AddDimensionLine(v, {0, 0}, {20, 0}, {-8, 0}, 5, 10, 1, {1, 0});
  ASSERT_EQ(N(), 3);
  Expect(1, kDlLine, {L / 2 * std::cos(kPi / 4), L / 2 * std::sin(kPi / 4)});
  Expect(2, kDlTriangleHollow, {20 + L, -W, 20, 0, 20 + L, W});
}

TEST_F(DimDrawTest, ZeroLengthDimensionLineKeepsItsTerminatorsApart) {
  // Both ends at (10, 5) on a horizontal dimension line: arrows on either side pointing at
  // the place, the line running out beyond both, the text reading left to right.
  const double theta = AddDimensionLine(v, {10, 5}, {10, 5}, {10, 5}, 5, 1, 1, {-1, 0});
  EXPECT_NEAR(theta, 0, kEps);
  ASSERT_EQ(N(), 3);
  EXPECT_NEAR(std::fabs(At(0).Coord[2] - At(0).Coord[0]), 2 * Out, kEps);
  EXPECT_NEAR(At(0).Coord[1], 5, kEps);
  // Tips on the point, bases L to the left and right of it.
  Expect(1, kDlTriangleHollow, {10 + L, 5 - W, 10, 5});
  Expect(2, kDlTriangleHollow, {10 - L, 5 + W, 10, 5});
  EXPECT_NEAR(At(1).Coord[4], 10 + L, kEps);
  EXPECT_NEAR(At(2).Coord[4], 10 - L, kEps);
}

TEST_F(DimDrawTest, ToleranceTextsFollowTheValueText) {
  AddToleranceTexts(v, {0, 0}, 0, 4, "", "", 0);
  EXPECT_EQ(N(), 0);
  AddToleranceTexts(v, {0, 0}, 0, 4, "-0.1", "+0.2", 1);
  ASSERT_EQ(N(), 2);
  const double x = 0.5 + 4 * Half;
  Expect(0, kDlText, {x, Shift, 0, v.MetricTolCharSize});
  Expect(1, kDlText, {x, v.MetricTolCharSize + Shift, 0, v.MetricTolCharSize});
  EXPECT_EQ(At(0).Text, "-0.1");
  EXPECT_EQ(At(1).Text, "+0.2");
  EXPECT_EQ(At(1).TextAttr, 1);
  EXPECT_NEAR(DimTextLength(v, "12", "-0.1", "+0.25"), 2 * Half + 0.5 * 5 * v.MetricTolCharSize + 0.5, kEps);
  EXPECT_NEAR(DimTextLength(v, "12", "", ""), 2 * Half, kEps);
}

// ------------------------------------------------------------------------ linear dimension

TEST_F(DimDrawTest, HorizontalDimensionWithTheTextInside) {
  LinearDimToDisplayList(v, Horizontal(20, 15), "50", "", "");
  ASSERT_EQ(N(), 6);
  Expect(0, kDlLine, {0, Space, 0, 15 + Over});
  Expect(1, kDlLine, {50, Space, 50, 15 + Over});
  Expect(2, kDlLine, {0, 15, 50, 15});
  Expect(3, kDlTriangleHollow, {L, 15 - W, 0, 15, L, 15 + W});
  Expect(4, kDlTriangleHollow, {50 - L, 15 + W, 50, 15, 50 - L, 15 - W});
  ExpectText(5, 20, 15 + Shift, 0, "50");
}

TEST_F(DimDrawTest, HorizontalDimensionWithTheTextOutsideDrawsTheSameEitherWayRound) {
  for (bool swapped : {false, true}) {
    v.ClearDisplayList();
    LinearDimToDisplayList(v, swapped ? Horizontal(-15, 15, 50, 0) : Horizontal(-15, 15), "50", "", "");
    ASSERT_EQ(N(), 6);
    const int line = 2;
    Expect(line, kDlLine, {-15, 15, 50 + Out, 15});
    Expect(line + 1, kDlTriangleHollow, {-L, 15 + W, 0, 15, -L, 15 - W});
    Expect(line + 2, kDlTriangleHollow, {50 + L, 15 - W, 50, 15, 50 + L, 15 + W});
    ExpectText(5, -15, 15 + Shift, 0, "50");
  }
}

TEST_F(DimDrawTest, MeasuredPointOnTheDimensionLineOrAHiddenOneHasNoExtensionLine) {
  LinearDimToDisplayList(v, Element(kDimLinear, {20, 0, 0, 0, 50, 10, kPi / 2}, {0, 0, 0, 0, 0, 0}), "50", "", "");
  ASSERT_EQ(N(), 3);  // one extension line, the dimension line, the text
  Expect(0, kDlLine, {50, 10 - Space, 50, -Over});
  v.ClearDisplayList();
  LinearDimToDisplayList(v, Element(kDimLinear, {20, 15, 0, 0, 50, 0, kPi / 2}, {0, 0, 0, 1, 0, 0}), "50", "", "");
  ASSERT_EQ(N(), 3);
  Expect(0, kDlLine, {50, Space, 50, 15 + Over});
}

TEST_F(DimDrawTest, ObliquingSlantsTheExtensionLinesOnly) {
  LinearDimToDisplayList(v, Element(kDimLinear, {20, 15, 0, 0, 50, 0, kPi / 2}, {30, 0, 0, 0, 0, 0}), "50", "", "");
  ASSERT_EQ(N(), 4);
  const double t = std::tan(Deg(30)), c = std::cos(Deg(30)), s = std::sin(Deg(30));
  // Direction 120 degrees: each foot lies 15 * tan(30) to the left of its point.
  const double len = 15 / c;
  Expect(0, kDlLine, {-Space * s, Space * c, -(len + Over) * s, (len + Over) * c});
  Expect(1, kDlLine, {50 - Space * s, Space * c});
  // The foot of (50, 0) lies nearer the text point, so the line is given from it.
  Expect(2, kDlLine, {50 - 15 * t, 15, -15 * t, 15});
}

TEST_F(DimDrawTest, TolerancesOfALinearDimensionStartAfterTheValue) {
  LinearDimToDisplayList(v, Horizontal(20, 15), "50", "-0.1", "+0.1");
  ASSERT_EQ(N(), 8);
  Expect(6, kDlText, {20 + 0.5 + 2 * Half, 15 + Shift});
  Expect(7, kDlText, {20 + 0.5 + 2 * Half, 15 + v.MetricTolCharSize + Shift});
}

TEST_F(DimDrawTest, ANumberThatIsNoNumberDrawsNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const tgDrawBase cases[] = {
      Element(kDimLinear, {nan, 15, 0, 0, 50, 0, kPi / 2}, {}),
      Element(kDimLinear, {20, 15, 0, 0, 50, 0, nan}, {}),
      Element(kDimDiameter, {20, 15, 0, 0, inf}, {}),
      Element(kDimLeaderCircle, {20, 15, 0, nan, 5}, {}),
      Element(kDimRadius, {20, 15, 0, 0, 5, nan}, {}),
      Element(kDimChamfer, {20, 15, 0, 0, nan, 5}, {}),
      Element(kDimAngle, {20, 15, 0, 0, 0, 1, 5, nan}, {}),
      Element(kDimCoordinate, {20, 15, 0, -inf}, {}),
      Element(kDimBaseline, {20, 15, 0, 0, 5, nan}, {}),
      Element(kDimProgressive, {nan, 15, 0, 0, 5, 5}, {}),
  };
  for (const tgDrawBase& e : cases) {
    AddTerminatedLine(v, {0, 0}, {1, 0}, 1);  // something the drawer must clear
    EXPECT_TRUE(DimensionToDisplayList(v, e, "1", "2", "3"));
    EXPECT_EQ(N(), 0) << int(e.Kind);
  }
  EXPECT_FALSE(DimensionToDisplayList(v, Element(kText, {0, 0}, {}), "1", "", ""));
}

// ------------------------------------------------------------------------ diameter and radius

TEST_F(DimDrawTest, DiameterWithTheTextOnTheCentreRunsAlongX) {
  DiameterDimToDisplayList(v, Element(kDimDiameter, {5, 5, 5, 5, 10}, {1, 1, 0}), "20", "", "");
  ASSERT_EQ(N(), 4);
  // The text start is the centre, so the line runs across the whole circle, arrows inside.
  Expect(0, kDlLine, {15, 5, -5, 5});
  ExpectText(3, 5, 5 + Shift, 0, "20");
}

TEST_F(DimDrawTest, DiameterWithTheTextBeyondTheCircle) {
  DiameterDimToDisplayList(v, Element(kDimDiameter, {20, 0, 0, 0, 10}, {1, 1, 0}), "20", "", "");
  ASSERT_EQ(N(), 4);
  // The end nearer the text becomes P1; the line from it across the circle points left,
  // so the text is turned: it starts at x = 20 and runs to the right, away from the
  // circle, and the line runs on under it by the text's length.
  Expect(0, kDlLine, {20 + 2 * Half, 0, -10 - Out, 0});
  EXPECT_EQ(At(1).Coord[2], 10);
  ExpectText(3, 20, Shift, 0, "20");
}

TEST_F(DimDrawTest, RadiusOnTheCentreIsDrawnAsIfOneMillimetreRight) {
  RadiusDimToDisplayList(v, Element(kDimRadius, {0, 0, 0, 0, 10, 0}, {1, 0, 0}), "R10", "", "");
  ASSERT_EQ(N(), 3);
  Expect(0, kDlLine, {0, 0, 10, 0});
  Expect(1, kDlTriangleHollow, {10 - L, W, 10, 0, 10 - L, -W});
  ExpectText(2, 1, Shift, 0, "R10");
}

TEST_F(DimDrawTest, RadiusLineStartsAtTheGivenDistanceAndLeadsInFromOutside) {
  RadiusDimToDisplayList(v, Element(kDimRadius, {20, 0, 0, 0, 10, 5}, {1, 0, 0}), "R10", "", "");
  ASSERT_EQ(N(), 4);
  Expect(0, kDlLine, {5, 0, 10, 0});
  // The leader comes from beyond the text (3 bytes) and touches the arc from outside.
  Expect(1, kDlLine, {20 + 3 * Half, 0, 10, 0});
  Expect(2, kDlTriangleHollow, {10 + L, -W, 10, 0, 10 + L, W});
  ExpectText(3, 20, Shift, 0, "R10");
}

TEST_F(DimDrawTest, InnerRadiusCrossesTheCentre) {
  RadiusDimToDisplayList(v, Element(kDimRadius, {3, 0, 0, 0, 10, 0}, {1, 1, 0}), "R10", "", "");
  ASSERT_EQ(N(), 3);
  // M is the far side (-10, 0); reading from M to O is upright, so the leader starts under
  // the end of the text.
  Expect(0, kDlLine, {3 + 3 * Half, 0, -10, 0});
  Expect(1, kDlTriangleHollow, {-10 + L, -W, -10, 0, -10 + L, W});
}

TEST_F(DimDrawTest, LeaderRadiusPutsItsShelfOnTheTextSide) {
  LeaderRadialDimToDisplayList(v, Element(kDimLeaderCircle, {-20, 10, 0, 0, 5}, {1, 0, 0}), "R5", "", "");
  ASSERT_EQ(N(), 4);
  const double len = 2 * Half;
  EXPECT_EQ(At(1).Kind, kDlTriangleHollow);
  Expect(2, kDlLine, {-20, 10, -20 - len, 10});
  ExpectText(3, -20 - len, 10 + Shift, 0, "R5");
  v.ClearDisplayList();
  LeaderRadialDimToDisplayList(v, Element(kDimLeaderCircle, {20, 10, 0, 0, 5}, {1, 0, 0}), "R5", "", "");
  Expect(2, kDlLine, {20, 10, 20 + len, 10});
  ExpectText(3, 20, 10 + Shift, 0, "R5");
}

// ------------------------------------------------------------------------ chamfer

TEST_F(DimDrawTest, ChamferTextPointOnTheLineIsMovedOffIt) {
  // Chamfer line along +x; the point on it moves 0.1 to the right of that direction (down).
  ChamferDimToDisplayList(v, Element(kDimChamfer, {5, 0, 0, 0, 10, 0}, {1, 0}), "C1", "", "");
  ASSERT_EQ(N(), 3);
  // The direction F -> A points down: turned, so the leader starts at A itself.
  Expect(0, kDlLine, {5, -0.1, 5, 0});
  ExpectText(2, 5 - Shift, -0.1, kPi / 2, "C1");
}

TEST_F(DimDrawTest, ChamferExtendsItsLineOnlyWhenTheFootIsBeyondIt) {
  ChamferDimToDisplayList(v, Element(kDimChamfer, {5, 10, 0, 0, 10, 0}, {1, 0}), "C1", "", "");
  EXPECT_EQ(N(), 3);
  v.ClearDisplayList();
  ChamferDimToDisplayList(v, Element(kDimChamfer, {15, 10, 0, 0, 10, 0}, {1, 0}), "C1", "", "");
  ASSERT_EQ(N(), 4);
  // Upright text: the leader starts beyond the text's end.
  Expect(0, kDlLine, {15, 10 + 2 * Half, 15, 0});
  Expect(2, kDlLine, {10 + Space, 0, 15 + Over, 0});
}

// ------------------------------------------------------------------------ angular

TEST_F(DimDrawTest, RightAngleWithTheTextAt45Degrees) {
  const double r = 20;
  const tgDrawBase e = Element(kDimAngle, {r * std::cos(kPi / 4), r * std::sin(kPi / 4), 0, 0, 0, kPi / 2, r, r},
                               {1, 1, 0, 0, 0});
  AngularDimToDisplayList(v, e, "90", "", "");
  ASSERT_EQ(N(), 4);  // text, arc, two arrows (the measured points lie on the arc)
  const double hl = 2 * 0.8;
  const double tx = r * std::cos(kPi / 4), ty = r * std::sin(kPi / 4);
  // Centred on T, half a millimetre outside the arc, reading along -45 degrees.
  Expect(0, kDlText, {tx + 0.5 * std::cos(kPi / 4) + hl * std::cos(3 * kPi / 4),
                      ty + 0.5 * std::sin(kPi / 4) + hl * std::sin(3 * kPi / 4), -kPi / 4});
  Expect(1, kDlArc, {0, 0, r, 0, kPi / 2});
  // Arrows inside, pointing outward along the arc: tip at the end, base L along the arc.
  Expect(2, kDlTriangleHollow, {r + W, L, r, 0, r - W, L});
  Expect(3, kDlTriangleHollow, {L, r - W, 0, r, L, r + W});
}

TEST_F(DimDrawTest, AngularTextBeyondTheArcExtendsItAndTurnsTheArrows) {
  const double r = 20;
  const tgDrawBase e = Element(kDimAngle, {r * std::cos(Deg(120)), r * std::sin(Deg(120)), 0, 0, 0, kPi / 2, 5, 5},
                               {1, 1, 0, 0, 0});
  AngularDimToDisplayList(v, e, "90", "", "");
  // text, two extension lines, the arc, the run-out, the arc to the text, two arrows
  ASSERT_EQ(N(), 8);
  Expect(1, kDlLine, {5 + Space, 0, r + Over, 0});
  Expect(3, kDlArc, {0, 0, r, 0, kPi / 2});
  Expect(4, kDlArc, {0, 0, r, -std::atan(Out / r), 0});
  Expect(5, kDlArc, {0, 0, r, kPi / 2, Deg(120) + std::atan(Half / r)});
  Expect(6, kDlTriangleHollow, {r - W, -L, r, 0, r + W, -L});
  Expect(7, kDlTriangleHollow, {-L, r + W, 0, r, -L, r - W});
}

TEST_F(DimDrawTest, AngularTextInTheLowerHalfLiesInsideTheArc) {
  const tgDrawBase e = Element(kDimAngle, {0, -20, 0, 0, kPi, 2 * kPi, 20, 20}, {0, 0, 0, 0, 0});
  AngularDimToDisplayList(v, e, "180", "", "");
  const double hl = 3 * 0.8;
  // Reads left to right, baseline half a millimetre inside the arc.
  Expect(0, kDlText, {-hl, -19.5, 0});
}

TEST_F(DimDrawTest, AngularTextOnTheVertexMovesAlongTheBisector) {
  const tgDrawBase e = Element(kDimAngle, {0, 0, 0, 0, 0, kPi / 2, 10, 10}, {0, 0, 0, 0, 0});
  AngularDimToDisplayList(v, e, "", "", "");
  // Moved 0.1 along 45 degrees: the arc has that radius.
  Expect(3, kDlArc, {0, 0, 0.1, 0, kPi / 2});
  // r stayed 0 for the extension lines, which run from the measured points inward.
  Expect(1, kDlLine, {10 - Space, 0, -Over, 0});
}

TEST_F(DimDrawTest, AngularMeasuredPointNearTheArcOrHiddenHasNoExtensionLine) {
  const tgDrawBase e = Element(kDimAngle, {0, 20, 0, 0, 0, kPi, 19.9, 5}, {0, 0, 0, 1, 0});
  AngularDimToDisplayList(v, e, "180", "", "");
  EXPECT_EQ(Count(kDlLine), 0);
}

// ------------------------------------------------------------------------ coordinate, step, progressive

TEST_F(DimDrawTest, CoordinateShelfRunsRightWhenThePointIsBelow) {
  CoordinateDimToDisplayList(v, Element(kDimCoordinate, {10, 20, 10, 0}, {7, 0}), "", "Y 0  ", "X 10 ");
  ASSERT_EQ(N(), 5);
  Expect(0, kDlLine, {10, 20, 10, 0});
  Expect(1, kDlDotFilled, {10, 0});
  Expect(2, kDlLine, {10, 20, 10 + 5 * Half, 20});
  ExpectText(3, 10, 20 + v.MetricCharSize + Shift, 0, "X 10 ");
  ExpectText(4, 10, 20 + Shift, 0, "Y 0  ");
  v.ClearDisplayList();
  CoordinateDimToDisplayList(v, Element(kDimCoordinate, {10, 20, 11, 0}, {0, 0}), "", "Y 0  ", "X 10 ");
  Expect(1, kDlLine, {10, 20, 10 - 5 * Half, 20});
  ExpectText(2, 10 - 5 * Half, 20 + v.MetricCharSize + Shift, 0, "X 10 ");
}

TEST_F(DimDrawTest, StepDimensionWithoutLeaderWhenItsEndsMeet) {
  StepDimToDisplayList(v, Element(kDimBaseline, {0, 20.05, 0, 0, 0, 20}, {0}), "20", "", "");
  ASSERT_EQ(N(), 3);  // extension line, underline, text
  Expect(0, kDlLine, {0, Space, 0, 20});
  // Reading upwards along the extension line.
  Expect(1, kDlLine, {0, 20.05, 0, 20.05 + 2 * Half});
  ExpectText(2, -Shift, 20.05, kPi / 2, "20");
  v.ClearDisplayList();
  StepDimToDisplayList(v, Element(kDimBaseline, {5, 25, 0, 0, 0, 20}, {0}), "20", "", "");
  EXPECT_EQ(N(), 4);
  Expect(1, kDlLine, {0, 20, 5, 25});
}

TEST_F(DimDrawTest, ProgressiveDimensionAlongALinePointingLeftEndsShortOfItsEnd) {
  ProgressiveDimToDisplayList(v, Element(kDimProgressive, {-30, 0, 0, 0, -20, 0}, {0}), "30", "", "");
  ASSERT_EQ(N(), 3);  // extension line, leader, text
  Expect(0, kDlLine, {-Space, 0, -20, 0});
  Expect(1, kDlLine, {-20, 0, -30, 0});
  const double hh = v.MetricCharSize * 0.5, q = hh / 2, len = 2 * Half;
  ExpectText(2, -30 - (q + len), -hh, 0, "30");
  // Upright, the text continues the line beyond T.
  v.ClearDisplayList();
  ProgressiveDimToDisplayList(v, Element(kDimProgressive, {30, 0, 0, 0, 20, 0}, {0}), "30", "", "");
  ExpectText(2, 30 + q, -hh, 0, "30");
}

TEST_F(DimDrawTest, PageScaleEnlargesTheMetricsAndTheTextOffsetsButNotTheHeights) {
  v.Pages[0].DimScale = 2.0;
  v.SetDimMetrics(v.PageDimScale());
  LinearDimToDisplayList(v, Horizontal(20, 15), "50", "", "");
  Expect(0, kDlLine, {0, 2 * Space, 0, 15 + 2 * Over});
  ExpectText(5, 20, 15 + 2 * Shift, 0, "50");
}

}  // namespace
