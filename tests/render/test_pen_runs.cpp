// Runs of pattern steps and polyline steps (what arcs, ellipses and curves are drawn with)
// drawn in one go must draw exactly what the steps one by one draw, and leave the same pen
// and dash state behind; walks of angles end even for angles too large to step through.
#include <QImage>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/QImageCanvas.h"
#include "render/DrawHelpers.h"
#include "base/MainFormState.h"
#include "view_fixture.h"

using pvtest::TestView;
using pvtest::ViewTest;

namespace {

struct Drawn {
  std::vector<platform::RecordingCanvas::Call> calls;
  QImage image;
  double patternX, patternY, lastX, lastY;
  int32_t phase;
  bool down, any;
  platform::DevPoint canvasPos;
};

// Draws the points with the run (true) or step by step (false) on a recording canvas and on
// pixels, after a first line that leaves a dash state behind.
// clipRight: the clip rectangle's right side.
Drawn Draw(const std::vector<tgDPoint>& pts, int lineType, int width, bool polyline, bool run,
           double clipRight = 119) {
  Drawn d;
  for (int pass = 0; pass < 2; ++pass) {
    TestView v(120, 90);
    v.ClipLeft = 1, v.ClipTop = 0, v.ClipRight = clipRight, v.ClipBottom = 89;
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(Qt::white);
    platform::QImageCanvas pixels(&img);
    if (pass == 1) v.SetWindowCanvas(&pixels);
    v.SetDrawPen(1, 2, 2);
    v.DrawPixelLine(3, 80, 60, 85);
    v.SetDrawPen(3, lineType, width);
    bool any = false;
    if (polyline) {
      if (run) {
        any = v.PolylineRun(pts.data(), pts.size());
      } else if (!pts.empty()) {
        v.PolylineStep(pts[0].x, pts[0].y, true);
        for (size_t i = 1; i < pts.size(); ++i) any |= v.PolylineStep(pts[i].x, pts[i].y, false);
      }
    } else {
      if (run) {
        v.PatternRun(pts.data(), pts.size());
      } else if (!pts.empty()) {
        v.PatternMoveTo(pts[0].x, pts[0].y);
        for (size_t i = 1; i < pts.size(); ++i) v.PatternLineTo(pts[i].x, pts[i].y);
      }
    }
    // One more step shows that the dash goes on from the same place.
    v.PatternLineTo(50, 50);
    if (pass == 0) {
      d.calls = v.canvas.calls;
    } else {
      d.image = img;
      d.patternX = v.PatternX, d.patternY = v.PatternY;
      d.lastX = v.PolylineLastX, d.lastY = v.PolylineLastY;
      d.phase = v.DashPhase, d.down = v.DashPenDown, d.any = any;
      d.canvasPos = v.PatternCanvasPos;
    }
  }
  return d;
}

bool SameDouble(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The recorded calls, pixels, pattern place and canvas pen position of two drawings are the same.
void ExpectSameDrawing(const Drawn& a, const Drawn& b) {
  ASSERT_EQ(a.calls.size(), b.calls.size());
  for (size_t i = 0; i < a.calls.size(); ++i) {
    EXPECT_EQ(a.calls[i].op, b.calls[i].op) << i;
    EXPECT_EQ(a.calls[i].args, b.calls[i].args) << i;
  }
  EXPECT_TRUE(a.image == b.image);
  EXPECT_TRUE(SameDouble(a.patternX, b.patternX) && SameDouble(a.patternY, b.patternY));
  EXPECT_EQ(a.canvasPos, b.canvasPos);
}

}  // namespace

TEST_F(ViewTest, RunsDrawWhatTheirStepsDraw) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> in(2.0, 117.0), near(-40.0, 160.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int trial = 0; trial < 360; ++trial) {
    std::vector<tgDPoint> pts;
    // 0, 1 inside the window, 2 around it, 3 with odd points, 4 all above it (near, beyond
    // the guard band, and once not a number), 5 on and a fraction beside the edges of the
    // guard band (4096 pixels around the clip rectangle), of the window and of 32 bits
    const int kind = trial % 6;
    const double edges[] = {1 - 4096.0, 119 + 4096.0, 0 - 4096.0, 89 + 4096.0, 0.0, 1.0, 119.0, 2147483647.0,
                            -2147483648.0, 2147483648.0, -2147483649.0};
    const double offsets[] = {-1.0, -0.75, -0.5, -1e-9, 0.0, 1e-9, 0.5, 0.999, 1.0};
    auto edge = [&] { return edges[rng() % std::size(edges)] + offsets[rng() % std::size(offsets)]; };
    for (int i = int(rng() % 14); i > 0; --i) {
      if (kind == 5)
        pts.push_back({rng() % 2 ? edge() : in(rng), rng() % 2 ? edge() : in(rng) * 0.75});
      else if (kind < 2)
        pts.push_back({in(rng), in(rng) * 0.75});
      else if (kind == 4)
        pts.push_back({near(rng), rng() % 3 ? -1.0 - in(rng) : -5000.0 - in(rng)});
      else
        pts.push_back({near(rng), near(rng)});
    }
    if ((kind == 3 || (kind == 4 && trial % 3 == 0)) && !pts.empty())
      pts[rng() % pts.size()] = rng() % 2 || kind == 4 ? tgDPoint{nan, 5} : tgDPoint{1e12, -3e11};
    const int lineType = int(rng() % 6), width = 1 + int(rng() % 3);
    for (bool polyline : {false, true}) {
      SCOPED_TRACE("trial " + std::to_string(trial) + " type " + std::to_string(lineType) + " width " +
                   std::to_string(width) + (polyline ? " polyline" : " pattern"));
      const Drawn a = Draw(pts, lineType, width, polyline, true), b = Draw(pts, lineType, width, polyline, false);
      ExpectSameDrawing(a, b);
      EXPECT_TRUE(SameDouble(a.lastX, b.lastX) && SameDouble(a.lastY, b.lastY));
      EXPECT_EQ(a.phase, b.phase);
      EXPECT_EQ(a.down, b.down);
      EXPECT_EQ(a.any, b.any);
    }
  }
}

