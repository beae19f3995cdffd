// The display list: filling it with the current pen, growing it, and drawing its entries.
#include <string>

#include "render/DisplayList.h"
#include "render/DrawHelpers.h"
#include "view_fixture.h"

using pvtest::TestView;
using pvtest::ViewTest;

namespace {

TEST(DisplayList, GrowsInsteadOfDroppingEntries) {
  TDisplayList list;
  EXPECT_EQ(list.Capacity(), TDisplayList::kInitialCapacity);
  const double c[8] = {1, 2, 3, 4, 0, 0, 0, 0};
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(list.Add(kDlLine, 1, 0, 1, c));
  EXPECT_EQ(list.Count(), 10000);
  EXPECT_GE(list.Capacity(), 10000);
  EXPECT_EQ(list[9999].Coord[3], 4.0);
  // Clearing keeps the room for the next element.
  const int32_t room = list.Capacity();
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), room);
}

TEST(DisplayList, EntryTextNeverComesFromAnEarlierUse) {
  TDisplayList list;
  const double c[8] = {};
  list.Add(kDlText, 0, 0, 1, c, "OLD", 1);
  list.Clear();
  list.Add(kDlText, 0, 0, 1, c, "", 0);
  EXPECT_EQ(list[0].Text, "");
  EXPECT_EQ(list[0].TextAttr, 0);
  // Lines, circles and arcs carry no text, whatever is passed.
  list.Clear();
  list.Add(kDlLine, 0, 0, 1, c, "X", 1);
  EXPECT_EQ(list[0].Text, "");
  EXPECT_EQ(list[0].TextAttr, 0);
}

TEST(DisplayList, ArrowCodes) {
  const int32_t expected[] = {0, 9, 1, 6, 3, 7, 10, 12, 13, 0};
  for (int i = 0; i <= 9; ++i) EXPECT_EQ(ArrowCodeFromIndex(i), expected[i]) << i;
  EXPECT_EQ(ArrowCodeFromIndex(-1), 0);
}

class DisplayListDrawTest : public ViewTest {
 protected:
  TestView v;
  void SetUp() override {
    ViewTest::SetUp();
    v.ClearDisplayList();
    v.canvas.Clear();
  }
};

TEST_F(DisplayListDrawTest, EntriesCarryThePenTheyWereAddedWith) {
  v.SetDrawPen(3, 1, 2);
  v.AddToDisplayList(kDlLine, 0, 0, 10, 10, 0, 0, 0, 0);
  v.SetDrawPen(5, 0, 1);
  v.AddToDisplayList(kDlCircle, 0, 0, 10, 0, 0, 0, 0, 0);
  ASSERT_EQ(v.DisplayCount(), 2);
  EXPECT_EQ(v.DisplayList[0].Colour, 3);
  EXPECT_EQ(v.DisplayList[0].LineType, 1);
  EXPECT_EQ(v.DisplayList[0].Width, 2);
  EXPECT_EQ(v.DisplayList[1].Colour, 5);
  v.SetDrawPen(0, 0, 1);
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawDisplayList());
  // The line in its own pen (dashed, 2 wide: the pattern walk), the circle in colour 5.
  const auto lines = v.canvas.Of("LineTo");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().pen.colour, ColourOf(3));
  EXPECT_EQ(lines.front().pen.width, 2);
  ASSERT_EQ(v.canvas.Count("Arc"), 1);
  EXPECT_EQ(v.canvas.Of("Arc")[0].pen.colour, ColourOf(5));
}

TEST_F(DisplayListDrawTest, MoreThan2999EntriesAreAllDrawn) {
  v.SetDrawPen(0, 0, 1);
  for (int i = 0; i < 4000; ++i) v.AddToDisplayList(kDlLine, 0, 0, v.Mm(10), 0, 0, 0, 0, 0);
  EXPECT_EQ(v.DisplayCount(), 4000);
  v.DrawDisplayList();
  EXPECT_EQ(v.canvas.Count("LineTo"), 4000);
}

