// An index whose boxes are taken partly on helper threads holds, slot for slot (box, shape
// and order), what the same index holds when every box is taken on the caller's thread.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "document/Document.h"
#include "document/SpatialIndex.h"
#include "support/TestEnv.h"

namespace {

struct TBoxes {
  std::vector<std::array<double, 4>> box;
  std::vector<int> kind;  // a shape code, or -1: none, -2: not finite, -3: beyond floats
};

TBoxes MakeBoxes(uint32_t seed, int32_t count, double spread) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(-spread, spread), size(0.0, spread / 200);
  TBoxes b;
  for (int32_t i = 0; i < count; ++i) {
    const double x = pos(rng), y = pos(rng), s = size(rng);
    const uint32_t r = rng() % 1000;
    const int shape = int(rng() % 6);  // every code from kNoBox to kDisk
    b.box.push_back({x, y, x + (shape >= TSpatialIndex::kCircle ? s : size(rng)), y + s});
    b.kind.push_back(r < 5 ? -1 : r < 8 ? -2 : r < 10 ? -3 : shape);
    if (r >= 10 && r < 14) b.box.back() = {-spread * 3, -1, spread * 3, 1};  // wider than most cells
  }
  return b;
}

int BoxOf(const TBoxes& b, int32_t i, double out[4]) {
  switch (b.kind[size_t(i)]) {
    case -1: return TSpatialIndex::kNoBox;
    case -2: out[0] = out[1] = 0; out[2] = std::nan(""); out[3] = 1; return TSpatialIndex::kBox;
    case -3: out[0] = -1e300; out[1] = 0; out[2] = 1e300; out[3] = 1; return TSpatialIndex::kRisingSegment;
    default: std::copy(b.box[size_t(i)].begin(), b.box[size_t(i)].end(), out); return b.kind[size_t(i)];
  }
}

// Each case: how many elements (below, at and above the size where helpers start), how far
// they spread, and which of them the shared function leaves to the caller's.
TEST(SpatialIndexSharedBoxes, EverySlotAsTheCallersThreadAlone) {
  struct TCase {
    uint32_t seed;
    int32_t count;
    double spread;
    int leaveEvery;  // 0: the shared function knows every box; 1: none
  };
  for (const TCase& c : {TCase{1, 70000, 1000.0, 3}, TCase{2, 70000, 1000.0, 0}, TCase{3, 150000, 1e7, 1},
                         TCase{4, 65535, 50.0, 2}, TCase{5, 65536, 50.0, 7}, TCase{6, 200000, 0.001, 5},
                         TCase{7, 120000, 1e30, 4}, TCase{8, 0, 1.0, 0}}) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    const TBoxes b = MakeBoxes(c.seed, c.count, c.spread);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> offThread{0};
    const TSpatialIndex::TBoxFunction boxOf = [&](int32_t i, double out[4]) {
      if (std::this_thread::get_id() != caller) offThread.fetch_add(1);
      return BoxOf(b, i, out);
    };
    const TSpatialIndex::TSharedBoxFunction shared = [&](int32_t i, double out[4]) -> int {
      if (c.leaveEvery > 0 && i % c.leaveEvery == 0) return -1;
      return BoxOf(b, i, out);
    };
    TSpatialIndex alone, helped;
    helped.ShareBoxes(&shared);
    alone.Update(boxOf, c.count);
    helped.Update(boxOf, c.count);
    ASSERT_EQ(helped.Content(), alone.Content());
    EXPECT_EQ(offThread.load(), 0);  // the query's own function is asked on its thread only
    // Changes after the build (placed one by one) and a second full build stay the same.
    for (int32_t i = 0; i < c.count; i += 997) {
      alone.Touch(i);
      helped.Touch(i);
    }
    alone.Update(boxOf, c.count);
    helped.Update(boxOf, c.count);
    ASSERT_EQ(helped.Content(), alone.Content());
    alone.TouchAll();
    helped.TouchAll();
    std::vector<int32_t> want, got;
    alone.Query(boxOf, c.count, -c.spread, -c.spread, c.spread, c.spread, want);
    helped.Query(boxOf, c.count, -c.spread, -c.spread, c.spread, c.spread, got);
    EXPECT_EQ(got, want);
    ASSERT_EQ(helped.Content(), alone.Content());
    EXPECT_EQ(helped.Rebuilds(), alone.Rebuilds());
    EXPECT_EQ(offThread.load(), 0);
    helped.ShareBoxes(nullptr);
  }
}

