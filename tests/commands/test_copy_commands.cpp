// Single copy and contour copy driven through the dispatcher.
#include <array>
#include <set>
#include <vector>

#include "commands/edit/CopyCommands.h"
#include "copy_fixture.h"
#include "platform/Cp932.h"

using pvtest::J;

namespace {

using CopyTest = pvtest::CopyTest;

// ---------------------------------------------------------------- single copy

TEST_F(CopyTest, SingleCopyPutsALineOfAnotherLayerOnTheCurrentOneUnmoved) {
  const int32_t src = OnLayer(Line(1, 2, 3, 4, 5), back);
  Start(7190);
  EXPECT_EQ(Prompt(), J("コピー要素を選択して下さい"));
  EXPECT_EQ(w->PickFilter, 0xFFFF);
  Pick(src, 2, 3);
  const auto copies = NewOnLayer0({});
  ASSERT_EQ(copies.size(), 1u);
  const int32_t copy = copies[0];
  EXPECT_EQ(El(copy).Kind, kLine);
  EXPECT_EQ(El(copy).Color, 5);
  ExpectSameGeometry(src, copy);
  EXPECT_EQ(El(src).Layer, back);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Step(), 1);
  w->Undo();
  EXPECT_TRUE(El(copy).Deleted);
}

TEST_F(CopyTest, SingleCopyGivesTheCopyStringsAndABlockOfItsOwn) {
  const int32_t text = OnLayer(Text(1, 1, "ABC"), back);
  const int32_t curve = OnLayer(Curve({{0, 0}, {1, 1}, {2, 0}}), back);
  Start(7190);
  Pick(text, 1, 1);
  Pick(curve, 1, 1);
  const auto copies = NewOnLayer0({});
  ASSERT_EQ(copies.size(), 2u);
  const tgDrawBase& t = El(copies[0]);
  EXPECT_NE(t.Str1, El(text).Str1);
  EXPECT_EQ(w->ElementString(t.Str1), "ABC");
  const tgDrawBase& k = El(copies[1]);
  ASSERT_NE(k.CurveBlock(), El(curve).CurveBlock());
  EXPECT_EQ(k.CurveCount(), 3);
  // Editing the copy's points leaves the source's alone.
  w->CurveBlocks.SetPoint(size_t(k.CurveBlock()), 1, {9, 9});
  EXPECT_EQ(w->CurveBlocks.Point(size_t(El(curve).CurveBlock()), 1).x, 1);
}

TEST_F(CopyTest, SingleCopyRefusesAnElementOfTheCurrentLayer) {
  const int32_t own = Line(0, 0, 1, 0);
  Start(7190);
  Pick(own, 0.5, 0);
  EXPECT_EQ(LastBox(), J("アクティブなレイヤの要素です。"));
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(w->ElementCount, 1);
}

TEST_F(CopyTest, ADamagedCurveCopiesNoMoreThanItsBlockHolds) {
  const int32_t curve = OnLayer(Curve({{0, 0}, {1, 1}, {2, 0}}), back);
  El(curve).SetI32(4, 5000);
  Start(7190);
  Pick(curve, 1, 1);
  const auto copies = NewOnLayer0({});
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(El(copies[0]).CurveCount(), 100);
  // A block that is not there: nothing is copied, a beep.
  El(curve).SetI32(4, 3);
  El(curve).SetI32(0, 777);
  const int beeps = Beeps();
  const int32_t count = w->ElementCount;
  Pick(curve, 1, 1);
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(w->ElementCount, count);
  El(curve).SetI32(0, El(copies[0]).CurveBlock());  // sound again for the final check
}

// ---------------------------------------------------------------- contour copy

TEST_F(CopyTest, ContourCopyTakesARectangleOfAnotherLayerInOneStep) {
  std::set<int32_t> rect;
  for (const auto& s : std::vector<std::array<double, 4>>{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10},
                                                          {0, 10, 0, 0}})
    rect.insert(OnLayer(Line(s[0], s[1], s[2], s[3]), back));
  Start(7200);
  EXPECT_EQ(Prompt(), J("輪郭コピー開始要素を選択して下さい"));
  Pick(*rect.begin(), 5, 1);
  const auto copies = NewOnLayer0({});
  EXPECT_EQ(copies.size(), 4u);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Step(), 1);
  w->Undo();
  for (int32_t i : copies) EXPECT_TRUE(El(i).Deleted);
}

TEST_F(CopyTest, ContourCopyStoppedAtABranchCopiesNothing) {
  const int32_t a = OnLayer(Line(0, 0, 10, 0), back);
  OnLayer(Line(10, 0, 20, 5), back);
  OnLayer(Line(10, 0, 20, -5), back);
  Start(7200);
  Pick(a, 5, 1);
  ASSERT_EQ(w->ChainState, 2);
  w->FormKeyDown(TMDIChild::kKeyEnd, 0);
  EXPECT_TRUE(NewOnLayer0({}).empty());
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(Step(), 1);
}

TEST_F(CopyTest, ContourCopyRefusesTheCurrentLayer) {
  const int32_t a = Line(0, 0, 10, 0);
  Start(7200);
  Pick(a, 5, 1);
  EXPECT_EQ(LastBox(), J("アクティブなレイヤの要素です。"));
  EXPECT_EQ(Step(), 1);
}

}  // namespace
