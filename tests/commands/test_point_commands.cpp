// The point commands driven through the dispatcher.
#include <cmath>

#include "commands/test_draw_fixture.h"

using pvtest::J;

namespace {

// Drives the commands that create or delete points and compares the resulting elements with
// coordinates worked out by hand. A test starts a command by its button name, then feeds picks,
// clicks or typed values; a finished command returns to its first step, so several cases can
// follow one Start. New elements go to the end of the list, which is why expected points are
// addressed by index or counted back from ElementCount. Commands that add or delete several points
// must be undone by a single Undo.
constexpr double kPi = 3.14159265358979323846;

class PointCommandTest : public pvtest::DrawCommandTest {};

TEST_F(PointCommandTest, PointByCoordinates) {
  Start("PointButton");
  EXPECT_EQ(Prompt(), J("点座標入力して下さい"));
  Point(3, 4);
  ExpectPoint(0, 3, 4);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
}

TEST_F(PointCommandTest, RelativePointFromASnappedBase) {
  Start("PointIncButton");
  Point(1, 1);  // a free click is no base point
  EXPECT_EQ(Beeps(), 1);
  Snap(5, 5);
  EXPECT_EQ(Prompt(), J("相対座標を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x10);
  // A zero offset would put the new point on its base, so it is refused with a beep and the
  // command waits for another pair.
  TypePair(0, 0);
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(Step(), 2);
  TypePair(10, 0);
  ExpectPoint(0, 15, 5);
  // With a local origin set the offset is still taken as typed.
  w->LocalOriginOn = 1;
  // An origin this far away would move the point well off (15, 5) if the offset were taken as a
  // position relative to it.
  w->LocalOrigin = {100, 200};
  Snap(5, 5);
  TypePair(10, 0);
  ExpectPoint(1, 15, 5);
}

TEST_F(PointCommandTest, IntersectionPointNearerThePick) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 0, .X2 = 20, .Y2 = 0}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 10}, false);
  const int32_t arc1 = w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 10, .Start = 0.0, .End = 0.1}, false);
  const int32_t arc2 = w->AddArc({0, 0, 1}, {.Cx = 12, .Cy = 0, .R = 10, .Start = 3.0, .End = 3.1}, false);
  const int32_t parallel = w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 5, .X2 = 20, .Y2 = 5}, false);
  Start("PointCrossButton");
  Pick(line, -15, 0);
  // The line meets the circle at (-10, 0) and (10, 0); the picks on the left side choose the
  // first. The next pair picks on the right and in reverse order, so the order of the two elements
  // must not matter.
  Pick(circle, -9, 1);
  ExpectPoint(w->ElementCount - 1, -10, 0);
  Pick(circle, 9, 1);
  Pick(line, 15, 0);
  ExpectPoint(w->ElementCount - 1, 10, 0);
  // Arcs count as their full circles.
  Pick(arc1, 10, 0);
  // Circles of radius 10 around (0, 0) and (12, 0) meet at x = 6, y = 8 and y = -8; the pick at y
  // = 7 chooses the upper one. Neither arc reaches that point itself.
  Pick(arc2, 6, 7);
  ExpectPoint(w->ElementCount - 1, 6, 8, 1e-9);
  // Errors, and an element with itself.
  Pick(line, 0, 0);
  Pick(parallel, 0, 5);
  EXPECT_EQ(LastBox(), J("２つの直線は同じか平行です。"));
  Pick(parallel, 0, 5);
  Pick(circle, 0, 10);
  EXPECT_EQ(Step(), 1);  // a point was added: the line y = 5 crosses the circle
  Pick(circle, 10, 0);
  Pick(circle, 10, 0);
  EXPECT_EQ(LastBox(), J("円と円の交点・接点は存在しません。"));
  const int32_t far = w->AddLine({0, 0, 1}, {.X1 = -20, .Y1 = 50, .X2 = 20, .Y2 = 50}, false);
  Pick(far, 0, 50);
  Pick(circle, 0, 10);
  EXPECT_EQ(LastBox(), J("直線と円の交点・接点は存在しません。"));
}

