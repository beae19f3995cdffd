// The circles tangent to two and to three elements driven through the dispatcher.
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "commands/test_draw_fixture.h"
#include "platform/Cp932.h"

using pvtest::J;

namespace {

// Drives the tangent-circle commands through the event dispatcher and compares the circles they
// offer with hand-worked geometry. A test adds elements, starts a command by its button name, then
// feeds it snaps, picks and, with two elements, a typed radius. The two-element command takes its
// elements in steps 1 and 2, the radius in step 3 and the choice among candidates in step 4.
// Candidates wait in the highlight list, whose order the tests fix, until a click adds one. After
// an added circle or a refusal the command is back at step 1, so a test may go on without starting
// it again.
class TangentCircleTest : public pvtest::DrawCommandTest {
 protected:
  // V holds centre x, centre y and radius. The tolerance of 1e-3 allows for expected values
  // rounded to three or four decimals. A failed ASSERT_LT leaves only this helper, before the list
  // is read past its count; the calling test goes on.
  void ExpectHighlight(int i, double x, double y, double r) const {
    ASSERT_LT(i, w->HighlightCount);
    EXPECT_EQ(w->HighlightList[i].Code, 2);
    EXPECT_NEAR(w->HighlightList[i].V[0], x, 1e-3) << i;
    EXPECT_NEAR(w->HighlightList[i].V[1], y, 1e-3) << i;
    EXPECT_NEAR(w->HighlightList[i].V[2], r, 1e-3) << i;
  }
  // Relies on a new circle being appended as the last element.
  void ExpectLastCircle(double x, double y, double r) const {
    ASSERT_GT(w->ElementCount, 0);
    const tgDrawBase& e = w->Elements[w->ElementCount - 1];
    EXPECT_EQ(e.Kind, kCircle);
    EXPECT_NEAR(e.D(0), x, 1e-3);
    EXPECT_NEAR(e.D(1), y, 1e-3);
    EXPECT_NEAR(e.D(2), r, 1e-3);
  }
  size_t Boxes() const { return pvtest::Ui().boxes.size(); }
};

TEST_F(TangentCircleTest, TwoPointsOfferBothCentresAndAddTheClickedOne) {
  Start("CircleTouchButton");
  EXPECT_EQ(Prompt(), J("接円対象要素１を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x3F);
  Point(1, 1);  // a free point is no element
  EXPECT_EQ(Beeps(), 1);
  Snap(0, 0);
  EXPECT_EQ(Prompt(), J("接円対象要素２を選択して下さい"));
  Snap(10, 0);
  EXPECT_EQ(Prompt(), J("半径を入力して下さい"));
  EXPECT_EQ(MainForm().RepeatValue, 5.0);
  // A centre must lie 5 from both points, which are 10 apart, so only (5, 0) would do. This
  // touching case counts as no solution.
  Type(5);  // the circles about the points only touch
  EXPECT_EQ(LastBox(), J("接円は存在しません"));
  EXPECT_EQ(Step(), 1);

  Snap(0, 0);
  Snap(10, 0);
  // The sign of the radius is dropped. The centres lie at x = 5 and y = ±sqrt(36 - 25) = ±3.3166,
  // the upper one first.
  Type(-6);
  EXPECT_EQ(CurrentCircleRadius(), 6);
  EXPECT_EQ(Prompt(), J("接円を選択して下さい"));
  EXPECT_EQ(w->HighlightCount, 2);
  ExpectHighlight(0, 5, 3.3166, 6);
  ExpectHighlight(1, 5, -3.3166, 6);
  Type(1);  // only a click chooses
  EXPECT_EQ(Step(), 4);
  // The click is about 0.7 outside the lower circle and 7.3 outside the upper one, so candidate 1
  // is taken.
  Point(5, -10);
  EXPECT_EQ(w->HighlightCount, 0);
  ExpectLastCircle(5, -3.3166, 6);
  // The refused attempt with radius 5 left no undo entry.
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(TangentCircleTest, ASingleCandidateIsAddedAtOnce) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = -10, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  Start("CircleTouchButton");
  Snap(0, 10);
  Pick(line, 3, 0);
  // The centre must be 5 from the line y = 0 and 5 from (0, 10), which leaves only (0, 5). Unlike
  // with two points, touching counts as a solution here, and step 4 is skipped.
  Type(5);
  EXPECT_EQ(w->ElementCount, 2);
  ExpectLastCircle(0, 5, 5);
  EXPECT_EQ(Step(), 1);
}

TEST_F(TangentCircleTest, CandidateOrderOfTheGenerators) {
  struct Case {
    const char* name;
    int kind1, kind2;  // element kinds, or -1 for a snapped point
    // The meaning follows the kind: x, y for a point or symbol; both ends for a line; centre and
    // radius for a circle or arc. Values left out are 0.
    double a[4], b[4];
    double r;
    std::vector<std::array<double, 2>> want;
  };
  // In the line and circle case the centres lie at y = ±2 and either 6 + 2 = 8 or 6 - 2 = 4 from
  // (5, 0). That gives x = 5 ± sqrt(64 - 4) = 12.746 and -2.746, then 5 ± sqrt(16 - 4) = 8.464 and
  // 1.536: the circles touching from outside come before those touching from inside.
  const Case cases[] = {
      {"point and line", -1, kLine, {0, 0}, {-10, 0, 10, 0}, 2, {{0, -2}, {0, 2}}},
      {"line and point swap into the same generator", kLine, -1, {-10, 0, 10, 0}, {0, 3}, 2,
       {{1.732, 2}, {-1.732, 2}}},
      {"line and circle", kLine, kCircle, {0, 0, 10, 0}, {5, 0, 6}, 2,
       {{12.746, 2}, {-2.746, 2}, {-2.746, -2}, {12.746, -2}, {8.464, 2}, {1.536, 2}, {1.536, -2}, {8.464, -2}}},
      {"two lines", kLine, kLine, {0, 0, 10, 0}, {0, 0, 0, 10}, 2, {{2, -2}, {-2, 2}, {-2, -2}, {2, 2}}},
      {"arc and symbol: full circle and insertion point", kArc, kSymbol, {0, 0, 5}, {5, 0}, 2,
       {{7, 0}, {3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto add = [&](int kind, const double* v) -> int32_t {
      switch (kind) {
        case kLine: return w->AddLine({0, 0, 1}, {.X1 = v[0], .Y1 = v[1], .X2 = v[2], .Y2 = v[3]}, false);
        case kCircle: return w->AddCircle({0, 0, 1}, {.Cx = v[0], .Cy = v[1], .R = v[2]}, false);
        // The arc spans only 0.5 to 1.0 rad, so the expected circles, which touch at angle 0,
        // exist only if the whole circle is used.
        case kArc: return w->AddArc({0, 0, 1}, {.Cx = v[0], .Cy = v[1], .R = v[2], .Start = 0.5, .End = 1.0}, false);
        case kSymbol: return w->AddSymbol({.X = v[0], .Y = v[1], .Angle = 0, .Scale = 1, .File = "X.QS7"}, false);
        default: return -1;
      }
    };
    const int32_t e1 = add(c.kind1, c.a), e2 = add(c.kind2, c.b);
    Start("CircleTouchButton");
    if (e1 < 0) Snap(c.a[0], c.a[1]); else Pick(e1);
    if (e2 < 0) Snap(c.b[0], c.b[1]); else Pick(e2);
    Type(c.r);
    // A wrong count ends the whole test, not just this case.
    ASSERT_EQ(w->HighlightCount, static_cast<int32_t>(c.want.size()));
    for (size_t i = 0; i < c.want.size(); ++i) ExpectHighlight(static_cast<int>(i), c.want[i][0], c.want[i][1], c.r);
    // A click on the first candidate's circle adds it.
    Point(c.want[0][0] + c.r, c.want[0][1]);
    ExpectLastCircle(c.want[0][0], c.want[0][1], c.r);
  }
}

TEST_F(TangentCircleTest, NoSolutionCases) {
  const int32_t l1 = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t l2 = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 10, .X2 = 10, .Y2 = 10}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 3, .Cy = 4, .R = 5}, false);
  const int32_t ellipse = w->AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 10, .Minor = 4,
                                                    .Start = 0, .End = 2 * 3.14159265358979}, false);
  const int before = w->ElementCount;

  Start("CircleTouchButton");
  Pick(l1);
  Pick(l2);
  // Every centre on y = 5 would fit between these lines, so there is no finite set to offer; the
  // command reports no solution.
  Type(5);
  EXPECT_EQ(LastBox(), J("接円は存在しません"));

  Pick(ellipse);
  Pick(l1);
  // The ellipse is accepted as a pick, and the refusal comes only after the radius.
  Type(5);
  EXPECT_EQ(LastBox(), J("接円は存在しません"));

  // The point on the circle's centre: first its own message, then no solution.
  const size_t boxes = Boxes();
  Snap(3, 4);
  Pick(circle);
  Type(2);
  // Counting from the earlier boxes keeps the check independent of them, and the assertion guards
  // the index below.
  ASSERT_EQ(Boxes(), boxes + 2);
  EXPECT_EQ(pvtest::Ui().boxes[boxes].text, J("点と中心点が一致しています"));
  EXPECT_EQ(LastBox(), J("接円は存在しません"));
  EXPECT_EQ(w->ElementCount, before);

  // A radius that is not a number is refused; 0 is accepted: a point on the line gives two
  // circles of radius 0 at the point.
  Snap(5, 0);
  Pick(l1);
  // The refused value keeps step 3 and both elements, so the next radius applies to the same pair.
  Type(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Step(), 3);
  Type(0);
  // The two coinciding circles are not merged; with two candidates the command waits instead of
  // adding one at once.
  ASSERT_EQ(w->HighlightCount, 2);
  ExpectHighlight(0, 5, 0, 0);
}

TEST_F(TangentCircleTest, ThreeLinesGiveTheExcirclesThenTheIncircle) {
  const int32_t a = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false);
  const int32_t b = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 0, .Y2 = 10}, false);
  const int32_t c = w->AddLine({0, 0, 1}, {.X1 = 10, .Y1 = 0, .X2 = 0, .Y2 = 10}, false);
  Start("Circle3LButton");
  EXPECT_EQ(Prompt(), J("接円対象要素１を選択して下さい"));
  Pick(a);
  EXPECT_EQ(Prompt(), J("接円対象要素２を選択して下さい"));
  Pick(b);
  EXPECT_EQ(Prompt(), J("接円対象要素３を選択して下さい"));
  Pick(c);
  EXPECT_EQ(Prompt(), J("接円を選択して下さい"));
  // The legs are 10 and the hypotenuse is 14.142. The incircle radius is (20 - 14.142) / 2 =
  // 2.929, the excircle beyond the hypotenuse has (20 + 14.142) / 2 = 17.071, and the other two
  // have 14.142 / 2 = 7.071.
  ASSERT_EQ(w->HighlightCount, 4);
  ExpectHighlight(0, -7.0711, 7.0711, 7.0711);
  ExpectHighlight(1, 17.0711, 17.0711, 17.0711);
  ExpectHighlight(2, 7.0711, -7.0711, 7.0711);
  ExpectHighlight(3, 2.9289, 2.9289, 2.9289);
  // This is 0.1 from the incircle's centre. Candidates 1 and 3 both touch the hypotenuse at (5,
  // 5), so their circumferences are equally far from this click.
  Point(3, 3);
  ExpectLastCircle(2.9289, 2.9289, 2.9289);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(TangentCircleTest, ThreeElementErrors) {
  struct Case {
    const char* name;
    double l[3][4];
    const char* error;
  };
  // In the second case two lines share y = 0, so their distance is 0. In the third all lines meet
  // at (0, 0), where a circle touching all three shrinks to radius 0.
  const Case cases[] = {
      {"three parallel lines", {{0, 0, 10, 0}, {0, 2, 10, 2}, {0, 5, 10, 5}}, "全ての線が平行です"},
      {"two lines on top of each other", {{0, 0, 10, 0}, {2, 0, 8, 0}, {5, -5, 5, 5}}, "平行線の距離が少な過ぎます"},
      {"three lines through one point", {{-5, 0, 5, 0}, {0, -5, 0, 5}, {-5, -5, 5, 5}}, "接円が計算できません"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Start("Circle3LButton");
    for (const auto& l : k.l) Pick(w->AddLine({0, 0, 1}, {.X1 = l[0], .Y1 = l[1], .X2 = l[2], .Y2 = l[3]}, false));
    EXPECT_EQ(LastBox(), J(k.error));
    EXPECT_EQ(Step(), 1);
  }
  // Two parallel lines and one crossing them: the two circles between.
  Start("Circle3LButton");
  Pick(w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 0}, false));
  Pick(w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 4, .X2 = 10, .Y2 = 4}, false));
  Pick(w->AddLine({0, 0, 1}, {.X1 = 5, .Y1 = -10, .X2 = 5, .Y2 = 10}, false));
  // The gap of 4 fixes the radius at 2 and the centre at y = 2; touching x = 5 then gives x = 5 ±
  // 2.
  ASSERT_EQ(w->HighlightCount, 2);
  ExpectHighlight(0, 7, 2, 2);
  ExpectHighlight(1, 3, 2, 2);
  // A click just between them adds the first.
  Point(5, 2);
  ExpectLastCircle(7, 2, 2);
}

