// World primitives on a recording canvas: which platform calls each shape becomes.
#include <cmath>
#include <functional>
#include <limits>

#include "render/CurveShortcuts.h"
#include "render/DrawHelpers.h"
#include "view_fixture.h"

using pvtest::TestView;
using pvtest::ViewTest;

namespace {

constexpr double kPi = 3.141592653589793;

TEST_F(ViewTest, PointsBySize) {
  TestView v;
  for (int size : {0, 1, 2}) {
    ConfigDlg().PointSize = size;
    v.canvas.Clear();
    EXPECT_TRUE(v.DrawWorldPoint(0, 0));
    ASSERT_EQ(v.canvas.Count("Arc"), 1);
    const auto arc = v.canvas.Of("Arc")[0];
    // The biased pixel 400.5 rounded once more: 401.
    const int64_t x = 401, y = 301;
    const int64_t far = size == 0 ? 1 : 2;
    EXPECT_EQ(arc.args, (std::vector<int64_t>{x - 2, y - 2, x + far, y + far, x, y, x, y}));
    EXPECT_EQ(arc.pen.width, size + 1);
  }
  ConfigDlg().PointSize = 3;
  v.canvas.Clear();
  EXPECT_FALSE(v.DrawWorldPoint(0, 0));
  EXPECT_TRUE(v.canvas.Drawing().empty());
  ConfigDlg().PointSize = 0;
  EXPECT_FALSE(v.DrawWorldPoint(v.Mm(-500), 0));  // outside the window
}

TEST_F(ViewTest, CircleDrawingMethodByPixelRadius) {
  TestView v;
  struct Case {
    double pixels;
    int width;
    int lineTos;
    int arcs;
  } cases[] = {
      {0.36, 1, 1, 0},   // a one-pixel dot
      {10, 1, 36, 0},    // 10 degree steps
      {100, 1, 0, 1},    // one platform arc
      {100, 2, 180, 0},  // 2 degree steps
      {4000, 1, 360, 0}, // 1 degree steps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixels);
    v.SetDrawPen(0, 0, c.width);
    v.canvas.Clear();
    EXPECT_TRUE(v.DrawWorldArc(0, 0, v.Mm(c.pixels), 0, 2 * kPi));
    EXPECT_EQ(v.canvas.Count("LineTo"), c.lineTos);
    EXPECT_EQ(v.canvas.Count("Arc"), c.arcs);
  }
  // The full platform circle: box about the centre, one ray for start and end.
  v.SetDrawPen(0, 0, 1);
  v.canvas.Clear();
  v.DrawWorldArc(0, 0, v.Mm(100), 0, 2 * kPi);
  const auto arc = v.canvas.Of("Arc")[0].args;
  EXPECT_EQ(arc[0], 300);
  EXPECT_EQ(arc[2], 500);
  EXPECT_EQ(arc[4], arc[6]);
  EXPECT_EQ(arc[5], arc[7]);
  // Dashed thin circles take the platform style; not-XOR (a rubber band) never uses the arc.
  v.SetDrawPen(0, 2, 1);
  v.canvas.Clear();
  v.DrawWorldArc(0, 0, v.Mm(100), 0, kPi);
  EXPECT_EQ(v.canvas.Of("Arc")[0].pen.style, platform::PenStyle::Dot);
  v.canvas.SetPenMode(platform::PenMode::NotXor);
  v.canvas.Clear();
  v.DrawWorldArc(0, 0, v.Mm(100), 0, kPi);
  EXPECT_EQ(v.canvas.Count("Arc"), 0);
  EXPECT_EQ(v.canvas.Count("LineTo"), 90);
}

TEST_F(ViewTest, ShortThinArcIsAChordAndArcsOutsideAreNotDrawn) {
  TestView v;
  v.SetDrawPen(0, 0, 1);
  EXPECT_TRUE(v.DrawWorldArc(0, 0, v.Mm(50), 1.0, 1.05));
  EXPECT_EQ(v.canvas.Count("Arc"), 0);
  EXPECT_EQ(v.canvas.Count("LineTo"), 1);
  v.canvas.Clear();
  // Entirely above the window: one box test, nothing drawn.
  EXPECT_FALSE(v.DrawWorldArc(0, v.Mm(700), v.Mm(100), 0, 2 * kPi));
  EXPECT_TRUE(v.canvas.Drawing().empty());
  // A box reaching into the window draws the whole arc.
  EXPECT_TRUE(v.DrawWorldArc(0, v.Mm(380), v.Mm(100), 0, 2 * kPi));
  EXPECT_FALSE(v.DrawWorldArc(0, 0, 0, 0, 1));
  EXPECT_FALSE(v.DrawWorldArc(0, 0, -1, 0, 1));
}

// At zoom 10^4 an arc of a huge radius through the window is drawn without any coordinate
// beyond what the window needs reaching the canvas.
TEST_F(ViewTest, HugeArcsAndLinesAtTheHighestZoom) {
  TestView v;
  ASSERT_TRUE(v.SetZoom(10000));
  for (int width : {1, 2}) {
    v.SetDrawPen(0, width == 1 ? 0 : 1, width);
    v.canvas.Clear();
    // A circle of 100 m whose left part passes through the window's centre.
    EXPECT_TRUE(v.DrawWorldArc(100000, 0, 100000, 0, 2 * kPi));
    EXPECT_TRUE(v.DrawWorldLine(-1e9, -1e9, 1e9, 1e9));
    for (const auto& call : v.canvas.Drawing()) {
      EXPECT_LT(std::abs(call.args[0]), 10000) << call.op;
      EXPECT_LT(std::abs(call.args[1]), 10000) << call.op;
    }
  }
}

TEST_F(ViewTest, EllipseStepsOfThreeDegrees) {
  TestView v;
  v.SetDrawPen(0, 0, 1);
  const double d = kPi / 180;
  EXPECT_TRUE(v.DrawWorldEllipse(0, 0, 0, v.Mm(200), v.Mm(100), 0, 7 * d));
  EXPECT_EQ(v.canvas.Count("LineTo"), 2);
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawWorldEllipse(0, 0, 0.3, v.Mm(200), v.Mm(100), 0, 2 * kPi));
  EXPECT_EQ(v.canvas.Count("LineTo"), 120);
  v.canvas.Clear();
  EXPECT_FALSE(v.DrawWorldEllipse(v.Mm(2000), 0, 0, v.Mm(200), v.Mm(100), 0, 2 * kPi));
  EXPECT_FALSE(v.DrawWorldEllipse(0, 0, 0, 10, 5, 0, std::numeric_limits<double>::quiet_NaN()));
}

