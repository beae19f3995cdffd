// The full redraw and the drawing of single elements on a recording canvas: which elements
// are drawn, in which colour and order, the drawn flags, the grid, the overlays, and the
// report of elements that cannot be drawn.
#include <optional>
#include <string>

#include "redraw_fixture.h"

using pvtest::RedrawTest;

namespace {

constexpr double kPi = 3.141592653589793;

class RedrawCases : public RedrawTest {
 protected:
  // A horizontal line at world height y (each test element gets its own height).
  int32_t LineAt(double y, int color = 1, int width = 1) { return w->AddLine({color, 0, width},
                                                                             {.X1 = -10, .Y1 = y, .X2 = 10, .Y2 = y},
                                                                             false); }
  // The pixel row of world height y.
  int64_t Row(double y) const {
    double px, py;
    w->WorldToScreen(0, y, px, py);
    return int64_t(py);
  }
  // The pen colour the line at world height y was drawn in, or none when it was not drawn.
  std::optional<platform::Colour> ColourAt(double y) const {
    for (const auto& c : w->canvas.Of("LineTo"))
      if (c.args[1] == Row(y)) return c.pen.colour;
    return std::nullopt;
  }
  // Position of the line at height y among the drawing calls (-1 when absent).
  int OrderOf(double y) const {
    const auto calls = w->canvas.Drawing();
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].op == "LineTo" && calls[i].args[1] == Row(y)) return int(i);
    return -1;
  }
};

TEST_F(RedrawCases, ClearsToTheBackgroundFirst) {
  LineAt(0);
  w->RedrawView(true);  // the document window's redraw goes through the installed hook
  const auto calls = w->canvas.Drawing();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].op, "FillRect");
  EXPECT_EQ(calls[0].args, (std::vector<int64_t>{0, 0, 800, 600}));
  EXPECT_EQ(calls[0].brush.colour, ColourOf(17));
  EXPECT_EQ(calls[0].pen.mode, platform::PenMode::Copy);
  EXPECT_TRUE(ColourAt(0).has_value());
  EXPECT_EQ(pvtest::Ui().hourglassDepth, 0);  // shown during the redraw, gone after it
}

TEST_F(RedrawCases, SelectionAndBackColours) {
  // Page 0 layers 0 (current) and 1; page 1 shown.
  w->AddLayer("");
  w->CurrentLayer = 0;
  const int32_t cur = LineAt(10, 1);
  const int32_t curSel = LineAt(20, 1);
  w->CurrentLayer = 1;
  const int32_t other = LineAt(30, 1);
  const int32_t otherSel = LineAt(40, 1);
  w->AddPage("");
  w->CurrentPage = 1;
  w->CurrentLayer = 0;
  const int32_t page1 = LineAt(50, 2);
  const int32_t page1Sel = LineAt(60, 2);
  w->CurrentPage = 0;
  w->CurrentLayer = 0;
  for (int32_t i : {curSel, otherSel, page1Sel}) w->Elements[i].Trap = 1;
  (void)cur, (void)other, (void)page1;

  w->RedrawAll(true);
  EXPECT_EQ(ColourAt(10), ColourOf(1));
  EXPECT_EQ(ColourAt(20), ColourOf(20));
  EXPECT_EQ(ColourAt(30), ColourOf(23));
  EXPECT_EQ(ColourAt(40), ColourOf(20));
  EXPECT_EQ(ColourAt(50), ColourOf(23));
  EXPECT_EQ(ColourAt(60), ColourOf(23));  // selection is not shown on other pages

  Button("BackLayerColorCheck", true);
  Button("BackPageColorCheck", true);
  w->canvas.Clear();
  w->RedrawAll(true);
  EXPECT_EQ(ColourAt(30), ColourOf(1));
  EXPECT_EQ(ColourAt(40), ColourOf(20));
  EXPECT_EQ(ColourAt(50), ColourOf(2));
  EXPECT_EQ(ColourAt(60), ColourOf(2));
}

TEST_F(RedrawCases, HiddenLayersPagesAndTheCurrentLayer) {
  w->AddLayer("");
  w->CurrentLayer = 1;
  const int32_t onHidden = LineAt(10);
  w->CurrentLayer = 0;
  const int32_t onCurrent = LineAt(20);
  w->AddPage("");
  w->CurrentPage = 1;
  w->CurrentLayer = 0;
  const int32_t onHiddenPage = LineAt(30);
  w->CurrentPage = 0;
  w->CurrentLayer = 0;
  w->Pages[0].Layers[1].Visible = 0;
  w->Pages[0].Layers[0].Visible = 0;  // the current layer is drawn all the same
  w->Pages[1].Visible = 0;
  w->Elements[onHidden].Drawn = 1;
  w->Elements[onHiddenPage].Drawn = 1;
  w->Elements[onCurrent].Drawn = 0;

  w->RedrawAll(true);
  EXPECT_FALSE(ColourAt(10).has_value());
  EXPECT_TRUE(ColourAt(20).has_value());
  EXPECT_FALSE(ColourAt(30).has_value());
  // Elements skipped for their layer or page keep their flags; drawn ones are brought up to date.
  EXPECT_EQ(w->Elements[onHidden].Drawn, 1);
  EXPECT_EQ(w->Elements[onHiddenPage].Drawn, 1);
  EXPECT_EQ(w->Elements[onCurrent].Drawn, 1);
}

