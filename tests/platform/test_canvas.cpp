// The canvas conventions every drawing routine relies on, checked on the raster backend
// (through a QImage) pixel by pixel.
#include <QImage>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/RecordingCanvas.h"
#include "platform/qt/QImageCanvas.h"
#include "support/TestEnv.h"

using platform::BrushStyle;
using platform::DevPoint;
using platform::PenMode;
using platform::PenStyle;
using platform::QImageCanvas;

namespace {

// Colours hold red in the lowest byte and blue in the third, so 0x0000FF is red; black and white
// read the same in either order.
constexpr platform::Colour kBlack = 0x000000;
constexpr platform::Colour kWhite = 0xFFFFFF;

// The canvas is attached to the address of the image beside it, so a Surface has to stay where it
// was built. The order of the members matters too: the image is made before the canvas and
// destroyed after it.
struct Surface {
  QImage image;
  QImageCanvas canvas;
  Surface(int w, int h, platform::Colour bg = kWhite) : image(w, h, QImage::Format_RGB32) {
    // QColor takes red, green and blue in that order, so the bytes are taken from the lowest up.
    image.fill(QColor(int(bg & 0xFF), int((bg >> 8) & 0xFF), int((bg >> 16) & 0xFF)));
    canvas.Attach(&image);
  }
  // Anything that is not pure white counts as ink, whatever its colour, so this and the helpers
  // built on it only make sense on the default white background.
  bool Ink(int x, int y) const { return canvas.GetPixel(x, y) != kWhite; }
  // The painted pixels of one row, as a string of '#' and '.'.
  std::string Row(int y, int x0, int x1) const {
    std::string s;
    // Both ends are included: Row(3, 0, 10) gives eleven characters.
    for (int x = x0; x <= x1; ++x) s += Ink(x, y) ? '#' : '.';
    return s;
  }
  int InkCount() const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += Ink(x, y);
    return n;
  }
};

TEST(Canvas, OnePixelLineLeavesOutItsLastPixel) {
  Surface s(20, 10);
  s.canvas.SetPen(kBlack, 1, PenStyle::Solid);
  // From 2 to 8 the line paints columns 2 to 7, six pixels.
  s.canvas.MoveTo(2, 3);
  s.canvas.LineTo(8, 3);
  EXPECT_EQ(s.Row(3, 0, 10), "..######...");
  // A polyline paints each vertex once: the corner belongs to the second segment.
  Surface p(20, 10);
  p.canvas.SetPen(kBlack, 1, PenStyle::Solid);
  // The first segment paints (2,1) to (5,1) and the second (6,1) to (6,4), four pixels each. That
  // makes the eight counted below, with the end point (6,5) left empty.
  p.canvas.Polyline({{2, 1}, {6, 1}, {6, 5}});
  EXPECT_EQ(p.Row(1, 0, 8), "..#####..");
  EXPECT_FALSE(p.Ink(6, 5));
  EXPECT_EQ(p.InkCount(), 8);
}

TEST(Canvas, BoxesLeaveOutTheirRightAndBottomEdges) {
  for (int shape = 0; shape < 3; ++shape) {
    SCOPED_TRACE(shape);
    Surface s(20, 20);
    s.canvas.SetPen(kBlack, 1, PenStyle::Solid);
    s.canvas.SetBrushColour(0x00FF00);
    if (shape == 0) s.canvas.Rectangle(3, 4, 13, 12);
    if (shape == 1) s.canvas.Ellipse(3, 4, 13, 12);
    // Both rays go through the same point, which asks for the whole outline, so the arc can be
    // held to the same box as the ellipse.
    if (shape == 2) s.canvas.Arc(3, 4, 13, 12, 0, 0, 0, 0);
    // The starting values lie outside the 20 by 20 surface, so the first inked pixel replaces them
    // all, and a shape that paints nothing fails the checks.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (s.Ink(x, y)) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    // The box (3, 4, 13, 12) covers columns 3 to 12 and rows 4 to 11: its left and top edges are
    // painted, its right and bottom ones lie one pixel beyond.
    EXPECT_EQ(minX, 3);
    EXPECT_EQ(maxX, 12);
    EXPECT_EQ(minY, 4);
    EXPECT_EQ(maxY, 11);
  }
  // The rectangle's inside takes the brush, its border the pen.
  Surface r(20, 20);
  r.canvas.SetPen(kBlack, 1, PenStyle::Solid);
  r.canvas.SetBrushColour(0x00FF00);
  r.canvas.Rectangle(3, 4, 13, 12);
  EXPECT_EQ(r.canvas.GetPixel(3, 4), kBlack);
  EXPECT_EQ(r.canvas.GetPixel(12, 11), kBlack);
  EXPECT_EQ(r.canvas.GetPixel(7, 7), 0x00FF00u);
}

