// A document window's index, laid for a large drawing of every kind with the boxes of the
// kinds the window's box function lets several threads take (texts, curves, hatches and the
// kinds known by their geometry) taken on helper threads, holds word for word what the
// index laid on the caller's thread alone holds, and answers as it does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "docwindow/hit_fixture.h"

namespace pvtest {
namespace {

using IndexThreadedWindow = HitWindowTest;

void FillEveryKind(TMDIChild& w, int32_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(0, 840), y(0, 594), r(1, 30), a(0, 6.283);
  for (int32_t i = 0; i < count; ++i) {
    const double px = x(rng), py = y(rng);
    const TPen pen{1 + i % 15, i % 4, 1 + i % 3};
    switch (i % 14) {
      case 0: w.AddLine(pen, {.X1 = px, .Y1 = py, .X2 = px + r(rng), .Y2 = py - r(rng)}, false); break;
      case 1: w.AddCircle(pen, {.Cx = px, .Cy = py, .R = r(rng)}, false); break;
      case 2: w.AddArc(pen, {.Cx = px, .Cy = py, .R = r(rng), .Start = a(rng), .End = a(rng) + 2}, false); break;
      case 3:
        w.AddEllipse(pen, {.Cx = px, .Cy = py, .Rotation = a(rng), .Major = 2 * r(rng), .Minor = r(rng), .Start = 0,
                           .End = 6.283185307179586}, false);
        break;
      case 4: w.AddPoint({.Color = pen.Color}, {.X = px, .Y = py}, false); break;
      case 5: {
        const tgDPoint pts[4] = {{px, py}, {px + 5, py + 8}, {px + 10, py}, {px + 15, py + 6}};
        w.AddSpline(pen, {.Points = pts, .Count = 4, .Closed = i % 28 == 5}, false);
        break;
      }
      case 6: {
        tgP2Array h;
        for (int j = 0; j < 4; ++j) h.push_back({px + j * 2, py, px + j * 2 + 6, py + 6});
        w.AddHatch(pen, {.Segments = h}, false);
        break;
      }
      case 7:
        w.AddText(pen, {.X = px, .Y = py, .Angle = a(rng), .Height = 3.5, .Text = "T" + std::to_string(i), .Font = "",
                        .Slant = 0}, false);
        break;
      case 8:
        w.AddMultiText(pen, {.X = px, .Y = py, .Angle = 0, .Height = 3, .Text = "A\r\nBC\r\n", .Font = "", .Align = 0,
                             .Slant = 0}, false);
        break;
      case 9:
        w.AddLinearDim(pen, {.Px = px + 5, .Py = py + 10, .X1 = px, .Y1 = py, .X2 = px + 10, .Y2 = py, .Direction = 0,
                             .Value = "10"}, false);
        break;
      case 10:
        w.AddRadiusDim(pen, {.Px = px + 8, .Py = py + 8, .Cx = px, .Cy = py, .R = 5, .Value = "R5"}, false);
        break;
      case 11: w.AddSymbol({.X = px, .Y = py, .Angle = a(rng), .Scale = 1, .File = "PARTS\\P1.QS7"}, false); break;
      case 12: w.AddLine(pen, {.X1 = px, .Y1 = py, .X2 = px - r(rng), .Y2 = py - r(rng)}, false); break;
      default: w.AddCircle(pen, {.Cx = px, .Cy = py, .R = -r(rng)}, false); break;
    }
  }
  // Some damaged: a coordinate that is not a number or beyond the floats the index keeps.
  for (int32_t i = 13; i < w.ElementCount; i += 1001) {
    tgDrawBase& e = w.Elements[size_t(i)];
    e.SetD(i % 2 == 0 ? 0 : 1, i % 3 == 0 ? std::nan("") : 1e300);
  }
}

TEST_F(IndexThreadedWindow, ADrawingOfEveryKindEveryWordAsOneThread) {
  for (int32_t count : {100000, 3000}) {
    SCOPED_TRACE(count);
    w->ResetDocument();
    FillEveryKind(*w, count, 5);
    int32_t widest = 1;
    for (int32_t i = 0; i < w->ElementCount; ++i) widest = std::max<int32_t>(widest, w->Elements[size_t(i)].Width);
    for (size_t from : {size_t(0), size_t(65536)}) {
      SCOPED_TRACE(from);
      w->Index.SetThreadedFrom(from);
      w->Index.TouchAll();
      EXPECT_EQ(w->IndexedWidestWidth(), widest);
      TSpatialIndex alone;
      alone.SetThreadedFrom(SIZE_MAX);
      const TSpatialIndex::TBoxFunction boxOf = [&](int32_t i, double b[4]) { return w->IndexBounds(i, b); };
      alone.Update(boxOf, w->ElementCount);
      ASSERT_EQ(w->Index.Content(), alone.Content());
      std::mt19937 rng(3);
      std::uniform_real_distribution<double> x(0, 840), y(0, 594);
      for (int q = 0; q < 12; ++q) {
        const double px = x(rng), py = y(rng), r = q % 4 == 0 ? 100.0 : 5.0;
        std::vector<int32_t> got, want;
        w->ElementsInBox(px - r, py - r, px + r, py + r, got);
        alone.Query(boxOf, w->ElementCount, px - r, py - r, px + r, py + r, want);
        ASSERT_EQ(got, want) << q;
      }
    }
    w->Index.SetThreadedFrom(65536);
  }
}

}  // namespace
}  // namespace pvtest
