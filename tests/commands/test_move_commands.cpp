// The move-tab transforms driven through the dispatcher.
#include <cmath>
#include <limits>

#include "commands/edit/MoveCommands.h"
#include "edit_fixture.h"
#include "platform/Cp932.h"

using pvtest::J;
using pvtest::Ui;

namespace {

// Feeds the move, rotate, mirror, scale and grid-copy commands with typed pairs, numbers and
// snapped points, then checks geometry, traps, message boxes and undo records. A test traps its
// elements, starts a command by id and supplies inputs in step order. The copy switch on the
// shared form chooses between changing the trapped elements and adding transformed copies, where
// the trap passes to the last copy. Grid copy differs: it copies without the switch and leaves the
// original trapped. The last rotation angle survives from one start to the next.
constexpr double kPi = 3.141592653589793;

class MoveTest : public pvtest::EditTest {
 protected:
  // Sets the button state directly without sending an event, so a running command notices the
  // change when it next reads the switch.
  void CopySwitch(bool down) { MainForm().ButtonDownValue[int(TButtonId::CopySwitchButton)] = down; }
  // Returns the index it was given, so an element can be created and trapped in one expression.
  int32_t Trapped(int32_t i) {
    El(i).Trap = 1;
    return i;
  }
  void ExpectLine(int32_t i, double x1, double y1, double x2, double y2) const {
    EXPECT_NEAR(El(i).D(0), x1, 1e-9) << i;
    EXPECT_NEAR(El(i).D(1), y1, 1e-9) << i;
    EXPECT_NEAR(El(i).D(2), x2, 1e-9) << i;
    EXPECT_NEAR(El(i).D(3), y2, 1e-9) << i;
  }
  std::string Box() const { return Ui().LastBox(); }
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
};

using TRecords = std::vector<std::pair<int32_t, int>>;

// ---------------------------------------------------------------- parallel and base move

TEST_F(MoveTest, AMoveInPlaceRecordsChangesAndACopyAdditionsUnderTheManyCode) {
  Trapped(Line(0, 0, 5, 0));
  Trapped(PointAt(1, 1));
  Start(7100);
  Pair(10, 0);
  // The parentheses mean two equal records, one per trapped element, not a list of two different
  // values.
  EXPECT_EQ(UndoRecords(), TRecords(2, {0, TDocument::kUndoChangedMany}));
  CopySwitch(true);
  Start(7100);
  Pair(0, 10);
  Number(2);
  TRecords want(2, {0, TDocument::kUndoChangedMany});
  // The first number is shared by the records of one command: 0 for the move, 1 for the copy. Two
  // trapped elements times a count of 2 gives four additions.
  want.insert(want.end(), 4, {1, TDocument::kUndoAddedMany});
  EXPECT_EQ(UndoRecords(), want);
  ExpectDocumentSound();
}

TEST_F(MoveTest, TheRotationAngleIsOfferedAtTheNextStartUntilTheFamilyValuesAreReset) {
  Trapped(Line(10, 0, 20, 0));
  Start(7120);
  Pair(0, 0);
  Number(30);
  Start(7120);
  Pair(0, 0);
  EXPECT_NEAR(MainForm().RepeatValue, 30, 1e-9);
  // The old angle was offered on reaching the angle step, so the command is started again after
  // the reset. A repeat value is still available then, but it is 0.
  ResetFamilyValues();
  EXPECT_EQ(LastRotationAngle(), 0.0);
  Start(7120);
  Pair(0, 0);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, 0.0);
}

