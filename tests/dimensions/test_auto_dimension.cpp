// Automatic dimensioning: its key texts, its sorting of a quadrant's points, and the command.
#include <string>
#include <vector>

#include "dimensions/AutoDimension.h"
#include "docwindow/test_dispatcher_fixture.h"

using pvtest::EngineTest;
using pvtest::J;

namespace {

using autodim::TOffset;

TEST(AutoDimKeys, FormatsByTheDecimals) {
  const struct {
    double value;
    bool strip;
    double scale;
    int32_t decimals;
    const char* text;
  } cases[] = {
      {2.5, false, 1, 0, "3"},       {-2.5, false, 1, 0, "-3"},     {5, false, 1, 2, "5.00"},
      {-3, false, 1, 2, "-3.00"},    {5, true, 1, 2, "5"},          {1.25, false, 2, 1, "2.5"},
      {1.5, false, 1, 5, "1.50000"}, {1.5, false, 1, 6, ""},        {1e30, false, 1, 0, "1000000000000000019884624838656"},
      {123.456, false, 1, 3, "123.456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(autodim::FormatAutoDimKey(c.value, c.strip, c.scale, c.decimals), c.text);
  }
  autodim::TAutoDimKeys keys{1.0, 2, 0};
  keys.WidenAutoDimKeyWidth(123.456, 5);
  EXPECT_EQ(keys.Width, 6);
  EXPECT_EQ(keys.PadAutoDimKey(5), "  5.00");
  EXPECT_EQ(keys.PadAutoDimKey(-1234.5), "-1234.50");
}

TEST(AutoDimSort, RunsOfCloseValuesGiveOneEntry) {
  std::vector<TOffset> xs, ys;
  autodim::SortAutoDimPoints({{10.00004, 7}, {3, 1}, {10.00001, 2}}, xs, ys);
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_EQ(xs[0].X, 3);
  EXPECT_EQ(xs[1].X, 10.00004);
  EXPECT_EQ(xs[1].Y, 2);  // the run's smallest |dy|
  ASSERT_EQ(ys.size(), 3u);
  EXPECT_EQ(ys[0].Y, 1);
  EXPECT_EQ(ys[2].Y, 7);
  autodim::SortAutoDimPoints({{-4, -6}}, xs, ys);
  ASSERT_EQ(xs.size(), 1u);
  EXPECT_EQ(xs[0].X, 4);
  EXPECT_EQ(ys[0].Y, 6);
}

class AutoDimensionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MainForm().DimRoundButton.Tag = 2;
  }
  void Run(double ox, double oy, double x1, double y1, double x2, double y2) {
    TMainFormState& f = MainForm();
    f.CommandId = 4150;
    f.CommandStep = 0;
    f.CommandButtonName = "DimAutoButton";
    CommandDispatcher(w.get(), kEvStart);
    Point(ox, oy, kEvSnapPoint);
    Point(x1, y1);
    Point(x2, y2);
  }
  int32_t Dot(double x, double y) {
    const int32_t i = w->AddPoint({.Color = 0}, {.X = x, .Y = y}, false);
    w->Elements[i].Drawn = 1;
    return i;
  }
  std::string Text(int i) const { return w->ElementString(w->Elements[i].Str1); }
};

TEST_F(AutoDimensionTest, ThreePointsInTheFirstQuadrant) {
  Dot(10, 5);
  Dot(12, 7);
  Dot(13, 9);
  TMainFormState& f = MainForm();
  f.CommandId = 4150;
  f.CommandStep = 0;
  f.CommandButtonName = "DimAutoButton";
  CommandDispatcher(w.get(), kEvStart);
  EXPECT_EQ(Prompt(), J("自動寸法原点を入力して下さい"));
  EXPECT_EQ(w->InputFlags, 0x11);
  Point(0, 0, kEvSnapPoint);
  EXPECT_EQ(Prompt(), J("自動寸法範囲１を入力して下さい"));
  Point(-1, -1);
  EXPECT_EQ(Prompt(), J("自動寸法範囲２を入力して下さい"));
  EXPECT_EQ(w->RubberBandKind, 4);
  Point(-1, -0.995);  // corners closer than 0.01
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Step(), 3);
  Point(20, 20);
  ASSERT_EQ(w->ElementCount, 9);
  const double xText[3] = {10, 15, 20}, xExt[3] = {10, 12, 13};
  for (int k = 0; k < 3; ++k) {
    const tgDrawBase& e = w->Elements[3 + k];
    EXPECT_EQ(e.Kind, kDimBaseline);
    EXPECT_EQ(e.D(0), xText[k]);
    EXPECT_EQ(e.D(1), 30);
    EXPECT_EQ(e.D(2), xExt[k]);
    EXPECT_EQ(e.D(4), xExt[k]);
    EXPECT_EQ(e.D(5), 20);
  }
  EXPECT_EQ(Text(3), "10.00");
  EXPECT_EQ(Text(6), " 5.00");
  EXPECT_EQ(Text(7), " 7.00");
  EXPECT_EQ(Text(8), " 9.00");
  EXPECT_EQ(w->Elements[6].D(0), 30);
  EXPECT_EQ(w->UndoCount, 6);
  EXPECT_EQ(w->UndoList[0].Op, TDocument::kUndoAddedMany);
  EXPECT_EQ(Step(), 1);
  w->Undo();
  EXPECT_EQ(LiveElements(), 3);
}

TEST_F(AutoDimensionTest, CloseOffsetsHiddenPointsAndOtherPagesAndNoCap) {
  Dot(10.00001, 3);
  Dot(10.00004, 2);
  const int32_t hidden = Dot(15, 15);
  w->Elements[hidden].Drawn = 0;
  const int32_t other = Dot(16, 16);
  ASSERT_EQ(w->AddPage(""), 1);
  w->Elements[other].Page = 1;
  w->AddLine({0, 0, 1}, {.X1 = 1, .Y1 = 1, .X2 = 2, .Y2 = 2}, false);
  Run(0, 0, -1, -1, 20, 20);
  // One x dimension (10.00004 with the smaller |dy|) and two y dimensions.
  ASSERT_EQ(w->ElementCount, 8);
  EXPECT_EQ(w->Elements[5].D(2), 10.00004);
  EXPECT_EQ(w->Elements[5].D(3), 2);
  EXPECT_EQ(Text(5), "10.00");
  EXPECT_EQ(Text(6), " 2.00");

  // 150 points of distinct x in one quadrant: 150 x dimensions.
  const int32_t start = w->ElementCount;
  for (int k = 0; k < 150; ++k) Dot(100 + k, 50);
  Run(99, 49, 99, 49, 300, 60);
  int xDims = 0;
  for (int32_t i = start + 150; i < w->ElementCount; ++i)
    if (w->Elements[i].D(5) == 60) ++xDims;
  EXPECT_EQ(xDims, 150);
}

}  // namespace
