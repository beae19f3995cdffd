// Delete, range delete and trim driven through the dispatcher.
#include <cmath>
#include <vector>

#include "commands/edit/DeleteCommands.h"
#include "commands/edit/TrimCommand.h"
#include "document/TrimGeometry.h"
#include "edit_fixture.h"
#include "platform/Cp932.h"

using pvtest::J;

namespace {

constexpr double kPi = 3.141592653589793;

class DeleteTest : public pvtest::EditTest {};

TEST_F(DeleteTest, DeleteTakesThePickedElementAsOneStep) {
  const int32_t a = Line(0, 0, 10, 0);
  Start(6070);
  EXPECT_EQ(Prompt(), J("削除要素を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x800FFFF);
  Point(1, 1);
  EXPECT_EQ(Beeps(), 1);
  Pick(a, 5, 0);
  EXPECT_TRUE(El(a).Deleted);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Step(), 1);
  w->Undo();
  EXPECT_FALSE(El(a).Deleted);
}

using TRecords = std::vector<std::pair<int32_t, int>>;

TEST_F(DeleteTest, OneDeletionIsRecordedUnderTheSingleCode) {
  const int32_t a = Line(0, 0, 10, 0);
  Start(6070);
  Pick(a, 5, 0);
  EXPECT_EQ(UndoRecords(), (TRecords{{0, TDocument::kUndoDeleted}}));
}

class RangeDeleteTest : public pvtest::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    line = Line(1, 1, 4, 4);
    text = Text(5, 5);
    outside = Circle(50, 50, 3);
    around = Circle(5, 5, 30);  // encloses the whole range: no sample point inside
    undrawn = w->AddPoint({.Color = 0}, {.X = 2, .Y = 2}, false);
  }
  void Range() {
    Start(6080);
    EXPECT_EQ(Prompt(), J("削除範囲１を入力して下さい"));
    Point(0, 0);
    EXPECT_EQ(Prompt(), J("削除範囲２を入力して下さい"));
    EXPECT_EQ(w->RubberBandKind, 4);
    Point(10, 10);
  }
  std::set<int32_t> Marked() const {
    std::set<int32_t> s;
    for (int32_t i = 0; i < w->ElementCount; ++i)
      if (El(i).Mark) s.insert(i);
    return s;
  }
  int32_t line = -1, text = -1, outside = -1, around = -1, undrawn = -1;
};

TEST_F(RangeDeleteTest, TakesExactlyTheLineAndTheTextAndYesDeletesThemInOneStep) {
  Range();
  EXPECT_EQ(Marked(), (std::set<int32_t>{line, text}));
  EXPECT_EQ(Prompt(), J("指定要素削除してよいですか ｙ/ｎ"));
  EXPECT_EQ(w->InputFlags, 0x40);
  Send(kEvEnd);
  EXPECT_EQ(Beeps(), 1);
  Yes();
  EXPECT_TRUE(El(line).Deleted);
  EXPECT_TRUE(El(text).Deleted);
  EXPECT_EQ(LiveElements(), 3);
  EXPECT_EQ(UndoSteps(), 1);
  w->Undo();
  EXPECT_EQ(LiveElements(), 5);
  ExpectDocumentSound();
}

TEST_F(RangeDeleteTest, ARangeIsRecordedUnderTheManyCode) {
  Range();
  Yes();
  EXPECT_EQ(UndoRecords(), (TRecords{{0, TDocument::kUndoDeletedMany}, {0, TDocument::kUndoDeletedMany}}));
}

TEST_F(RangeDeleteTest, NoChangesNothing) {
  Range();
  No();
  EXPECT_EQ(LiveElements(), 5);
  EXPECT_EQ(w->UndoCount, 0);
  EXPECT_EQ(Step(), 1);
}

TEST_F(RangeDeleteTest, TinyOrEmptyRangesBeep) {
  Start(6080);
  Point(0, 0);
  Point(0.001, 0.001);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 2);
  Point(-10, -10);  // holds nothing of the current layer
  EXPECT_EQ(Beeps(), 2);
  EXPECT_EQ(Step(), 1);
  // Elements of another layer are not taken.
  w->CurrentLayer = w->AddLayer("");
  Range();
  EXPECT_TRUE(Marked().empty());
}