TEST_F(MoveTest, ParallelCopyMakesCountSetsAndTrapsOnlyTheLast) {
  const int32_t l = Trapped(Line(0, 0, 5, 0));
  CopySwitch(true);
  Start(7100);
  EXPECT_EQ(Prompt(), J("平行移動量を入力して下さい。"));
  EXPECT_EQ(w->InputFlags, 0x10);
  Pair(10, 0);
  EXPECT_EQ(Prompt(), J("移動回数を入力して下さい。"));
  EXPECT_EQ(w->InputFlags, 0x08);
  Number(3);
  ASSERT_EQ(w->ElementCount, 4);
  ExpectLine(l, 0, 0, 5, 0);
  EXPECT_FALSE(El(l).Trap);
  // The original is element 0, so copy k has index k and is shifted by k times the displacement:
  // copy 2 runs from 20 to 25.
  for (int k = 1; k <= 3; ++k) ExpectLine(k, 10 * k, 0, 10 * k + 5, 0);
  EXPECT_FALSE(El(1).Trap);
  EXPECT_FALSE(El(2).Trap);
  EXPECT_TRUE(El(3).Trap);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Step(), 1);
  // The three copies form one undo step and disappear together.
  w->Undo();
  EXPECT_EQ(LiveElements(), 1);
  ExpectDocumentSound();
}

TEST_F(MoveTest, DisplacementsAreTestedPerComponent) {
  const int32_t l = Trapped(Line(0, 0, 5, 0));
  Start(7100);
  // The length of this move is about 0.000057, above the 0.00005 accepted below, yet it is refused
  // because neither component reaches the limit.
  Pair(0.00004, 0.00004);
  EXPECT_EQ(Box(), J("移動量が少なすぎます。"));
  EXPECT_EQ(Step(), 1);
  // A component that is not a number is refused even though the other one is large enough.
  Pair(kNaN, 1);
  EXPECT_EQ(Ui().boxes.size(), 2u);
  ExpectLine(l, 0, 0, 5, 0);
  Pair(0.00005, 0);
  ExpectLine(l, 0.00005, 0, 5.00005, 0);
  EXPECT_TRUE(El(l).Trap);  // moved in place, still trapped
  EXPECT_EQ(UndoSteps(), 1);
  // A free point is no displacement.
  Point(1, 1);
  EXPECT_EQ(Beeps(), 3);  // the two error boxes beeped, then the free point
}

TEST_F(MoveTest, CountsAreTypedNumbersWithinOneTo256) {
  Trapped(Line(0, 0, 5, 0));
  CopySwitch(true);
  Start(7100);
  Pair(10, 0);
  for (double bad : {0.9, 0.0, -3.0, 257.0, kNaN, std::numeric_limits<double>::infinity()}) {
    Number(bad);
    EXPECT_EQ(Box(), J("移動回数が範囲外")) << bad;
    EXPECT_EQ(Step(), 2);
  }
  // Keys that are no number beep instead of copying with an old count.
  const int beeps = Beeps();
  for (int32_t ev : {kEvEnd, kEvBackspace, kEvYes, kEvNo}) Send(ev);
  EXPECT_EQ(Beeps(), beeps + 4);
  EXPECT_EQ(w->ElementCount, 1);
  // The fraction is cut off, not rounded: 2.9 makes two copies, three elements with the original.
  // That is also why 0.9 is out of range.
  Number(2.9);
  EXPECT_EQ(w->ElementCount, 3);
}

TEST_F(MoveTest, RaisingTheCopySwitchDuringTheCountMovesInPlace) {
  const int32_t l = Trapped(Line(0, 0, 5, 0));
  CopySwitch(true);
  Start(7100);
  Pair(10, 0);
  // The switch is read again when the next event arrives. kEvEnd, which beeps while a count is
  // required, now completes a single move in place.
  CopySwitch(false);
  Send(kEvEnd);
  EXPECT_EQ(w->ElementCount, 1);
  ExpectLine(l, 10, 0, 15, 0);
}

TEST_F(MoveTest, AnEmptyTrapIsReportedAfterTheInputs) {
  Line(0, 0, 5, 0);
  CopySwitch(true);
  Start(7100);
  Pair(10, 0);
  // The displacement step does not look at the trap; the empty trap shows up once the count is in
  // and the copy is about to run.
  EXPECT_TRUE(Ui().boxes.empty());
  Number(2);
  EXPECT_EQ(Box(), J("トラップ要素がありません。"));
  EXPECT_EQ(Step(), 1);
}

