// A one-pixel copy-mode outline that recurs (a whole circle of a size drawn again) is painted
// from the pixels kept for it, moved to its centre. These tests draw each shape several times
// at centres with the same fractions (so that the later drawings take the kept pixels) and
// hold every drawing to the careful path, not-XOR drawing on black with the inverted colour,
// which paints each pixel once and keeps nothing: on the whole surface, in bands split at
// every few rows, and cut by the clip rectangle and the surface's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RasterCanvas.h"

namespace {

using platform::PenMode;
using platform::PenStyle;
using platform::RasterCanvas;

constexpr int kW = 240, kH = 200;
constexpr platform::Colour kPen = 0x2080F0;

struct Shape {
  std::string name;
  int32_t x1, y1, x2, y2, sx, sy, ex, ey;  // box and rays, from the box's corner
};

struct Setting {
  PenStyle style;
  bool clip;
  int32_t bandEdge;  // 0: no bands
};

void Draw(RasterCanvas& c, const Shape& s, int32_t dx, int32_t dy) {
  c.Arc(s.x1 + dx, s.y1 + dy, s.x2 + dx, s.y2 + dy, s.sx + dx, s.sy + dy, s.ex + dx, s.ey + dy);
}

// A black surface in `pixels`: copied from one made once, into storage the cases reuse (filling
// and mapping a fresh surface for each of the many cases cost more than the drawing).
void Clear(std::vector<uint32_t>& pixels) {
  static const std::vector<uint32_t> black(size_t(kW) * kH, 0xFF000000u);
  pixels = black;
}

// The shape drawn at (dx, dy) in copy mode, on the whole surface or in two bands.
void Copy(const Shape& s, const Setting& k, int32_t dx, int32_t dy, std::vector<uint32_t>& pixels) {
  Clear(pixels);
  std::vector<std::pair<int32_t, int32_t>> bands;
  if (k.bandEdge > 0)
    bands = {{0, k.bandEdge}, {k.bandEdge, kH}};
  else
    bands = {{0, kH}};
  for (auto [y1, y2] : bands) {
    RasterCanvas c(pixels.data(), kW, kH, kW * 4);
    if (k.bandEdge > 0) c.SetBand(y1, y2);
    c.SetPen(kPen, 1, k.style);
    if (k.clip) c.SetClipRect(9, 7, kW - 11, kH - 13);
    Draw(c, s, dx, dy);
  }
}

// The same by the careful path.
void Careful(const Shape& s, const Setting& k, int32_t dx, int32_t dy, std::vector<uint32_t>& pixels) {
  Clear(pixels);
  RasterCanvas c(pixels.data(), kW, kH, kW * 4);
  c.SetPen(~kPen & 0xFFFFFF, 1, k.style);
  c.SetPenMode(PenMode::NotXor);
  if (k.clip) c.SetClipRect(9, 7, kW - 11, kH - 13);
  Draw(c, s, dx, dy);
}

}  // namespace

TEST(KeptOutlinePixels, RecurringOutlinesPaintWhatTheCarefulPathPaints) {
  std::vector<Shape> shapes;
  // Whole turns of every size class (boxes odd and even wide and high: centres on pixels and
  // between them), from rays in every direction (so the pattern starts all round).
  const int32_t sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 5}, {7, 7}, {8, 8}, {16, 15}, {31, 31}, {32, 32},
                              {33, 20}, {20, 46}, {63, 64}, {90, 90}, {121, 120}};
  const int32_t rays[][2] = {{1000, 0}, {0, -1000}, {-1000, 7}, {3, 1000}, {707, 707}, {-500, -866}, {999, 1}};
  int r = 0;
  for (auto [w, h] : sizes)
    for (int j = 0; j < 3; ++j, ++r) {
      const auto [rx, ry] = rays[r % 7];
      shapes.push_back({"turn " + std::to_string(w) + "x" + std::to_string(h) + " ray " + std::to_string(r % 7), 0, 0,
                        w, h, w / 2 + rx, h / 2 + ry, w / 2 + rx, h / 2 + ry});
    }
  // Open arcs that recur (both rays given), short and nearly whole.
  for (auto [w, h] : sizes) {
    shapes.push_back({"arc " + std::to_string(w) + "x" + std::to_string(h), 0, 0, w, h, w + 50, 0, -50, h + 9});
    shapes.push_back({"near turn " + std::to_string(w) + "x" + std::to_string(h), 0, 0, w, h, w + 50, h / 2 + 1,
                      w + 50, h / 2 + 3});
  }
  // Where each is drawn (all moves whole pixels, so the centres keep their fractions): well
  // inside, against the clip rectangle's and the surface's edges, beyond them, and across the
  // band edges below.
  const int32_t places[][2] = {{20, 20}, {21, 23}, {100, 60}, {0, 0}, {9, 7}, {8, 6}, {-5, 30},
                               {kW - 60, kH - 50}, {kW - 122, 3}, {60, kH - 121}, {40, -20}, {30, 80}};
  const Setting settings[] = {{PenStyle::Solid, false, 0},    {PenStyle::Dash, false, 0},
                              {PenStyle::Dot, true, 0},       {PenStyle::DashDot, false, 0},
                              {PenStyle::DashDotDot, true, 0}, {PenStyle::Solid, false, 97},
                              {PenStyle::Dash, false, 64},    {PenStyle::Dot, true, 101},
                              {PenStyle::DashDotDot, false, 1}, {PenStyle::DashDot, true, kH - 1}};
  std::vector<uint32_t> copy, careful;
  for (const Shape& s : shapes)
    for (const Setting& k : settings)
      for (int round = 0; round < 2; ++round)
        for (auto [dx, dy] : places) {
          SCOPED_TRACE(s.name + " style " + std::to_string(int(k.style)) + (k.clip ? " clipped" : "") + " bands at " +
                       std::to_string(k.bandEdge) + " at " + std::to_string(dx) + "," + std::to_string(dy));
          Copy(s, k, dx, dy, copy);
          Careful(s, k, dx, dy, careful);
          ASSERT_EQ(copy, careful);
        }
}

// The pixels are kept per surface: the same outline on surfaces of other widths (other
// distances from one row to the next) is painted where it belongs on each.
TEST(KeptOutlinePixels, AnOutlineKeptForOneSurfaceFitsAnother) {
  const Shape s{"turn", 0, 0, 41, 37, 1000, 18, 1000, 18};
  for (int round = 0; round < 3; ++round)
    for (int32_t w : {60, 61, 200, 64})
      for (int32_t stride : {w, w + 3})
        for (PenStyle style : {PenStyle::Solid, PenStyle::Dash}) {
          SCOPED_TRACE("width " + std::to_string(w) + " stride " + std::to_string(stride) + " style " +
                       std::to_string(int(style)));
          std::vector<uint32_t> copy(size_t(stride) * 50, 0xFF000000u), careful = copy;
          RasterCanvas a(copy.data(), w, 50, stride * 4), b(careful.data(), w, 50, stride * 4);
          a.SetPen(kPen, 1, style);
          b.SetPen(~kPen & 0xFFFFFF, 1, style);
          b.SetPenMode(PenMode::NotXor);
          Draw(a, s, 5, 4);
          Draw(b, s, 5, 4);
          ASSERT_EQ(copy, careful);
        }
}