TEST_F(RedrawCases, BackElementsComeBeforeTheCurrentLayer) {
  w->AddLayer("");
  w->CurrentLayer = 0;
  LineAt(10);  // index 0: current layer
  w->CurrentLayer = 1;
  LineAt(20);  // index 1: another layer
  w->CurrentLayer = 0;
  w->RedrawAll(true);
  ASSERT_GE(OrderOf(10), 0);
  ASSERT_GE(OrderOf(20), 0);
  EXPECT_LT(OrderOf(20), OrderOf(10));
}

TEST_F(RedrawCases, HeldAndDeletedElementsAreNotDrawn) {
  const int32_t held = LineAt(10);
  const int32_t gone = LineAt(20);
  LineAt(30);
  w->HeldElement = held;
  w->Elements[gone].Deleted = 1;
  w->RedrawAll(true);
  EXPECT_FALSE(ColourAt(10).has_value());
  EXPECT_FALSE(ColourAt(20).has_value());
  EXPECT_TRUE(ColourAt(30).has_value());
}

TEST_F(RedrawCases, HidingButtonsClearTheDrawnFlag) {
  const int32_t text = w->AddText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 5.0, .Text = "ABC", .Font = "",
                                                 .Slant = 0}, false);
  const int32_t dim = w->AddLinearDim({.Color = 0, .Width = 1}, {.Px = 0, .Py = 10, .X1 = 0, .Y1 = 0, .X2 = 20, .Y2 = 0,
                                                                 .Direction = kPi / 2, .Oblique = 0, .Term1 = 1,
                                                                 .Term2 = 1, .Hide1 = 0, .Hide2 = 0, .Slant = 0,
                                                                 .Value = "20", .Lower = "", .Upper = ""}, false);
  const int32_t line = LineAt(40);
  ASSERT_GE(text, 0);
  ASSERT_GE(dim, 0);
  w->Elements[text].Drawn = 1;
  w->Elements[dim].Drawn = 1;
  Button("TextShowButton", true);
  Button("DimShowButton", true);
  w->RedrawAll(true);
  EXPECT_EQ(w->canvas.Count("TextOut"), 0);
  EXPECT_EQ(w->Elements[text].Drawn, 0);
  EXPECT_EQ(w->Elements[dim].Drawn, 0);
  EXPECT_EQ(w->Elements[line].Drawn, 1);

  Button("TextShowButton", false);
  Button("DimShowButton", false);
  w->canvas.Clear();
  w->RedrawAll(true);
  EXPECT_EQ(w->canvas.Count("TextOut"), 2);  // the text and the dimension's value
  EXPECT_EQ(w->Elements[text].Drawn, 1);
  EXPECT_EQ(w->Elements[dim].Drawn, 1);
}

TEST_F(RedrawCases, UnknownKindsAreReportedOncePerDocument) {
  const int32_t a = LineAt(10);
  const int32_t b = LineAt(20);
  LineAt(30);
  w->Elements[a].Kind = 20;
  w->Elements[b].Kind = 99;
  w->Elements[a].Drawn = 1;
  w->RedrawAll(true);
  ASSERT_EQ(pvtest::Ui().boxes.size(), 1u);
  EXPECT_EQ(pvtest::Ui().boxes[0].text.rfind("Refresh() Erroe...", 0), 0u);
  EXPECT_EQ(pvtest::Ui().boxes[0].icon, platform::MsgIcon::Error);
  EXPECT_EQ(pvtest::Ui().boxes[0].caption, LookupMessage(0x10));
  EXPECT_EQ(pvtest::Ui().boxes[0].text.find("***"), std::string::npos);
  // The redraw went on past them, and their flags stay as they were.
  EXPECT_TRUE(ColourAt(30).has_value());
  EXPECT_EQ(w->Elements[a].Drawn, 1);
  // Later redraws and single drawings of them say nothing more.
  w->RedrawAll(true);
  w->DrawElement(a, 1, false);
  EXPECT_EQ(pvtest::Ui().boxes.size(), 1u);
  // Another document reports its own.
  pvtest::RedrawWindow other;
  other.AddLine({1, 0, 1}, {.X1 = 0, .Y1 = 0, .X2 = 1, .Y2 = 1}, false);
  other.Elements[0].Kind = 20;
  other.RedrawAll(true);
  EXPECT_EQ(pvtest::Ui().boxes.size(), 2u);
}