TEST_F(MoveTest, OtherPagesStayHiddenLayersMove) {
  const int32_t here = Trapped(Line(0, 0, 5, 0));
  w->CurrentLayer = w->AddLayer("");
  const int32_t hidden = Trapped(Line(0, 1, 5, 1));
  w->SetLayerVisible(w->CurrentLayer, 0);
  // Back to the visible layer before the third line is made, so that its page is what sets it
  // apart from the first.
  w->CurrentLayer = 0;
  const int32_t other = Trapped(Line(0, 2, 5, 2));
  El(other).Page = int16_t(w->AddPage(""));
  // The command must run on the page of the first two lines, leaving the third on a page that is
  // not current.
  w->CurrentPage = 0;
  w->CurrentLayer = 0;
  Start(7100);
  Pair(1, 0);
  EXPECT_EQ(El(here).D(0), 1);
  EXPECT_EQ(El(hidden).D(0), 1);
  EXPECT_EQ(El(other).D(0), 0);
}

TEST_F(MoveTest, PicturesMoveAndTheirCopiesLieShifted) {
  const int32_t p = Trapped(w->AddPicture({.X1 = 0, .Y1 = 0, .X2 = 4, .Y2 = 3, .Dpi = 96, .PixelWidth = 10,
                                           .PixelHeight = 10, .Path = "a.bmp"}, false));
  Start(7100);
  Pair(10, 5);
  EXPECT_EQ(El(p).D(0), 10);
  EXPECT_EQ(El(p).D(3), 8);
  CopySwitch(true);
  Start(7110);
  Point(0, 0, kEvSnapPoint);
  Point(0, 10, kEvSnapPoint);
  ASSERT_EQ(w->ElementCount, 2);
  // The copy starts from the picture's moved place, (10, 5) to (14, 8), and adds 10 in y, which
  // gives 15 and 18.
  EXPECT_EQ(El(1).D(1), 15);
  EXPECT_EQ(El(1).D(3), 18);
  // The copy needs a path entry of its own, although the text in it is the same.
  EXPECT_NE(El(1).Str1, El(p).Str1);
  EXPECT_EQ(w->ElementString(El(1).Str1), "a.bmp");
}

TEST_F(MoveTest, MovedCurvesTakeANewBlockThatUndoGivesBack) {
  const tgDPoint pts[3] = {{0, 0}, {5, 5}, {10, 0}};
  const int32_t c = Trapped(Shown(w->AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false)));
  const int32_t block = El(c).CurveBlock();
  Start(7100);
  Pair(0, 3);
  // The shifted points go to a new block and the old one keeps its values. Undo can then just
  // restore the index; writing into the old block would lose the y of 5 that it must bring back.
  EXPECT_NE(El(c).CurveBlock(), block);
  EXPECT_EQ(w->CurveBlocks.Point(size_t(El(c).CurveBlock()), 1).y, 8);
  w->Undo();
  EXPECT_EQ(El(c).CurveBlock(), block);
  EXPECT_EQ(w->CurveBlocks.Point(size_t(block), 1).y, 5);
}

TEST_F(MoveTest, BaseMoveRefusesATinyMoveAndCopiesOnce) {
  const int32_t t = Trapped(Text(1, 1, "AB"));
  Start(7110);
  EXPECT_EQ(Prompt(), J("移動元座標を入力して下さい"));
  Point(1, 1, kEvSnapPoint);
  EXPECT_EQ(Prompt(), J("移動先座標を入力して下さい"));
  Point(1.00004, 1, kEvSnapPoint);
  EXPECT_EQ(Box(), J("移動量が少なすぎます。"));
  // The refusal drops the source point as well, so the command waits for both points again.
  EXPECT_EQ(Step(), 1);
  CopySwitch(true);
  Point(1, 1, kEvSnapPoint);
  // The destination may be typed. From (1, 1) to (4, 5) the shift is (3, 4), and the base move
  // makes its one copy without asking for a count.
  Pair(4, 5);
  ASSERT_EQ(w->ElementCount, 2);
  EXPECT_EQ(El(1).D(0), 4);
  EXPECT_TRUE(El(1).Trap);
  EXPECT_FALSE(El(t).Trap);
  // The copy has a pool entry of its own with the same text.
  EXPECT_NE(El(1).Str1, El(t).Str1);
  EXPECT_EQ(w->ElementString(El(1).Str1), "AB");
}

