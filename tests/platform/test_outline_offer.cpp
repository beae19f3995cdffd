// An outline offered to a raster canvas (made once by the banded front for every band an
// ellipse or arc crosses) is taken only where it was made for the very shape drawn: a run made
// for another shape changes no pixel, and the right run paints what the canvas paints alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

}  // namespace
