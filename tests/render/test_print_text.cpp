// Texts, display-list entries and pictures on a recording sheet in 0.1 mm.
#include <cmath>

#include "print_fixture.h"
#include "render/DrawHelpers.h"

using pvtest::J;
using pvtest::PrintTest;

namespace {

constexpr double kPi = 3.141592653589793;

struct Out {
  int64_t x, y;
  std::string text;
  bool operator==(const Out&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Out& t) { return o << "(" << t.x << "," << t.y << "," << t.text << ")"; }

std::vector<Out> Texts(const pvtest::RecordingSheet& s) {
  std::vector<Out> out;
  for (const auto& c : s.Of("TextOut")) out.push_back({c.args[0], c.args[1], c.text});
  return out;
}

TEST_F(PrintTest, TextSizesFollowScaleAndDimensionScale) {
  Bind();
  form.PrintSimpleText(10, 10, 0, 3.55, false, "AB");
  ASSERT_EQ(sheet.Count("TextOut"), 1);
  EXPECT_EQ(sheet.Of("TextOut")[0].font.height, 35);
  EXPECT_EQ(sheet.Of("TextOut")[0].font.face, ConfigDlg().Font);
  EXPECT_EQ(sheet.Of("TextOut")[0].font.width, 0);
  // Dimension scale 2 and print scale 0.5 cancel; a page without a valid scale counts 1.
  view.Pages[0].DimScale = 2;
  form.PrintScale = 0.5;
  sheet.Clear();
  form.PrintSimpleText(10, 10, 0, 3.2, false, "AB");
  EXPECT_EQ(sheet.Of("TextOut")[0].font.height, 32);
  // Held between 1 and 1000 device units.
  view.Pages[0].DimScale = 1;
  form.PrintScale = 1;
  struct Case {
    double size;
    int32_t height;
  } cases[] = {{0.04, 1}, {150, 1000}, {0, 1}, {NAN, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    sheet.Clear();
    form.PrintSimpleText(10, 10, 0, c.size, false, "A");
    EXPECT_EQ(sheet.Of("TextOut")[0].font.height, c.height);
  }
}

TEST_F(PrintTest, SimpleTextAnchorEscapementAndColour) {
  Bind();
  form.SetPrintPen(1, 0, 1, false);
  form.PrintSimpleText(10, 10, -kPi / 2, 3.2, true, "ABC");
  const auto t = sheet.Of("TextOut").at(0);
  EXPECT_EQ(t.args, (std::vector<int64_t>{100, 2000}));  // 100.5 and 2000.5 truncated
  EXPECT_EQ(t.font.escapement, 2700);
  EXPECT_TRUE(t.font.italic);
  EXPECT_EQ(t.fontColour, ColourOf(1));
  EXPECT_EQ(t.brush.style, platform::BrushStyle::Clear);
  sheet.Clear();
  form.PrintSimpleText(10, 10, 0.1, 3.2, false, "ABC");
  EXPECT_EQ(sheet.Of("TextOut")[0].font.escapement, 57);  // 5.7295... degrees, truncated
  ConfigDlg().ColorPrint = false;
  sheet.Clear();
  form.PrintSimpleText(10, 10, 0, 3.2, false, "ABC");
  EXPECT_EQ(sheet.Of("TextOut")[0].fontColour, 0x000000u);
}

TEST_F(PrintTest, TextsCharacterByCharacter) {
  Bind();
  // Cell 35.5 units: single-byte characters advance 17.75, double-byte ones 35.5.
  const std::string text = "AB" + J("図") + "C";
  form.PrintText(10, 10, 0, 3.55, false, text, J("ＭＳ 明朝"));
  EXPECT_EQ(Texts(sheet), (std::vector<Out>{{101, 2001, "A"}, {118, 2001, "B"}, {136, 2001, J("図")}, {172, 2001, "C"}}));
  EXPECT_EQ(sheet.Of("TextOut")[0].font.height, 35);
  EXPECT_EQ(sheet.Of("TextOut")[0].font.face, J("ＭＳ 明朝"));
  // Along an angle of 90 degrees the characters climb the sheet.
  sheet.Clear();
  form.PrintText(10, 10, kPi / 2, 3.55, false, "AB", "");
  EXPECT_EQ(Texts(sheet), (std::vector<Out>{{101, 2001, "A"}, {101, 1983, "B"}}));
  EXPECT_EQ(sheet.Of("TextOut")[0].font.face, ConfigDlg().Font);
  EXPECT_EQ(sheet.Of("TextOut")[0].font.escapement, 900);
  sheet.Clear();
  form.PrintText(10, 10, 0, 3.55, false, "", "");
  EXPECT_TRUE(sheet.calls.empty());
}

TEST_F(PrintTest, CharactersWhoseCellCornersAreBothOffTheSheetAreSkipped) {
  Bind();
  // A 35 mm text whose first cell straddles the sheet's top-left corner: its anchor lies left
  // of the sheet and its far corner above it, so it is not written although the cell covers
  // part of the sheet; the next character's anchor is on the sheet.
  form.PrintText(-1.05, 200, 0, 35, false, "AB", "");
  ASSERT_EQ(sheet.Count("TextOut"), 1);
  EXPECT_EQ(sheet.Of("TextOut")[0].text, "B");
}

TEST_F(PrintTest, MultiLineTexts) {
  Bind();
  // Cell h = 40 units; the anchor is the block's top-left corner, each line one cell lower.
  const std::string text = "ABCDEFGHIJ\r\nABCDEF\r\n";
  form.PrintMultiText(10, 100, 4, text, "", 10, 2, 1, false);  // centred
  auto t = Texts(sheet);
  ASSERT_EQ(t.size(), 16u);
  EXPECT_EQ(t[0], (Out{101, 1141, "A"}));   // 100.5 + 0, 1100.5 + 40
  EXPECT_EQ(t[10], (Out{141, 1181, "A"}));  // shifted right by h = 0.25 x 40 x 4
  EXPECT_EQ(t[11].x - t[10].x, 20);
  EXPECT_EQ(sheet.Of("TextOut")[0].font.escapement, 0);
  sheet.Clear();
  form.PrintMultiText(10, 100, 4, text, "", 10, 2, 2, false);  // right-aligned: 2 h
  EXPECT_EQ(Texts(sheet)[10].x, 181);
  sheet.Clear();
  form.PrintMultiText(10, 100, 4, text, "", 10, 2, 0, false);  // left
  EXPECT_EQ(Texts(sheet)[10].x, 101);
  // A stored line count beyond the text's lines prints the lines there are; double-byte
  // characters advance a whole cell.
  sheet.Clear();
  form.PrintMultiText(10, 100, 4, J("図A") + "\r\n", "", 3, 9, 0, false);
  EXPECT_EQ(Texts(sheet), (std::vector<Out>{{101, 1141, J("図")}, {141, 1141, "A"}}));
  // Nothing is skipped by the sheet test: the canvas clips.
  sheet.Clear();
  form.PrintMultiText(-100, 100, 4, "AB\r\n", "", 2, 1, 0, false);
  EXPECT_EQ(sheet.Count("TextOut"), 2);
}

TEST_F(PrintTest, DisplayListEntries) {
  Bind();
  view.ClearDisplayList();
  view.PenColour = 1, view.PenLineType = 0, view.PenWidth = 1;
  view.AddToDisplayList(kDlLine, 10, 10, 20, 10, 0, 0, 0, 0);
  view.AddToDisplayList(kDlCircle, 50, 50, 5, 0, 0, 0, 0, 0);
  view.AddToDisplayList(kDlArc, 50, 50, 5, 0, kPi, 0, 0, 0);
  view.PenColour = 2, view.PenWidth = 2;
  view.AddToDisplayList(kDlTriangleHollow, 10, 10, 12, 10, 11, 12, 0, 0);
  view.AddToDisplayList(kDlTriangleFilled, -10, -10, 500, -10, -10, 500, 0, 0);  // all corners off, covers the sheet
  view.AddToDisplayList(kDlDotHollow, 30, 30, 1, 0, 0, 0, 0, 0);
  view.AddToDisplayList(kDlDotFilled, 30, 30, 0, 0, 0, 0, 0, 0);  // radius 0: nothing
  view.AddToDisplayList(kDlDotFilled, -30, 30, 1, 0, 0, 0, 0, 0);  // wholly left
  view.AddToDisplayList(kDlText, 40, 40, 0, 2.5, 0, 0, 0, 0, "R5", 1);
  view.AddToDisplayList(99, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(form.PrintDisplayList(true), 10);

  EXPECT_EQ(sheet.Count("Polygon"), 1);
  const auto tri = sheet.Of("Polygon")[0];
  EXPECT_EQ(tri.args, (std::vector<int64_t>{100, 2000, 120, 2000, 110, 1980}));
  EXPECT_EQ(tri.brush.colour, 0xFFFFFFu);
  EXPECT_EQ(tri.pen.colour, ColourOf(2));
  EXPECT_EQ(tri.pen.width, 2);  // annotation width: 2 x (0 + 1)
  ASSERT_EQ(sheet.Count("Ellipse"), 1);
  EXPECT_EQ(sheet.Of("Ellipse")[0].args, (std::vector<int64_t>{290, 1790, 310, 1810}));
  EXPECT_EQ(sheet.Of("Ellipse")[0].brush.colour, 0xFFFFFFu);
  ASSERT_EQ(sheet.Count("TextOut"), 1);
  EXPECT_EQ(sheet.Of("TextOut")[0].text, "R5");
  EXPECT_EQ(sheet.Of("TextOut")[0].font.height, 25);
  EXPECT_TRUE(sheet.Of("TextOut")[0].font.italic);
  EXPECT_EQ(sheet.Of("TextOut")[0].fontColour, ColourOf(2));

  // A filled triangle takes the pen's colour.
  view.ClearDisplayList();
  view.AddToDisplayList(kDlTriangleFilled, 10, 10, 12, 10, 11, 12, 0, 0);
  sheet.Clear();
  form.PrintDisplayList(false);
  EXPECT_EQ(sheet.Of("Polygon")[0].brush.colour, ColourOf(2));
  EXPECT_EQ(sheet.Of("Polygon")[0].pen.width, 4);  // ordinary width: 2 x (1 + 1)
}

TEST_F(PrintTest, Pictures) {
  Bind();
  struct Case {
    const char* path;
    bool printed;
  } cases[] = {{"/p/a.BMP", true}, {"/p/b.jpg", true}, {"/p/c.jpeg", true}, {"/p/d.JPEG", true},
               {"/p/e.png", false}, {"/p/f", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    sheet.pictures.clear();
    form.PrintImage(10, 20, 50, 60, 640, 480, c.path);
    ASSERT_EQ(sheet.pictures.size(), c.printed ? 1u : 0u);
    if (!c.printed) continue;
    const auto& p = sheet.pictures[0];
    // Top-left corner from x1 and y2, size from both corners; the source is the stored size.
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 1500);
    EXPECT_EQ(p.w, 400);
    EXPECT_EQ(p.h, 400);
    EXPECT_EQ(p.srcW, 640);
    EXPECT_EQ(p.srcH, 480);
  }
  // A sheet that cannot take pictures prints none, and says nothing.
  platform::RecordingCanvas plain(2970, 2100);
  form.BindSheet(&plain);
  form.PrintImage(10, 20, 50, 60, 640, 480, "/p/a.bmp");
  EXPECT_TRUE(plain.calls.empty());
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
}

}  // namespace