// ---------------------------------------------------------------- rotation

TEST_F(MoveTest, RotationByATypedAngleAndTheRepeatValue) {
  const int32_t l = Trapped(Line(10, 0, 20, 0));
  Start(7120);
  EXPECT_EQ(Prompt(), J("回転中心座標を入力して下さい"));
  Point(0, 0);  // a free point is no centre
  EXPECT_EQ(Beeps(), 1);
  Pair(0, 0);
  EXPECT_EQ(Prompt(), J("回転角度入力か基点を選択して下さい"));
  EXPECT_EQ(w->InputFlags, 9);
  // A full turn in either direction is already outside the range, and a refusal keeps the centre
  // so that another angle can be entered.
  for (double bad : {360.0, -360.0, 0.0, kNaN}) {
    Number(bad);
    EXPECT_EQ(Box(), J("回転角度が異常です。")) << bad;
    EXPECT_EQ(Step(), 2);
  }
  Number(90);
  ExpectLine(l, 0, 10, 0, 20);
  Start(7120);
  Pair(0, 0);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  // The offered value is in degrees, while LastRotationAngle returns radians.
  EXPECT_NEAR(MainForm().RepeatValue, 90, 1e-9);
  Number(-90);
  ExpectLine(l, 10, 0, 20, 0);
}

TEST_F(MoveTest, RotationByTwoPointsTurnsTheLongWayAcrossTheAxis) {
  const int32_t t = Trapped(Text(10, 0));
  Start(7120);
  Pair(0, 0);
  Point(10, 0, kEvSnapPoint);
  EXPECT_EQ(Prompt(), J("移動点を選択して下さい"));
  Point(0, 0, kEvSnapPoint);
  EXPECT_EQ(Box(), J("回転中心と同じか近過ぎます。"));
  // This point equals the base, so the turn would be zero. The command keeps centre and base and
  // waits for another moved point.
  Point(10, 0, kEvSnapPoint);
  EXPECT_EQ(Box(), J("基点と同じか近過ぎます。"));
  Pair(0, 10);  // a typed pair is no moved point
  Point(0, 10, kEvSnapPoint);
  EXPECT_NEAR(El(t).D(0), 0, 1e-9);
  EXPECT_NEAR(El(t).D(1), 10, 1e-9);
  // Base just below the axis, moved point just above: about -348.58 degrees.
  Start(7120);
  Pair(0, 0);
  Point(10, -1, kEvSnapPoint);
  Point(10, 1, kEvSnapPoint);
  const double a = LastRotationAngle() * 180.0 / kPi;
  // This fits directions measured from 0 to 360 degrees and subtracted without wrapping: 5.7106 -
  // 354.2894 = -348.5788, not the short turn of 11.42.
  EXPECT_NEAR(a, -348.5788, 1e-3);
  // The text turned by 90 degrees first, then lowered by about 6.084 radians.
  EXPECT_NEAR(El(t).D(2), kPi / 2 + LastRotationAngle(), 1e-9);
  EXPECT_NEAR(LastRotationAngle(), -6.0837, 1e-3);
}

