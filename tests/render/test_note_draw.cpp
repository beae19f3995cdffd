// The drawers of leader notes, arrows and balloons, and the terminators of their leaders.
#include <cmath>
#include <string>
#include <vector>

#include "render/DisplayList.h"
#include "render/DimensionDraw.h"
#include "view_fixture.h"

using pvtest::TestView;
using pvtest::ViewTest;

namespace {

// Builds annotations in a test view, turns them into display list entries and compares kinds,
// coordinates, text and colour with values worked out by hand. Terminator tests call
// dimdraw::AddTerminatedLine directly, while note, arrow and balloon tests add an element and pass
// its index through Explode. Both routes fill v.DisplayList, which At reads by position, so the
// order in which a drawer emits its parts is checked as well. The fixed metrics from SetUp
// underlie the expected numbers.
class NoteDrawTest : public ViewTest {
 protected:
  TestView v;
  void SetUp() override {
    ViewTest::SetUp();
    v.SetDimMetrics(1.0);  // arrow 2.5 long, 0.5 half wide, dot radius 1, char half 1.6, shift 0.5
  }
  const tgDrawBuf& At(int i) const { return v.DisplayList[i]; }
  // Starts a new list each time, which is why tests can explode several elements in a row and
  // still count from entry 0. AddTerminatedLine appends instead, so its callers clear the list
  // between cases.
  void Explode(int32_t index) { v.AnnotationToDisplayList(index); }
  // The ends are compared in order, so a line drawn from the other end fails even though it looks
  // the same.
  static void ExpectLine(const tgDrawBuf& e, double x1, double y1, double x2, double y2) {
    EXPECT_EQ(e.Kind, kDlLine);
    EXPECT_NEAR(e.Coord[0], x1, 1e-9);
    EXPECT_NEAR(e.Coord[1], y1, 1e-9);
    EXPECT_NEAR(e.Coord[2], x2, 1e-9);
    EXPECT_NEAR(e.Coord[3], y2, 1e-9);
  }
  // Coord[2] is the text angle, exactly zero here because these texts run horizontally, and
  // Coord[3] is the height.
  static void ExpectText(const tgDrawBuf& e, double x, double y, double h, const std::string& text) {
    EXPECT_EQ(e.Kind, kDlText);
    EXPECT_NEAR(e.Coord[0], x, 1e-9);
    EXPECT_NEAR(e.Coord[1], y, 1e-9);
    EXPECT_EQ(e.Coord[2], 0.0);
    EXPECT_NEAR(e.Coord[3], h, 1e-9);
    EXPECT_EQ(e.Text, text);
  }
};

// ---------------------------------------------------------------- terminators

struct TermCase {
  int32_t code;
  // An empty list means that the code adds nothing and the line stands alone.
  std::vector<uint8_t> kinds;  // after the line itself
};

// Only kinds are compared here. Codes 1 and 12 both give a hollow triangle, as 6 and 13 give a
// filled one, so the tests below check the shape of codes 1 and 13 by coordinates. Code 255 covers
// a value far above the others, which must still leave the plain line.
TEST_F(NoteDrawTest, EachArrowCodeAppendsItsTerminatorAfterTheLine) {
  const TermCase cases[] = {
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
  for (const TermCase& c : cases) {
    v.ClearDisplayList();
    dimdraw::AddTerminatedLine(v, {0, 0}, {10, 0}, c.code);
    ASSERT_EQ(v.DisplayCount(), int32_t(1 + c.kinds.size())) << c.code;
    ExpectLine(At(0), 0, 0, 10, 0);
    for (size_t k = 0; k < c.kinds.size(); ++k) EXPECT_EQ(At(int(k) + 1).Kind, c.kinds[k]) << c.code;
  }
}

TEST_F(NoteDrawTest, ClosedArrowAndOpenArrowShareTheirWingPoints) {
  dimdraw::AddTerminatedLine(v, {0, 0}, {10, 0}, 1);
  const double* t = At(1).Coord;
  EXPECT_NEAR(t[0], 7.5, 1e-12);
  EXPECT_NEAR(t[1], 0.5, 1e-12);
  EXPECT_NEAR(t[2], 10, 1e-12);
  EXPECT_NEAR(t[3], 0, 1e-12);
  EXPECT_NEAR(t[4], 7.5, 1e-12);
  EXPECT_NEAR(t[5], -0.5, 1e-12);
  v.ClearDisplayList();
  dimdraw::AddTerminatedLine(v, {0, 0}, {10, 0}, 11);
  ExpectLine(At(1), 10, 0, 7.5, 0.5);
  ExpectLine(At(2), 10, 0, 7.5, -0.5);
  ExpectLine(At(3), 7.5, 0.5, 7.5, -0.5);
}

// The slash is turned 45 degrees from the line: -30 + 45 = 15, and 150 + 45 = 195, which is the
// same undirected slope as 15.
TEST_F(NoteDrawTest, SlashLiesAtFortyFiveDegreesWhicheverWayTheLineRuns) {
  const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  for (double sign : {1.0, -1.0}) {  // pointing at -30 degrees, and at 150 degrees
    v.ClearDisplayList();
    dimdraw::AddTerminatedLine(v, {0, 0}, {sign * 10 * c30, -sign * 10 * s30}, 10);
    const double* s = At(1).Coord;
    const double angle = std::atan2(s[3] - s[1], s[2] - s[0]);
    // Adding a full turn first keeps the fmod argument positive, since atan2 may return a negative
    // angle. The remainder then ignores which end of the slash comes first.
    const double folded = std::fmod(angle + 2 * M_PI, M_PI);
    EXPECT_NEAR(folded, M_PI / 12, 1e-9) << sign;
    EXPECT_NEAR(std::hypot(s[2] - s[0], s[3] - s[1]), 2.5, 1e-9);
  }
}

// Unlike the arrow head, the base lies at the line's end, from (10, 1.25) to (10, -1.25), and the
// apex is 1.25 back along the line at 8.75.
TEST_F(NoteDrawTest, TrianglesStandAcrossTheLineWithTheirApexBehindTheEnd) {
  dimdraw::AddTerminatedLine(v, {0, 0}, {10, 0}, 13);
  const double* t = At(1).Coord;
  EXPECT_EQ(At(1).Kind, kDlTriangleFilled);
  EXPECT_NEAR(t[0], 10, 1e-12);
  EXPECT_NEAR(t[1], 1.25, 1e-12);
  EXPECT_NEAR(t[2], 10, 1e-12);
  EXPECT_NEAR(t[3], -1.25, 1e-12);
  EXPECT_NEAR(t[4], 8.75, 1e-12);
  EXPECT_NEAR(t[5], 0, 1e-12);
}

// ---------------------------------------------------------------- leader notes and arrows

TEST_F(NoteDrawTest, LeaderNoteShelfRunsAwayFromTheArrowPoint) {
  // Directly above the arrow point: the shelf and text go to the right.
  const int32_t above = v.AddArrowText({.Color = 0, .Width = 1}, {.Tx = 20, .Ty = 30, .Px = 20, .Py = 10,
                                                                  .Text = "ABCD", .Term = 0, .Slant = 1}, false);
  Explode(above);
  ASSERT_EQ(v.DisplayCount(), 3);
  ExpectLine(At(0), 20, 30, 20, 10);
  // Each of the four bytes takes 1.6, half the character height of 3.2, so the shelf is 6.4 long.
  // The text sits 0.5 above it.
  ExpectLine(At(1), 20, 30, 20 + 4 * 1.6, 30);
  ExpectText(At(2), 20, 30.5, 3.2, "ABCD");
  EXPECT_EQ(At(2).TextAttr, 1);

  const int32_t left = v.AddArrowText({.Color = 0, .Width = 1}, {.Tx = 20, .Ty = 30, .Px = 25, .Py = 10, .Text = "ABCD",
                                                                 .Term = 0, .Slant = 0}, false);
  Explode(left);
  ASSERT_EQ(v.DisplayCount(), 3);
  ExpectLine(At(1), 20, 30, 20 - 6.4, 30);
  // Text is placed by its left end, so on a shelf running left it starts at the far end, 20 - 6.4
  // = 13.6, and not at the bend.
  ExpectText(At(2), 20 - 6.4, 30.5, 3.2, "ABCD");
  EXPECT_EQ(At(2).TextAttr, 0);
}

// Two characters of two bytes each count as four half-width units, giving the same 6.4 as "ABCD".
// Counting characters would halve the shelf.
TEST_F(NoteDrawTest, LeaderNoteShelfCountsDoubleByteCharactersTwice) {
  const int32_t i = v.AddArrowText({.Color = 0, .Width = 1}, {.Tx = 0, .Ty = 0, .Px = -5, .Py = -5,
                                                              .Text = pvtest::J("注記"), .Term = 1, .Slant = 0}, false);
  Explode(i);
  ExpectLine(At(2), 0, 0, 4 * 1.6, 0);  // after the leader and its arrow head
}

// The line that reaches the tip comes first, followed directly by its terminator; the remaining
// lines then run from the bend back towards the tail. Entry positions therefore depend on the
// arrow code.
TEST_F(NoteDrawTest, ArrowsDrawTheirTerminatorAtTheTipAndTheirLinesInOrder) {
  const int32_t one = v.AddArrow1Line({.Color = 0, .Width = 1}, {.Tx = 0, .Ty = 0, .Px = 10, .Py = 0, .Term = 9},
                                      false);
  Explode(one);
  ASSERT_EQ(v.DisplayCount(), 3);
  ExpectLine(At(0), 0, 0, 10, 0);
  ExpectLine(At(1), 10, 0, 7.5, 0.5);

  const int32_t two = v.AddArrow2Line({.Color = 0, .Width = 1}, {.Tx = 0, .Ty = 10, .Px = 10, .Py = 0, .Bx = 0, .By = 0,
                                                                 .Term = 0}, false);
  Explode(two);
  ASSERT_EQ(v.DisplayCount(), 2);
  ExpectLine(At(0), 0, 0, 10, 0);
  ExpectLine(At(1), 0, 0, 0, 10);

  const int32_t three = v.AddArrow3Line({.Color = 0, .Width = 1}, {.Tx = 5, .Ty = 5, .Px = 10, .Py = 0, .B1x = 0,
                                                                   .B1y = 0, .B2x = 0, .B2y = 5, .Term = 6}, false);
  Explode(three);
  ASSERT_EQ(v.DisplayCount(), 4);
  ExpectLine(At(0), 0, 0, 10, 0);
  EXPECT_EQ(At(1).Kind, kDlTriangleFilled);
  ExpectLine(At(2), 0, 0, 0, 5);
  ExpectLine(At(3), 0, 5, 5, 5);
}

// ---------------------------------------------------------------- balloons

TEST_F(NoteDrawTest, BalloonOfOneOrTwoDigitsFillsTheCircle) {
  const int32_t one = v.AddBalloon({.Color = 0, .Width = 1}, {.Cx = 100, .Cy = 50, .Px = 130, .Py = 50, .R = 5,
                                                              .Text = "7", .Term = 0, .Slant = 0}, false);
  Explode(one);
  ASSERT_EQ(v.DisplayCount(), 3);
  ExpectLine(At(0), 105, 50, 130, 50);  // the leader starts on the circle
  // The height is 1.3 x R = 6.5 and a character is half as wide, 3.25. Centring moves the start
  // left by half the text width, 1.625, and down by half the height, 3.25.
  ExpectText(At(1), 100 - 1.625, 50 - 3.25, 6.5, "7");
  EXPECT_EQ(At(2).Kind, kDlCircle);
  EXPECT_EQ(At(2).Coord[0], 100);
  EXPECT_EQ(At(2).Coord[1], 50);
  EXPECT_EQ(At(2).Coord[2], 5);

  const int32_t two = v.AddBalloon({.Color = 0, .Width = 1}, {.Cx = 100, .Cy = 50, .Px = 130, .Py = 50, .R = 5,
                                                              .Text = "12", .Term = 0, .Slant = 0}, false);
  Explode(two);
  // Two digits keep the height of 6.5, and only the start moves, to half of 2 x 3.25.
  ExpectText(At(1), 100 - 3.25, 50 - 3.25, 6.5, "12");
}

// Only the stored height is divided, 6.5 / 2 = 3.25. The position stays that of the full 6.5 text,
// so dividing it too would put the text off centre.
TEST_F(NoteDrawTest, BalloonTextHeightsAreDividedByThePageScale) {
  v.Pages[0].DimScale = 2.0;
  const int32_t i = v.AddBalloon({.Color = 0, .Width = 1}, {.Cx = 0, .Cy = 0, .Px = 30, .Py = 0, .R = 5, .Text = "7",
                                                            .Term = 0, .Slant = 0}, false);
  Explode(i);
  ExpectText(At(1), -1.625, -3.25, 6.5 / 2, "7");
}

struct SplitCase {
  const char* text;
  const char* upper;
  const char* lower;
  // Text height, shared by both parts and set by the longer one, and the gap between each part and
  // the divider.
  double h, g;
};

// The split is at the first comma, so "1,2,3" gives "1" below and "2,3" above. An empty part
// becomes a single space, which keeps the count at five entries: leader, two texts, divider and
// circle.
TEST_F(NoteDrawTest, BalloonWithACommaPutsTheSecondPartAboveTheDivider) {
  const double r = 10;
  const SplitCase cases[] = {
      {"A,", " ", "A", 2 * 0.35 * r, 0.1},
      {",A", "A", " ", 2 * 0.35 * r, 0.1},
      {"12,3", "3", "12", 0.7 * r, 0.3},
      {"1,2,3", "2,3", "1", 2 * 1.0 * r / 3, 0.4},
      {"ABCDEF,G", "G", "ABCDEF", 2 * 1.4 * r / 6, 0.6},
  };
  for (const SplitCase& c : cases) {
    const int32_t i = v.AddBalloon({.Color = 0, .Width = 1}, {.Cx = 0, .Cy = 0, .Px = 0, .Py = 30, .R = r,
                                                              .Text = c.text, .Term = 0, .Slant = 1}, false);
    Explode(i);
    ASSERT_EQ(v.DisplayCount(), 5) << c.text;
    const std::string upper = c.upper, lower = c.lower;
    // A character is h / 2 wide, so half the text width is size x h / 4. For "12,3" h is 7: the
    // "3" starts at -1.75, 0.3 above the divider.
    ExpectText(At(1), -double(upper.size()) * c.h / 4, c.g, c.h, upper);
    // The lower text is placed by its bottom edge, so it drops by its height as well as the gap:
    // for "12" that is -7 - 0.3 = -7.3, starting at -3.5.
    ExpectText(At(2), -double(lower.size()) * c.h / 4, -c.h - c.g, c.h, lower);
    EXPECT_EQ(At(1).TextAttr, 1);
    ExpectLine(At(3), -r, 0, r, 0);
    EXPECT_EQ(At(4).Kind, kDlCircle);
  }
}

// Coinciding points give the leader no direction, so its start stays at the centre instead of
// moving out to the circle, and the arrow head needs a fixed direction to fall back on.
TEST_F(NoteDrawTest, BalloonWithItsArrowPointOnTheCentreDrawsALeaderOfNoLength) {
  const int32_t i = v.AddBalloon({.Color = 0, .Width = 1}, {.Cx = 10, .Cy = 20, .Px = 10, .Py = 20, .R = 5, .Text = "1",
                                                            .Term = 1, .Slant = 0}, false);
  Explode(i);
  ExpectLine(At(0), 10, 20, 10, 20);
  ASSERT_EQ(At(1).Kind, kDlTriangleHollow);
  // Pointing along -x: the base lies to the right of the tip.
  EXPECT_NEAR(At(1).Coord[0], 12.5, 1e-12);
  EXPECT_NEAR(At(1).Coord[2], 10, 1e-12);
  EXPECT_NEAR(At(1).Coord[4], 12.5, 1e-12);
}

TEST_F(NoteDrawTest, DrawingANoteInTheBackgroundColourErasesEveryPart) {
  const int32_t i = v.AddBalloon({.Color = 5, .Width = 1}, {.Cx = 0, .Cy = 0, .Px = 30, .Py = 0, .R = 5, .Text = "1,2",
                                                            .Term = 7, .Slant = 0}, false);
  // Set after the element is added and before it is exploded: the entries must take pen colour 17,
  // not the element's own 5.
  v.SetDrawPen(17, 0, 1);
  Explode(i);
  // Without this the loop below would pass on an empty list.
  ASSERT_GT(v.DisplayCount(), 0);
  for (const tgDrawBuf& e : v.DisplayList) EXPECT_EQ(e.Colour, 17);
}

}  // namespace
