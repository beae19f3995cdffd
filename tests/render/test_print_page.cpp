// One sheet of the document: the title frame read from its file, then every printable
// element, on a recording sheet.
#include <cmath>

#include "print_fixture.h"
#include "render/DrawHelpers.h"

using pvtest::J;
using pvtest::PrintTest;
using pvtest::Wk8Writer;

namespace {

// A view whose drawers leave a marker in the display list: one line from (index, 10) to
// (index, 11) for an annotation element, from (x, y) to (x, y + 1) for a symbol.
struct MarkView : pvtest::PrintView {
  std::vector<int32_t> exploded;
  void AnnotationToDisplayList(int32_t index) override {
    exploded.push_back(index);
    ClearDisplayList();
    AddToDisplayList(kDlLine, index, 10, index, 11, 0, 0, 0, 0);
  }
  void SymbolToDisplayList(double x, double y, double, double, const std::string& file, int32_t flag) override {
    symbols.push_back(file);
    ClearDisplayList();
    AddToDisplayList(kDlLine, x, y, x, y + 1, 0, 0, 0, 0);
  }
  std::vector<std::string> symbols;
};

class PrintPageTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    form.Window = &mark;
    Bind();
  }
  // Device points a line was drawn to, as (x, y).
  std::vector<std::pair<int64_t, int64_t>> LineEnds() const {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const auto& c : sheet.Of("LineTo")) out.push_back({c.args[0], c.args[1]});
    return out;
  }
  bool HasLineTo(double x, double y) const {
    double dx, dy;
    form.ToPrintDevice(x, y, dx, dy);
    for (const auto& e : LineEnds())
      if (e.first == TruncToInt(dx) && e.second == TruncToInt(dy)) return true;
    return false;
  }
  MarkView mark;
};

TEST_F(PrintPageTest, TitleFrameOfTheCurrentPage) {
  tgPage& page = mark.Pages[0];
  page.TitleFrame = "frame.wk8";
  page.DrawScale = 2;
  page.DimScale = 2;
  page.OriginX = 10;
  page.OriginY = 20;
  Wk8Writer w;
  w.Line(0, 0, 100, 0, 1, 2).Point(5, 5).Circle(50, 50, 10).Arc(50, 50, 20, 0, 1);
  w.Record(9, 0, 1, 0, 0, 0, 0, 0, 4, 0);  // another kind: skipped, no bytes read for it
  w.Line(0, 10, 0, 30);
  w.Text(40, 4, 0, 7, "PART", "", 1);
  w.Text(40, 14, 0, 7, "AB", J("ＭＳ 明朝"));
  w.Save("FRAME.WK8");
  mark.AddPoint({.Color = 0}, {.X = 1, .Y = 1}, false);  // only points: only the frame prints
  form.RenderPrintPage(false);

  // Coordinates are paper millimetres over the drawing scale, from the frame origin.
  EXPECT_TRUE(HasLineTo(60, 20));  // (100, 0) / 2 + origin
  EXPECT_TRUE(HasLineTo(10, 35));  // the line after the skipped record
  // Line type 1 width 2: dashed, the ordinary print width 4; title colour 19.
  const auto first = sheet.Of("LineTo").at(0);
  EXPECT_EQ(first.pen.colour, ColourOf(19));
  EXPECT_EQ(first.pen.width, 4);
  // Texts: without a font name in one piece in the configured font, with one character by
  // character in that font; 7 / dimension scale / drawing scale, times the dimension scale
  // again: 3.5 mm = 35 units.
  const auto texts = sheet.Of("TextOut");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "PART");
  EXPECT_EQ(texts[0].font.face, ConfigDlg().Font);
  EXPECT_EQ(texts[0].font.height, 35);
  EXPECT_TRUE(texts[0].font.italic);
  EXPECT_EQ(texts[1].text, "A");
  EXPECT_EQ(texts[2].text, "B");
  EXPECT_EQ(texts[1].font.face, J("ＭＳ 明朝"));
  // Nothing of the point.
  EXPECT_EQ(sheet.Count("Ellipse"), 0);

  ConfigDlg().ColorPrint = false;
  sheet.Clear();
  form.RenderPrintPage(false);
  EXPECT_EQ(sheet.Of("LineTo").at(0).pen.colour, ColourOf(0));
}

