// An outline offered to a raster canvas (made once by the banded front for every band an
// ellipse or arc crosses) is taken only where it was made for the very shape drawn: a run made
// for another shape changes no pixel, and the right run paints what the canvas paints alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/RasterCanvas.h"

namespace {

using platform::RasterCanvas;
using platform::RunMemo;

constexpr int kW = 160, kH = 120;

std::vector<uint32_t> Paint(const std::function<void(RasterCanvas&)>& draw) {
  std::vector<uint32_t> pixels(size_t(kW) * kH, 0xFFFFFFFFu);
  RasterCanvas c(pixels.data(), kW, kH, kW * 4);
  c.SetPenColour(0x000000);
  draw(c);
  return pixels;
}

TEST(OutlineOffer, OnlyTheRunMadeForTheShapeIsTaken) {
  RunMemo<5> memo(size_t(1) << 16, 1024);
  double cx, cy, a, b, t0, t1;
  struct Case {
    const char* name;
    int32_t v[8];
  };
  const Case cases[] = {
      {"QuarterArc", {20, 10, 140, 110, 150, 10, 10, 10}},
      {"WholeTurnArc", {30, 20, 130, 100, 0, 60, 0, 60}},
      {"NarrowArc", {60, 5, 100, 115, 160, 0, 160, 120}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int32_t* v = k.v;
    ASSERT_TRUE(RasterCanvas::ArcShape(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], cx, cy, a, b, t0, t1));
    const std::vector<uint32_t> alone = Paint([&](RasterCanvas& c) { c.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); });
    // The run made for this arc: the same pixels.
    const RunMemo<5>::Run run = RasterCanvas::OutlineOffsets(memo, a, b, t0, t1, false);
    const RasterCanvas::OutlineRun right{a, b, t0, t1, false, run.data, run.count};
    EXPECT_EQ(Paint([&](RasterCanvas& c) {
                c.OfferOutline(&right);
                c.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
              }),
              alone);
    // A run made for a larger arc, offered under this arc's values or its own: never taken.
    const RunMemo<5>::Run other = RasterCanvas::OutlineOffsets(memo, a + 7, b + 3, t0, t1 + 0.5, false);
    const RasterCanvas::OutlineRun lying{a, b, t0, t1 + 1e-9, false, other.data, other.count};
    const RasterCanvas::OutlineRun honest{a + 7, b + 3, t0, t1 + 0.5, false, other.data, other.count};
    for (const RasterCanvas::OutlineRun* offer : {&lying, &honest})
      EXPECT_EQ(Paint([&](RasterCanvas& c) {
                  c.OfferOutline(offer);
                  c.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
                }),
                alone);
  }
}

TEST(OutlineOffer, AnOfferServesOneShapeOnly) {
  RunMemo<5> memo(size_t(1) << 16, 1024);
  double cx, cy, a, b;
  ASSERT_TRUE(RasterCanvas::EllipseShape(10, 10, 90, 70, cx, cy, a, b));
  const RunMemo<5>::Run run = RasterCanvas::OutlineOffsets(memo, a, b, 0, 2 * 3.14159265358979323846, true);
  const RasterCanvas::OutlineRun offer{a, b, 0, 2 * 3.14159265358979323846, true, run.data, run.count};
  const std::vector<uint32_t> alone = Paint([](RasterCanvas& c) {
    c.Ellipse(10, 10, 90, 70);
    c.Ellipse(10, 10, 90, 70);
    c.Arc(40, 30, 150, 110, 150, 30, 40, 30);
  });
  // Offered once, then two more shapes drawn without an offer (the second ellipse is the
  // same shape; the arc shares nothing with it).
  EXPECT_EQ(Paint([&](RasterCanvas& c) {
              c.OfferOutline(&offer);
              c.Ellipse(10, 10, 90, 70);
              c.Ellipse(10, 10, 90, 70);
              c.Arc(40, 30, 150, 110, 150, 30, 40, 30);
            }),
            alone);
  // A memo that must make room says so before it forgets what others may still read.
  RunMemo<5> small(64, 16);
  EXPECT_FALSE(RasterCanvas::OutlineWouldForget(small, 5, 5, 0, 1, false));
  RasterCanvas::OutlineOffsets(small, 5, 5, 0, 1, false);
  EXPECT_FALSE(RasterCanvas::OutlineWouldForget(small, 5, 5, 0, 1, false));  // kept already
  EXPECT_TRUE(RasterCanvas::OutlineWouldForget(small, 40, 40, 0, 6, false));
}