// A run whose points all lie inside the guard band but one, which lies on or a fraction beside
// an edge of the guard band or of 32 bits (or is not a number): joined as one run only when
// every truncated point is inside, as the steps one by one decide it. (A view's clip rectangle
// is a window's or a sheet's, so its guard band always lies well within 32 bits.)
TEST_F(ViewTest, RunsWithOnePointOnAnEdgeDrawWhatTheirStepsDraw) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double offsets[] = {-1.0, -0.75, -1e-9, 0.0, 1e-9, 0.5, 0.999, 1.0};
  for (const double clipRight : {119.0}) {
    const double xEdges[] = {1 - 4096.0, clipRight + 4096.0, 2147483647.0, -2147483648.0, 2147483648.0, 2147483646.0};
    const double yEdges[] = {0 - 4096.0, 89 + 4096.0, 2147483647.0, -2147483649.0};
    std::vector<std::vector<tgDPoint>> runs;
    const std::vector<tgDPoint> base = {{10.5, 20.25}, {30.75, 60.5}, {90.0, 15.0}, {45.5, 80.75}, {70.25, 40.0}};
    for (size_t at = 0; at < base.size(); at += 2) {
      for (const double e : xEdges)
        for (const double o : offsets) {
          runs.push_back(base);
          runs.back()[at].x = e + o;
        }
      for (const double e : yEdges)
        for (const double o : offsets) {
          runs.push_back(base);
          runs.back()[at].y = e + o;
        }
      for (const double odd : {nan, inf, -inf}) {
        runs.push_back(base);
        runs.back()[at].x = odd;
        runs.push_back(base);
        runs.back()[at].y = odd;
      }
    }
    runs.push_back(base);  // every point inside
    runs.push_back({base[0], base[1], base[2]});  // an odd count of points
    for (size_t r = 0; r < runs.size(); ++r) {
      for (bool polyline : {false, true}) {
        SCOPED_TRACE("run " + std::to_string(r) + " clip right " + std::to_string(clipRight) +
                     (polyline ? " polyline" : " pattern"));
        const Drawn a = Draw(runs[r], 0, 1, polyline, true, clipRight);
        const Drawn b = Draw(runs[r], 0, 1, polyline, false, clipRight);
        ExpectSameDrawing(a, b);
      }
    }
  }
}

// Outlines of circles and curves (steps of one to a few pixels) drawn with patterned pens, on
// and across the edges of the window and of the few pixels around it where every step is
// walked whole: the run draws what its steps draw, one by one.
TEST_F(ViewTest, ShortStepRunsDrawWhatTheirStepsDraw) {
  std::mt19937 rng(11);
  const double kPi = 3.141592653589793;
  // Centres inside, on the edges of the clip rectangle (1..119, 0..89) and outside it.
  const double cxs[] = {60.0, 1.0, 119.0, -3.5, 124.25, -8.0, 127.0, 30.3};
  const double cys[] = {45.0, 0.0, 89.0, -4.5, 93.75, -9.0, 96.0, 20.7};
  for (int trial = 0; trial < 240; ++trial) {
    const double r = 1.5 + double(rng() % 400) / 8.0;
    const double cx = cxs[trial % 8] + double(rng() % 5) * 0.25, cy = cys[(trial / 8) % 8] - double(rng() % 5) * 0.25;
    const double step = (0.6 + double(rng() % 30) / 10.0) / r;  // about 0.6 to 3.5 pixels
    const double a0 = double(rng() % 628) / 100.0;
    std::vector<tgDPoint> pts;
    for (double a = a0; a < a0 + 2 * kPi && pts.size() < 400; a += step)
      pts.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
    if (trial % 5 == 4)  // a curve's turn: back the way it came
      for (size_t i = pts.size(); i-- > pts.size() / 2;) pts.push_back({pts[i].x + 0.3, pts[i].y - 0.2});
    const int lineType = trial % 2 ? 5 : int(rng() % 6), width = 1 + int(rng() % 4);
    for (bool polyline : {false, true}) {
      SCOPED_TRACE("trial " + std::to_string(trial) + " type " + std::to_string(lineType) + " width " +
                   std::to_string(width) + (polyline ? " polyline" : " pattern"));
      const Drawn a = Draw(pts, lineType, width, polyline, true), b = Draw(pts, lineType, width, polyline, false);
      ExpectSameDrawing(a, b);
      EXPECT_EQ(a.phase, b.phase);
      EXPECT_EQ(a.down, b.down);
    }
  }
}

