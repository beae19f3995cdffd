// Drawing through a canvas's banded front (one thread per band of rows) paints exactly what
// drawing on the canvas itself paints, pixel for pixel, and leaves the canvas in the same
// state: random runs of every call the canvas has, and single shapes laid across the edges
// between bands.
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/Picture.h"
#include "platform/qt/QImageCanvas.h"

namespace {

using platform::BrushStyle;
using platform::Canvas;
using platform::DevPoint;
using platform::FontSpec;
using platform::HAlign;
using platform::PenMode;
using platform::PenStyle;
using platform::QImageCanvas;
using platform::VAlign;

constexpr int kW = 240, kH = 180;

// A surface grey in a pattern, so that not-XOR drawing and text cells show.
QImage Surface() {
  QImage image(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
  return image;
}

platform::Picture Checker() {
  platform::Picture p;
  p.width = 5;
  p.height = 3;
  for (int i = 0; i < 15; ++i) p.pixels.push_back(i % 2 ? 0xFF2040E0u : 0xFFF0E010u);
  return p;
}

// A random run of calls of every kind, many of them reaching across the surface and beyond.
void RandomRun(Canvas& c, uint32_t seed, const platform::Picture& picture) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto x = [&] { return pick(0, 19) == 0 ? pick(-100000, 100000) : pick(-30, kW + 30); };
  auto y = [&] { return pick(0, 19) == 0 ? pick(-100000, 100000) : pick(-30, kH + 30); };
  const std::string texts[] = {"A-A", platform::Utf8ToCp932("部品図"), "R5", platform::Utf8ToCp932("加工指示 R5 面取り")};
  for (int step = 0; step < 400; ++step) {
    switch (pick(0, 21)) {
      case 0: c.SetPenColour(uint32_t(pick(0, 0xFFFFFF))); break;
      case 1: c.SetPenWidth(pick(0, 2) == 0 ? pick(2, 9) : 1); break;
      case 2: c.SetPenStyle(PenStyle(pick(0, 5))); break;
      case 3: c.SetPenMode(pick(0, 3) == 0 ? PenMode::NotXor : PenMode::Copy); break;
      case 4:
        c.SetBrushColour(uint32_t(pick(0, 0xFFFFFF)));
        c.SetBrushStyle(pick(0, 1) ? BrushStyle::Solid : BrushStyle::Clear);
        break;
      case 5: {
        FontSpec f;
        f.height = pick(8, 40);
        f.escapement = pick(0, 2) == 0 ? pick(0, 3599) : 0;
        f.italic = pick(0, 3) == 0;
        f.bold = pick(0, 3) == 0;
        f.underline = pick(0, 5) == 0;
        c.SetFont(f);
        c.SetFontColour(uint32_t(pick(0, 0xFFFFFF)));
        c.SetTextAlign(HAlign(pick(0, 2)), VAlign(pick(0, 2)));
        c.SetTextOpaque(pick(0, 3) == 0);
        break;
      }
      case 6:
        if (pick(0, 2) == 0)
          c.ClearClipRect();
        else
          c.SetClipRect(pick(-10, kW), pick(-10, kH), pick(0, kW + 10), pick(0, kH + 10));
        break;
      case 7: c.MoveTo(x(), y()); break;
      case 8:
      case 9:
      case 10: {
        // Runs of short steps (arcs and curves are made of them) and long lines.
        const int32_t x0 = c.PenPos().x, y0 = c.PenPos().y;
        if (pick(0, 1) && x0 > -1000 && x0 < 1000 && y0 > -1000 && y0 < 1000)
          c.LineTo(x0 + pick(-6, 6), y0 + pick(-6, 6));
        else
          c.LineTo(x(), y());
        break;
      }
      case 11: {
        std::vector<DevPoint> run;
        DevPoint p{pick(0, kW), pick(0, kH)};
        for (int i = pick(1, 40); i > 0; --i) run.push_back(p = {p.x + pick(-4, 4), p.y + pick(-4, 4)});
        if (pick(0, 4) == 0) run.push_back({x(), y()});
        c.PolyLineTo(run.data(), run.size());
        break;
      }
      case 12:
      case 13: {
        std::vector<DevPoint> pts;
        for (int i = pick(1, 7); i > 0; --i) pts.push_back({x(), y()});
        if (pick(0, 1))
          c.Polyline(pts);
        else
          c.Polygon(pts);
        break;
      }
      case 14: c.Rectangle(x(), y(), x(), y()); break;
      case 15: c.FillRect(x(), y(), x(), y()); break;
      case 16: {
        const int32_t cx = pick(-20, kW + 20), cy = pick(-20, kH + 20), a = pick(0, 120), b = pick(0, 120);
        c.Ellipse(cx - a, cy - b, cx + a, cy + b);
        break;
      }
      case 17:
      case 18: {
        const int32_t cx = pick(-20, kW + 20), cy = pick(-20, kH + 20), a = pick(1, 150), b = pick(1, 150);
        c.Arc(cx - a, cy - b, cx + a, cy + b, x(), y(), x(), y());
        break;
      }
      case 19: c.SetPixel(pick(-2, kW + 2), pick(-2, kH + 2), uint32_t(pick(0, 0xFFFFFF))); break;
      case 20: c.TextOut(pick(-40, kW + 20), pick(-20, kH + 20), texts[pick(0, 3)]); break;
      case 21:
        if (pick(0, 3) == 0)
          c.StretchPixels(picture, 5, 3, pick(-20, kW), pick(-20, kH), pick(-60, 60), pick(-60, 60));
        break;
    }
  }
}

// What is left of a canvas's state after a drawing.
struct State {
  platform::PenState pen;
  platform::BrushState brush;
  FontSpec font;
  uint32_t fontColour;
  bool clipOn;
  int32_t clip[4];
  DevPoint pos;
  int phase;
};
State StateOf(const QImageCanvas& c) {
  State s{c.Pen(), c.Brush(), c.Font(), c.FontColour(), c.HasClipRect(), {}, c.PenPos(), c.StylePhase()};
  for (int i = 0; i < 4; ++i) s.clip[i] = c.ClipRect()[i];
  return s;
}
void ExpectSameState(const State& a, const State& b) {
  EXPECT_EQ(a.pen.colour, b.pen.colour);
  EXPECT_EQ(a.pen.width, b.pen.width);
  EXPECT_EQ(a.pen.style, b.pen.style);
  EXPECT_EQ(a.pen.mode, b.pen.mode);
  EXPECT_EQ(a.brush.colour, b.brush.colour);
  EXPECT_EQ(a.brush.style, b.brush.style);
  EXPECT_EQ(a.font, b.font);
  EXPECT_EQ(a.fontColour, b.fontColour);
  EXPECT_EQ(a.clipOn, b.clipOn);
  if (a.clipOn && b.clipOn)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.clip[i], b.clip[i]);
  EXPECT_EQ(a.pos, b.pos);
  EXPECT_EQ(a.phase, b.phase);
}