TEST_F(PrintPageTest, FramesThatCannotBeReadLeaveTheElements) {
  mark.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 5, .X2 = 10, .Y2 = 5}, false);
  for (const char* name : {"", "missing.wk8", "old.wk8", "cut.wk8", "long.wk8"}) {
    SCOPED_TRACE(name);
    Wk8Writer("QVTITLE V7").Line(0, 0, 50, 50).Save("old.wk8");
    Wk8Writer cut;
    cut.Line(10, 10, 50, 50).Line(10, 10, 70, 70);
    cut.bytes.resize(cut.bytes.size() - 10);
    platform::WriteFileAtomically(ConfigDlg().PathInTitleFolder("cut.wk8"), cut.bytes);
    // A text of 300 bytes is cut to 255 on paper.
    Wk8Writer(). Text(0, 0, 0, 3, std::string(300, 'X')).Save("long.wk8");
    mark.Pages[0].TitleFrame = name;
    sheet.Clear();
    form.RenderPrintPage(false);
    EXPECT_TRUE(HasLineTo(10, 5));  // the element
    EXPECT_EQ(HasLineTo(50, 50), std::string(name) == "cut.wk8");
    EXPECT_FALSE(HasLineTo(70, 70));
    if (std::string(name) == "long.wk8") {
      ASSERT_EQ(sheet.Count("TextOut"), 1);
      EXPECT_EQ(sheet.Of("TextOut")[0].text, std::string(255, 'X'));
    }
  }
}

TEST_F(PrintPageTest, WhichElementsReachPaper) {
  mark.AddPage("");
  mark.CurrentPage = 0;
  // Lines at y 5 to 9 (y 0 would lie on the sheet's bottom edge and round off it).
  const int32_t line = mark.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 5, .X2 = 10, .Y2 = 5}, false);
  const int32_t construction = mark.AddLine({0, 6, 1}, {.X1 = 0, .Y1 = 6, .X2 = 10, .Y2 = 6}, false);
  const int32_t deleted = mark.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 7, .X2 = 10, .Y2 = 7}, false);
  mark.Elements[size_t(deleted)].Deleted = 1;
  const int32_t dim = mark.AddLinearDim({.Color = 0, .Width = 1}, {.Px = 0, .Py = 3, .X1 = 0, .Y1 = 0, .X2 = 10,
                                                                   .Y2 = 0, .Direction = 1.5707963267948966,
                                                                   .Oblique = 0, .Term1 = 1, .Term2 = 1, .Hide1 = 0,
                                                                   .Hide2 = 0, .Slant = 0, .Value = "10", .Lower = "",
                                                                   .Upper = ""}, false);
  const int32_t text = mark.AddText({.Color = 0}, {.X = 20, .Y = 20, .Angle = 0, .Height = 3, .Text = "NOTE",
                                                   .Font = "", .Slant = 0}, false);
  const int32_t note = mark.AddArrowText({.Color = 0, .Width = 1}, {.Tx = 30, .Ty = 30, .Px = 25, .Py = 25, .Text = "N",
                                                                    .Term = 1, .Slant = 0}, false);
  const int32_t multi = mark.AddMultiText({.Color = 0}, {.X = 40, .Y = 40, .Angle = 0, .Height = 3, .Text = "M1\r\nM2",
                                                         .Font = "", .Align = 0, .Slant = 0}, false);
  const int32_t rough = mark.AddRoughnessSymbol({.Color = 0, .Width = 1},
                                                {.MarkKind = 1, .Px = 50, .Py = 50, .X1 = 45, .Y1 = 50, .X2 = 55,
                                                 .Y2 = 50}, false);
  const int32_t symbol = mark.AddSymbol({.X = 60, .Y = 60, .Angle = 0, .Scale = 1, .File = "BOLT.QS7"}, false);
  // A layer that is hidden, and a page of its own.
  const int32_t layer = mark.AddLayer("");
  mark.CurrentLayer = layer;
  const int32_t hiddenLine = mark.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 8, .X2 = 10, .Y2 = 8}, false);
  mark.Pages[0].Layers[size_t(layer)].Visible = 0;
  mark.CurrentLayer = 0;
  mark.CurrentPage = 1;
  const int32_t other = mark.AddLine({0, 0, 1}, {.X1 = 0, .Y1 = 9, .X2 = 10, .Y2 = 9}, false);
  mark.CurrentPage = 0;
  (void)line, (void)construction, (void)text, (void)hiddenLine, (void)other, (void)symbol;

  form.RenderPrintPage(false);
  EXPECT_TRUE(HasLineTo(10, 5));
  EXPECT_FALSE(HasLineTo(10, 6));  // construction line
  EXPECT_FALSE(HasLineTo(10, 7));  // deleted
  EXPECT_FALSE(HasLineTo(10, 8));  // hidden layer
  EXPECT_TRUE(HasLineTo(10, 9));   // another shown page: drawn in modes 0 and 1
  EXPECT_EQ(mark.exploded, (std::vector<int32_t>{dim, note, rough}));
  EXPECT_EQ(mark.symbols, (std::vector<std::string>{"BOLT.QS7"}));
  EXPECT_TRUE(HasLineTo(dim, 11));
  EXPECT_EQ(sheet.Count("TextOut"), 4 + 4);  // "NOTE" character by character, "M1", "M2"

  // Only the current page (multi-print).
  sheet.Clear();
  mark.exploded.clear();
  form.RenderPrintPage(true);
  EXPECT_FALSE(HasLineTo(10, 9));
  // A page whose shown flag is clear prints nothing, also when it is the current page.
  mark.Pages[1].Visible = 0;
  sheet.Clear();
  form.RenderPrintPage(false);
  EXPECT_FALSE(HasLineTo(10, 9));
  mark.CurrentPage = 1;
  sheet.Clear();
  form.RenderPrintPage(true);
  EXPECT_FALSE(HasLineTo(10, 9));
  mark.CurrentPage = 0;

  // Dimensions hidden: only the dimension is missing.
  form.Window->Options.HideDimensions = true;
  mark.exploded.clear();
  sheet.Clear();
  form.RenderPrintPage(false);
  EXPECT_EQ(mark.exploded, (std::vector<int32_t>{note, rough}));
  EXPECT_EQ(sheet.Count("TextOut"), 8);
  // Notes hidden: texts and notes missing, multi-line texts and surface marks remain.
  form.Window->Options.HideDimensions = false;
  form.Window->Options.HideNotes = true;
  mark.exploded.clear();
  sheet.Clear();
  form.RenderPrintPage(false);
  EXPECT_EQ(mark.exploded, (std::vector<int32_t>{dim, rough}));
  EXPECT_EQ(sheet.Count("TextOut"), 4);  // the multi-line text
  form.Window->Options.HideNotes = false;
  (void)multi;
}

