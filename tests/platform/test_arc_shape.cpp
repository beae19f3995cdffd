// The shape of an arc made with its parameters kept (a whole turn's taken from the kept one of
// its single ray) is, to the last bit, the shape made from the angles every time: for whole
// turns and arcs a pixel short of one, tiny and huge boxes, rays on, beside and far from the
// centre, boxes given either way round, and keys at the edges of what is kept. The same holds
// for the pixels painted, with pens of every width and style and clip boxes cutting the shape.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/RasterCanvas.h"

namespace {

using platform::RasterCanvas;

struct Shape {
  bool ok;
  uint64_t v[6];
};

Shape Make(bool keep, const int32_t (&p)[8]) {
  const bool was = RasterCanvas::KeepArcParameters;
  RasterCanvas::KeepArcParameters = keep;
  double d[6] = {};
  Shape s{};
  s.ok = RasterCanvas::ArcShape(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], d[0], d[1], d[2], d[3], d[4], d[5]);
  for (int i = 0; i < 6; ++i) s.v[i] = std::bit_cast<uint64_t>(d[i]);
  RasterCanvas::KeepArcParameters = was;
  return s;
}

std::string Describe(const int32_t (&p)[8]) {
  std::string s;
  for (int32_t v : p) s += std::to_string(v) + " ";
  return s;
}

void ExpectSameShape(const int32_t (&p)[8]) {
  const Shape general = Make(false, p);
  // Twice kept: made and kept the first time, taken from what was kept the second.
  for (int pass = 0; pass < 2; ++pass) {
    const Shape kept = Make(true, p);
    ASSERT_EQ(general.ok, kept.ok) << Describe(p) << " pass " << pass;
    if (!general.ok) continue;
    for (int i = 0; i < 6; ++i) ASSERT_EQ(general.v[i], kept.v[i]) << Describe(p) << " value " << i << " pass " << pass;
  }
}

// A whole turn's box about (x, y) of radius r, its ray through a point far along the x axis as
// the window's circles give it (or through (rx, ry)); `shortBy` moves the end one pixel off the
// start (an arc a pixel short of a whole turn).
void TurnCases(std::vector<std::vector<int32_t>>& out, int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t r1,
               int32_t r2) {
  out.push_back({x - r1, y - r2, x + r1, y + r2, rx, ry, rx, ry});
  out.push_back({x + r1, y + r2, x - r1, y - r2, rx, ry, rx, ry});  // corners the other way round
  out.push_back({x - r1, y - r2, x + r1, y + r2, rx, ry, rx, ry + 1});
  out.push_back({x - r1, y - r2, x + r1, y + r2, rx, ry, rx + 1, ry});
}

}  // namespace