class DocumentSharedBoxes : public pvtest::UiTest {};

// A document of every kind, some with damaged geometry, and a view's box function that
// names shapes: the document's index is slot for slot the one built on one thread, the
// kinds that need the view (texts here) are asked on the caller's thread, and the widest
// line width is the widest element's.
TEST_F(DocumentSharedBoxes, AMixedDrawingEverySlotAsOneThread) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> pos(0.0, 800.0), len(0.5, 20.0);
  TDocument d;
  for (int i = 0; i < 120000; ++i) {
    double x = pos(rng), y = pos(rng);
    if (i % 1013 == 0) x = std::nan("");
    if (i % 2039 == 0) y = 1e200;
    const int32_t width = 1 + int32_t(rng() % 5) + (i == 61236 ? 20 : 0);  // a line, taken by a helper
    const TPen pen{1 + i % 7, 0, width};
    switch (i % 7) {
      case 0: d.AddLine(pen, {.X1 = x, .Y1 = y, .X2 = x + len(rng), .Y2 = y - len(rng)}, false); break;
      case 1: d.AddLine(pen, {.X1 = x, .Y1 = y, .X2 = x - len(rng), .Y2 = y - len(rng)}, false); break;
      case 2: d.AddCircle(pen, {.Cx = x, .Cy = y, .R = len(rng)}, false); break;
      case 3: d.AddArc(pen, {.Cx = x, .Cy = y, .R = -len(rng), .Start = 0.5, .End = 2}, false); break;
      case 4: d.AddPoint({.Color = 2}, {.X = x, .Y = y}, false); break;
      case 5:
        d.AddText(pen, {.X = x, .Y = y, .Angle = 0, .Height = 3, .Text = "T", .Font = "", .Slant = 0}, false);
        break;
      default:
        d.AddEllipse(pen, {.Cx = x, .Cy = y, .Rotation = 0.3, .Major = 2 * len(rng), .Minor = len(rng), .Start = 0,
                           .End = 6.283185307179586}, false);
        break;
    }
  }
  int32_t widest = 1;
  for (int32_t i = 0; i < d.ElementCount; ++i) widest = std::max<int32_t>(widest, d.Elements[size_t(i)].Width);
  ASSERT_GE(widest, 21);
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> textsOffThread{0};
  auto viewBox = [&](int32_t i, double b[4]) -> int {
    const tgDrawBase& e = d.Elements[size_t(i)];
    if (e.Kind == kText) {
      if (std::this_thread::get_id() != caller) textsOffThread.fetch_add(1);
      b[0] = e.D(0) - 4;
      b[1] = e.D(1) - 4;
      b[2] = e.D(0) + 4;
      b[3] = e.D(1) + 4;
      return TSpatialIndex::kDisk;
    }
    if (!d.ElementBounds(i, b)) return TSpatialIndex::kNoBox;
    if (e.Kind == kLine)
      return (e.D(2) >= e.D(0)) == (e.D(3) >= e.D(1)) ? TSpatialIndex::kRisingSegment : TSpatialIndex::kFallingSegment;
    if (e.Kind == kCircle || e.Kind == kArc) return TSpatialIndex::kCircle;
    return TSpatialIndex::kBox;
  };
  for (bool hook : {false, true}) {
    SCOPED_TRACE(hook ? "view's boxes" : "document's boxes");
    d.BoundsHook = hook ? TSpatialIndex::TBoxFunction(viewBox) : nullptr;
    d.Index.TouchAll();
    EXPECT_EQ(d.IndexedWidestWidth(), widest);
    TSpatialIndex alone;
    alone.Update([&](int32_t i, double b[4]) { return d.IndexBounds(i, b); }, d.ElementCount);
    ASSERT_EQ(d.Index.Content(), alone.Content());
    EXPECT_EQ(textsOffThread.load(), 0);
    // The answers are those of the one-thread index.
    for (int q = 0; q < 10; ++q) {
      const double x = pos(rng), y = pos(rng), r = q % 5 == 0 ? 200.0 : 8.0;
      std::vector<int32_t> got, want;
      d.ElementsInBox(x - r, y - r, x + r, y + r, got);
      alone.Query([&](int32_t i, double b[4]) { return d.IndexBounds(i, b); }, d.ElementCount, x - r, y - r, x + r,
                  y + r, want);
      EXPECT_EQ(got, want) << q;
    }
  }
  d.BoundsHook = nullptr;
}

}  // namespace