TEST_F(RangeDeleteTest, MultiLineTextCountsByACornerOfItsUnturnedBox) {
  const int32_t m = Shown(w->AddMultiText({.Color = 0}, {.X = 100, .Y = 30, .Angle = 1.0, .Height = 2.0, .Text = "ABCD",
                                                         .Font = "", .Align = 0, .Slant = 0}, false));
  // Box from (100, 30) 4 x 2 / 2 = 4 wide and 2 high: its lower right corner is (104, 28),
  // though the text is drawn turned.
  Start(6080);
  Point(103, 27);
  Point(105, 28.5);
  EXPECT_EQ(Marked(), (std::set<int32_t>{m}));
}

// ---------------------------------------------------------------- trim

class TrimTest : public pvtest::EditTest {
 protected:
  void ExpectLine(int32_t i, double x1, double y1, double x2, double y2) const {
    EXPECT_EQ(El(i).Kind, kLine);
    EXPECT_NEAR(El(i).D(0), x1, 1e-9);
    EXPECT_NEAR(El(i).D(1), y1, 1e-9);
    EXPECT_NEAR(El(i).D(2), x2, 1e-9);
    EXPECT_NEAR(El(i).D(3), y2, 1e-9);
  }
};

TEST_F(TrimTest, LineCutAtThreeAndSevenLosesThePickedPiece) {
  const int32_t l = Line(0, 0, 10, 0);
  Line(3, -5, 3, 5);
  Line(7, -5, 7, 5);
  Start(6040);
  EXPECT_EQ(Prompt(), J("トリム対象要素を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0x800000E);
  // The middle piece: the line is shortened and a piece 7..10 added, two undo steps.
  Pick(l, 5, 0.2);
  ExpectLine(l, 0, 0, 3, 0);
  ASSERT_EQ(w->ElementCount, 4);
  ExpectLine(3, 7, 0, 10, 0);
  EXPECT_EQ(UndoSteps(), 2);
  // The change first, then the piece, each a step under the single code.
  EXPECT_EQ(UndoRecords(), (TRecords{{0, TDocument::kUndoChanged}, {1, TDocument::kUndoAdded}}));
  EXPECT_EQ(Step(), 1);
  w->Undo();
  EXPECT_TRUE(El(3).Deleted);
  ExpectLine(l, 0, 0, 3, 0);
  w->Undo();
  ExpectLine(l, 0, 0, 10, 0);
  // The end piece: the line ends at the last cutting point.
  Pick(l, 9, 0);
  ExpectLine(l, 0, 0, 7, 0);
  Pick(l, 1, 0);
  ExpectLine(l, 3, 0, 7, 0);
  ExpectDocumentSound();
}

TEST_F(TrimTest, ACutterNearAnEndDoesNotCutAndTheLineGoesWhole) {
  const int32_t l = Line(0, 0, 10, 0);
  Line(9.95, -5, 9.95, 5);  // 0.05 from the end
  Line(5, 1, 5, 5);         // stops short of the line
  Start(6040);
  Pick(l, 9.97, 0);
  EXPECT_TRUE(El(l).Deleted);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(TrimTest, CuttersOffTheScreenOrOnHiddenLayersDoNotCount) {
  const int32_t l = Line(0, 0, 10, 0);
  const int32_t undrawn = w->AddLine({0, 0, 1}, {.X1 = 5, .Y1 = -5, .X2 = 5, .Y2 = 5}, false);
  w->CurrentLayer = w->AddLayer("");
  const int32_t hiddenCutter = Line(3, -5, 3, 5);
  w->SetLayerVisible(w->CurrentLayer, 0);
  w->CurrentLayer = 0;
  std::vector<tgDPoint> cuts;
  EXPECT_TRUE(trim::CollectCuts(*w, l, cuts));
  EXPECT_TRUE(cuts.empty());
  (void)undrawn, (void)hiddenCutter;
}

TEST_F(TrimTest, ALineCollectsEveryCuttingPoint) {
  const int32_t l = Line(0, 0, 200, 0);
  for (int k = 1; k <= 150; ++k) Line(k, -1, k, 1);
  std::vector<tgDPoint> cuts;
  EXPECT_TRUE(trim::CollectCuts(*w, l, cuts));
  EXPECT_EQ(cuts.size(), 150u);
  // Picked beyond the 100th cutter, the piece there goes, not the piece after the 100th.
  Start(6040);
  Pick(l, 140.5, 0);
  ExpectLine(l, 0, 0, 140, 0);
  ExpectLine(w->ElementCount - 1, 141, 0, 200, 0);
}

TEST_F(TrimTest, CircleCutByADiameterBecomesTheLowerHalf) {
  const int32_t c = Circle(0, 0, 5);
  Line(-10, 0, 10, 0);
  Start(6040);
  Pick(c, 0, 5);
  EXPECT_EQ(El(c).Kind, kArc);
  EXPECT_NEAR(El(c).D(3), -kPi, 1e-9);
  EXPECT_NEAR(El(c).D(4), 0.0, 1e-9);
  EXPECT_EQ(UndoSteps(), 1);
  w->Undo();
  EXPECT_EQ(El(c).Kind, kCircle);
}

TEST_F(TrimTest, CirclePickedThroughAngleZeroKeepsTheArcBetweenTheCuts) {
  const trim::TResult r = trim::TrimCircle(0, 0, 5, {{0, 5}, {0, -5}}, 5, 0.1);
  EXPECT_EQ(r.Action, trim::TResult::kChange);
  EXPECT_NEAR(r.Keep[0], kPi / 2, 1e-9);
  EXPECT_NEAR(r.Keep[1], 3 * kPi / 2, 1e-9);
}

TEST_F(TrimTest, CircleWithASingleCuttingPointIsDeleted) {
  const int32_t c = Circle(0, 0, 5);
  Line(-10, 5, 10, 5);  // a tangent
  Start(6040);
  Pick(c, 0, -5);
  EXPECT_TRUE(El(c).Deleted);
  EXPECT_EQ(Step(), 1);
}

TEST_F(TrimTest, ArcsAreShortenedOrSplitInTheirOwnRange) {
  // An arc from -pi/2 to pi/2 cut at angles -pi/4 and pi/4 by two lines.
  const int32_t a = Arc(0, 0, 10, -kPi / 2, kPi / 2);
  const double s = 10 * std::sqrt(0.5);
  Line(0, 0, 2 * s, 2 * s);
  Line(0, 0, 2 * s, -2 * s);
  Start(6040);
  Pick(a, 10, 0);  // the middle piece
  EXPECT_NEAR(El(a).D(3), -kPi / 2, 1e-9);
  EXPECT_NEAR(El(a).D(4), -kPi / 4, 1e-9);
  const int32_t piece = w->ElementCount - 1;
  EXPECT_EQ(El(piece).Kind, kArc);
  EXPECT_NEAR(El(piece).D(3), kPi / 4, 1e-9);
  EXPECT_NEAR(El(piece).D(4), kPi / 2, 1e-9);
  EXPECT_EQ(UndoSteps(), 2);
  w->Undo();
  w->Undo();
  // The start piece: the arc starts at the first cut.
  Pick(a, 0, -10);
  EXPECT_NEAR(El(a).D(3), -kPi / 4, 1e-9);
  EXPECT_NEAR(El(a).D(4), kPi / 2, 1e-9);
  ExpectDocumentSound();
}

TEST_F(TrimTest, CircleAndArcWithAHundredCutsAreRefused) {
  const int32_t c = Circle(0, 0, 50);
  for (int k = 0; k < 60; ++k) Line(-100, -49 + k * 1.5, 100, -49 + k * 1.5);
  Start(6040);
  Pick(c, 50, 0);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(El(c).Kind, kCircle);
  EXPECT_EQ(w->UndoCount, 0);
}

TEST_F(TrimTest, OnlyPicksAreAccepted) {
  Start(6040);
  for (int32_t ev : {kEvFreePoint, kEvYes, kEvEnd, kEvEntry}) Send(ev);
  EXPECT_EQ(Beeps(), 4);
  EXPECT_EQ(Step(), 1);
}

}  // namespace