TEST(Canvas, ArcsRunCounterClockwiseBetweenTheirRays) {
  Surface s(41, 41);
  s.canvas.SetPen(kBlack, 1, PenStyle::Solid);
  // From the ray to the right round to the ray upwards: the upper right quarter only.
  s.canvas.Arc(0, 0, 41, 41, 40, 20, 20, 0);
  // The centre row and column count as part of the quarter, because the arc's two ends lie on
  // them.
  int upperRight = 0, elsewhere = 0;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x)
      if (s.Ink(x, y)) (x >= 20 && y <= 20 ? upperRight : elsewhere)++;
  EXPECT_GT(upperRight, 20);
  EXPECT_EQ(elsewhere, 0);
  // The other way round: the other three quarters.
  Surface t(41, 41);
  t.canvas.SetPen(kBlack, 1, PenStyle::Solid);
  t.canvas.Arc(0, 0, 41, 41, 20, 0, 40, 20);
  EXPECT_TRUE(t.Ink(0, 20));
  EXPECT_TRUE(t.Ink(20, 40));
  // (34,6) is 14 pixels right of the centre and 14 above it, about 19.8 away, so it would be inked
  // if the upper right quarter were painted.
  EXPECT_FALSE(t.Ink(34, 6));
}

TEST(Canvas, WidePensAreSolidWithRoundCaps) {
  Surface s(60, 40);
  s.canvas.SetPen(kBlack, 7, PenStyle::Dash);  // a wide pen ignores the dash style
  s.canvas.MoveTo(20, 20);
  s.canvas.LineTo(40, 20);
  // Unlike a thin line, a wide one includes its end point and adds half a width at both ends: 20 -
  // 3 = 17 and 40 + 3 = 43.
  EXPECT_EQ(s.Row(20, 10, 50), ".......###########################.......");  // 17..43
  // Thickness 7 in the middle; the cap is round, so the corners of a square cap stay empty.
  for (int y = 17; y <= 23; ++y) EXPECT_TRUE(s.Ink(30, y)) << y;
  EXPECT_FALSE(s.Ink(30, 16));
  EXPECT_FALSE(s.Ink(30, 24));
  // (17,17) is the corner a square cap would fill: it lies about 4.2 from the end point (20,20),
  // beyond the radius of 3.5, while (17,20) is only 3 away.
  EXPECT_FALSE(s.Ink(17, 17));
  EXPECT_TRUE(s.Ink(17, 20));
  // A width-2 horizontal line is two rows thick.
  Surface t(30, 10);
  t.canvas.SetPen(kBlack, 2, PenStyle::Solid);
  t.canvas.MoveTo(5, 5);
  t.canvas.LineTo(20, 5);
  // Only the number of rows is checked, since an even width cannot be centred on row 5 and either
  // neighbour could be the second row.
  int rows = 0;
  for (int y = 0; y < 10; ++y) rows += t.Ink(12, y);
  EXPECT_EQ(rows, 2);
}

TEST(Canvas, DashPatternRunsOnAcrossSegmentsAndRestartsAtMoveTo) {
  for (PenStyle style : {PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot, PenStyle::DashDotDot}) {
    SCOPED_TRACE(int(style));
    // The same 70 pixels are drawn in one line, in three lines, as a polyline, and with a break at
    // 13. The first three must agree.
    Surface whole(80, 10), parts(80, 10), poly(80, 10), restarted(80, 10);
    for (Surface* s : {&whole, &parts, &poly, &restarted}) s->canvas.SetPen(kBlack, 1, style);
    whole.canvas.MoveTo(0, 5);
    whole.canvas.LineTo(70, 5);
    parts.canvas.MoveTo(0, 5);
    parts.canvas.LineTo(13, 5);
    parts.canvas.LineTo(41, 5);
    parts.canvas.LineTo(70, 5);
    poly.canvas.Polyline({{0, 5}, {13, 5}, {41, 5}, {70, 5}});
    restarted.canvas.MoveTo(0, 5);
    restarted.canvas.LineTo(13, 5);
    // The pen is already at (13,5), so this move changes nothing but the pattern, which starts
    // over. The difference expected below also needs 13 not to be a whole number of pattern
    // lengths.
    restarted.canvas.MoveTo(13, 5);
    restarted.canvas.LineTo(70, 5);
    EXPECT_EQ(parts.Row(5, 0, 79), whole.Row(5, 0, 79));
    EXPECT_EQ(poly.Row(5, 0, 79), whole.Row(5, 0, 79));
    EXPECT_NE(restarted.Row(5, 0, 79), whole.Row(5, 0, 79));
    EXPECT_NE(whole.Row(5, 0, 79).find('.'), std::string::npos);  // the style shows gaps
  }
}

