// A polyline is painted by the quick walk when the box of its points (the pen position
// included) lies in the clip box, and line by line otherwise. Points on each edge of the clip
// box and of the surface, and one pixel beyond it, at every place in runs of odd and even
// length (the first point, the pen position, too), must paint what LineTo to each point
// paints, on the whole surface and in bands.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RasterCanvas.h"

namespace {

using platform::DevPoint;
using platform::PenStyle;
using platform::RasterCanvas;

constexpr int32_t kW = 90, kH = 70;

struct Setting {
  bool clip;
  int32_t bandEdge;  // 0: no bands
  PenStyle style;
};

std::vector<uint32_t> Draw(const DevPoint& start, const std::vector<DevPoint>& pts, const Setting& k, bool each) {
  std::vector<uint32_t> pixels(size_t(kW) * kH, 0xFF000000u);
  std::vector<std::pair<int32_t, int32_t>> bands = {{0, kH}};
  if (k.bandEdge > 0) bands = {{0, k.bandEdge}, {k.bandEdge, kH}};
  for (auto [y1, y2] : bands) {
    RasterCanvas c(pixels.data(), kW, kH, kW * 4);
    if (k.bandEdge > 0) c.SetBand(y1, y2);
    if (k.clip) c.SetClipRect(6, 5, kW - 7, kH - 4);
    c.SetPen(0x40C020, 1, k.style);
    c.MoveTo(start.x, start.y);
    if (each)
      for (const DevPoint& p : pts) c.LineTo(p.x, p.y);
    else
      c.PolyLineTo(pts.data(), pts.size());
    c.LineTo(kW / 2, kH / 2);  // the pattern goes on where the run left it
  }
  return pixels;
}

}  // namespace

TEST(PolylineBox, PointsOnAndJustBeyondTheEdgesPaintWhatLineToEachPaints) {
  const Setting settings[] = {{false, 0, PenStyle::Solid}, {true, 0, PenStyle::Dash},   {false, 33, PenStyle::Dot},
                              {true, 40, PenStyle::Solid}, {false, 1, PenStyle::DashDotDot}};
  for (const Setting& k : settings) {
    int32_t x1 = 0, y1 = 0, x2 = kW, y2 = kH;  // the clip box, right and bottom outside
    if (k.clip) x1 = 6, y1 = 5, x2 = kW - 7, y2 = kH - 4;
    // On each edge of the clip box (inside) and one pixel beyond it, and on the surface's.
    const DevPoint edges[] = {{x1, 30},     {x1 - 1, 31}, {x2 - 1, 29}, {x2, 33},     {40, y1},
                              {41, y1 - 1}, {39, y2 - 1}, {42, y2},     {x1, y1},     {x2 - 1, y2 - 1},
                              {0, 20},      {-1, 21},     {kW - 1, 22}, {kW, 23},     {25, kH - 1},
                              {26, kH},     {27, 0},      {28, -1}};
    for (size_t count = 1; count <= 7; ++count)
      for (size_t at = 0; at <= count; ++at)  // at == 0: the pen position
        for (const DevPoint& edge : edges) {
          DevPoint start{x1 + 10, y1 + 8};
          std::vector<DevPoint> pts;
          for (size_t i = 0; i < count; ++i) pts.push_back({x1 + 12 + int32_t(i) * 5, y1 + 10 + int32_t(i % 3) * 7});
          if (at == 0)
            start = edge;
          else
            pts[at - 1] = edge;
          SCOPED_TRACE(testing::Message() << "count " << count << " edge point at " << at << ": " << edge.x << ","
                                          << edge.y << (k.clip ? " clipped" : "") << " bands at " << k.bandEdge
                                          << " style " << int(k.style));
          ASSERT_EQ(Draw(start, pts, k, false), Draw(start, pts, k, true));
        }
  }
}