TEST_F(TangentCircleTest, ThreeElementSearchWithPointsCirclesAndSymbols) {
  const int32_t ellipse = w->AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0, .Major = 10, .Minor = 4,
                                                    .Start = 0, .End = 2 * 3.14159265358979}, false);
  const int32_t symbol = w->AddSymbol({.X = 0, .Y = 10, .Angle = 0, .Scale = 1, .File = "X.QS7"}, false);
  // Points (0, 0), (10, 0) and a symbol at (0, 10): their circumcircle.
  Start("Circle3LButton");
  Snap(0, 0);
  Snap(10, 0);
  Pick(symbol);
  EXPECT_EQ(Step(), 4);
  ASSERT_EQ(w->HighlightCount, 1);  // one candidate still waits for the click
  // The corner at (0, 0) is a right angle, so the centre is the midpoint of (10, 0) and (0, 10),
  // sqrt(50) from each point.
  ExpectHighlight(0, 5, 5, std::sqrt(50.0));
  // The hourglass must be fully released by the time the candidates are shown.
  EXPECT_EQ(pvtest::Ui().hourglassDepth, 0);
  Point(0, 0);
  ExpectLastCircle(5, 5, std::sqrt(50.0));

  // An ellipse cannot take part.
  Snap(0, 0);
  Snap(10, 0);
  Pick(ellipse);
  EXPECT_EQ(LastBox(), J("接円が計算できません"));
  EXPECT_EQ(Step(), 1);
}

}  // namespace