TEST(Canvas, ClippingLimitsPaintAndFarLinesCostOnlyTheirVisiblePart) {
  Surface s(40, 30);
  s.canvas.SetPen(kBlack, 1, PenStyle::Solid);
  // The clip rectangle leaves out its right and bottom edges like the other boxes, so columns 10
  // to 19 stay visible.
  s.canvas.SetClipRect(10, 10, 20, 20);
  s.canvas.MoveTo(0, 15);
  s.canvas.LineTo(39, 15);
  EXPECT_EQ(s.Row(15, 0, 39), "..........##########....................");
  s.canvas.ClearClipRect();
  // Ends billions of pixels away: only the visible part is walked.
  Surface f(100, 50);
  for (int width : {1, 3}) {
    f.canvas.SetPen(kBlack, width, PenStyle::Dash);
    // The ends are 4,000,000,000 apart, more than a signed 32-bit number holds (2,147,483,647), so
    // the distance has to be worked out in a wider type.
    f.canvas.MoveTo(-2000000000, 20);
    f.canvas.LineTo(2000000000, 20);
  }
  // The second pass has a wide pen, which is solid, so the outermost columns are inked wherever
  // the dashes of the first pass fall.
  EXPECT_TRUE(f.Ink(0, 20));
  EXPECT_TRUE(f.Ink(99, 20));
  // A steep far line crosses at the right place: from (-1e9, -1e9) to (1e9, 1e9) is y = x.
  Surface d(50, 50);
  d.canvas.SetPen(kBlack, 1, PenStyle::Solid);
  d.canvas.MoveTo(-1000000000, -1000000000);
  d.canvas.LineTo(1000000000, 1000000000);
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(d.Ink(i, i)) << i;
  // Exactly one pixel in each column: the diagonal is neither thickened nor broken.
  EXPECT_EQ(d.InkCount(), 50);
}

// Something drawn twice in not-XOR mode gives back the picture bit for bit, for every shape,
// width and style, also where the shape overlaps itself and the window's edge.
TEST(Canvas, NotXorDrawnTwiceRestoresEveryPixel) {
  // A fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 rng(7);
  QImage base(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < base.height(); ++y)
    for (int x = 0; x < base.width(); ++x) base.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));

  using Draw = std::function<void(QImageCanvas&)>;
  // Not-XOR turns a byte d under pen p into ~(d ^ p), which undoes itself: 0x0F under 0x33 becomes
  // 0xC3, then 0x0F again. A pixel touched n times per drawing is touched 2n times in two, always
  // an even number. Both drawings must touch the same pixels, so the shapes made of LineTo begin
  // with a MoveTo that resets pen position and pattern.
  const std::vector<std::pair<std::string, Draw>> shapes = {
      {"lines", [](QImageCanvas& c) { c.MoveTo(-5, 3); c.LineTo(40, 30); c.LineTo(60, 2); c.LineTo(-5, 3); }},
      {"zero", [](QImageCanvas& c) { c.MoveTo(9, 9); c.LineTo(9, 9); }},
      {"polyline", [](QImageCanvas& c) { c.Polyline({{2, 2}, {50, 40}, {50, 5}, {2, 40}, {30, 1}, {30, 60}}); }},
      {"polygon", [](QImageCanvas& c) { c.Polygon({{5, 5}, {60, 10}, {10, 44}, {55, 40}}); }},
      {"rectangle", [](QImageCanvas& c) { c.Rectangle(-3, 4, 40, 70); }},
      {"small rectangle", [](QImageCanvas& c) { c.Rectangle(10, 10, 12, 11); }},
      {"ellipse", [](QImageCanvas& c) { c.Ellipse(4, 3, 58, 45); }},
      {"tiny ellipse", [](QImageCanvas& c) { c.Ellipse(20, 20, 23, 23); }},
      {"arc", [](QImageCanvas& c) { c.Arc(-10, 2, 50, 60, 60, 0, -20, 40); }},
      {"full arc", [](QImageCanvas& c) { c.Arc(8, 8, 40, 30, 30, 20, 30, 20); }},
      {"text", [](QImageCanvas& c) {
         platform::FontSpec f;
         f.height = 18;
         f.escapement = 300;
         c.SetFont(f);
         c.SetFontColour(0x3040F0);
         c.TextOut(6, 30, platform::Utf8ToCp932("Ab日本"));
       }},
  };
  for (const auto& [name, draw] : shapes) {
    for (int width : {1, 2, 3, 6}) {
      for (PenStyle style : {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot, PenStyle::DashDotDot}) {
        for (BrushStyle brush : {BrushStyle::Solid, BrushStyle::Clear}) {
          SCOPED_TRACE(name + " width " + std::to_string(width) + " style " + std::to_string(int(style)) +
                       " brush " + std::to_string(int(brush)));
          // Each combination starts from its own copy of the noise, so a failure cannot carry over
          // into the next.
          QImage img = base.copy();
          QImageCanvas c(&img);
          c.SetPen(0x00B469FF & 0xFFFFFF, width, style);
          c.SetPenMode(PenMode::NotXor);
          c.SetBrushColour(0x123456);
          c.SetBrushStyle(brush);
          draw(c);
          // A line of no length may paint nothing at all; the other shapes must leave a mark, or
          // the restoring check would prove nothing.
          if (name != "zero") EXPECT_NE(img, base);
          draw(c);
          // This stops at the first combination that fails, named by the trace above, instead of
          // reporting hundreds.
          ASSERT_EQ(img, base);
        }
      }
    }
  }
}

