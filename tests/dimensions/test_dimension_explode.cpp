// Exploding a dimension into plain lines, circles, arcs and texts.
#include <cmath>
#include <map>
#include <string>

#include "dimensions/DimExplode.h"
#include "docwindow/test_dispatcher_fixture.h"
#include "render/DisplayList.h"

using pvtest::EngineTest;

namespace {

constexpr double kPi = 3.141592653589793;

class DimExplodeTest : public EngineTest {
 protected:
  int32_t Linear(int term, const std::string& lower = "", const std::string& upper = "") {
    return w->AddLinearDim({.Color = 3, .Width = 2},
                           {.Px = 20, .Py = 15, .X1 = 0, .Y1 = 0, .X2 = 50, .Y2 = 0, .Direction = kPi / 2,
                            .Oblique = 0, .Term1 = term, .Term2 = term, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                            .Value = "50", .Lower = lower, .Upper = upper},
                           false);
  }
  // Live elements after `from` by kind.
  std::map<int, int> KindsFrom(int32_t from) const {
    std::map<int, int> k;
    for (int32_t i = from; i < w->ElementCount; ++i)
      if (!w->Elements[i].Deleted) ++k[w->Elements[i].Kind];
    return k;
  }
  std::map<int, int> ListKinds(int32_t i) {
    w->AnnotationToDisplayList(i);
    std::map<int, int> k;
    for (const tgDrawBuf& b : w->DisplayList) ++k[b.Kind];
    return k;
  }
};

TEST_F(DimExplodeTest, ALengthDimensionBecomesLinesAndATextWithoutItsTriangles) {
  const int32_t dim = Linear(1);
  const auto drawn = ListKinds(dim);
  ASSERT_GT(drawn.count(kDlTriangleHollow) + drawn.count(kDlTriangleFilled), 0u);
  ExplodeDimension(w.get(), dim);
  EXPECT_TRUE(w->Elements[dim].Deleted);
  const auto kinds = KindsFrom(dim + 1);
  EXPECT_EQ(kinds.at(kLine), drawn.at(kDlLine));
  EXPECT_EQ(kinds.at(kText), 1);
  EXPECT_EQ(kinds.size(), 2u);
  const tgDrawBase& line = w->Elements[dim + 1];
  EXPECT_EQ(line.Color, 3);
  EXPECT_EQ(line.Width, 2);
  // One undo removes the pieces, a second brings the dimension back.
  w->Undo();
  EXPECT_TRUE(KindsFrom(dim + 1).empty());
  EXPECT_TRUE(w->Elements[dim].Deleted);
  w->Undo();
  EXPECT_FALSE(w->Elements[dim].Deleted);
  EXPECT_EQ(LiveElements(), 1);
}

TEST_F(DimExplodeTest, DotsBecomeCirclesAndToleranceTextsTheirOwnTexts) {
  const int32_t dim = Linear(7, "-0.1", "+0.2");
  const auto drawn = ListKinds(dim);
  ASSERT_GT(drawn.count(kDlDotFilled), 0u);
  ExplodeDimension(w.get(), dim);
  const auto kinds = KindsFrom(dim + 1);
  EXPECT_EQ(kinds.at(kCircle), drawn.at(kDlDotFilled));
  EXPECT_EQ(kinds.at(kText), 3);
}

TEST_F(DimExplodeTest, OtherElementsAndBadIndicesAreLeftAlone) {
  const int32_t line = w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 5, .Y2 = 5}, false);
  ExplodeDimension(w.get(), line);
  ExplodeDimension(w.get(), -1);
  ExplodeDimension(w.get(), 99);
  EXPECT_FALSE(w->Elements[line].Deleted);
  EXPECT_EQ(w->ElementCount, 1);
  EXPECT_EQ(w->UndoCount, 0);
}

TEST_F(DimExplodeTest, AProgressiveDimensionExplodesIntoItsLinesAndText) {
  const int32_t dim = w->AddProgressiveDim({.Color = 0, .Width = 1},
                                           {.Tx = 30, .Ty = -3.2, .Mx = 30, .My = 10, .Ex = 30, .Ey = -1.6,
                                            .Slant = 0, .Value = "30", .Lower = "", .Upper = ""}, false);
  ExplodeDimension(w.get(), dim);
  const auto kinds = KindsFrom(dim + 1);
  EXPECT_GE(kinds.at(kLine), 2);
  EXPECT_EQ(kinds.at(kText), 1);
}

}  // namespace
