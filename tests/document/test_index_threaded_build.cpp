// A full build of the index on helper threads (the boxes, the elements' cells and the sorting
// into cells) holds, word for word, what the same build on one thread holds, whatever the
// drawing's size and shape, and answers the same queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "document/SpatialIndex.h"

namespace {

struct TBox {
  std::array<double, 4> b;
  int shape;  // a shape code, or -1: none, -2: not finite
};

// The drawings: name, boxes.
struct TDrawing {
  std::string name;
  std::vector<TBox> boxes;
};

std::vector<TBox> Scatter(uint32_t seed, int32_t count, double spread, double size) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(-spread, spread), len(0.0, size);
  std::vector<TBox> out;
  for (int32_t i = 0; i < count; ++i) {
    const double x = pos(rng), y = pos(rng), s = len(rng);
    const int shape = int(rng() % 6);
    out.push_back({{x, y, x + (shape >= TSpatialIndex::kCircle ? s : len(rng)), y + s}, shape});
  }
  return out;
}

std::vector<TDrawing> Drawings() {
  std::vector<TDrawing> d;
  d.push_back({"empty", {}});
  d.push_back({"one point", {{{3, 4, 3, 4}, TSpatialIndex::kBox}}});
  d.push_back({"a few", Scatter(1, 50, 100, 5)});
  d.push_back({"thousands", Scatter(2, 9000, 1000, 3)});
  d.push_back({"large", Scatter(3, 70000, 1000, 2)});
  d.push_back({"tens of thousands", Scatter(4, 20000, 500, 2)});
  {
    // Every element in one cell: the same point again and again, and the same small box.
    TDrawing one{"all in one cell", {}};
    for (int32_t i = 0; i < 40000; ++i)
      one.boxes.push_back(i % 2 ? TBox{{7, 7, 7, 7}, TSpatialIndex::kBox} : TBox{{7, 7, 7.001, 7.001}, TSpatialIndex::kDisk});
    d.push_back(one);
  }
  {
    // Huge extents: a few boxes at the far ends of the numbers, most near the origin.
    TDrawing huge{"huge extents", Scatter(5, 40000, 10, 0.5)};
    for (size_t i = 0; i < huge.boxes.size(); i += 4001) huge.boxes[i] = {{-1e30, -1e30, -1e30 + 1e25, -1e30 + 1e25}, TSpatialIndex::kBox};
    for (size_t i = 7; i < huge.boxes.size(); i += 5003) huge.boxes[i] = {{1e30, 1e30, 1e30, 1e30}, TSpatialIndex::kBox};
    huge.boxes[11] = {{-1e37, -1, 1e37, 1}, TSpatialIndex::kRisingSegment};  // wider than floats keep well
    d.push_back(huge);
  }
  {
    // Boxes that are none, not finite, or wider than the widest cells, among ordinary ones.
    TDrawing damaged{"damaged and wide", Scatter(6, 40000, 300, 4)};
    for (size_t i = 0; i < damaged.boxes.size(); i += 7) damaged.boxes[i].shape = -1;
    for (size_t i = 3; i < damaged.boxes.size(); i += 11) damaged.boxes[i].shape = -2;
    for (size_t i = 5; i < damaged.boxes.size(); i += 13) damaged.boxes[i].b = {-900, -1, 900, 1};
    d.push_back(damaged);
  }
  {
    TDrawing none{"no boxes at all", {}};
    for (int32_t i = 0; i < 20000; ++i) none.boxes.push_back({{0, 0, 1, 1}, -1});
    d.push_back(none);
  }
  {
    // A long thin drawing: one row of cells.
    TDrawing row{"one row", {}};
    for (int32_t i = 0; i < 40000; ++i) row.boxes.push_back({{double(i), 0, double(i) + 0.5, 0.5}, TSpatialIndex::kBox});
    d.push_back(row);
  }
  return d;
}

int BoxOf(const std::vector<TBox>& boxes, int32_t i, double out[4]) {
  const TBox& b = boxes[size_t(i)];
  if (b.shape == -1) return TSpatialIndex::kNoBox;
  std::copy(b.b.begin(), b.b.end(), out);
  if (b.shape == -2) out[2] = std::nan("");
  return b.shape == -2 ? TSpatialIndex::kBox : b.shape;
}