// A line, an ellipse or a text smaller than a pixel on the screen is the pixel where it
// starts, as a circle below a pixel's radius is; one a pixel long or more is drawn as always.
TEST_F(ViewTest, ElementsSmallerThanAPixelAreOnePixel) {
  TestView v;
  v.SetDrawPen(0, 0, 1);
  double px, py;
  v.WorldToScreen(0, 0, px, py);
  const int x = int(std::trunc(px)), y = int(std::trunc(py));
  struct Case {
    const char* what;
    std::function<bool()> draw;
  } cases[] = {
      {"line", [&] { return v.DrawWorldLine(0, 0, v.Mm(0.4), v.Mm(-0.3)); }},
      {"ellipse", [&] { return v.DrawWorldEllipse(0, 0, 0.5, v.Mm(0.8), v.Mm(0.5), 0, 2 * kPi); }},
      {"text", [&] { return v.DrawTextElement(0, 0, 0, v.Mm(0.5) / v.PageDimScale(), "AB", "", false); }},
      {"multi-line text",
       [&] { return v.DrawMultiTextElement(0, 0, 0, v.Mm(0.3) / v.PageDimScale(), "a\r\nb", "", 1, 2, 0, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v.canvas.Clear();
    EXPECT_TRUE(c.draw());
    ASSERT_EQ(v.canvas.Count("LineTo"), 1);
    EXPECT_EQ(v.canvas.Of("LineTo")[0].args[0], x + 1);
    EXPECT_EQ(v.canvas.Of("LineTo")[0].args[1], y);
    EXPECT_EQ(v.canvas.Count("TextOut"), 0);
  }
  // Outside the window such a pixel is not drawn.
  v.canvas.Clear();
  EXPECT_FALSE(v.DrawWorldLine(v.Mm(5000), 0, v.Mm(5000.4), 0));
  EXPECT_EQ(v.canvas.Count("LineTo"), 0);
  // A line of a pixel and a half goes from its start to its end.
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawWorldLine(0, 0, v.Mm(1.5), 0));
  ASSERT_EQ(v.canvas.Count("LineTo"), 1);
  double ex, ey;
  v.WorldToScreen(v.Mm(1.5), 0, ex, ey);
  EXPECT_EQ(v.canvas.Of("LineTo")[0].args[0], int(std::trunc(ex)));
}

TEST_F(ViewTest, CurvesThroughPassPoints) {
  TestView v;
  v.SetDrawPen(0, 0, 1);
  v.CurveBlocks.Add(nullptr, 0);
  // Two points: one straight span, every step on the chord.
  v.CurveBlocks.SetPoint(0, 0, {0, 0});
  v.CurveBlocks.SetPoint(0, 1, {v.Mm(100), v.Mm(50)});
  EXPECT_TRUE(v.DrawCurveElement(0, 2, false));
  EXPECT_EQ(v.canvas.Count("Rectangle"), 2);
  const auto lines = v.canvas.Of("LineTo");
  ASSERT_EQ(lines.size(), 20u);
  for (const auto& l : lines) EXPECT_NEAR(double(l.args[1] - 300), -(l.args[0] - 400) * 0.5, 1.0);
  // One point: only its mark.
  v.canvas.Clear();
  EXPECT_FALSE(v.DrawCurveElement(0, 1, false));
  EXPECT_EQ(v.canvas.Count("Rectangle"), 1);
  EXPECT_EQ(v.canvas.Count("LineTo"), 0);
  // Closed, three points: three spans, the last back to the first.
  v.CurveBlocks.SetPoint(0, 2, {v.Mm(-50), v.Mm(80)});
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawCurveElement(0, 3, true));
  const auto closed = v.canvas.Of("LineTo");
  ASSERT_EQ(closed.size(), 60u);
  EXPECT_EQ(closed.back().args, (std::vector<int64_t>{400, 300}));
  // Closed with two points: the neighbours of each span coincide; the handles are sound.
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawCurveElement(0, 2, true));
  EXPECT_EQ(v.canvas.Count("LineTo"), 40);
  // Indices that do not exist draw nothing.
  EXPECT_FALSE(v.DrawCurveElement(5, 2, false));
  EXPECT_FALSE(v.DrawCurveElement(-1, 2, false));
}