TEST_F(RedrawCases, DrawElementColours) {
  const int32_t i = LineAt(10, 4, 3);
  w->Elements[i].Trap = 1;
  struct Case {
    int colour;
    bool highlight;
    int expectColour, expectWidth;
  } cases[] = {
      {4, false, 20, 3},   // selected: shown in 20
      {17, false, 17, 3},  // erasing stays 17
      {21, false, 21, 3},  // the hit colour stays
      {22, true, 22, 4},   // highlight: one pixel wider, in the colour given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    w->canvas.Clear();
    w->canvas.SetPenMode(platform::PenMode::NotXor);
    w->DrawElement(i, c.colour, c.highlight);
    ASSERT_TRUE(ColourAt(10).has_value());
    EXPECT_EQ(*ColourAt(10), ColourOf(c.expectColour));
    EXPECT_EQ(w->canvas.Of("LineTo")[0].pen.width, c.expectWidth);
    EXPECT_EQ(w->canvas.Of("LineTo")[0].pen.mode, platform::PenMode::Copy);
  }
  // Off screen: drawn flag false; an index outside the store does nothing.
  w->Elements[i].SetD(1, w->Mm(-5000));
  w->Elements[i].SetD(3, w->Mm(-5000));
  w->DrawElement(i, 4, false);
  EXPECT_EQ(w->Elements[i].Drawn, 0);
  w->DrawElement(-1, 4, false);
  w->DrawElement(w->ElementCount, 4, false);
}

TEST_F(RedrawCases, UndoDrawsThroughDrawElement) {
  const int32_t i = LineAt(10, 1);
  w->UndoDrawElement(i, 17);
  EXPECT_EQ(ColourAt(10), ColourOf(17));
}

TEST_F(RedrawCases, EveryKindWithADrawerIsDrawn) {
  w->AddPoint({.Color = 0}, {.X = 0, .Y = -50}, false);
  LineAt(-40);
  w->AddCircle({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 20}, false);
  w->AddArc({0, 0, 1}, {.Cx = 0, .Cy = 0, .R = 30, .Start = 0, .End = 1}, false);
  w->AddEllipse({0, 0, 1}, {.Cx = 0, .Cy = 0, .Rotation = 0.3, .Major = 40, .Minor = 20, .Start = 0, .End = 2 * kPi},
                false);
  const tgDPoint pts[3] = {{-30, 30}, {0, 40}, {30, 30}};
  w->AddSpline({0, 0, 1}, {.Points = pts, .Count = 3, .Closed = false}, false);
  w->AddHatch({0, 0, 1}, {.Segments = tgP2Array{{-5, -5, 5, 5}}}, false);
  w->AddText({.Color = 0}, {.X = -30, .Y = -30, .Angle = 0, .Height = 5, .Text = "ABC", .Font = "", .Slant = 0}, false);
  w->AddMultiText({.Color = 0}, {.X = 30, .Y = -30, .Angle = 0, .Height = 5, .Text = "AB\r\nCD\r\n", .Font = "",
                                 .Align = 0, .Slant = 0}, false);
  w->RedrawAll(true);
  for (int32_t i = 0; i < w->ElementCount; ++i) EXPECT_EQ(w->Elements[i].Drawn, 1) << "element " << i;
  EXPECT_EQ(w->canvas.Count("TextOut"), 3);
  EXPECT_TRUE(pvtest::Ui().boxes.empty());
}

TEST_F(RedrawCases, MultiLineCountBeyondItsTextInADocument) {
  const int32_t i = w->AddMultiText({.Color = 0}, {.X = 0, .Y = 0, .Angle = 0, .Height = 5, .Text = "AB\r\nCD\r\n",
                                                   .Font = "", .Align = 0, .Slant = 0}, false);
  w->Elements[i].SetI32(44, 1000);
  w->RedrawAll(true);
  EXPECT_EQ(w->canvas.Count("TextOut"), 2);
}