TEST(ArcShape, KeptParametersAreThoseOfTheAngles) {
  std::vector<std::vector<int32_t>> cases;
  for (int32_t r : {0, 1, 2, 3, 15, 16, 17, 80, 159, 160, 4000, 32766, 32767, 32768, 40000, 1 << 29})
    for (int32_t x : {0, 37, -1000, 100001})
      for (int32_t y : {0, 51, -7})
        for (int32_t e : {0, 1}) {
          TurnCases(cases, x, y, x + 4096, y, r, r + e);
          TurnCases(cases, x, y, x + 4096, y + 1, r + e, r);
          TurnCases(cases, x, y, x, y, r, r + e);            // the ray through the centre
          TurnCases(cases, x, y, x - 3, y + 5, r, r + e);    // beside it
          TurnCases(cases, x, y, x, y - 4096, r, r);         // straight up
          TurnCases(cases, x, y, x - 4096, y + 4096, r, r);  // diagonal
        }
  // Offsets and half axes at the edges of what a key holds (twice each within 16 bits).
  for (int32_t d : {16382, 16383, 16384, 16385, -16383, -16384, -16385})
    for (int32_t size : {65533, 65534, 65535, 65536, 65537}) {
      cases.push_back({0, 0, size, size, d, 0, d, 0});
      cases.push_back({0, 0, size, size, size / 2, d, size / 2, d});
      cases.push_back({0, 0, size, 3, d, 1, d, 1});
      cases.push_back({0, 0, 3, size, 1, d, 1, d});
    }
  // Extremes of 32 bits, empty boxes and boxes one pixel across.
  const int32_t lo = INT32_MIN, hi = INT32_MAX;
  cases.push_back({lo, lo, hi, hi, hi, 0, hi, 0});
  cases.push_back({lo, lo, hi, hi, lo, lo, lo, lo});
  cases.push_back({5, 5, 5, 9, 9, 7, 9, 7});
  cases.push_back({5, 5, 6, 6, 9, 7, 9, 7});
  cases.push_back({5, 5, 6, 7, 5, 5, 5, 5});
  for (const std::vector<int32_t>& c : cases) {
    int32_t p[8];
    std::copy(c.begin(), c.end(), p);
    ExpectSameShape(p);
  }
  // Many keys, so that kept ones are replaced by others that fall on their place and asked
  // for again.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> at(-3000, 3000), radius(1, 400), off(-2, 2);
  std::vector<std::vector<int32_t>> random;
  for (int i = 0; i < 40000; ++i) {
    const int32_t x = at(rng), y = at(rng), r1 = radius(rng), r2 = rng() % 3 ? r1 : radius(rng);
    const int32_t rx = x + 4096 + off(rng), ry = y + off(rng);
    random.push_back({x - r1, y - r2, x + r1 + off(rng), y + r2, rx, ry, rx, ry});
  }
  for (int round = 0; round < 2; ++round)
    for (const std::vector<int32_t>& c : random) {
      int32_t p[8];
      std::copy(c.begin(), c.end(), p);
      ExpectSameShape(p);
    }
}

TEST(ArcShape, WholeTurnsPaintTheSamePixelsEitherWay) {
  constexpr int kW = 200, kH = 150;
  auto paint = [&](bool keep, const int32_t (&p)[8], int width, platform::PenStyle style, const int32_t (&clip)[4]) {
    std::vector<uint32_t> pixels(size_t(kW) * kH, 0xFFFFFFFFu);
    RasterCanvas c(pixels.data(), kW, kH, kW * 4);
    c.SetPen(0x102030, width, style);
    c.SetClipRect(clip[0], clip[1], clip[2], clip[3]);
    const bool was = RasterCanvas::KeepArcParameters;
    RasterCanvas::KeepArcParameters = keep;
    // Twice: the second time from what the first kept.
    c.Arc(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    c.SetPenColour(0x405060);
    c.Arc(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    RasterCanvas::KeepArcParameters = was;
    return pixels;
  };
  const int32_t boxes[][4] = {{90, 60, 110, 80}, {50, 30, 150, 121}, {99, 74, 101, 76}, {-300, -300, 500, 450},
                              {10, 10, 13, 140}, {0, 0, 200, 150}};
  const int32_t clips[][4] = {{0, 0, kW, kH}, {60, 40, 140, 100}, {100, 0, kW, 75}};
  for (const auto& b : boxes)
    for (const auto& clip : clips)
      for (int width : {1, 2, 3, 5})
        for (platform::PenStyle style : {platform::PenStyle::Solid, platform::PenStyle::Dash, platform::PenStyle::Dot,
                                         platform::PenStyle::DashDot, platform::PenStyle::DashDotDot}) {
          const int32_t cy = (b[1] + b[3]) / 2;
          const int32_t p[8] = {b[0], b[1], b[2], b[3], b[2] + 4096, cy, b[2] + 4096, cy};
          EXPECT_EQ(paint(true, p, width, style, clip), paint(false, p, width, style, clip))
              << b[0] << " " << b[1] << " " << b[2] << " " << b[3] << " width " << width << " style " << int(style);
        }
}
