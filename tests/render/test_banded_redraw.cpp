// A full redraw painted by several threads, one per band of rows, gives the picture of the
// redraw drawn directly, pixel for pixel: random documents of every element kind, line type
// and width, on two pages and two layers, with the grid, a picture element and the paper
// outline, for several numbers of bands.
#include <QImage>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iterator>
#include <tuple>
#include <random>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/AtomicWriter.h"
#include "platform/BandedCanvas.h"
#include "platform/qt/QImageCanvas.h"
#include "redraw_fixture.h"
#include "support/PictureFiles.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Case {
  uint32_t seed;
  int bands;
  double zoom;  // of the view; texts are boxed when small and rendered when large
};

class BandedRedraw : public pvtest::RedrawTest, public testing::WithParamInterface<Case> {
 protected:
  void Fill(uint32_t seed, const std::string& bmp) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(-150, 150), y(-110, 110), a(0, 2 * kPi), r(0.5, 40);
    std::uniform_int_distribution<int> colour(0, 15), type(0, 6), width(1, 3), kind(0, 99);
    const std::string japanese = platform::Utf8ToCp932("部品図");
    const std::string lines = platform::Utf8ToCp932("注記\r\n材質 SS400\r\n");
    w->AddLayer("");
    w->AddPage("");
    for (int i = 0; i < 600; ++i) {
      // A few on the other page and the other layer: drawn first, in the subdued colour.
      w->CurrentPage = i % 17 == 0 ? 1 : 0;
      w->CurrentLayer = i % 13 == 0 ? 1 : 0;
      const int k = kind(rng);
      const double px = x(rng), py = y(rng);
      if (k < 30)
        w->AddLine({colour(rng), type(rng), width(rng)}, {.X1 = px, .Y1 = py, .X2 = px + r(rng) * 3 - 60,
                                                          .Y2 = py + r(rng) * 3 - 60}, false);
      else if (k < 40)
        w->AddCircle({colour(rng), type(rng), width(rng)}, {.Cx = px, .Cy = py, .R = r(rng)}, false);
      else if (k < 50)
        w->AddArc({colour(rng), type(rng), width(rng)}, {.Cx = px, .Cy = py, .R = r(rng), .Start = a(rng),
                                                         .End = a(rng)}, false);
      else if (k < 55)
        w->AddEllipse({colour(rng), type(rng), width(rng)}, {.Cx = px, .Cy = py, .Rotation = a(rng),
                                                             .Major = r(rng) * 2, .Minor = r(rng), .Start = a(rng),
                                                             .End = a(rng) + 4}, false);
      else if (k < 60)
        w->AddPoint({.Color = colour(rng)}, {.X = px, .Y = py}, false);
      else if (k < 65) {
        const tgDPoint pts[5] = {{px, py}, {px + 15, py + 28}, {px + 30, py}, {px + 45, py + 26}, {px + 9, py - 20}};
        w->AddSpline({colour(rng), type(rng), width(rng)}, {.Points = pts, .Count = 3 + k % 3, .Closed = k % 2 == 0},
                     false);
      } else if (k < 70) {
        tgP2Array h;
        for (int j = 0; j < 12; ++j) h.push_back({px + j * 3, py, px + j * 3 + 20, py + 25});
        w->AddHatch({colour(rng), type(rng), 1}, {.Segments = h}, false);
      } else if (k < 85)
        w->AddText({.Color = colour(rng)}, {.X = px, .Y = py, .Angle = (k % 5) * kPi / 3,
                                            .Height = static_cast<double>(2 + k % 7), .Text = k % 2 ? japanese : "A-A",
                                            .Font = "", .Slant = k % 2}, false);
      else if (k < 95)
        w->AddMultiText({.Color = colour(rng)}, {.X = px, .Y = py, .Angle = (k % 3) * kPi / 6, .Height = 3,
                                                 .Text = lines, .Font = "", .Align = k % 3, .Slant = 0}, false);
      else if (k < 97)
        w->AddPicture({.X1 = px, .Y1 = py, .X2 = px + 30, .Y2 = py + 18, .Dpi = 96, .PixelWidth = 4, .PixelHeight = 2,
                       .Path = bmp}, false);
      else
        w->AddLine({colour(rng), 0, 3}, {.X1 = -200, .Y1 = py, .X2 = 200, .Y2 = -py}, false);  // across the whole view
    }
    w->CurrentPage = 0;
    w->CurrentLayer = 0;
  }
};