// The first pixel where two pictures differ, for the message.
std::string FirstDifference(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "";
}

// Draws `draw` on a canvas of its own and through the banded front of another with `bands`
// bands, twice over (the second time the bands are shared out by the first one's times), and
// expects the same pixels and state.
void ExpectBandedSame(const std::function<void(Canvas&)>& draw, int bands) {
  QImage direct = Surface(), banded = Surface();
  QImageCanvas d(&direct), b(&banded);
  d.SetBandCount(1);
  b.SetBandCount(bands);
  EXPECT_EQ(d.BandedFront(), nullptr) << "one band is the canvas itself";
  for (int round = 0; round < 2; ++round) {
    draw(d);
    Canvas* front = b.BandedFront();
    // Asked for: one band is none; by default (0) one band has a thread of its own.
    ASSERT_EQ(front == nullptr, bands == 0 ? QImageCanvas::DefaultBandCount() == 0 : bands < 2);
    if (!front) front = &b;
    b.ClearDamage();
    draw(*front);
    front->Flush();
    EXPECT_TRUE(b.Damaged()) << "the canvas hears that it was painted";
    ASSERT_TRUE(direct == banded) << "round " << round << ", " << FirstDifference(direct, banded);
    ExpectSameState(StateOf(d), StateOf(b));
  }
}

