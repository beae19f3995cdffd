// The outline offsets of a one-pixel pen are turned from a few anchors rather than each taken
// from the library's sine and cosine: every point must still round to the pixel the library's
// values round to, for every size, start, span and centre, and an arc drawn with them must
// paint what it paints with the library's values offered, on the whole surface, in bands, and
// cut by the clip rectangle and the surface's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/RasterCanvas.h"

namespace {

using platform::PenMode;
using platform::PenStyle;
using platform::RasterCanvas;
using platform::RunMemo;

constexpr double kPi = 3.14159265358979323846;

}  // namespace

TEST(TurnedOutlineOffsets, EveryPointRoundsAsTheLibrarysValues) {
  RunMemo<5> memo(size_t(1) << 22, size_t(1) << 12);
  // Half axes as boxes give them (whole and half pixels), from the smallest to far beyond the
  // surface; starts all round; spans from a few steps (which used to take every value from
  // the library) to whole and more than whole turns.
  const double axes[][2] = {{0.5, 0.5}, {1, 1},     {2.5, 2.5},   {3, 7.5},         {6.5, 6.5},
                            {12, 12},   {20.5, 9},  {44.5, 44.5}, {90, 90},         {160.5, 40},
                            {400, 400.5}, {3000.5, 2000}, {65536, 65536}, {1048575.5, 1048575.5}};
  const double starts[] = {-kPi, -3.0, -2.0, -1.5707963267948966, -0.7, -1e-9, 0.0, 1e-12, 0.3, 1.0,
                           1.5707963267948966, 2.5, 3.0, kPi};
  const double spans[] = {0.01, 0.1, 0.25, 0.5, 1.0, 2.0, 3.0, kPi, 4.5, 6.0, 2 * kPi};
  // Centres are multiples of one half (box corners are whole pixels): near the origin, on
  // both sides, and far out, where centre + offset rounds least finely.
  const double centres[] = {0.0, 0.5, -0.5, 17.0, -333.5, 640.5, 1048576.5, -2097151.0, 1073741824.5};
  size_t points = 0;
  for (auto [a, b] : axes)
    for (double t0 : starts)
      for (double span : spans)
        for (bool closed : {false, true}) {
          const double t1 = t0 + span;
          memo.Forget();
          const RunMemo<5>::Run exact = RasterCanvas::OutlineOffsets(memo, a, b, t0, t1, closed);
          std::vector<double> library(exact.data, exact.data + exact.count);
          const RunMemo<5>::Run turned = RasterCanvas::OutlineOffsets(memo, a, b, t0, t1, closed, true);
          SCOPED_TRACE(testing::Message() << "a " << a << " b " << b << " t0 " << t0 << " span " << span
                                          << (closed ? " closed" : ""));
          ASSERT_EQ(turned.count, library.size());
          const double reach = std::max({a, b, 1.0});
          for (size_t i = 0; i < library.size(); ++i) {
            // Near the library's value...
            ASSERT_LE(std::fabs(turned.data[i] - library[i]), 1e-13 * reach) << "value " << i;
            // ...and on the same pixel whatever the centre.
            for (double c : centres) {
              const double sign = i % 2 ? -1.0 : 1.0;  // y runs down the surface
              ASSERT_EQ(std::llround(c + sign * turned.data[i]), std::llround(c + sign * library[i]))
                  << "value " << i << " centre " << c;
            }
          }
          points += library.size() / 2;
        }
  EXPECT_GT(points, size_t(100000));
}