TEST_F(PointCommandTest, RepresentativePointsOfAnEllipticArcAreOneUndoStep) {
  const int32_t ell = w->AddEllipse({0, 0, 1}, {.Cx = 1, .Cy = 2, .Rotation = kPi / 2, .Major = 20, .Minor = 10,
                                                .Start = 0.0, .End = kPi / 2}, false);
  Start("PointStatButton");
  Pick(ell, 1, 2);
  // The ellipse and its three points: the centre and the two ends of the arc.
  ASSERT_EQ(w->ElementCount, 4);
  ExpectPoint(1, 1, 2);
  ExpectPoint(2, 1, 12);   // t = 0: the major half axis 10 turned by 90 degrees
  ExpectPoint(3, -4, 2);   // t = pi/2: the minor half axis 5 turned
  w->Undo();
  EXPECT_EQ(LiveElements(), 1);
  // A full ellipse gives its centre, an arc its centre and ends.
  const int32_t full = w->AddEllipse({0, 0, 1}, {.Cx = 7, .Cy = 7, .Rotation = 0, .Major = 20, .Minor = 10,
                                                 .Start = 0.0, .End = 2 * kPi}, false);
  // A full ellipse has no separate ends, so one point is added.
  Pick(full, 7, 7);
  ExpectPoint(w->ElementCount - 1, 7, 7);
  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 5, .Start = 0.0, .End = kPi / 2}, false);
  Pick(arc, 5, 0);
  ExpectPoint(w->ElementCount - 3, 0, 0);
  ExpectPoint(w->ElementCount - 2, 5, 0);
  ExpectPoint(w->ElementCount - 1, 0, 5);
}

TEST_F(PointCommandTest, DivisionPoints) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 8, .Y2 = 0}, false);
  const int32_t circle = w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 10}, false);
  const int32_t arc = w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 10, .Start = 0, .End = kPi / 2}, false);
  Start("PointDivButton");
  Pick(line, 1, 0);
  // 2 is offered on the repeat button as the number of parts.
  EXPECT_EQ(MainForm().RepeatValue, 2);
  Type(4);
  // Four parts of a line of length 8 need three points, at 2, 4 and 6; with the three elements
  // from the setup that makes six.
  ASSERT_EQ(w->ElementCount, 6);
  ExpectPoint(3, 2, 0);
  ExpectPoint(5, 6, 0);

  Pick(circle, 10, 0);
  Type(4);
  ASSERT_EQ(w->ElementCount, 10);
  // A circle has no ends, so four parts give four points. They start a quarter turn on and finish
  // at angle 0.
  ExpectPoint(6, 0, 10, 1e-9);
  ExpectPoint(7, -10, 0, 1e-9);
  ExpectPoint(8, 0, -10, 1e-9);
  ExpectPoint(9, 10, 0, 1e-9);

  Pick(arc, 10, 0);
  Type(3);
  ExpectPoint(10, 10 * std::cos(kPi / 6), 5, 1e-9);
  // Here the last point falls on the end of the arc: the steps of pi/6 reach pi/2 at the third
  // one.
  ExpectPoint(12, 0, 10, 1e-9);

  Pick(line, 1, 0);
  // The fraction is cut off and not rounded: 2.9 counts as 2 and gives the midpoint (4, 0).
  Type(2.9);
  EXPECT_EQ(LastDivisionCount(), 2);
  ExpectPoint(w->ElementCount - 1, 4, 0);
  // 1.5 is cut to 1, which is too few parts, and 101 is too many.
  for (double bad : {1.5, 101.0}) {
    Pick(line, 1, 0);
    Type(bad);
    EXPECT_EQ(LastBox(), J("分割個数の値が範囲外です。"));
    EXPECT_EQ(Step(), 2);
    EXPECT_FALSE(MainForm().RepeatAvailable);
    // A refused count leaves the command on step 2, so it is started again to let the next round
    // pick its line.
    Start("PointDivButton");
  }
}

TEST_F(PointCommandTest, DeletingAllPointsKeepsOtherLayersAndUndoesInOneStep) {
  w->AddPoint({.Color = 0}, {.X = 1, .Y = 1}, false);
  w->AddPoint({.Color = 0}, {.X = 2, .Y = 2}, false);
  w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 5, .Y2 = 0}, false);
  w->AddLayer("");
  w->CurrentLayer = 1;
  const int32_t other = w->AddPoint({.Color = 0}, {.X = 3, .Y = 3}, false);
  w->CurrentLayer = 0;
  Start("PointDelButton");
  EXPECT_EQ(Prompt(), J("点をすべて削除しますか ｙ/ｎ"));
  Event(kEvNo);
  EXPECT_EQ(LiveElements(), 4);
  Event(kEvYes);
  // The line and the point on the other layer remain.
  EXPECT_EQ(LiveElements(), 2);
  EXPECT_FALSE(El(other).Deleted);
  // One record per deleted point, yet the single Undo below brings both back.
  EXPECT_EQ(w->UndoCount, 2);
  EXPECT_EQ(pvtest::Ui().hourglassDepth, 0);
  w->Undo();
  EXPECT_EQ(LiveElements(), 4);
  EXPECT_EQ(w->UndoList[0].Image.Deleted, 0);  // recorded while still live
}

TEST_F(PointCommandTest, EmphasisChangesNothing) {
  w->AddPoint({.Color = 0}, {.X = 1, .Y = 1}, false);
  Start("PointShowButton");
  // The question takes only yes or no; End is answered with a beep and the command goes on
  // waiting.
  Event(kEvEnd);
  EXPECT_EQ(Beeps(), 1);
  Event(kEvYes);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_FALSE(w->Modified);
}

}  // namespace