TEST(SpatialIndexThreadedBuild, EveryWordAsOneThreadBuildsIt) {
  for (const TDrawing& d : Drawings()) {
    SCOPED_TRACE(d.name);
    const int32_t count = int32_t(d.boxes.size());
    const TSpatialIndex::TBoxFunction boxOf = [&](int32_t i, double out[4]) { return BoxOf(d.boxes, i, out); };
    // The shared function knows most boxes; every third it leaves to the query's thread.
    const TSpatialIndex::TSharedBoxFunction shared = [&](int32_t i, double out[4]) -> int {
      if (i % 3 == 0) return -1;
      return BoxOf(d.boxes, i, out);
    };
    for (bool share : {false, true}) {
      SCOPED_TRACE(share ? "boxes shared" : "boxes on the query's thread");
      TSpatialIndex alone, threaded;
      alone.SetThreadedFrom(SIZE_MAX);
      threaded.SetThreadedFrom(0);
      if (share) {
        alone.ShareBoxes(&shared);
        threaded.ShareBoxes(&shared);
      }
      alone.Update(boxOf, count);
      threaded.Update(boxOf, count);
      ASSERT_EQ(threaded.Content(), alone.Content());
      // The same answers, and the same after changes placed one by one and a rebuild.
      std::mt19937 rng(9);
      for (int q = 0; q < 20; ++q) {
        const TBox& at = d.boxes.empty() ? TBox{{0, 0, 0, 0}, 1} : d.boxes[rng() % d.boxes.size()];
        const double r = q % 4 == 0 ? 50.0 : 1.0;
        std::vector<int32_t> want, got;
        alone.Query(boxOf, count, at.b[0] - r, at.b[1] - r, at.b[2] + r, at.b[3] + r, want);
        threaded.Query(boxOf, count, at.b[0] - r, at.b[1] - r, at.b[2] + r, at.b[3] + r, got);
        ASSERT_EQ(got, want) << q;
      }
      for (int32_t i = 0; i < count; i += 1009) {
        alone.Touch(i);
        threaded.Touch(i);
      }
      alone.Update(boxOf, count);
      threaded.Update(boxOf, count);
      ASSERT_EQ(threaded.Content(), alone.Content());
      alone.TouchAll();
      threaded.TouchAll();
      alone.Update(boxOf, count);
      threaded.Update(boxOf, count);
      ASSERT_EQ(threaded.Content(), alone.Content());
      EXPECT_EQ(threaded.Rebuilds(), alone.Rebuilds());
    }
  }
}

// A build with helpers answers every query as a scan of all the boxes does: no element whose
// box meets the query box is missed.
TEST(SpatialIndexThreadedBuild, NoElementMissedAgainstTheScan) {
  for (const TDrawing& d : Drawings()) {
    SCOPED_TRACE(d.name);
    const int32_t count = int32_t(d.boxes.size());
    const TSpatialIndex::TBoxFunction boxOf = [&](int32_t i, double out[4]) { return BoxOf(d.boxes, i, out); };
    TSpatialIndex threaded;
    threaded.SetThreadedFrom(0);
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> pos(-1000, 1000);
    for (int q = 0; q < 12; ++q) {
      const double x = q % 3 == 0 && !d.boxes.empty() ? d.boxes[rng() % d.boxes.size()].b[0] : pos(rng);
      const double y = q % 3 == 0 && !d.boxes.empty() ? d.boxes[rng() % d.boxes.size()].b[1] : pos(rng);
      const double x0 = x - 3, y0 = y - 3, x1 = x + 3, y1 = y + 3;
      std::vector<int32_t> got;
      threaded.Query(boxOf, count, x0, y0, x1, y1, got);
      for (int32_t i = 0; i < count; ++i) {
        double b[4] = {0, 0, -1, -1};
        const int shape = boxOf(i, b);
        const bool meets = shape == TSpatialIndex::kNoBox || !(b[0] <= b[2] && b[1] <= b[3]) ||
                           !(b[2] < x0 || b[0] > x1 || b[3] < y0 || b[1] > y1);
        if (meets) ASSERT_TRUE(std::binary_search(got.begin(), got.end(), i)) << "element " << i << ", query " << q;
      }
    }
  }
}

}  // namespace