TEST_F(DisplayListDrawTest, EraseColourReachesDotsAndTriangles) {
  v.SetDrawPen(17, 0, 1);
  v.AddToDisplayList(kDlTriangleFilled, 0, 0, 5, 0, 0, 5, 0, 0);
  v.AddToDisplayList(kDlTriangleHollow, 0, 0, 5, 0, 0, 5, 0, 0);
  v.AddToDisplayList(kDlDotFilled, 0, 0, 1, 0, 0, 0, 0, 0);
  v.AddToDisplayList(kDlDotHollow, 0, 0, 1, 0, 0, 0, 0, 0);
  EXPECT_TRUE(v.DrawDisplayList());
  const auto shapes = v.canvas.Drawing();
  ASSERT_EQ(shapes.size(), 4u) << v.canvas.Dump();
  for (const auto& s : shapes) {
    EXPECT_EQ(s.pen.colour, ColourOf(17)) << s.op;
    EXPECT_EQ(s.brush.colour, ColourOf(17)) << s.op;
  }
  // In a pen colour: filled kinds take the pen colour, hollow ones the background.
  v.ClearDisplayList();
  v.canvas.Clear();
  v.SetDrawPen(1, 0, 1);
  v.AddToDisplayList(kDlTriangleFilled, 0, 0, 5, 0, 0, 5, 0, 0);
  v.AddToDisplayList(kDlTriangleHollow, 0, 0, 5, 0, 0, 5, 0, 0);
  v.AddToDisplayList(kDlDotFilled, 0, 0, 1, 0, 0, 0, 0, 0);
  v.AddToDisplayList(kDlDotHollow, 0, 0, 1, 0, 0, 0, 0, 0);
  v.DrawDisplayList();
  const auto s2 = v.canvas.Drawing();
  ASSERT_EQ(s2.size(), 4u);
  EXPECT_EQ(s2[0].brush.colour, ColourOf(1));
  EXPECT_EQ(s2[1].brush.colour, ColourOf(17));
  EXPECT_EQ(s2[2].brush.colour, ColourOf(1));
  EXPECT_EQ(s2[3].brush.colour, ColourOf(17));
  EXPECT_EQ(s2[3].pen.colour, ColourOf(1));
}

TEST_F(DisplayListDrawTest, TrianglesAndDotsAtTheEdge) {
  v.SetDrawPen(0, 0, 1);
  const double far = v.Mm(1000);
  // One corner inside: drawn, through the truncated corners.
  v.AddToDisplayList(kDlTriangleFilled, 0, 0, far, 0, 0, far, 0, 0);
  // All three corners outside (around the window): skipped even though it covers it.
  v.AddToDisplayList(kDlTriangleFilled, -far, -far, far, -far, 0, far, 0, 0);
  // A dot of radius 0 and one wholly outside: nothing.
  v.AddToDisplayList(kDlDotFilled, 0, 0, 0, 0, 0, 0, 0, 0);
  v.AddToDisplayList(kDlDotFilled, far, 0, 1, 0, 0, 0, 0, 0);
  EXPECT_TRUE(v.DrawDisplayList());
  ASSERT_EQ(v.canvas.Count("Polygon"), 1);
  EXPECT_EQ(v.canvas.Count("Ellipse"), 0);
  double px, py;
  v.WorldToScreen(0, 0, px, py);
  EXPECT_EQ(v.canvas.Of("Polygon")[0].args[0], int64_t(px));
  // Only invisible entries: false.
  v.ClearDisplayList();
  v.AddToDisplayList(kDlDotFilled, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(v.DrawDisplayList());
}

TEST_F(DisplayListDrawTest, DotBox) {
  v.SetDrawPen(0, 0, 1);
  v.AddToDisplayList(kDlDotFilled, 0, 0, v.Mm(3), 0, 0, 0, 0, 0);
  v.DrawDisplayList();
  double px, py;
  v.WorldToScreen(0, 0, px, py);
  ASSERT_EQ(v.canvas.Count("Ellipse"), 1);
  EXPECT_EQ(v.canvas.Of("Ellipse")[0].args, (std::vector<int64_t>{int64_t(px - 3), int64_t(py - 3),
                                                                   int64_t(px + 3), int64_t(py + 3)}));
}

TEST_F(DisplayListDrawTest, TextEntries) {
  v.Pages[0].DimScale = 2.0;
  v.SetDrawPen(0, 0, 1);
  v.AddToDisplayList(kDlText, 0, 0, 0, 3.2, 0, 0, 0, 0, "R5", 1);
  EXPECT_TRUE(v.DrawDisplayList());
  auto out = v.canvas.Of("TextOut");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, "R5");
  EXPECT_EQ(out[0].font.height, 23);  // 6.4 mm: 22.86 pixels, rounded
  EXPECT_TRUE(out[0].font.italic);
  // A text entry added without text after the slot held one: draws nothing.
  v.ClearDisplayList();
  v.canvas.Clear();
  v.AddToDisplayList(kDlText, 0, 0, 0, 3.2, 0, 0, 0, 0, "", 0);
  EXPECT_FALSE(v.DrawDisplayList());
  EXPECT_EQ(v.canvas.Count("TextOut"), 0);
  // Unknown kinds draw nothing.
  v.ClearDisplayList();
  v.AddToDisplayList(99, 0, 0, 5, 5, 0, 0, 0, 0);
  EXPECT_FALSE(v.DrawDisplayList());
}

}  // namespace