TEST_P(BandedRedraw, PaintsTheDirectRedraw) {
  const Case c = GetParam();
  const std::string dir = pvtest::MakeTempDir("bandedredraw");
  const std::string bmp = dir + "/four.bmp";
  ASSERT_TRUE(platform::WriteFileAtomically(
      bmp, pvtest::Bmp24(4, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080, 0xFFFF00, 0x00FFFF})));
  ConfigDlg().ShowPaperSize = true;
  w->Pages[0].Paper = 4;
  Button("GridSwitchButton", true);
  w->GridStep = 10.0;
  Fill(c.seed, bmp);

  const int width = 500, height = 373;
  QImage direct(width, height, QImage::Format_RGB32), banded(width, height, QImage::Format_RGB32);
  direct.fill(Qt::black);
  banded.fill(Qt::black);
  platform::QImageCanvas directCanvas(&direct), bandedCanvas(&banded);
  bandedCanvas.SetBandCount(c.bands);
  w->SizeClientArea(width, height);
  w->Zoom = c.zoom;

  w->SetWindowCanvas(&directCanvas);
  w->BandedRedrawMinElements = INT32_MAX;
  w->RedrawAll(true);
  std::vector<uint8_t> drawnDirect;
  for (const auto& e : w->Elements) drawnDirect.push_back(e.Drawn);
  const platform::DevPoint posDirect = directCanvas.PenPos();

  w->SetWindowCanvas(&bandedCanvas);
  w->BandedRedrawMinElements = 0;
  bool damaged = false;
  bandedCanvas.SetDamageHandler([&] { damaged = true; });
  for (int round = 0; round < 2; ++round) {  // the second shares the rows out anew
    banded.fill(Qt::black);
    damaged = false;
    w->RedrawAll(true);
    EXPECT_TRUE(damaged);
    bandedCanvas.ClearDamage();
    ASSERT_TRUE(direct == banded) << "round " << round;
  }
  std::vector<uint8_t> drawnBanded;
  for (const auto& e : w->Elements) drawnBanded.push_back(e.Drawn);
  EXPECT_EQ(drawnDirect, drawnBanded);
  EXPECT_EQ(posDirect, bandedCanvas.PenPos());
  EXPECT_EQ(w->DrawCanvas, &bandedCanvas) << "drawing goes on to the window's canvas";
}

INSTANTIATE_TEST_SUITE_P(SeedsAndBands, BandedRedraw,
                         testing::Values(Case{11, 1, 1.0}, Case{12, 2, 1.0}, Case{13, 3, 1.0}, Case{14, 7, 1.0},
                                         Case{15, 2, 4.0}, Case{16, 3, 0.3}, Case{17, 7, 4.0},
                                         Case{18, 0, 1.0}, Case{19, 0, 4.0}),
                         [](const auto& info) {
                           return "Seed" + std::to_string(info.param.seed) + "Bands" +
                                  std::to_string(info.param.bands);
                         });

// Single drawings laid across the edges between bands, each redrawn directly and through
// bands, twice (a shape seen before is made once and shared by the bands it reaches; one seen
// first is made by each band itself): dashed and dotted lines of every width, circles, arcs
// and ellipses (some alike, so that they recur within one redraw), lines of no length and
// elements far beyond the window.
struct Drawing {
  const char* name;
  void (*fill)(pvtest::RedrawWindow& w);
};

