// The curve commands driven through the dispatcher.
#include <cmath>

#include "commands/test_draw_fixture.h"
#include "base/MessageTable.h"

using pvtest::J;

namespace {

class CurveCommandTest : public pvtest::DrawCommandTest {
 protected:
  std::string NextPointText(int n) const {
    return LookupMessage(0x110D10) + std::to_string(n) + LookupMessage(0x110D20);
  }
  int32_t AddCurve(std::initializer_list<tgDPoint> pts, bool closed) {
    return w->AddSpline({2, 1, 2}, {.Points = pts.begin(), .Count = static_cast<int32_t>(pts.size()), .Closed = closed},
                        false);
  }
  const tgDPoint& PassPoint(int32_t curve, int k) const {
    return w->CurveBlocks.Point(static_cast<size_t>(El(curve).CurveBlock()), k);
  }
};

TEST_F(CurveCommandTest, ClosedCurveThroughThreePoints) {
  Start("CloseSplineButton");
  EXPECT_EQ(Prompt(), NextPointText(1));
  Point(0, 0);
  Point(0, 0);  // the same point again
  EXPECT_EQ(Beeps(), 1);
  Point(10, 0);
  EXPECT_EQ(w->RubberBandKind, 0);
  Event(kEvEnd);  // two points are not enough
  EXPECT_EQ(LastBox(), J("曲線の生成には３点以上必要です。"));
  EXPECT_EQ(w->EnteredCount, 2);
  Point(5, 8);
  EXPECT_EQ(w->RubberBandKind, 9);
  EXPECT_EQ(Prompt(), NextPointText(4));
  Event(kEvEnd);
  ASSERT_EQ(w->ElementCount, 1);
  EXPECT_EQ(El(0).Kind, kCurve);
  EXPECT_EQ(El(0).CurveCount(), 3);
  EXPECT_EQ(El(0).CurveClosed(), 1);
  EXPECT_EQ(PassPoint(0, 2).y, 8);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->EnteredCount, 0);
}

TEST_F(CurveCommandTest, BackspaceDownToNothingThenBeeps) {
  Start("OpenSplineButton");
  Point(0, 0);
  Point(1, 0);
  Point(2, 1);
  EXPECT_EQ(w->RubberBandKind, 9);
  Event(kEvBackspace);
  EXPECT_EQ(w->EnteredCount, 2);
  EXPECT_EQ(w->RubberBandKind, 9);
  Event(kEvBackspace);
  EXPECT_EQ(w->RubberBandKind, 0);
  Event(kEvBackspace);
  EXPECT_EQ(w->EnteredCount, 0);
  EXPECT_EQ(Beeps(), 0);
  Event(kEvBackspace);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Prompt(), NextPointText(1));
}

TEST_F(CurveCommandTest, TheHundredAndFirstPointIsRefused) {
  Start("OpenSplineButton");
  for (int k = 0; k < 100; ++k) Point(k, k % 7);
  EXPECT_EQ(w->EnteredCount, 100);
  EXPECT_EQ(Beeps(), 0);
  Point(500, 500);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(w->EnteredCount, 100);
  Event(kEvEnd);
  EXPECT_EQ(Last().CurveCount(), 100);
}

TEST_F(CurveCommandTest, EditingAPassPointIsUndoable) {
  const int32_t c = AddCurve({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, false);
  Start("SplineEditButton");
  EXPECT_EQ(w->PickFilter, 0x8000040);
  Pick(c, 5, 0);  // as near to the first as to the second pass point: the first is edited
  EXPECT_EQ(w->EditedPassPoint, 0);
  EXPECT_EQ(w->HeldElement, c);
  EXPECT_EQ(w->RubberBandKind, 10);
  Pick(c, 5, 0);  // an element is no target
  EXPECT_EQ(Beeps(), 1);
  TypePair(-3, 4);
  EXPECT_EQ(PassPoint(c, 0).x, -3);
  EXPECT_EQ(PassPoint(c, 0).y, 4);
  EXPECT_EQ(PassPoint(c, 1).x, 10);
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(w->UndoCount, 1);
  EXPECT_EQ(w->HeldElement, -1);
  w->Undo();
  EXPECT_EQ(PassPoint(c, 0).x, 0);
  EXPECT_EQ(PassPoint(c, 0).y, 0);
  w->Redo();
  EXPECT_EQ(PassPoint(c, 0).x, -3);
}

TEST_F(CurveCommandTest, CurveToLinesCountsAndEnds) {
  struct Case {
    const char* name;
    bool closed;
    double typed;
    int lines;
  };
  const Case cases[] = {
      {"open, 10 per span", false, 10, 30},
      {"closed, 10 per span", true, 10, 40},
      {"3.9 gives 3", false, 3.9, 9},
      {"-5 is taken as 5", false, -5, 15},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int32_t c = AddCurve({{0, 0}, {10, 5}, {20, 0}, {30, 5}}, k.closed);
    const int before = w->ElementCount;
    const int32_t undoBefore = w->UndoCount;
    Start("SplineToLineButton");
    Pick(c, 10, 5);
    EXPECT_EQ(Prompt(), J("分解能を入力して下さい(3～20)"));
    Type(k.typed);
    ASSERT_EQ(w->ElementCount, before + k.lines);
    EXPECT_TRUE(El(c).Deleted);
    // Chained from the first pass point; an open curve ends at its last, a closed one at its first.
    EXPECT_NEAR(El(before).D(0), 0, 1e-9);
    EXPECT_NEAR(El(before).D(1), 0, 1e-9);
    for (int i = before + 1; i < w->ElementCount; ++i) {
      EXPECT_NEAR(El(i).D(0), El(i - 1).D(2), 1e-12);
      EXPECT_NEAR(El(i).D(1), El(i - 1).D(3), 1e-12);
    }
    EXPECT_NEAR(Last().D(2), k.closed ? 0 : 30, 1e-9);
    EXPECT_NEAR(Last().D(3), k.closed ? 0 : 5, 1e-9);
    EXPECT_EQ(Last().Color, 2);  // the curve's own attributes
    EXPECT_EQ(Last().LineType, 1);
    EXPECT_EQ(w->UndoCount, undoBefore + k.lines + 1);
    // The first undo brings the curve back, the second takes the lines away.
    w->Undo();
    EXPECT_FALSE(El(c).Deleted);
    EXPECT_FALSE(Last().Deleted);
    w->Undo();
    EXPECT_TRUE(Last().Deleted);
  }
  EXPECT_EQ(LastCurveResolution(), 5);
  const int32_t c = AddCurve({{0, 0}, {10, 5}, {20, 0}}, false);
  Start("SplineToLineButton");
  Pick(c, 10, 5);
  Type(2.5);
  EXPECT_EQ(LastBox(), J("分解能の値が範囲外です。"));
  EXPECT_EQ(Step(), 2);
}

}  // namespace