// The outline of a one-pixel pen is made with fewer calls of the library's sine and cosine
// than other outlines; painted, it must give the pixels of the outline made with one call per
// step (which an offered run made by OutlineOffsets is). Arcs and ellipses of every size and
// place, inside the surface and across its edges, solid and patterned, copying and not-XOR.
TEST(OutlineOffer, OnePixelOutlinesPaintWhatTheOutlineOfEveryStepPaints) {
  constexpr int kBigW = 400, kBigH = 300;
  auto paint = [&](const std::function<void(RasterCanvas&)>& draw, platform::PenStyle style, platform::PenMode mode,
                   platform::BrushStyle brush) {
    std::vector<uint32_t> pixels(size_t(kBigW) * kBigH);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    RasterCanvas c(pixels.data(), kBigW, kBigH, kBigW * 4);
    c.SetPenColour(0x123456);
    c.SetPenStyle(style);
    c.SetPenMode(mode);
    c.SetBrushColour(0xABCDEF);
    c.SetBrushStyle(brush);
    draw(c);
    return pixels;
  };
  const platform::PenStyle styles[] = {platform::PenStyle::Solid, platform::PenStyle::Dash, platform::PenStyle::Dot,
                                       platform::PenStyle::DashDotDot};
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> corner(-80, 420), size(1, 360), ray(-2000, 6000), pick(0, 99);
  struct Shape {
    int32_t v[8];
    bool ellipse;
  };
  std::vector<Shape> shapes = {
      // Circles of the sizes a drawing at the fitting zoom holds, rays given far out along
      // the x axis (the parameters start just off zero).
      {{100, 100, 141, 141, 100 + 4096, 120, 100 + 4096, 120}, false},
      {{10, 20, 107, 117, 4154, 68, 4154, 68}, false},
      {{200, 50, 521, 371, 4456, 210, 4456, 210}, false},
      // Far larger than the surface, and one that reaches past what is turned from anchors.
      {{-3000, -2000, 3400, 2300, 5000, 150, -5000, 140}, false},
      {{-3000000, -2000000, 3000400, 2000300, 6000000, 150, -6000000, 140}, false},
      {{5, 5, 395, 295, 0, 0, 0, 0}, true},
  };
  for (int i = 0; i < 400; ++i) {
    Shape s{};
    s.v[0] = corner(rng), s.v[1] = corner(rng);
    s.v[2] = s.v[0] + size(rng), s.v[3] = s.v[1] + (pick(rng) < 20 ? s.v[2] - s.v[0] : size(rng));
    for (int k = 4; k < 8; ++k) s.v[k] = ray(rng);
    s.ellipse = pick(rng) < 25;
    shapes.push_back(s);
  }
  RunMemo<5> memo(size_t(1) << 22, size_t(1) << 12);
  int n = 0;
  for (const Shape& s : shapes) {
    const int32_t* v = s.v;
    SCOPED_TRACE(testing::Message() << "shape " << n++ << ": " << v[0] << " " << v[1] << " " << v[2] << " " << v[3]
                                    << " " << v[4] << " " << v[5] << " " << v[6] << " " << v[7]);
    const platform::PenStyle style = styles[size_t(n) % 4];
    const platform::PenMode mode = n % 5 == 0 ? platform::PenMode::NotXor : platform::PenMode::Copy;
    const platform::BrushStyle brush = n % 3 == 0 ? platform::BrushStyle::Solid : platform::BrushStyle::Clear;
    memo.Forget();
    // The run of every step, and the run of a one-pixel pen made by whoever offers it.
    RasterCanvas::OutlineRun offer, rounded;
    double cx, cy, a, b, t0, t1;
    if (s.ellipse) {
      ASSERT_TRUE(RasterCanvas::EllipseShape(v[0], v[1], v[2], v[3], cx, cy, a, b));
      t0 = 0, t1 = 2 * 3.14159265358979323846;
    } else {
      ASSERT_TRUE(RasterCanvas::ArcShape(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], cx, cy, a, b, t0, t1));
    }
    const RunMemo<5>::Run run = RasterCanvas::OutlineOffsets(memo, a, b, t0, t1, s.ellipse);
    offer = {a, b, t0, t1, s.ellipse, run.data, run.count};
    const RunMemo<5>::Run roundedRun = RasterCanvas::OutlineOffsets(memo, a, b, t0, t1, s.ellipse, true);
    rounded = {a, b, t0, t1, s.ellipse, roundedRun.data, roundedRun.count, true};
    auto draw = [&](RasterCanvas& c) {
      if (s.ellipse)
        c.Ellipse(v[0], v[1], v[2], v[3]);
      else
        c.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    };
    const std::vector<uint32_t> alone = paint(draw, style, mode, brush);
    const std::vector<uint32_t> offered = paint(
        [&](RasterCanvas& c) {
          c.OfferOutline(&offer);
          draw(c);
        },
        style, mode, brush);
    EXPECT_EQ(alone, offered);
    EXPECT_EQ(alone, paint(
                         [&](RasterCanvas& c) {
                           c.OfferOutline(&rounded);
                           draw(c);
                         },
                         style, mode, brush));
    // A wide pen lays its capsules along the exact points: it paints what it paints alone
    // whatever it is offered.
    if (n % 7 == 0) {
      auto wide = [&](const RasterCanvas::OutlineRun* o) {
        return paint(
            [&](RasterCanvas& c) {
              c.SetPenWidth(3);
              c.OfferOutline(o);
              draw(c);
            },
            style, mode, brush);
      };
      EXPECT_EQ(wide(nullptr), wide(&rounded));
      EXPECT_EQ(wide(nullptr), wide(&offer));
    }
  }
}

}  // namespace