struct RunCase {
  uint32_t seed;
  int bands;
};

class BandedRandomRun : public testing::TestWithParam<RunCase> {};

TEST_P(BandedRandomRun, PaintsWhatTheCanvasPaints) {
  const platform::Picture picture = Checker();
  const RunCase rc = GetParam();
  ExpectBandedSame([&](Canvas& c) { RandomRun(c, rc.seed, picture); }, rc.bands);
}

INSTANTIATE_TEST_SUITE_P(SeedsAndBands, BandedRandomRun,
                         testing::Values(RunCase{1, 1}, RunCase{2, 2}, RunCase{3, 3}, RunCase{4, 7}, RunCase{5, 2},
                                         RunCase{6, 3}, RunCase{7, 7}, RunCase{8, 7}, RunCase{9, 5}),
                         [](const auto& info) {
                           return "Seed" + std::to_string(info.param.seed) + "Bands" +
                                  std::to_string(info.param.bands);
                         });

// Moves and lines in one call (what the dash walks of the document window draw with): on the
// canvas drawn directly they are made one call each, through a banded front in one call, so
// that the comparison holds the banded command against the calls it stands for.
void MovesAndLines(Canvas& c, const std::vector<DevPoint>& pts, const std::vector<uint8_t>& moves) {
  if (dynamic_cast<QImageCanvas*>(&c)) {
    for (size_t i = 0; i < pts.size(); ++i) {
      if (moves[i])
        c.MoveTo(pts[i].x, pts[i].y);
      else
        c.LineTo(pts[i].x, pts[i].y);
    }
    return;
  }
  c.MovesAndLines(pts.data(), moves.data(), pts.size());
}

// Dashes along a line from (x0, y0) to (x1, y1): a move and lines every `on` steps, a gap of
// `off` steps, as a pattern walk makes them; `down` starts with lines from the pen position
// (a dash running on from the line before). Adds a move-after-move and a final move.
void DashesAlong(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int on, int off, bool down, int linesPerDash,
                 std::vector<DevPoint>& pts, std::vector<uint8_t>& moves) {
  const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  auto at = [&](int k) { return DevPoint{x0 + (x1 - x0) * k / std::max(n, 1), y0 + (y1 - y0) * k / std::max(n, 1)}; };
  int k = 0;
  if (down) {
    for (int j = 1; j <= linesPerDash && k + j <= n; ++j) pts.push_back(at(k + j)), moves.push_back(0);
    k += on + off;
  }
  for (; k < n; k += on + off) {
    pts.push_back(at(k)), moves.push_back(1);
    if (k % 3 == 0) pts.push_back(at(k)), moves.push_back(1);  // moved there twice
    for (int j = 1; j <= linesPerDash; ++j) pts.push_back(at(std::min(k + j * on / linesPerDash, n))), moves.push_back(0);
  }
  pts.push_back(at(n)), moves.push_back(1);
}

// Single shapes across the edges of the bands (with 2 bands the edge is row 90; with 7 they
// lie every 25 or 26 rows).
struct ShapeCase {
  const char* name;
  std::function<void(Canvas&)> draw;
};