namespace {

constexpr int kW = 200, kH = 150;

struct Setting {
  PenStyle style;
  bool clip;
  int32_t bandEdge;  // 0: no bands
  bool notXor;
};

// The arc drawn on black, with the library's offsets offered (exact) or not (turned), on the
// whole surface or in two bands.
std::vector<uint32_t> DrawArc(const int32_t v[8], const Setting& k, bool exact) {
  std::vector<uint32_t> pixels(size_t(kW) * kH, 0xFF000000u);
  std::vector<std::pair<int32_t, int32_t>> bands = {{0, kH}};
  if (k.bandEdge > 0) bands = {{0, k.bandEdge}, {k.bandEdge, kH}};
  // One memo for every drawing, emptied first: a fresh one each time is a pool of several
  // megabytes taken and given back tens of thousands of times, which sanitizers make slow.
  static RunMemo<5> memo(size_t(1) << 20, size_t(1) << 10);
  memo.Forget();
  for (auto [y1, y2] : bands) {
    RasterCanvas c(pixels.data(), kW, kH, kW * 4);
    if (k.bandEdge > 0) c.SetBand(y1, y2);
    c.SetPen(0x2080F0, 1, k.style);
    if (k.notXor) c.SetPenMode(PenMode::NotXor);
    if (k.clip) c.SetClipRect(9, 7, kW - 11, kH - 13);
    RasterCanvas::OutlineRun offer;
    double cx, cy, a, b, t0, t1;
    if (exact && RasterCanvas::ArcShape(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], cx, cy, a, b, t0, t1)) {
      const RunMemo<5>::Run run = RasterCanvas::OutlineOffsets(memo, a, b, t0, t1, false);
      offer = {a, b, t0, t1, false, run.data, run.count};
      c.OfferOutline(&offer);
    }
    c.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  }
  return pixels;
}

}  // namespace

TEST(TurnedOutlineOffsets, ArcsPaintWhatTheLibrarysValuesPaint) {
  // Boxes odd and even wide and high, small (a few steps) to larger than the surface.
  const int32_t sizes[][2] = {{2, 2}, {3, 3}, {4, 5}, {6, 6}, {9, 9}, {12, 11}, {17, 17}, {24, 24},
                              {31, 20}, {40, 41}, {63, 64}, {90, 90}, {180, 120}, {400, 300}};
  // Rays from the centre: every direction, so that spans and starts go all round.
  const int32_t rays[][2] = {{1000, 0},   {707, -707}, {0, -1000}, {-707, -707}, {-1000, 3}, {-700, 710},
                             {2, 1000},   {710, 700},  {999, -37}, {-31, -999}, {500, 866}, {-866, 500}};
  // Where each is drawn: well inside, against and beyond the clip rectangle's and the
  // surface's edges, across the band edges below.
  const int32_t places[][2] = {{30, 30}, {21, 23}, {0, 0}, {9, 7}, {-5, 40}, {kW - 30, kH - 25}, {60, -20},
                               {100, 70}};
  const Setting settings[] = {{PenStyle::Solid, false, 0, false},   {PenStyle::Dash, false, 0, false},
                              {PenStyle::Dot, true, 0, false},      {PenStyle::DashDot, false, 75, false},
                              {PenStyle::DashDotDot, true, 40, false}, {PenStyle::Solid, true, 1, false},
                              {PenStyle::Solid, false, 0, true},    {PenStyle::Dash, true, 0, true}};
  for (auto [w, h] : sizes)
    for (size_t s = 0; s < std::size(rays); ++s)
      for (size_t e = 0; e < std::size(rays); e += 5)
        for (auto [dx, dy] : places)
          for (const Setting& k : settings) {
            const int32_t cx = dx + w / 2, cy = dy + h / 2;
            const int32_t v[8] = {dx,         dy,         dx + w,     dy + h,
                                  cx + rays[s][0], cy + rays[s][1], cx + rays[(s + e + 1) % std::size(rays)][0],
                                  cy + rays[(s + e + 1) % std::size(rays)][1]};
            SCOPED_TRACE(testing::Message() << "box " << w << "x" << h << " at " << dx << "," << dy << " rays " << s
                                            << " " << (s + e + 1) % std::size(rays) << " style " << int(k.style)
                                            << (k.clip ? " clipped" : "") << " bands at " << k.bandEdge
                                            << (k.notXor ? " not-xor" : ""));
            ASSERT_EQ(DrawArc(v, k, false), DrawArc(v, k, true));
          }
}
