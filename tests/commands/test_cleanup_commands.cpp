// Duplicate deletion and the short-segment search on the current layer.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "commands/edit/CleanupCommands.h"
#include "edit_fixture.h"

using pvtest::J;
using pvtest::Ui;

namespace {

constexpr double kPi = 3.141592653589793;
double Deg(double d) { return d * kPi / 180; }

class CleanupTest : public pvtest::EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    CleanupValues().Reset();
  }
  std::string Box(size_t k = 0) const { return k < Ui().boxes.size() ? Ui().boxes[k].text : std::string(); }
  void DeleteDuplicates() {
    Start(8060);
    Yes();
  }
  std::set<int32_t> Live() const {
    std::set<int32_t> s;
    for (int32_t i = 0; i < w->ElementCount; ++i)
      if (!El(i).Deleted) s.insert(i);
    return s;
  }
};

TEST_F(CleanupTest, CopiesReversedCopiesAndLinesLyingOnALineGo) {
  const int32_t base = Line(0, 0, 10, 0);
  const int32_t copy = Line(0, 0, 10, 0);
  const int32_t reversed = Line(10, 0, 0, 0);
  const int32_t inner = Line(2, 0, 5, 0);
  const int32_t partial = Line(8, 0, 12, 0);
  DeleteDuplicates();
  EXPECT_EQ(Box(), J("重複要素 3 個を削除しました。"));
  EXPECT_EQ(Live(), (std::set<int32_t>{base, partial}));
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(MainForm().CommandStep, 1);
  ExpectDocumentSound();
  w->Undo();
  EXPECT_EQ(Live(), (std::set<int32_t>{base, copy, reversed, inner, partial}));
}

TEST_F(CleanupTest, ArcsGoWhenTheirStoredRangeLiesWithinAndConstructionLinesAreNoReference) {
  const int32_t quarter = Arc(0, 0, 10, 0, Deg(90));
  const int32_t inner = Arc(0, 0, 10, Deg(10), Deg(80));
  const int32_t across = Arc(50, 0, 10, Deg(-10), Deg(10));
  const int32_t beyond = Arc(50, 0, 10, Deg(355), Deg(358));
  const int32_t ordinary = Line(0, 50, 10, 50);
  const int32_t construction = Line(0, 50, 10, 50, 0, 6);
  const int32_t ordinaryOnConstruction = Line(0, 60, 10, 60);
  const int32_t construction2 = Line(-5, 60, 15, 60, 0, 6);
  (void)inner, (void)construction;
  DeleteDuplicates();
  EXPECT_EQ(Live(), (std::set<int32_t>{quarter, across, beyond, ordinary, ordinaryOnConstruction, construction2}));
}

TEST_F(CleanupTest, NothingFoundAndNoAndOtherLayers) {
  Line(0, 0, 10, 0);
  Line(0, 0, 10, 0);
  Start(8060);
  Send(kEvPick);
  No();
  EXPECT_EQ(Live().size(), 2u);
  EXPECT_EQ(MainForm().CommandStep, 1);
  w->CurrentLayer = w->AddLayer("B");
  ASSERT_EQ(w->CurrentLayer, 1);
  w->AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 5, .X2 = 1, .Y2 = 5}, false);
  DeleteDuplicates();
  EXPECT_EQ(Box(), J("このページで重複要素は見つかりませんでした。"));
  EXPECT_EQ(Live().size(), 3u);
  EXPECT_EQ(w->UndoCount, 0);
}

// The pairwise rule as stated: every element against every other, in index order.
std::vector<int32_t> PairwiseDuplicates(const TDocument& doc) {
  std::vector<char> del(size_t(doc.ElementCount), 0);
  std::vector<int32_t> out;
  for (int32_t q = 0; q < doc.ElementCount; ++q) {
    const tgDrawBase& a = doc.Elements[size_t(q)];
    if (del[size_t(q)] || a.Kind != kLine || a.LineType == 6) continue;
    for (int32_t c = 0; c < doc.ElementCount; ++c) {
      const tgDrawBase& b = doc.Elements[size_t(c)];
      if (c == q || del[size_t(c)] || b.Kind != kLine) continue;
      if (PointSegmentDistance(a.D(0), a.D(1), a.D(2), a.D(3), b.D(0), b.D(1)) <= 0.00005 &&
          PointSegmentDistance(a.D(0), a.D(1), a.D(2), a.D(3), b.D(2), b.D(3)) <= 0.00005) {
        del[size_t(c)] = 1;
        out.push_back(c);
      }
    }
  }
  return out;
}

TEST_F(CleanupTest, TheIndexedSearchDeletesWhatThePairwiseRuleDeletesInItsOrder) {
  std::mt19937 rng(51);
  std::uniform_int_distribution<int> g(0, 6);
  for (int k = 0; k < 400; ++k) {
    const double x = g(rng), y = g(rng);
    const double dx = g(rng) - 3, dy = g(rng) % 2;
    Line(x, y, x + dx, y + dy * dx, 0, k % 7 == 0 ? 6 : 0);
  }
  EXPECT_EQ(FindDuplicates(*w), PairwiseDuplicates(*w));
}

TEST_F(CleanupTest, ShortSegments) {
  Line(0, 0, 0.5, 0);
  Line(0, 5, 1, 5);
  Arc(0, 0, 1, 0, 0.4);
  Start(8070);
  EXPECT_TRUE(MainForm().RepeatAvailable);
  EXPECT_EQ(MainForm().RepeatValue, 0.1);
  Number(1);
  EXPECT_EQ(Box(), J("微少線分2 個を発見しました"));
  EXPECT_EQ(MainForm().CommandStep, 1);
  Number(0);
  EXPECT_EQ(Ui().boxes.size(), 1u);
  for (double bad : {100.5, -1.0, double(NAN)}) {
    Number(bad);
    EXPECT_EQ(Box(Ui().boxes.size() - 1), J("長さがが範囲外です。（0～100.0)")) << bad;
    EXPECT_EQ(MainForm().CommandStep, 1);
  }
  EXPECT_EQ(CleanupValues().ShortSegmentLength, -1.0);
  EXPECT_EQ(w->UndoCount, 0);
}

}  // namespace