TEST(CurveSpan, HandlesFollowTheNeighbourChords) {
  tgDPoint q[4];
  CurveSpanBezier({0, 0}, {10, 0}, {20, 10}, {30, 10}, q);
  EXPECT_EQ(q[0].x, 10);
  EXPECT_EQ(q[3].x, 20);
  const double h = 0.3 * std::hypot(10, 10);
  EXPECT_NEAR(q[1].x, 10 + h * 20 / std::hypot(20, 10), 1e-12);
  EXPECT_NEAR(q[1].y, 0 + h * 10 / std::hypot(20, 10), 1e-12);
  EXPECT_NEAR(q[2].x, 20 - h * 20 / std::hypot(20, 10), 1e-12);
  const tgDPoint mid = CubicBezierPoint(q, 0.5);
  EXPECT_NEAR(mid.x, 15, 1e-12);
  EXPECT_NEAR(mid.y, 5, 1e-12);
  // Coinciding neighbours: a handle of length 0.
  CurveSpanBezier({1, 1}, {0, 0}, {1, 1}, {0, 0}, q);
  EXPECT_EQ(q[1].x, 0);
  EXPECT_EQ(q[2].x, 1);
}

TEST_F(ViewTest, HatchesLinesAndRectangles) {
  TestView v;
  v.SetDrawPen(0, 0, 1);
  v.HatchLists.resize(2);
  EXPECT_FALSE(v.DrawHatchElement(0));
  v.HatchLists[1] = {{0, 0, 10, 10}, {v.Mm(-900), 0, v.Mm(-800), 0}, {0, 5, 5, 5}};
  EXPECT_TRUE(v.DrawHatchElement(1));
  EXPECT_EQ(v.canvas.Count("LineTo"), 2);
  EXPECT_FALSE(v.DrawHatchElement(7));
  // The rectangle: four lines, each starting its own pattern.
  v.canvas.Clear();
  v.DrawWorldRectangle(0, 0, v.Mm(50), v.Mm(20));
  EXPECT_EQ(v.canvas.Count("MoveTo"), 4);
  EXPECT_EQ(v.canvas.Count("LineTo"), 4);
  // A line outside reports false; one crossing the edge draws its visible part.
  EXPECT_FALSE(v.DrawWorldLine(v.Mm(-500), 0, v.Mm(-450), 0));
  v.canvas.Clear();
  EXPECT_TRUE(v.DrawWorldLine(0, 0, v.Mm(1000), 0));
  EXPECT_EQ(v.canvas.Of("LineTo")[0].args[0], 799);
}