const Drawing kDrawings[] = {
    {"DashedLinesAcrossBands",
     [](pvtest::RedrawWindow& w) {
       for (int type = 1; type <= 5; ++type)
         for (int width = 1; width <= 3; ++width)
           w.AddLine({type, type, width}, {.X1 = -100.0 + 12 * type + 3 * width, .Y1 = -80, .X2 = -60.0 + 25 * type,
                                           .Y2 = 85 - 4.0 * width}, false);
     }},
    {"DashedPolylinesGoOnAcrossBands",
     [](pvtest::RedrawWindow& w) {
       const tgDPoint pts[5] = {{-60, -70}, {-20, 60}, {10, -40}, {50, 75}, {70, -5}};
       for (int type = 1; type <= 5; ++type)
         w.AddSpline({type, type, 1 + type % 3}, {.Points = pts, .Count = 3 + type % 3, .Closed = type % 2 == 0},
                     false);
     }},
    {"WideAndPatternedDashesAtEveryAngle",
     [](pvtest::RedrawWindow& w) {
       // Fans of lines from points on and beside the edges between bands (steep and shallow,
       // up and down, left and right), some running out of the window at either end.
       const double centres[4][2] = {{-60, 0.4}, {20, -25}, {70, 33.3}, {-10, 49.9}};
       int i = 0;
       for (const auto& c : centres)
         for (int k = 0; k < 24; ++k, ++i) {
           const double a = k * kPi / 12 + 0.05 * i, len = 20 + (i % 5) * 45;
           const int type = 1 + i % 5, width = 1 + i % 3;
           w.AddLine({type, type, width}, {.X1 = c[0] - (i % 3 == 0 ? len : 0) * std::cos(a),
                                           .Y1 = c[1] - (i % 3 == 0 ? len : 0) * std::sin(a),
                                           .X2 = c[0] + len * std::cos(a), .Y2 = c[1] + len * std::sin(a)}, false);
         }
     }},
    {"DashedCirclesAndCurvesOfShortSteps",
     [](pvtest::RedrawWindow& w) {
       for (int i = 0; i < 12; ++i) {
         const int type = 1 + i % 5, width = i % 5 == 4 ? 1 + i % 2 : 2 + i % 2;
         w.AddCircle({type, type, width}, {.Cx = -70.0 + 13 * i, .Cy = 1.5 * i - 8, .R = 3.0 + 9 * i}, false);
         w.AddArc({type, 5, 1}, {.Cx = 60.0 - 11 * i, .Cy = 4.0 - i, .R = 50.0 + 20 * i, .Start = 0.2 * i,
                                 .End = 0.2 * i + 3}, false);
       }
       const tgDPoint pts[6] = {{-190, -70}, {-20, 80}, {10, -140}, {50, 75}, {170, -5}, {40, 30}};
       for (int type = 1; type <= 5; ++type)
         w.AddSpline({type, type, 1 + type % 3}, {.Points = pts, .Count = 6, .Closed = type % 2 == 1}, false);
     }},
    {"CirclesArcsAndEllipsesAcrossBands",
     [](pvtest::RedrawWindow& w) {
       for (int i = 0; i < 3; ++i) {  // alike three times over
         w.AddCircle({2, 0, 1}, {.Cx = -40.0 + i, .Cy = 0, .R = 35}, false);
         w.AddCircle({3, 2, 1}, {.Cx = 30.0 + i, .Cy = 3, .R = 22.5}, false);
         w.AddArc({4, 0, 1}, {.Cx = 0, .Cy = -2.0 + i, .R = 45, .Start = 0.3, .End = 4.1}, false);
         w.AddEllipse({5, 0, 1}, {.Cx = 10.0 * i, .Cy = 0, .Rotation = 0.4, .Major = 120, .Minor = 40, .Start = 0,
                                  .End = 2 * kPi}, false);
       }
       w.AddCircle({6, 0, 3}, {.Cx = 0, .Cy = 0, .R = 60}, false);           // a wide pen
       w.AddArc({7, 3, 1}, {.Cx = 5, .Cy = 5, .R = 70, .Start = 5.9, .End = 1.2}, false);  // dash-dot
     }},
    {"LinesOfNoLength",
     [](pvtest::RedrawWindow& w) {
       for (int type = 0; type <= 5; ++type) {
         w.AddLine({type, type, 1 + type % 3}, {.X1 = -30.0 + 9 * type, .Y1 = 0, .X2 = -30.0 + 9 * type, .Y2 = 0}, false);
         w.AddCircle({type, type, 1}, {.Cx = 9.0 * type, .Cy = 0.5, .R = 0}, false);
       }
     }},
    {"HugeCoordinates",
     [](pvtest::RedrawWindow& w) {
       for (int type = 1; type <= 5; ++type) {
         w.AddLine({type, type, 2}, {.X1 = -1e9, .Y1 = -7e8 + 1e7 * type, .X2 = 1e9, .Y2 = 6e8}, false);
         w.AddLine({type, type, 1}, {.X1 = 3e12, .Y1 = -2e12, .X2 = -10, .Y2 = 15.0 * type}, false);
       }
       w.AddCircle({9, 1, 1}, {.Cx = 0, .Cy = -2e5, .R = 2e5 + 20}, false);
       w.AddArc({10, 0, 1}, {.Cx = 1e6, .Cy = 0, .R = 1e6 - 30, .Start = 3.0, .End = 3.3}, false);
     }},
};

class BandedDrawing : public pvtest::RedrawTest, public testing::WithParamInterface<std::tuple<size_t, int>> {};