TEST_F(RedrawCases, GridFromThreePixels) {
  Button("GridSwitchButton", true);
  w->GridStep = 2.9 / TDocView::PixelsPerMm;
  w->RedrawAll(true);
  EXPECT_EQ(w->canvas.Count("LineTo"), 0);
  w->GridStep = 3.0 / TDocView::PixelsPerMm;
  w->canvas.Clear();
  w->RedrawAll(true);
  const auto dots = w->canvas.Of("LineTo");
  ASSERT_GT(dots.size(), 1000u);
  EXPECT_EQ(dots[0].pen.colour, ColourOf(18));
  // Each grid point is one pixel: MoveTo(x, y), LineTo(x, y + 1).
  const auto moves = w->canvas.Of("MoveTo");
  EXPECT_EQ(dots[0].args[0], moves[0].args[0]);
  EXPECT_EQ(dots[0].args[1], moves[0].args[1] + 1);
  // The points stay inside the clip rectangle.
  for (const auto& m : moves) {
    EXPECT_GE(m.args[0], 1);
    EXPECT_LE(m.args[0], 799);
    EXPECT_GE(m.args[1], 0);
    EXPECT_LE(m.args[1], 599);
  }
  // Button up: no grid.
  Button("GridSwitchButton", false);
  w->canvas.Clear();
  w->RedrawAll(true);
  EXPECT_EQ(w->canvas.Count("LineTo"), 0);
}

TEST_F(RedrawCases, GridSpacing) {
  Button("GridSwitchButton", true);
  w->GridStep = 10.0;  // 35.7 pixels
  w->RedrawAll(true);
  const auto moves = w->canvas.Of("MoveTo");
  ASSERT_GT(moves.size(), 2u);
  EXPECT_NEAR(double(moves[1].args[0] - moves[0].args[0]), 35.7, 1.0);
  // A point at the world origin is on the grid.
  bool origin = false;
  for (const auto& m : moves) origin |= (m.args[0] == 400 && m.args[1] == 300);
  EXPECT_TRUE(origin);
}

TEST_F(RedrawCases, OriginMarkAndWorkOffsetLabel) {
  w->LocalOriginOn = 1;
  w->LocalOrigin = {0, 0};
  w->RedrawAll(true);
  // Eight lines: green y arrow, blue x arrow.
  const auto lines = w->canvas.Of("LineTo");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].pen.colour, ColourOf(2));
  EXPECT_EQ(lines[7].pen.colour, ColourOf(3));
  // The y shaft goes 17 pixels up from the origin.
  EXPECT_EQ(lines[0].args, (std::vector<int64_t>{400, 300 - 17}));
  // Erasing draws the same lines in 17.
  w->canvas.Clear();
  w->DrawOriginMark(false);
  const auto erase = w->canvas.Of("LineTo");
  ASSERT_EQ(erase.size(), 8u);
  for (const auto& l : erase) EXPECT_EQ(l.pen.colour, ColourOf(17));

  TDocView::WorkOffsetNumber = 56;
  w->canvas.Clear();
  w->DrawWorkOffsetLabel(0, 0, true);
  ASSERT_EQ(w->canvas.Count("TextOut"), 1);
  EXPECT_EQ(w->canvas.Of("TextOut")[0].text, "G56");
  EXPECT_EQ(w->canvas.Of("TextOut")[0].fontColour, ColourOf(12));
  w->canvas.Clear();
  w->DrawWorkOffsetLabel(0, 0, false);
  EXPECT_EQ(w->canvas.Of("TextOut")[0].fontColour, ColourOf(17));
  TDocView::WorkOffsetNumber = 54;
}

TEST_F(RedrawCases, OffscreenRedrawCopiesTheFinishedPicture) {
  LineAt(10);
  platform::RecordingCanvas off(800, 600);
  int copies = 0;
  w->OffscreenCanvas = &off;
  w->CopyOffscreen = [&](int32_t width, int32_t height) {
    ++copies;
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_GT(off.Count("LineTo"), 0);  // the picture is complete when it is copied
  };
  w->RedrawAll(false);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(w->canvas.Count("LineTo"), 0);
  EXPECT_EQ(w->DrawCanvas, w->WindowCanvas);
  // Direct: on the window canvas, nothing copied.
  w->RedrawAll(true);
  EXPECT_EQ(copies, 1);
  EXPECT_GT(w->canvas.Count("LineTo"), 0);
}

TEST_F(RedrawCases, HourglassUnlessPanningOrPlayingLayers) {
  // The off-screen copy comes while the redraw is still running: it sees the hourglass.
  platform::RecordingCanvas off(800, 600);
  int depth = -1;
  w->OffscreenCanvas = &off;
  w->CopyOffscreen = [&](int32_t, int32_t) { depth = pvtest::Ui().hourglassDepth; };
  w->RedrawAll(false);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(pvtest::Ui().hourglassDepth, 0);
  w->CursorId = 100;  // the pan cursor
  w->RedrawAll(false);
  EXPECT_EQ(depth, 0);
  w->CursorId = 0;
  MainForm().LayerPlaying = true;
  w->RedrawAll(false);
  EXPECT_EQ(depth, 0);
  MainForm().LayerPlaying = false;
}

}  // namespace
