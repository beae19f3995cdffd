// The mathematics functions of the script API: degrees in and out, the program's own axis
// snapping of directions, the folding of arc angles and the crossings and inside tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "script/host/ScriptHostFixture.h"

namespace {

using ApiMath = ScriptHostTest;

// Runs `body` (statements that Writeln numbers through FloatToStrF) and returns the numbers.
std::vector<double> Numbers(const std::vector<std::string>& lines) {
  std::vector<double> out;
  for (const std::string& l : lines) out.push_back(std::atof(l.c_str()));
  return out;
}

std::string Show(const std::string& expr) { return "Writeln(FloatToStrF('%.9f', " + expr + "));"; }

TEST_F(ApiMath, FunctionsOfOneValueWorkInDegrees) {
  struct Case {
    const char* expr;
    double want;
  };
  const Case cases[] = {
      {"sin(30)", 0.5},
      {"cos(60)", 0.5},
      {"tan(45)", 1.0},
      {"ArcSin(0.5)", 30.0},
      {"ArcCos(0)", 90.0},
      {"ArcTan(1)", 45.0},
      {"ArcTan2(-1, -1)", -135.0},
      {"Log(1)", 0.0},
      {"DegToRad(180)", 3.141592654},
      {"RadToDeg(1)", 57.295779513},
      {"Distance(0, 0, 3, 4)", 5.0},
      {"Distance(0, 0, 0.000001, 0)", 0.0},
      // The direction snaps onto an axis within 0.00005 as everywhere in the program.
      {"PosToAngl(0, 0, 0, -1)", 270.0},
      {"PosToAngl(0, 0, 1, -0.00001)", 0.0},
      {"PosToAngl(5, 5, 5, 5)", 90.0},
      {"PosToAngl(0, 0, -1, 1)", 135.0},
  };
  for (const Case& c : cases) {
    Editor().ClearAll();
    ASSERT_TRUE(Run("begin " + Show(c.expr) + " end.")) << c.expr;
    ASSERT_EQ(Lines().size(), 1u) << c.expr;
    EXPECT_NEAR(Numbers(Lines())[0], c.want, 1e-8) << c.expr;
  }
}

TEST_F(ApiMath, AnglCheckFoldsAnArcsAnglesIntoOneTurn) {
  struct Case {
    double sa, ea, wantSa, wantEa;
  };
  const Case cases[] = {{350, 10, -10, 10}, {30, 400, 30, 40}, {0, 90, 0, 90}, {-400, -380, -40, -20}};
  for (const Case& c : cases) {
    Editor().ClearAll();
    ASSERT_TRUE(Run("var s, e: double; begin s := " + std::to_string(c.sa) + "; e := " + std::to_string(c.ea) +
                    "; AnglCheck(s, e); " + Show("s") + Show("e") + " end."));
    const std::vector<double> v = Numbers(Lines());
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], c.wantSa, 1e-8) << c.sa << " " << c.ea;
    EXPECT_NEAR(v[1], c.wantEa, 1e-8) << c.sa << " " << c.ea;
  }
}

TEST_F(ApiMath, CrossingsReturnTheirCountAndPoints) {
  struct Case {
    const char* call;  // assigns n and fills the four point variables
    std::vector<double> want;  // n, then the points the count covers
  };
  const Case cases[] = {
      // Lines are infinite: segments apart still cross.
      {"if LineLineCross(0, 0, 1, 0, 5, 1, 5, 2, x1, y1) then n := 1 else n := 0", {1, 5, 0}},
      {"if LineLineCross(0, 0, 1, 0, 0, 1, 1, 1, x1, y1) then n := 1 else n := 0", {0}},
      // The x axis touches the circle (0, 1) r 1 once at the origin.
      {"n := LineArcCross(-5, 0, 5, 0, 0, 1, 1, x1, y1, x2, y2)", {1, 0, 0}},
      // Two crossings, the first one met going from the line's first point.
      {"n := LineArcCross(5, 0, -5, 0, 0, 0, 2, x1, y1, x2, y2)", {2, 2, 0, -2, 0}},
      {"n := LineArcCross(-5, 3, 5, 3, 0, 0, 2, x1, y1, x2, y2)", {0}},
      {"n := ArcArcCross(0, 0, 1, 2, 0, 1, x1, y1, x2, y2)", {1, 1, 0}},
      {"n := ArcArcCross(0, 0, 1, 0, 0, 2, x1, y1, x2, y2)", {0}},
      // Two crossings, the first one left of the line of centres.
      {"n := ArcArcCross(0, 0, 2, 2, 0, 2, x1, y1, x2, y2)", {2, 1, 1.732050808, 1, -1.732050808}},
  };
  for (const Case& c : cases) {
    Editor().ClearAll();
    ASSERT_TRUE(Run(std::string("var n: Integer; x1, y1, x2, y2: double; begin ") + c.call + "; " +
                    Show("n") + Show("x1") + Show("y1") + Show("x2") + Show("y2") + " end."))
        << c.call;
    const std::vector<double> v = Numbers(Lines());
    ASSERT_EQ(v.size(), 5u);
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(v[i], c.want[i], 1e-8) << c.call << " value " << i;
  }
}

TEST_F(ApiMath, InsideTestsExcludeTheirBounds) {
  struct Case {
    const char* expr;
    bool want;
  };
  const Case cases[] = {
      {"LineInner(0, 0, 10, 0, 5, 3)", true},
      {"LineInner(0, 0, 10, 0, 10, 3)", false},  // the foot falls on an end point
      {"LineInner(0, 0, 10, 0, 0, -3)", false},
      {"LineInner(0, 0, 10, 0, 11, 0)", false},
      {"LineInner(1, 1, 1.01, 1, 50, 50)", true},  // no length to speak of
      {"ArcInner(0, 0, 0, 90, 1, 1)", true},
      {"ArcInner(0, 0, 0, 90, 1, 0)", false},
      {"ArcInner(0, 0, 0, 90, 0, 0)", false},
      {"ArcInner(0, 0, 270, 450, 1, 0.1)", true},
      {"ArcInner(0, 0, 90, 0, 1, 1)", false},  // an end below the start has no inside
  };
  for (const Case& c : cases) {
    Editor().ClearAll();
    ASSERT_TRUE(Run(std::string("begin if ") + c.expr + " then Writeln('T') else Writeln('F'); end.")) << c.expr;
    EXPECT_EQ(Lines(), std::vector<std::string>{c.want ? "T" : "F"}) << c.expr;
  }
}

TEST_F(ApiMath, VectorGivesTheLengthAndTheUnitDirection) {
  ASSERT_TRUE(Run("var x, y, l: double; begin l := Vector(1, 1, 4, 5, x, y); " + Show("l") + Show("x") + Show("y") +
                  " l := Vector(1, 1, 1, 1, x, y); " + Show("l") + Show("x") + Show("y") + " end."));
  const std::vector<double> v = Numbers(Lines());
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0], 5.0, 1e-9);
  EXPECT_NEAR(v[1], 0.6, 1e-9);
  EXPECT_NEAR(v[2], 0.8, 1e-9);
  // A zero vector: the length 0.00001 and no direction.
  EXPECT_NEAR(v[3], 0.00001, 1e-12);
  EXPECT_EQ(v[4], 0.0);
  EXPECT_EQ(v[5], 0.0);
}

}  // namespace