TEST_P(BandedDrawing, PaintsTheDirectRedraw) {
  const auto [index, bands] = GetParam();
  kDrawings[index].fill(*w);
  const int width = 400, height = 300;
  QImage direct(width, height, QImage::Format_RGB32), banded(width, height, QImage::Format_RGB32);
  platform::QImageCanvas directCanvas(&direct), bandedCanvas(&banded);
  bandedCanvas.SetBandCount(bands);
  w->SizeClientArea(width, height);
  w->Zoom = 1.0;
  w->SetWindowCanvas(&directCanvas);
  w->BandedRedrawMinElements = INT32_MAX;
  direct.fill(Qt::black);
  w->RedrawAll(true);
  w->SetWindowCanvas(&bandedCanvas);
  w->BandedRedrawMinElements = 0;
  for (int round = 0; round < 2; ++round) {
    banded.fill(Qt::black);
    w->RedrawAll(true);
    ASSERT_TRUE(direct == banded) << "round " << round;
    EXPECT_EQ(directCanvas.PenPos(), bandedCanvas.PenPos());
  }
}

INSTANTIATE_TEST_SUITE_P(DrawingsAndBands, BandedDrawing,
                         testing::Combine(testing::Range(size_t(0), std::size(kDrawings)), testing::Values(2, 3, 7)),
                         [](const auto& info) {
                           return std::string(kDrawings[std::get<0>(info.param)].name) + "Bands" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Short lines (dashes, steps of outlines) that stay on one band's rows are written for it by a
// lean path: it paints what the general path paints and what the canvas paints itself, for
// lines on, across and beside band edges, lines beyond 16 bits, every pen style, width and
// mode, clipped and not, and runs of moves and lines as the dash walks make them.
void ShortLines(platform::Canvas& c, uint32_t seed, int height) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int edges[] = {0, height / 7, height / 3, height / 2, 2 * height / 3, 6 * height / 7, height};
  for (int step = 0; step < 4000; ++step) {
    const int k = pick(0, 99);
    if (k < 3) {
      c.SetPenColour(uint32_t(pick(0, 0xFFFFFF)));
    } else if (k < 5) {
      c.SetPenWidth(pick(1, 4));
    } else if (k < 8) {
      c.SetPenStyle(platform::PenStyle(pick(0, 5)));
    } else if (k < 9) {
      c.SetPenMode(pick(0, 3) == 0 ? platform::PenMode::NotXor : platform::PenMode::Copy);
    } else if (k < 10) {
      if (pick(0, 1))
        c.SetClipRect(pick(-5, 100), pick(-5, height), pick(100, 260), pick(0, height + 5));
      else
        c.ClearClipRect();
    } else if (k < 25) {
      // A dash's start: on or beside an edge of a band (of 2, 3 or 7), or anywhere.
      const int y = pick(0, 3) ? edges[pick(0, 6)] + pick(-4, 4) : pick(-10, height + 10);
      c.MoveTo(pick(-8, 250), y);
    } else if (k < 28) {
      c.MoveTo(pick(0, 1) ? 40000 : -33000, pick(-5, height + 5));  // beyond 16 bits
    } else if (k < 30) {
      c.LineTo(pick(-100000, 100000), pick(-100000, 100000));
    } else {
      const platform::DevPoint p = c.PenPos();
      c.LineTo(p.x + pick(-4, 4), p.y + pick(-4, 4));
    }
  }
}

TEST(BandedShortLines, TheLeanPathPaintsWhatTheGeneralOnePaints) {
  const int width = 240, height = 180;
  for (const int bands : {2, 3, 7}) {
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE("bands " + std::to_string(bands) + " seed " + std::to_string(seed));
      QImage direct(width, height, QImage::Format_RGB32);
      direct.fill(Qt::white);
      QImage lean = direct, general = direct;
      platform::QImageCanvas d(&direct), l(&lean), g(&general);
      d.SetBandCount(1);
      l.SetBandCount(bands);
      g.SetBandCount(bands);
      auto* lf = dynamic_cast<platform::BandedCanvas*>(l.BandedFront());
      auto* gf = dynamic_cast<platform::BandedCanvas*>(g.BandedFront());
      ASSERT_NE(lf, nullptr);
      ASSERT_NE(gf, nullptr);
      gf->SetLeanLines(false);
      ShortLines(d, seed, height);
      ShortLines(*lf, seed, height);
      ShortLines(*gf, seed, height);
      lf->Flush();
      gf->Flush();
      EXPECT_TRUE(lean == general);
      EXPECT_TRUE(lean == direct);
      EXPECT_EQ(lf->PenPos(), gf->PenPos());
      EXPECT_EQ(l.PenPos(), d.PenPos());
      EXPECT_EQ(l.StylePhase(), d.StylePhase());
      EXPECT_EQ(g.StylePhase(), d.StylePhase());
    }
  }
}

}  // namespace