// Patterned runs (line type 5, wide dashed pens) around a circle whose points reach to a
// fraction on either side of the edges of the box the walk draws in (the clip rectangle grown
// by the pen's width and four pixels): a run whose every point lies well inside is walked
// without the tests of each step, and draws exactly what the steps one by one draw.
TEST_F(ViewTest, RunsAlongTheEdgesOfTheWalkedBoxDrawWhatTheirStepsDraw) {
  const double kPi = 3.141592653589793;
  const double offsets[] = {-1.25, -1.0, -0.999, -0.5, -1e-9, 0.0, 1e-9, 0.5, 0.999, 1.0, 1.001, 2.0};
  int trial = 0;
  for (int width : {1, 2, 3})
    for (int lineType : {5, 1, 4}) {
      if (lineType != 5 && width == 1) continue;  // a thin dashed pen draws platform lines
      const double margin = width + 4.0;
      // The walked box: clip rectangle (1..119, 0..89) grown by the margin.
      const double left = 1 - margin, top = 0 - margin, right = 119 + margin, bottom = 89 + margin;
      for (int edge = 0; edge < 4; ++edge)
        for (double off : offsets) {
          const double r = 6.5 + double(trial % 7) * 3.25;
          double cx = 60.25, cy = 44.75;
          if (edge == 0) cx = left + off + r;
          if (edge == 1) cy = top + off + r;
          if (edge == 2) cx = right - off - r;
          if (edge == 3) cy = bottom - off - r;
          const double step = 2 * 0.017453292519943295;
          std::vector<tgDPoint> pts;
          pts.push_back({cx + r, cy});
          for (double a = step; a < 2 * kPi - 1e-9; a += step) pts.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
          pts.push_back({cx + r, cy});
          ++trial;
          SCOPED_TRACE("edge " + std::to_string(edge) + " offset " + std::to_string(off) + " type " +
                       std::to_string(lineType) + " width " + std::to_string(width));
          const Drawn a = Draw(pts, lineType, width, false, true), b = Draw(pts, lineType, width, false, false);
          ExpectSameDrawing(a, b);
          EXPECT_EQ(a.phase, b.phase);
          EXPECT_EQ(a.down, b.down);
        }
    }
}

// Angles so large that a step of a few degrees does not change them (a damaged element) made
// the walk along an arc or an ellipse run for ever; it now stops after one turn's steps.
TEST_F(ViewTest, WalksOfHugeAnglesEnd) {
  TestView v;
  v.Zoom = 1.0;
  v.SetDrawPen(1, 0, 2);  // a wide pen: the arc is a polyline
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(v.DrawWorldArc(0, 0, 30, 1e15, 1e15 + 6));
  v.DrawWorldEllipse(0, 0, 0, 60, 30, 1e15, 1e15 + 6);
  v.SetDrawPen(1, 0, 1);
  EXPECT_TRUE(v.DrawWorldArc(0, 0, 2, -1e15, -1e15 + 6));  // under 16 pixels: 10-degree steps
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// A full redraw takes the view options once, before it draws: what it shows cannot change
// half-way; between redraws the pens follow the options as they are.
TEST_F(ViewTest, ARedrawTakesTheViewOptionsOnce) {
  struct CountingView : TestView {
    int refreshes = 0;
    bool thinFromOwner = true;
    void RefreshViewOptions() override {
      ++refreshes;
      Options.ThinLines = thinFromOwner;
    }
  } v;
  v.AddLine({1, 0, 3}, {.X1 = 0, .Y1 = 0, .X2 = 10, .Y2 = 10}, false);
  v.Options.ThinLines = false;
  v.SetDrawPen(0, 0, 3);
  EXPECT_EQ(v.PenWidth, 3);
  v.RedrawAll(true);
  EXPECT_EQ(v.refreshes, 1);
  EXPECT_TRUE(v.Options.ThinLines);
  v.SetDrawPen(0, 0, 3);
  EXPECT_EQ(v.PenWidth, 1);
  v.Options.ThinLines = false;
  v.SetDrawPen(0, 0, 3);
  EXPECT_EQ(v.PenWidth, 3);
}