TEST_F(MoveTest, RotatedCopiesSpreadEvenlyAndTheLastIsTrapped) {
  Trapped(Line(10, 0, 20, 0));
  CopySwitch(true);
  Start(7120);
  Pair(0, 0);
  Number(90);
  EXPECT_EQ(Prompt(), J("移動回数を入力して下さい"));
  Number(4);
  ASSERT_EQ(w->ElementCount, 5);
  // The typed angle is the turn from one copy to the next, not the total: copy 1 stands at 90
  // degrees, copy 2 at 180, and copy 4 at 360 lies on the original again.
  ExpectLine(1, 0, 10, 0, 20);
  ExpectLine(2, -10, 0, -20, 0);
  ExpectLine(4, 10, 0, 20, 0);
  EXPECT_TRUE(El(4).Trap);
  EXPECT_FALSE(El(3).Trap);
  EXPECT_EQ(UndoSteps(), 1);
  // The two-point method asks for no count.
  Start(7120);
  Pair(0, 0);
  Point(10, 0, kEvSnapPoint);
  Point(0, 10, kEvSnapPoint);
  // The trap had passed to the fourth copy alone, so this run adds one element, not five.
  EXPECT_EQ(w->ElementCount, 6);
}

// ---------------------------------------------------------------- mirror

TEST_F(MoveTest, MirrorCopiesGeometryAndLeavesTextsTrapped) {
  // The ends differ by 0.00004 in x, and the axis is still taken as exactly vertical: x becomes 2
  // * 5 - 7 = 3. Reflection in the slanted line would give about 3.00002 and fail the exact
  // comparison below.
  const int32_t axis = Line(5, 0, 5.00004, 10);
  const int32_t p = Trapped(PointAt(7, 3));
  const int32_t t = Trapped(Text(7, 3));
  const int32_t step = Trapped(w->AddBaselineDim({.Color = 0, .Width = 1},
                                                 {.Tx = 1, .Ty = 1, .Mx = 2, .My = 2, .Ex = 3, .Ey = 3, .Slant = 0,
                                                  .Value = "1", .Lower = "", .Upper = ""}, false));
  CopySwitch(true);
  Start(7130);
  EXPECT_EQ(Prompt(), J("反転基準直線を選択して下さい"));
  Pick(p, 7, 3);  // not a line
  EXPECT_EQ(Beeps(), 1);
  Pick(axis, 5, 5);
  // Four elements existed before, so the single copy has index 4.
  ASSERT_EQ(w->ElementCount, 5);
  EXPECT_EQ(El(4).Kind, kPoint);
  EXPECT_EQ(El(4).D(0), 3);
  EXPECT_EQ(El(4).D(1), 3);
  EXPECT_TRUE(El(4).Trap);
  EXPECT_FALSE(El(p).Trap);
  EXPECT_TRUE(El(t).Trap);      // texts are not taken
  EXPECT_FALSE(El(step).Trap);  // released, but no copy
  // Only texts trapped: nothing to mirror.
  El(4).Trap = 0;
  Pick(axis, 5, 5);
  EXPECT_EQ(Box(), J("トラップ要素がありません。"));
}

// ---------------------------------------------------------------- scale

TEST_F(MoveTest, ScaleAcceptsFactorsFromAHundredthToAHundred) {
  const int32_t c = Trapped(Circle(5, 0, 5));
  Start(7140);
  EXPECT_EQ(Prompt(), J("スケーリング基準点を入力して下さい"));
  Pair(0, 0);
  EXPECT_EQ(Prompt(), J("倍率を入力して下さい"));
  // 1.0 lies within the range but is refused as well, since it would change nothing. The limits
  // 0.01 and 100 themselves are accepted below.
  for (double bad : {0.0099, 100.01, 1.0, kNaN}) {
    Number(bad);
    EXPECT_EQ(Box(), J("倍率が異常です。")) << bad;
    EXPECT_EQ(Step(), 2);
  }
  Number(2);
  EXPECT_EQ(El(c).D(0), 10);
  EXPECT_EQ(El(c).D(2), 10);
  Start(7140);
  Pair(0, 0);
  Number(0.01);
  EXPECT_NEAR(El(c).D(2), 0.1, 1e-12);
  Start(7140);
  Pair(0, 0);
  Number(100);
  // The scalings build on one another: radius 5 becomes 10, then 0.1, then 10 again.
  EXPECT_NEAR(El(c).D(2), 10, 1e-9);
  EXPECT_EQ(UndoSteps(), 3);
}