const ShapeCase kShapes[] = {
    {"DashedLineSteep",
     [](Canvas& c) {
       c.SetPenStyle(PenStyle::DashDot);
       c.MoveTo(100, 3);
       c.LineTo(113, 177);
       c.LineTo(20, 60);
     }},
    {"DottedLineFromFarAway",
     [](Canvas& c) {
       c.SetPenStyle(PenStyle::Dot);
       c.MoveTo(-3000000, -2000000);
       c.LineTo(200, 170);
     }},
    {"WideLinesNotXor",
     [](Canvas& c) {
       c.SetPenWidth(7);
       c.SetPenMode(PenMode::NotXor);
       const DevPoint run[] = {{30, 80}, {60, 100}, {62, 40}, {200, 120}};
       c.MoveTo(10, 10);
       c.PolyLineTo(run, 4);
     }},
    {"CircleOverEveryEdge",
     [](Canvas& c) {
       c.SetBrushStyle(BrushStyle::Clear);
       c.Arc(40, 5, 210, 175, 0, 0, 0, 0);
     }},
    {"FilledEllipseNotXor",
     [](Canvas& c) {
       c.SetPenMode(PenMode::NotXor);
       c.SetPenWidth(3);
       c.Ellipse(20, 30, 220, 160);
     }},
    {"DashedArc",
     [](Canvas& c) {
       c.SetPenStyle(PenStyle::Dash);
       c.Arc(-60, 20, 180, 260, 240, 0, -100, 10);
     }},
    {"PolygonAcrossBands",
     [](Canvas& c) {
       c.SetPenWidth(2);
       c.Polygon({{10, 170}, {120, 2}, {230, 170}, {120, 100}});
     }},
    {"TurnedOpaqueText",
     [](Canvas& c) {
       FontSpec f;
       f.height = 36;
       f.escapement = 600;
       c.SetFont(f);
       c.SetTextOpaque(true);
       c.SetBrushColour(0x00FFFF);
       c.TextOut(60, 150, platform::Utf8ToCp932("部品図 A-A"));
     }},
    {"LargeTextNotXor",
     [](Canvas& c) {
       FontSpec f;
       f.height = 400;  // rendered where it is, cut to the clip box
       c.SetFont(f);
       c.SetPenMode(PenMode::NotXor);
       c.SetTextAlign(HAlign::Center, VAlign::Baseline);
       c.TextOut(120, 160, "Wg");
     }},
    {"DashedShortStepsAcrossEdges",
     [](Canvas& c) {
       // A curve-like run of one- to three-pixel steps (and one long one) up and down across
       // the edges, inside the surface: walked without box tests, each band keeping its rows.
       c.SetPenStyle(PenStyle::Dash);
       std::vector<DevPoint> run;
       DevPoint p{10, 20};
       for (int i = 0; i < 160; ++i) run.push_back(p = {p.x + (i % 3 == 0 ? 1 : 0), p.y + (i < 80 ? 2 : -2) + (i % 5 == 0)});
       run.push_back(p = {p.x + 40, p.y + 30});
       c.MoveTo(10, 20);
       c.PolyLineTo(run.data(), run.size());
     }},
    {"DottedArcInsideTheSurface",
     [](Canvas& c) {
       c.SetPenStyle(PenStyle::Dot);
       c.Arc(20, 10, 220, 170, 230, 20, 10, 20);
     }},
    {"DashedArcInsideAClipAcrossEdges",
     [](Canvas& c) {
       c.SetClipRect(0, 20, 240, 175);
       c.SetPenStyle(PenStyle::DashDot);
       c.Arc(60, 30, 180, 160, 0, 0, 0, 0);
       c.Arc(100, 60, 141, 121, 141, 60, 100, 121);
       c.ClearClipRect();
     }},
    {"MoreTextsThanAreKept",
     [](Canvas& c) {
       // Enough different texts that the kept renderings are forgotten on the way (the bands
       // paint those they were given first), over every band.
       FontSpec f;
       f.height = 60;
       c.SetFont(f);
       for (int i = 0; i < 900; ++i) {
         c.SetFontColour(uint32_t(i * 0x010203));
         c.TextOut((i * 37) % kW - 30, (i * 53) % kH - 20, "W" + std::to_string(100000 + i) + "Mg");
       }
     }},
    {"ClippedAcrossBands",
     [](Canvas& c) {
       c.SetClipRect(30, 70, 200, 120);
       c.SetPenStyle(PenStyle::DashDotDot);
       c.MoveTo(0, 0);
       c.LineTo(239, 179);
       c.Arc(50, 50, 190, 150, 0, 0, 0, 0);
       c.ClearClipRect();
       c.SetPixel(120, 90, 0x123456);
     }},
    {"DashRunsAcrossEdgesCarryThePhase",
     [](Canvas& c) {
       // A thin patterned pen moves its pattern on along each line: the run's first dash goes
       // on from a line that left the pattern midway, the others start over at their moves.
       c.SetPenStyle(PenStyle::DashDot);
       c.MoveTo(7, 5);
       c.LineTo(30, 11);
       std::vector<DevPoint> pts;
       std::vector<uint8_t> moves;
       DashesAlong(30, 11, 200, 176, 13, 4, true, 3, pts, moves);
       DashesAlong(230, 170, 15, 2, 9, 5, false, 1, pts, moves);
       MovesAndLines(c, pts, moves);
       c.LineTo(100, 100);  // on from where the run left the pen and its pattern
     }},
    {"WideDashRunsNotXor",
     [](Canvas& c) {
       c.SetPenWidth(3);
       c.SetPenStyle(PenStyle::Dash);
       c.SetPenMode(PenMode::NotXor);
       c.MoveTo(120, 0);
       std::vector<DevPoint> pts;
       std::vector<uint8_t> moves;
       DashesAlong(120, 0, 119, 179, 12, 4, true, 1, pts, moves);
       DashesAlong(0, 89, 239, 92, 2, 3, false, 1, pts, moves);
       MovesAndLines(c, pts, moves);
       pts.clear();
       moves.clear();
       // Lines only, from the pen position, across every edge.
       for (int i = 0; i < 40; ++i) pts.push_back({(i * 53) % kW, (i * 71) % kH}), moves.push_back(0);
       MovesAndLines(c, pts, moves);
     }},
    {"DashRunsOnAnOutlineAcrossEdges",
     [](Canvas& c) {
       // Steps of a pixel or two, as the dashes of a patterned circle come, up and down over
       // the edges.
       std::vector<DevPoint> pts;
       std::vector<uint8_t> moves;
       for (int i = 0; i < 720; ++i) {
         const double t = i * 3.14159265358979 / 360;
         pts.push_back({int32_t(120 + 100 * std::cos(t)), int32_t(90 + 85 * std::sin(t))});
         moves.push_back(i % 16 == 0 || i % 16 == 12);
       }
       MovesAndLines(c, pts, moves);
     }},
    {"DashRunsFarAndNear",
     [](Canvas& c) {
       // Points beyond 16 bits, a run starting beyond them from the pen position, and a clip.
       c.SetPenStyle(PenStyle::Dot);
       c.MoveTo(-70000, 50);
       c.SetClipRect(10, 30, 230, 150);
       const std::vector<DevPoint> pts = {{200, 170}, {40000, -3}, {5, 5}, {100, 100}, {100, 100}, {-5, 170}};
       const std::vector<uint8_t> moves = {0, 0, 1, 0, 1, 0};
       MovesAndLines(c, pts, moves);
       c.ClearClipRect();
       MovesAndLines(c, {{3, 3}, {3, 3}}, {1, 1});  // moves only
       c.LineTo(230, 170);
     }},
    {"MovesAndLinesOffTheSurface",
     [](Canvas& c) {
       c.SetPenStyle(PenStyle::Dash);
       c.MoveTo(50, 50);
       c.LineTo(60, 61);
       // Nothing of it reaches a band: the pen and its pattern still move on.
       MovesAndLines(c, {{70, -50}, {90, -40}, {300, 400}, {310, 430}, {320, 420}}, {0, 0, 1, 0, 0});
       c.LineTo(20, 170);
     }},
};