TEST_F(ViewTest, Markers) {
  TestView v;
  v.PenColour = 5;
  v.DrawSquareMarker(0, 0);
  auto r = v.canvas.Of("Rectangle").back();
  EXPECT_EQ(r.args, (std::vector<int64_t>{396, 296, 406, 306}));
  EXPECT_EQ(r.pen.width, 2);
  EXPECT_EQ(r.pen.colour, ColourOf(21));
  EXPECT_EQ(r.brush.colour, 0xFFFFFFu);
  EXPECT_EQ(r.pen.mode, platform::PenMode::Copy);

  v.canvas.Clear();
  v.DrawSnapMarker(0, 0);
  EXPECT_EQ(v.canvas.Count("LineTo"), 4);
  EXPECT_EQ(v.canvas.Of("LineTo").back().args, (std::vector<int64_t>{397, 297}));
  EXPECT_EQ(v.canvas.Of("LineTo").back().pen.colour, 0x00A5FFu);

  v.canvas.Clear();
  v.DrawEnteredPointMarker(0, 0);
  r = v.canvas.Of("Rectangle").back();
  EXPECT_EQ(r.args, (std::vector<int64_t>{398, 298, 402, 302}));
  EXPECT_EQ(r.brush.colour, 0x0000FFu);
  EXPECT_EQ(v.canvas.Brush().colour, ColourOf(17));

  v.canvas.Clear();
  v.DrawWorldDot(0, 0, 3);
  auto e = v.canvas.Of("Ellipse").back();
  EXPECT_EQ(e.args, (std::vector<int64_t>{396, 296, 404, 304}));
  EXPECT_EQ(e.brush.colour, ColourOf(3));
  EXPECT_EQ(v.PenColour, 5);  // the markers leave the pen index alone

  // Outside the window: none is drawn (the square marker only when it cannot be seen).
  v.canvas.Clear();
  v.DrawSnapMarker(v.Mm(-1000), 0);
  v.DrawEnteredPointMarker(v.Mm(-1000), 0);
  v.DrawWorldDot(v.Mm(-1000), 0, 3);
  v.DrawSquareMarker(1e300, 0);
  EXPECT_TRUE(v.canvas.Drawing().empty());
  v.DrawSquareMarker(v.Mm(-401), 0);  // just outside, its edge visible
  EXPECT_EQ(v.canvas.Count("Rectangle"), 1);
}

// What a curve's drawing leaves behind: the canvas's calls and pen, and the view's pen state.
struct CurveOutcome {
  bool drew = false;
  std::vector<platform::RecordingCanvas::Call> calls;
  platform::DevPoint canvasPen, patternCanvasPos;
  double lastX = 0, lastY = 0, patternX = 0, patternY = 0;
  int32_t phase = 0;
  bool penDown = false;
};

bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Draws the curves of `shapes` one after another (their pen state carried from one to the
// next) at the given offset in pixels, with the shortcut for curves beyond the window on or off.
std::vector<CurveOutcome> DrawCurves(const std::vector<std::vector<tgDPoint>>& shapes, bool closed, double dx,
                                     double dy, int32_t lineType, int32_t width, bool noCanvas, bool emptyClip,
                                     bool shortcuts) {
  TestView v;
  if (noCanvas) v.SetWindowCanvas(nullptr);
  if (emptyClip) v.ClipLeft = v.ClipTop = v.ClipRight = v.ClipBottom = 0;
  v.SetDrawPen(1, lineType, width);
  v.CurveBlocks.Add(nullptr, 0);
  render::CurveShortcuts = shortcuts;
  std::vector<CurveOutcome> out;
  for (const auto& shape : shapes) {
    // Pixels from the window's centre, as world points (y up).
    for (size_t i = 0; i < shape.size(); ++i)
      v.CurveBlocks.SetPoint(0, int32_t(i), {v.Mm(shape[i].x + dx), v.Mm(-(shape[i].y + dy))});
    v.canvas.Clear();
    CurveOutcome o;
    o.drew = v.DrawCurveElement(0, int32_t(shape.size()), closed);
    o.calls = v.canvas.calls;
    o.canvasPen = v.DrawCanvas->PenPos();
    o.patternCanvasPos = v.PatternCanvasPos;
    o.lastX = v.PolylineLastX;
    o.lastY = v.PolylineLastY;
    o.patternX = v.PatternX;
    o.patternY = v.PatternY;
    o.phase = v.DashPhase;
    o.penDown = v.DashPenDown;
    out.push_back(o);
  }
  render::CurveShortcuts = true;
  return out;
}

TEST_F(ViewTest, CurvesBeyondTheWindowDrawAsTheFullWalk) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Shapes in pixels about the origin: ordinary, a hook whose handles bulge beyond its points'
  // box, tiny, degenerate (all one point), two points, a long zigzag, huge, not-a-number and
  // infinite points.
  std::vector<tgDPoint> zigzag;
  for (int i = 0; i < 100; ++i) zigzag.push_back({i * 7.0, (i % 2) * 40.0 - 20});
  const std::vector<std::vector<tgDPoint>> shapes = {
      {{0, 0}, {30, 50}, {60, 0}, {90, 40}},
      {{0, 0}, {100, 0}, {100, 1}, {0, 1}},
      {{0, 0}, {0.2, 0.3}, {0.4, 0.1}},
      {{5, 5}, {5, 5}, {5, 5}},
      {{0, 0}, {-300, 200}},
      zigzag,
      {{0, 0}, {1e14, 3e13}, {-2e14, 1e14}},
      {{0, 0}, {1e16, 0}, {2e16, 5}},
      {{0, 0}, {nan, 10}, {20, 20}},
      {{0, 0}, {10, inf}, {20, 20}},
  };
  // Offsets in pixels from the window's centre: inside, across an edge, just beyond each edge,
  // beside the edges of the guard band (4096 pixels beyond the window) and far beyond.
  const std::vector<tgDPoint> offsets = {
      {0, 0},        {-390, 0},      {-520, 0},       {520, 0},       {0, -420},      {0, 420},
      {-4496, 0},    {-4497.5, 0},   {-4500, 0},      {-4503, 40},    {4496, 0},      {4499.7, 0},
      {4501, 0},     {4510, 3},      {0, -4396},      {0, -4399.5},   {0, 4401},      {0, 4420},
      {-1e6, 0},     {3e9, -2e9},    {-5e12, 1e3},    {200, -4398.2},
  };
  for (const bool noCanvas : {false, true})
    for (const bool emptyClip : {false, true})
      for (const bool closed : {false, true})
        for (const int32_t lineType : {0, 1, 5})
          for (const int32_t width : {1, 3})
            for (const tgDPoint& o : offsets) {
              SCOPED_TRACE(testing::Message() << "canvas " << !noCanvas << " empty clip " << emptyClip << " closed "
                                              << closed << " type " << lineType << " width " << width << " at "
                                              << o.x << "," << o.y);
              const auto a = DrawCurves(shapes, closed, o.x, o.y, lineType, width, noCanvas, emptyClip, true);
              const auto b = DrawCurves(shapes, closed, o.x, o.y, lineType, width, noCanvas, emptyClip, false);
              ASSERT_EQ(a.size(), b.size());
              for (size_t i = 0; i < a.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(a[i].drew, b[i].drew);
                ASSERT_EQ(a[i].calls.size(), b[i].calls.size());
                for (size_t k = 0; k < a[i].calls.size(); ++k) {
                  EXPECT_EQ(a[i].calls[k].op, b[i].calls[k].op);
                  EXPECT_EQ(a[i].calls[k].args, b[i].calls[k].args);
                }
                EXPECT_EQ(a[i].canvasPen, b[i].canvasPen);
                EXPECT_EQ(a[i].patternCanvasPos, b[i].patternCanvasPos);
                EXPECT_TRUE(SameDouble(a[i].lastX, b[i].lastX) && SameDouble(a[i].lastY, b[i].lastY));
                EXPECT_TRUE(SameDouble(a[i].patternX, b[i].patternX) && SameDouble(a[i].patternY, b[i].patternY));
                EXPECT_EQ(a[i].phase, b[i].phase);
                EXPECT_EQ(a[i].penDown, b[i].penDown);
              }
            }
}

}  // namespace