TEST_F(MoveTest, ScaledCopiesLeaveDimensionsReleasedAndUncopied) {
  const int32_t c = Trapped(Circle(5, 0, 5));
  const int32_t d = Trapped(w->AddLinearDim({.Color = 3, .Width = 1}, {.Px = 5, .Py = 10, .X1 = 0, .Y1 = 0, .X2 = 10,
                                                                       .Y2 = 0, .Direction = 0.0, .Oblique = 0,
                                                                       .Term1 = 1, .Term2 = 1, .Hide1 = 0, .Hide2 = 0,
                                                                       .Slant = 0, .Value = "10", .Lower = "",
                                                                       .Upper = ""}, false));
  CopySwitch(true);
  Start(7140);
  Pair(0, 0);
  Number(2);
  // Two originals and one copy: the dimension loses its trap like the circle but adds no element.
  ASSERT_EQ(w->ElementCount, 3);
  EXPECT_EQ(El(2).Kind, kCircle);
  EXPECT_EQ(El(2).D(2), 10);
  EXPECT_TRUE(El(2).Trap);
  EXPECT_FALSE(El(c).Trap);
  EXPECT_FALSE(El(d).Trap);
}

// ---------------------------------------------------------------- grid copy

TEST_F(MoveTest, GridCopyFillsRowsAfterColumns) {
  const int32_t p = Trapped(PointAt(0, 0));
  Start(7220);
  EXPECT_EQ(Prompt(), J("Ｘ変位量,複写回数を入力して下さい。"));
  // The second number counts cells including the original, so 3 columns by 2 rows make six
  // elements, five of them new.
  Pair(10, 3);
  EXPECT_EQ(Prompt(), J("Ｙ変位量,複写回数を入力して下さい。"));
  Pair(5, 2);
  ASSERT_EQ(w->ElementCount, 6);
  // The first row is completed before the second begins, and the second row includes the cell
  // directly above the original.
  const double want[5][2] = {{10, 0}, {20, 0}, {0, 5}, {10, 5}, {20, 5}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(El(k + 1).D(0), want[k][0]) << k;
    EXPECT_EQ(El(k + 1).D(1), want[k][1]) << k;
    EXPECT_FALSE(El(k + 1).Trap);
  }
  EXPECT_TRUE(El(p).Trap);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(UndoRecords(), TRecords(5, {0, TDocument::kUndoAddedMany}));
  w->Undo();
  EXPECT_EQ(LiveElements(), 1);
}

TEST_F(MoveTest, GridCopyRefusesBadEntriesAndHugeGrids) {
  Trapped(PointAt(0, 0));
  Start(7220);
  Pair(0.00001, 3);
  EXPECT_EQ(Box(), J("変位量が少なすぎます。"));
  EXPECT_EQ(Step(), 1);
  for (double bad : {0.5, 0.0, -1.0, 10001.0}) {
    Pair(10, bad);
    EXPECT_EQ(Box(), J("複写回数が範囲外")) << bad;
    EXPECT_EQ(Step(), 1);
  }
  Pair(10, 1);
  // 2.9 counts as 2 rows, and with one column that leaves a single copy. A negative displacement
  // is valid and places it at y = -5.
  Pair(-5, 2.9);
  ASSERT_EQ(w->ElementCount, 2);
  EXPECT_EQ(El(1).D(1), -5);
  // 10000 x 10000 cells would add a hundred million elements.
  Start(7220);
  Pair(1, 10000);
  // Each count passes its own limit, as 10001 is the refused value above. The product is checked
  // at the second entry, before any element is added, and the command stays at that step.
  Pair(1, 10000);
  EXPECT_EQ(Box(), J("複写回数が範囲外"));
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(w->ElementCount, 2);
}

}  // namespace