TEST(Canvas, FillRectAndSetPixelCopyInEveryMode) {
  Surface s(10, 10);
  s.canvas.SetPenMode(PenMode::NotXor);
  s.canvas.SetBrushColour(0x0000FF);
  s.canvas.FillRect(2, 2, 5, 5);
  // In not-XOR the second fill would bring the white back; finding the brush colour shows that the
  // fill ignores the pen mode. SetPixel is called twice below for the same reason.
  s.canvas.FillRect(2, 2, 5, 5);
  EXPECT_EQ(s.canvas.GetPixel(2, 2), 0x0000FFu);
  EXPECT_EQ(s.canvas.GetPixel(4, 4), 0x0000FFu);
  EXPECT_FALSE(s.Ink(5, 5));
  s.canvas.SetPixel(8, 8, 0x00FF00);
  s.canvas.SetPixel(8, 8, 0x00FF00);
  EXPECT_EQ(s.canvas.GetPixel(8, 8), 0x00FF00u);
}

TEST(Canvas, TextIsAlignedOnItsReferencePoint) {
  Surface s(200, 60);
  platform::FontSpec f;
  f.height = 20;
  s.canvas.SetFont(f);
  s.canvas.SetFontColour(kBlack);
  const std::string text = "Pelvoro";
  const platform::DevSize size = s.canvas.TextExtent(text);
  // The bounds are loose because glyph widths depend on the font the machine provides.
  EXPECT_GT(size.cx, 20);
  EXPECT_GE(size.cy, 18);
  s.canvas.SetTextAlign(platform::HAlign::Right, platform::VAlign::Baseline);
  s.canvas.TextOut(150, 40, text);
  int minX = 999, maxX = -1, maxY = -1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (s.Ink(x, y)) minX = std::min(minX, x), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
  EXPECT_LE(maxX, 150);
  // The ink must end within ten pixels left of the reference point; if no text were painted, maxX
  // would still be -1 and fail here.
  EXPECT_GE(maxX, 140);
  // The first glyph need not start exactly at the edge of the measured width, hence the tolerance.
  EXPECT_NEAR(minX, 150 - size.cx, 4);
  EXPECT_LE(maxY, 41);  // no descenders in the text: nothing below the base line
}

TEST(Canvas, RecordingCanvasKeepsEveryCallWithItsState) {
  platform::RecordingCanvas c(100, 50);
  c.SetPen(0x0000FF, 2, PenStyle::Dot);
  c.MoveTo(1, 2);
  c.LineTo(3, 4);
  c.Ellipse(0, 0, 5, 5);
  c.TextOut(7, 8, "abc");
  // The test stops here if the line is missing, because the next statement reads element 0.
  ASSERT_EQ(c.Count("LineTo"), 1);
  const auto line = c.Of("LineTo")[0];
  EXPECT_EQ(line.args, (std::vector<int64_t>{3, 4}));
  EXPECT_EQ(line.pen.colour, 0x0000FFu);
  EXPECT_EQ(line.pen.width, 2);
  EXPECT_EQ(line.pen.style, PenStyle::Dot);
  EXPECT_EQ(c.Drawing().size(), 4u);
  EXPECT_EQ(c.Of("TextOut")[0].text, "abc");
  // The ellipse and the text came after the line, yet the pen stays where LineTo left it.
  EXPECT_EQ(c.PenPos(), (DevPoint{3, 4}));
}

}  // namespace