class BandedShape : public testing::TestWithParam<std::tuple<size_t, int>> {};

TEST_P(BandedShape, AcrossBandEdgesIsTheDirectDrawing) {
  const auto [shape, bands] = GetParam();
  ExpectBandedSame(kShapes[shape].draw, bands);
}

INSTANTIATE_TEST_SUITE_P(ShapesAndBands, BandedShape,
                         testing::Combine(testing::Range(size_t(0), std::size(kShapes)), testing::Values(0, 2, 3, 7)),
                         [](const auto& info) {
                           return std::string(kShapes[std::get<0>(info.param)].name) + "Bands" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Random runs of moves and lines with random pens, clip rectangles and lines between them.
void RandomDashRuns(Canvas& c, uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int step = 0; step < 150; ++step) {
    switch (pick(0, 6)) {
      case 0:
        c.SetPen(uint32_t(pick(0, 0xFFFFFF)), pick(0, 2) == 0 ? pick(2, 6) : 1, PenStyle(pick(0, 5)));
        c.SetPenMode(pick(0, 4) == 0 ? PenMode::NotXor : PenMode::Copy);
        break;
      case 1:
        if (pick(0, 1))
          c.ClearClipRect();
        else
          c.SetClipRect(pick(-10, kW), pick(-10, kH), pick(0, kW + 10), pick(0, kH + 10));
        break;
      case 2: c.LineTo(pick(-20, kW + 20), pick(-20, kH + 20)); break;
      default: {
        std::vector<DevPoint> pts;
        std::vector<uint8_t> moves;
        DevPoint p{pick(-20, kW + 20), pick(-20, kH + 20)};
        for (int i = pick(1, 60); i > 0; --i) {
          if (pick(0, 30) == 0)
            p = {pick(-100000, 100000), pick(-100000, 100000)};
          else if (pick(0, 5) == 0)
            p = {pick(-20, kW + 20), pick(-20, kH + 20)};
          else
            p = {std::clamp(p.x + pick(-3, 3), -40, kW + 40), std::clamp(p.y + pick(-3, 3), -40, kH + 40)};
          pts.push_back(p);
          moves.push_back(pick(0, 4) == 0);
        }
        MovesAndLines(c, pts, moves);
      }
    }
  }
}

class BandedDashRuns : public testing::TestWithParam<RunCase> {};

TEST_P(BandedDashRuns, PaintWhatTheirCallsPaint) {
  const RunCase rc = GetParam();
  ExpectBandedSame([&](Canvas& c) { RandomDashRuns(c, rc.seed); }, rc.bands);
}

INSTANTIATE_TEST_SUITE_P(SeedsAndBands, BandedDashRuns,
                         testing::Values(RunCase{11, 2}, RunCase{12, 3}, RunCase{13, 7}, RunCase{14, 2},
                                         RunCase{15, 3}, RunCase{16, 7}, RunCase{17, 0}),
                         [](const auto& info) {
                           return "Seed" + std::to_string(info.param.seed) + "Bands" +
                                  std::to_string(info.param.bands);
                         });

TEST(BandedCanvas, ReadingAPixelWaitsForTheBands) {
  QImage image = Surface();
  QImageCanvas canvas(&image);
  canvas.SetBandCount(3);
  Canvas* front = canvas.BandedFront();
  ASSERT_NE(front, nullptr);
  front->SetBrushColour(0x0000FF);
  front->FillRect(0, 0, kW, kH);
  EXPECT_EQ(front->GetPixel(5, kH - 5), 0x0000FFu);
  EXPECT_EQ(front->Width(), kW);
  EXPECT_EQ(front->Height(), kH);
  front->Flush();
}

TEST(BandedCanvas, ASurfaceTooLowForItsBandsIsDrawnDirectly) {
  QImage image(50, 10, QImage::Format_RGB32);
  QImageCanvas canvas(&image);
  canvas.SetBandCount(7);
  EXPECT_EQ(canvas.BandedFront(), nullptr);
  QImageCanvas none;
  none.SetBandCount(2);
  EXPECT_EQ(none.BandedFront(), nullptr);
}

}  // namespace

// What any shape paints inside a clip rectangle is what it paints there without one (the
// bands rely on it, and so does repainting what an erase uncovers): a turned text too large
// to be kept, whose part in the rectangle is rendered where it is.
TEST(BandedCanvas, AClipRectangleCutsALargeTextAsItIsWhole) {
  for (int escapement : {0, 300, 900, 2255}) {
    QImage whole = Surface(), cut = Surface();
    QImageCanvas a(&whole), b(&cut);
    FontSpec f;
    f.height = 300;
    f.escapement = escapement;
    for (Canvas* c : {static_cast<Canvas*>(&a), static_cast<Canvas*>(&b)}) {
      c->SetFont(f);
      c->SetFontColour(0x000000);
      c->SetTextAlign(HAlign::Center, VAlign::Baseline);
    }
    b.SetClipRect(37, 41, 171, 133);
    a.TextOut(120, 150, "WgQ");
    b.TextOut(120, 150, "WgQ");
    const QImage inside = whole.copy(37, 41, 134, 92);
    EXPECT_TRUE(inside == cut.copy(37, 41, 134, 92)) << "escapement " << escapement;
  }
}