TEST_F(PrintPageTest, EveryDrawnKind) {
  mark.AddCircle({1, 0, 1}, {.Cx = 100, .Cy = 100, .R = 10}, false);
  mark.AddArc({1, 0, 1}, {.Cx = 150, .Cy = 100, .R = 10, .Start = 0, .End = 1.5}, false);
  mark.AddEllipse({1, 0, 1}, {.Cx = 100, .Cy = 150, .Rotation = 0, .Major = 40, .Minor = 20, .Start = 0,
                              .End = 6.283185307179586}, false);
  const tgDPoint pts[3] = {{10, 150}, {20, 170}, {30, 150}};
  mark.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  tgP2Array hatch{{200, 10, 210, 20}, {200, 20, 210, 30}};
  mark.AddHatch({1, 0, 1}, {.Segments = hatch}, false);
  mark.AddPicture({.X1 = 10, .Y1 = 10, .X2 = 50, .Y2 = 40, .Dpi = 96, .PixelWidth = 400, .PixelHeight = 300,
                   .Path = "/nowhere/pic.jpg"}, false);
  form.RenderPrintPage(false);
  EXPECT_TRUE(HasLineTo(110, 100));  // the circle closes at angle 0
  EXPECT_TRUE(HasLineTo(30, 150));   // the curve's end
  EXPECT_TRUE(HasLineTo(210, 20));
  EXPECT_TRUE(HasLineTo(210, 30));
  EXPECT_TRUE(HasLineTo(120, 150));  // the ellipse closes at t = 2 pi
  ASSERT_EQ(sheet.pictures.size(), 1u);
  EXPECT_EQ(sheet.pictures[0].srcW, 400);
  // Damaged references print nothing and do not stop the page.
  tgDrawBase& h = mark.Elements[size_t(mark.AddHatch({1, 0, 1}, {.Segments = hatch}, false))];
  h.SetI32(0, 999);
  tgDrawBase& c = mark.Elements[size_t(mark.AddSpline({1, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false))];
  c.SetI32(0, -4);
  mark.Elements[size_t(mark.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false))].Page = 77;
  mark.Elements[size_t(mark.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false))].Layer = 77;
  sheet.Clear();
  form.RenderPrintPage(false);
  EXPECT_TRUE(HasLineTo(210, 30));
}

}  // namespace