// Whether a point lies too near a rounding edge is answered as the library's rounding to the
// nearest whole number answers it: on the edges, just off them either way, at the tolerance
// itself, on both sides of zero and far out, and at random.
TEST(OutlineOffer, NearHalfIsTheDistanceTheLibraryRoundingGives) {
  auto library = [](double v, double tol) {
    const double twice = 2 * v;
    return std::fabs(twice - std::nearbyint(twice)) < 2 * tol;
  };
  std::vector<double> values = {0.0, -0.0, 0.25, -0.25, 0.5, -0.5, 0.75, 1.0, 1e-300, -1e-300, 1048576.5,
                                -1048576.25, 0.4999999999999999, 0.5000000000000001, 1e-6, 2e-6, 4e-6, 3.9999e-6};
  for (double base : {0.0, 0.5, 1.0, 7.5, -3.0, -12.5, 499.0, 1048575.5})
    for (double d : {0.0, 1e-15, 1e-12, 1e-9, 3.9e-6, 4e-6, 4.1e-6, 8e-6, 1e-3, 0.2499, 0.25})
      for (double sign : {1.0, -1.0}) values.push_back(base + sign * d);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> any(-1048576, 1048576), fraction(-1e-5, 1e-5);
  std::uniform_int_distribution<int> halves(-2097152, 2097152);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(any(rng));
    values.push_back(halves(rng) / 2.0 + fraction(rng));
  }
  for (double v : values)
    for (double tol : {4e-6, 4e-6 + 1e-12, 4e-6 + 1e-12 * 1048576, 0.0, 1e-3}) {
      ASSERT_EQ(RasterCanvas::NearHalf(v, tol), library(v, tol)) << v << " " << tol;
      // A value made by 2v's rounding with the tolerance exactly at its distance.
      const double at = std::fabs(2 * v - std::nearbyint(2 * v)) / 2;
      ASSERT_EQ(RasterCanvas::NearHalf(v, at), library(v, at)) << v << " " << at;
    }
}

// An arc whose shape the caller made (the banded front makes it once for its bands) paints
// what Arc paints, whatever the pen, the box and the clip: wide and dashed pens, boxes turned
// round, across and beyond the surface, an empty box, a clear pen, a clip rectangle.
TEST(OutlineOffer, AShapedArcPaintsWhatTheArcPaints) {
  struct Case {
    const char* name;
    int32_t v[8];
    int32_t width;
    platform::PenStyle style;
    bool clip;
  };
  using platform::PenStyle;
  const Case cases[] = {
      {"Quarter", {20, 10, 140, 110, 150, 10, 10, 10}, 1, PenStyle::Solid, false},
      {"WholeTurn", {30, 20, 130, 100, 0, 60, 0, 60}, 1, PenStyle::Dash, false},
      {"TurnedBox", {140, 110, 20, 10, 10, 110, 150, 0}, 3, PenStyle::Solid, false},
      {"Wide", {10, 10, 90, 70, 0, 0, 90, 70}, 5, PenStyle::Dot, false},
      {"AcrossTheEdge", {-40, 60, 120, 200, 160, 60, -40, 200}, 1, PenStyle::DashDot, false},
      {"Beyond", {200, 200, 300, 300, 0, 0, 1, 1}, 1, PenStyle::Solid, false},
      {"EmptyBox", {50, 50, 50, 90, 0, 0, 1, 1}, 1, PenStyle::Solid, false},
      {"OnePixelBox", {50, 50, 51, 51, 0, 0, 1, 1}, 1, PenStyle::Solid, false},
      {"ClearPen", {20, 10, 140, 110, 150, 10, 10, 10}, 1, PenStyle::Clear, false},
      {"Clipped", {20, 10, 140, 110, 0, 0, 0, 0}, 2, PenStyle::Solid, true},
      {"Huge", {-2000000000, -2000000000, 2000000000, 2000000000, 0, 0, 1, 0}, 1, PenStyle::Solid, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const int32_t* v = k.v;
    auto setUp = [&](RasterCanvas& c) {
      c.SetPenWidth(k.width);
      c.SetPenStyle(k.style);
      if (k.clip) c.SetClipRect(30, 25, 120, 90);
    };
    const std::vector<uint32_t> alone = Paint([&](RasterCanvas& c) {
      setUp(c);
      c.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    });
    RasterCanvas::ArcValues s;
    if (!RasterCanvas::ArcShape(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], s.cx, s.cy, s.a, s.b, s.t0, s.t1)) {
      EXPECT_EQ(Paint([](RasterCanvas&) {}), alone) << "no shape, no pixels";
      continue;
    }
    EXPECT_EQ(Paint([&](RasterCanvas& c) {
                setUp(c);
                c.ShapedArc(v[0], v[1], v[2], v[3], s);
              }),
              alone);
  }
}
