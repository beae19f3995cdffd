// The spatial index of a document answers every element whose box meets a query box, after
// any sequence of adds, deletes, changes, undos, redos, page and layer operations and file
// reads, as a scan of every element would.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/ZU8.h"
#include "support/TestEnv.h"

namespace {

// The elements a scan finds: every element whose box meets the query box, or that has none.
std::vector<int32_t> Scan(TDocument& d, double x0, double y0, double x1, double y1) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < d.ElementCount; ++i) {
    double b[4];
    if (!d.ElementBounds(i, b) || !(b[0] <= b[2] && b[1] <= b[3])) {
      out.push_back(i);
      continue;
    }
    if (b[0] <= x1 && b[2] >= x0 && b[1] <= y1 && b[3] >= y0) out.push_back(i);
  }
  return out;
}

// The index may answer a little more (its boxes are widened for rounding); what it answers
// beyond the scan must lie within that rounding of the query box.
void ExpectAgrees(TDocument& d, double x0, double y0, double x1, double y1, const std::string& where) {
  std::vector<int32_t> got;
  d.ElementsInBox(x0, y0, x1, y1, got);
  ASSERT_TRUE(std::is_sorted(got.begin(), got.end())) << where;
  const std::vector<int32_t> want = Scan(d, x0, y0, x1, y1);
  std::vector<int32_t> missing;
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
  EXPECT_TRUE(missing.empty()) << where << ": the index missed " << missing.size() << " elements, first "
                               << (missing.empty() ? -1 : missing[0]);
  std::vector<int32_t> extra;
  std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
  const double slack = 1e-6 * (1 + std::fabs(x0) + std::fabs(x1) + std::fabs(y0) + std::fabs(y1));
  const std::vector<int32_t> wide = Scan(d, x0 - slack, y0 - slack, x1 + slack, y1 + slack);
  for (int32_t i : extra) EXPECT_TRUE(std::binary_search(wide.begin(), wide.end(), i)) << where << ": " << i;
}

class SpatialIndexTest : public pvtest::UiTest {};

TEST_F(SpatialIndexTest, AgreesWithAScanAfterRandomEdits) {
  for (uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pos(-500.0, 500.0), len(0.0, 40.0);
    std::uniform_int_distribution<int> op(0, 11);
    TDocument d;
    d.AddLayer("second");
    for (int step = 0; step < 1500; ++step) {
      const double x = pos(rng), y = pos(rng);
      switch (op(rng)) {
        case 0:
        case 1:
        case 2: {
          // Now and then a long one, which the index keeps in a coarser level.
          const double s = rng() % 5 == 0 ? 25.0 : 1.0;
          const int32_t i = d.AddLine({1, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + s * (len(rng) - 20),
                                                  .Y2 = y + s * (len(rng) - 20)}, false);
          if (i >= 0) d.RecordUndo(TDocument::kUndoAdded, i);
          d.CloseUndoStep();
          break;
        }
        case 3: {
          const int32_t i = d.AddCircle({2, 0, 1}, {.Cx = x, .Cy = y, .R = len(rng)}, false);
          if (i >= 0) d.RecordUndo(TDocument::kUndoAdded, i);
          d.CloseUndoStep();
          break;
        }
        case 4: d.AddPoint({.Color = 3}, {.X = x, .Y = y}, false); break;
        case 5: {  // a change recorded for undo, then made in place
          if (d.ElementCount == 0) break;
          const int32_t i = int32_t(rng() % uint32_t(d.ElementCount));
          d.RecordUndo(TDocument::kUndoChanged, i);
          d.Elements[i].SetD(0, x);
          d.Elements[i].SetD(1, y);
          d.CloseUndoStep();
          break;
        }
        case 6: {  // a delete
          if (d.ElementCount == 0) break;
          const int32_t i = int32_t(rng() % uint32_t(d.ElementCount));
          if (d.Elements[i].Deleted) break;
          d.RecordUndo(TDocument::kUndoDeleted, i);
          d.Elements[i].Deleted = 1;
          d.CloseUndoStep();
          break;
        }
        case 7: d.Undo(); break;
        case 8: d.Redo(); break;
        case 9: {  // page and layer operations renumber, copy and move elements
          const int k = int(rng() % 4);
          if (k == 0) d.AddPage("p");
          if (k == 1 && d.PageCount() > 1) d.DeletePage(int32_t(rng() % uint32_t(d.PageCount())));
          if (k == 2) d.CopyPage(d.CurrentPage);
          if (k == 3) d.CurrentPage = int32_t(rng() % uint32_t(d.PageCount()));
          d.CurrentLayer = 0;
          break;
        }
        case 10: {  // far away: outside the grid laid so far
          d.AddLine({1, 0, 1}, {.X1 = x * 1e4, .Y1 = y * 1e4, .X2 = x * 1e4 + 1, .Y2 = y * 1e4}, false);
          break;
        }
        default: {  // a query now and then, so the index works through its updates
          const double r = len(rng) * 3;
          ExpectAgrees(d, x - r, y - r, x + r, y + r, "step " + std::to_string(step));
          break;
        }
      }
    }
    for (double r : {1.0, 50.0, 400.0, 1e7}) ExpectAgrees(d, -r, -r, r, r, "final " + std::to_string(r));
  }
}

// A drawing of tens of thousands of elements, whose cells the build sorts its slots into in
// two rounds (groups of cells, then the cells of each group): every query and every later
// change finds them where a scan does, and only the elements without a box are in the list
// every query answers.
TEST_F(SpatialIndexTest, ALargeDrawingAgreesWithAScanBeforeAndAfterEdits) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> pos(0.0, 3000.0), len(0.0, 6.0);
  TDocument d;
  std::vector<int32_t> damaged;
  for (int i = 0; i < 40000; ++i) {
    const double x = pos(rng), y = pos(rng);
    switch (i % 7) {
      case 0: d.AddCircle({2, 0, 1}, {.Cx = x, .Cy = y, .R = len(rng)}, false); break;
      case 1: d.AddPoint({.Color = 3}, {.X = x, .Y = y}, false); break;
      case 2: {  // now and then a long one, kept in a coarser level
        const double s = i % 70 == 2 ? 300.0 : 1.0;
        d.AddLine({1, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + s * len(rng), .Y2 = y - s * len(rng)}, false);
        break;
      }
      default: d.AddLine({1, 0, 1}, {.X1 = x, .Y1 = y, .X2 = x + len(rng), .Y2 = y + len(rng)}, false); break;
    }
    if (i % 997 == 5) {
      d.Elements[size_t(d.ElementCount - 1)].SetD(1, std::nan(""));
      damaged.push_back(d.ElementCount - 1);
    }
  }
  for (int q = 0; q < 40; ++q) {
    const double x = pos(rng), y = pos(rng), r = len(rng) * (q % 4 == 0 ? 40 : 3);
    ExpectAgrees(d, x - r, y - r, x + r, y + r, "query " + std::to_string(q));
  }
  for (int32_t i = 0; i < d.ElementCount; ++i)
    EXPECT_EQ(d.Index.InAlwaysList(i), std::binary_search(damaged.begin(), damaged.end(), i)) << i;
  // Changes move elements out of the cells the build put them in, and deletes take them out.
  for (int k = 0; k < 800; ++k) {
    const int32_t i = int32_t(rng() % uint32_t(d.ElementCount));
    d.RecordUndo(TDocument::kUndoChanged, i);
    d.Elements[size_t(i)].SetD(0, pos(rng));
    d.Elements[size_t(i)].SetD(1, pos(rng));
    d.CloseUndoStep();
    if (k % 5 == 0) {
      const int32_t j = int32_t(rng() % uint32_t(d.ElementCount));
      d.RecordUndo(TDocument::kUndoDeleted, j);
      d.Elements[size_t(j)].Deleted = 1;
      d.CloseUndoStep();
    }
    if (k % 40 == 0) {
      const double x = pos(rng), y = pos(rng), r = len(rng) * 10;
      ExpectAgrees(d, x - r, y - r, x + r, y + r, "after change " + std::to_string(k));
    }
  }
  for (double r : {5.0, 700.0, 1e7}) ExpectAgrees(d, 1500 - r, 1500 - r, 1500 + r, 1500 + r, "final");
}

TEST_F(SpatialIndexTest, AFileReadAndDamagedGeometryAreAnswered) {
  const std::string dir = pvtest::MakeTempDir("index");
  TDocument d;
  for (int i = 0; i < 300; ++i) d.AddLine({1, 0, 1}, {.X1 = static_cast<double>(i), .Y1 = 0,
                                                      .X2 = static_cast<double>(i), .Y2 = 10}, false);
  ASSERT_TRUE(WriteZU8(d, dir + "/a.zu8"));
  TDocument r;
  std::vector<int32_t> got;
  r.ElementsInBox(-1, -1, 1, 1, got);  // an index of the empty document first
  EXPECT_TRUE(got.empty());
  ASSERT_TRUE(ReadZU8(r, dir + "/a.zu8"));
  ExpectAgrees(r, 99.5, 2, 100.5, 3, "after the read");
  r.ElementsInBox(99.5, 2, 100.5, 3, got);
  EXPECT_NE(std::find(got.begin(), got.end(), 100), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), 10), got.end());
  // Geometry gone bad has no box: every query answers it, so the caller's measuring decides.
  r.RecordUndo(TDocument::kUndoChanged, 10);
  r.Elements[10].SetD(0, std::nan(""));
  r.ElementsInBox(1000, 1000, 1001, 1001, got);
  EXPECT_EQ(got, std::vector<int32_t>{10});
  // A query box that is not a number answers nothing rather than everything.
  r.ElementsInBox(std::nan(""), 0, 1, 1, got);
  EXPECT_TRUE(got.empty());
  // Emptying the document empties the index.
  r.ResetDocument();
  r.ElementsInBox(-1e9, -1e9, 1e9, 1e9, got);
  EXPECT_TRUE(got.empty());
}

// Elements a file brings into a document whose index is built are answered at once, whether
// the store had slots to spare or took new room for them.
TEST_F(SpatialIndexTest, AMergedFileIsAnswered) {
  const std::string dir = pvtest::MakeTempDir("indexmerge");
  TDocument src;
  for (int i = 0; i < 200; ++i) src.AddLine({1, 0, 1}, {.X1 = static_cast<double>(i), .Y1 = 100,
                                                        .X2 = static_cast<double>(i), .Y2 = 110}, false);
  ASSERT_TRUE(WriteZU8(src, dir + "/b.zu8"));
  for (int own : {5, 20000}) {
    SCOPED_TRACE(own);
    TDocument d;
    for (int i = 0; i < own; ++i) d.AddLine({1, 0, 1}, {.X1 = static_cast<double>(i % 300), .Y1 = 0,
                                                        .X2 = static_cast<double>(i % 300), .Y2 = 10}, false);
    std::vector<int32_t> got;
    d.ElementsInBox(-1, -1, 1, 1, got);  // the index is built
    EXPECT_FALSE(got.empty());
    ASSERT_TRUE(AddZU8(d, dir + "/b.zu8"));
    ASSERT_EQ(d.ElementCount, own + 200);
    ExpectAgrees(d, 49.5, 101, 50.5, 102, "after the merge");
    ExpectAgrees(d, -1, -1, 400, 200, "all");
    d.ElementsInBox(49.5, 101, 50.5, 102, got);
    EXPECT_NE(std::find(got.begin(), got.end(), own + 50), got.end());
  }
}

}  // namespace

// The nearest-first walk: every element whose box lies within the reach is visited once, in
// ascending order of box distance, and a visitor that keeps the k nearest and shrinks the
// reach to the farthest of them ends with the k nearest boxes a scan finds, also after boxes
// moved (elements placed beside the cells' runs and slots freed in them) and grew huge.
TEST(SpatialIndexNearest, VisitsByBoxDistanceAsAScan) {
  struct TCase {
    uint32_t seed;
    int32_t count;
    double spread;  // how far boxes lie from the origin
  };
  for (const TCase& c : {TCase{3, 50, 10.0}, TCase{17, 2000, 500.0}, TCase{29, 5000, 1e7}}) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<double> pos(-c.spread, c.spread), size(0.0, c.spread / 20);
    std::vector<std::array<double, 4>> boxes(size_t(c.count));
    std::vector<bool> none(size_t(c.count), false);
    auto reshape = [&](int32_t i) {
      const double x = std::round(pos(rng)), y = std::round(pos(rng));
      boxes[size_t(i)] = {x, y, x + std::round(size(rng)), y + std::round(size(rng))};
      none[size_t(i)] = rng() % 50 == 0;
    };
    for (int32_t i = 0; i < c.count; ++i) reshape(i);
    auto boxOf = [&](int32_t i, double b[4]) {
      if (none[size_t(i)]) return false;
      std::copy(boxes[size_t(i)].begin(), boxes[size_t(i)].end(), b);
      return true;
    };
    auto distance = [&](int32_t i, double px, double py) {
      if (none[size_t(i)]) return 0.0;
      const auto& b = boxes[size_t(i)];
      const double dx = std::max({b[0] - px, px - b[2], 0.0}), dy = std::max({b[1] - py, py - b[3], 0.0});
      return std::hypot(dx, dy);
    };
    TSpatialIndex index;
    for (int round = 0; round < 4; ++round) {
      if (round > 0) {
        // Some boxes move, a few far away and huge.
        for (int k = 0; k < c.count / 10 + 1; ++k) {
          const int32_t i = int32_t(rng() % uint32_t(c.count));
          reshape(i);
          if (k % 7 == 0) boxes[size_t(i)] = {-c.spread * 40, -1, c.spread * 40, 1};
          index.Touch(i);
        }
      }
      const double tol = 1e-5 * (1 + 2 * c.spread);  // the floats the boxes are kept in
      for (int q = 0; q < 20; ++q) {
        const double px = pos(rng), py = pos(rng), reach = c.spread / 10;
        std::vector<int32_t> seen;
        double last = 0;
        bool ordered = true;
        index.Nearest(boxOf, c.count, px, py, reach, [&](int32_t i, double d) {
          ordered = ordered && d >= last;
          last = d;
          seen.push_back(i);
          EXPECT_LE(d, distance(i, px, py) + tol);
          return reach;
        });
        EXPECT_TRUE(ordered);
        std::vector<int32_t> sorted = seen;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << "visited twice";
        for (int32_t i = 0; i < c.count; ++i)
          if (distance(i, px, py) <= reach - tol)
            EXPECT_TRUE(std::binary_search(sorted.begin(), sorted.end(), i)) << "missed " << i;

        // The k nearest, shrinking the reach to the farthest kept.
        const size_t k = 7;
        std::vector<double> kept;
        index.Nearest(boxOf, c.count, px, py, reach, [&](int32_t i, double) {
          kept.push_back(distance(i, px, py));
          std::sort(kept.begin(), kept.end());
          if (kept.size() > k) kept.pop_back();
          return kept.size() < k ? reach : kept.back() + tol;
        });
        std::vector<double> all;
        for (int32_t i = 0; i < c.count; ++i)
          if (distance(i, px, py) <= reach) all.push_back(distance(i, px, py));
        std::sort(all.begin(), all.end());
        if (all.size() > k) all.resize(k);
        ASSERT_GE(kept.size(), all.size());
        for (size_t j = 0; j < all.size(); ++j) EXPECT_NEAR(kept[j], all[j], tol) << j;
      }
    }
  }
}

// The reach at its extremes: none (only the elements the point lies in or on, and those
// without a box), and without end (every element, still nearest first).
TEST(SpatialIndexNearest, ZeroAndEndlessReach) {
  std::vector<std::array<double, 4>> boxes;
  for (int i = 0; i < 300; ++i) {
    const double x = (i * 37) % 101, y = (i * 53) % 89;
    boxes.push_back({x, y, x + (i % 7), y + (i % 5)});
  }
  auto boxOf = [&](int32_t i, double b[4]) {
    if (i % 50 == 3) return false;  // no box
    std::copy(boxes[size_t(i)].begin(), boxes[size_t(i)].end(), b);
    return true;
  };
  TSpatialIndex index;
  for (double reach : {0.0, HUGE_VAL, 1e300}) {
    SCOPED_TRACE(reach);
    std::vector<int32_t> seen;
    double last = 0;
    bool ordered = true;
    index.Nearest(boxOf, 300, 40.5, 40.5, reach, [&](int32_t i, double d) {
      ordered = ordered && d >= last;
      last = d;
      seen.push_back(i);
      return reach;
    });
    EXPECT_TRUE(ordered);
    std::sort(seen.begin(), seen.end());
    EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    for (int32_t i = 0; i < 300; ++i) {
      const auto& b = boxes[size_t(i)];
      const bool inside = i % 50 == 3 || (b[0] <= 40.5 && 40.5 <= b[2] && b[1] <= 40.5 && 40.5 <= b[3]);
      if (reach > 0 || inside) EXPECT_TRUE(std::binary_search(seen.begin(), seen.end(), i)) << i;
    }
    if (reach == 0) EXPECT_LT(seen.size(), 300u);
    else EXPECT_EQ(seen.size(), 300u);
  }
}

// Shapes a box function vouches for (a segment on either diagonal, the inscribed circle or
// disk): the walk orders elements by the distance to the shape, never more than the true
// distance to it (whatever the floats' rounding, far from the origin too), visits every one
// whose shape lies within the reach, and a visitor keeping the k nearest shapes ends with
// those a scan finds; also after shapes change and leave the grid.
TEST(SpatialIndexNearest, ShapesOrderTheWalkAndMissNothing) {
  struct TElement {
    int shape;
    double x0, y0, x1, y1;  // a segment's ends, or a circle's (disk's) centre and radius
  };
  auto box = [](const TElement& e, double b[4]) {
    if (e.shape == TSpatialIndex::kRisingSegment || e.shape == TSpatialIndex::kFallingSegment) {
      b[0] = std::min(e.x0, e.x1), b[1] = std::min(e.y0, e.y1), b[2] = std::max(e.x0, e.x1), b[3] = std::max(e.y0, e.y1);
    } else {
      const double r = std::fabs(e.x1);
      b[0] = e.x0 - r, b[1] = e.y0 - r, b[2] = e.x0 + r, b[3] = e.y0 + r;
    }
  };
  auto segment = [](double px, double py, double x0, double y0, double x1, double y1) {
    const double vx = x1 - x0, vy = y1 - y0, l2 = vx * vx + vy * vy;
    const double t = l2 > 0 ? std::clamp(((px - x0) * vx + (py - y0) * vy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (x0 + t * vx), py - (y0 + t * vy));
  };
  auto distance = [&](const TElement& e, double px, double py) {
    switch (e.shape) {
      case TSpatialIndex::kRisingSegment:
      case TSpatialIndex::kFallingSegment: return segment(px, py, e.x0, e.y0, e.x1, e.y1);
      case TSpatialIndex::kCircle: return std::fabs(std::hypot(px - e.x0, py - e.y0) - std::fabs(e.x1));
      default: return std::max(std::hypot(px - e.x0, py - e.y0) - std::fabs(e.x1), 0.0);
    }
  };
  for (double offset : {0.0, 1e4, -3e7}) {
    SCOPED_TRACE(offset);
    std::mt19937 rng(uint32_t(int64_t(offset)) + 5);
    std::uniform_real_distribution<double> pos(-100, 100), size(-8, 8);
    std::vector<TElement> elements(3000);
    auto reshape = [&](TElement& e) {
      e.shape = TSpatialIndex::kRisingSegment + int(rng() % 4);
      e.x0 = offset + pos(rng), e.y0 = offset + pos(rng);
      e.x1 = e.shape >= TSpatialIndex::kCircle ? size(rng) : e.x0 + size(rng);
      e.y1 = e.y0 + size(rng);
      if (e.shape == TSpatialIndex::kRisingSegment && (e.x1 - e.x0) * (e.y1 - e.y0) < 0) std::swap(e.y0, e.y1);
      if (e.shape == TSpatialIndex::kFallingSegment && (e.x1 - e.x0) * (e.y1 - e.y0) > 0) std::swap(e.y0, e.y1);
    };
    for (TElement& e : elements) reshape(e);
    auto boxOf = [&](int32_t i, double b[4]) {
      box(elements[size_t(i)], b);
      return elements[size_t(i)].shape;
    };
    TSpatialIndex index;
    const int32_t n = int32_t(elements.size());
    for (int round = 0; round < 3; ++round) {
      if (round > 0)
        for (int k = 0; k < 400; ++k) {
          const int32_t i = int32_t(rng() % uint32_t(n));
          reshape(elements[size_t(i)]);
          if (k % 9 == 0) {  // out of the grid laid
            TElement& e = elements[size_t(i)];
            e.x0 += 1e3;
            if (e.shape < TSpatialIndex::kCircle) e.x1 += 1e3;
          }
          index.Touch(i);
        }
      for (int q = 0; q < 30; ++q) {
        const double px = offset + pos(rng), py = offset + pos(rng), reach = 6;
        std::vector<int32_t> seen;
        double last = 0;
        bool ordered = true;
        index.Nearest(boxOf, n, px, py, reach, [&](int32_t i, double d) {
          ordered = ordered && d >= last;
          last = d;
          seen.push_back(i);
          EXPECT_LE(d, distance(elements[size_t(i)], px, py)) << i;
          return reach;
        });
        EXPECT_TRUE(ordered);
        std::sort(seen.begin(), seen.end());
        EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end()) << "visited twice";
        for (int32_t i = 0; i < n; ++i)
          if (distance(elements[size_t(i)], px, py) <= reach)
            EXPECT_TRUE(std::binary_search(seen.begin(), seen.end(), i)) << "missed " << i;
        // The k nearest, shrinking the reach to the farthest kept.
        const size_t k = 9;
        std::vector<double> kept;
        index.Nearest(boxOf, n, px, py, reach, [&](int32_t i, double) {
          kept.push_back(distance(elements[size_t(i)], px, py));
          std::sort(kept.begin(), kept.end());
          if (kept.size() > k) kept.pop_back();
          return kept.size() < k ? reach : kept.back();
        });
        std::vector<double> all;
        for (int32_t i = 0; i < n; ++i)
          if (distance(elements[size_t(i)], px, py) <= reach) all.push_back(distance(elements[size_t(i)], px, py));
        std::sort(all.begin(), all.end());
        if (all.size() > k) all.resize(k);
        ASSERT_GE(kept.size(), all.size());
        for (size_t j = 0; j < all.size(); ++j) EXPECT_EQ(kept[j], all[j]) << j;
      }
    }
  }
}

// The walk tells most boxes beyond its reach in floats before the doubles decide: it visits
// the same elements with the same distances, in the same order, as the doubles alone, also
// for boxes that lie just at the reach (within a float's rounding of it), far from the
// origin where the cursor's floats round by much, and as the visitor draws the reach in.
TEST(SpatialIndexNearest, FloatPrefilterVisitsAsTheDoublesAlone) {
  uint32_t seed = 31;
  for (double offset : {0.0, 12345.678, -3.3e6, 1e9, 4e31}) {
    SCOPED_TRACE(offset);
    std::mt19937 rng(seed++);
    std::uniform_real_distribution<double> unit(-1, 1);
    const int32_t count = 3000;
    std::vector<std::array<double, 4>> boxes(static_cast<size_t>(count));
    std::vector<int> shapes(static_cast<size_t>(count));
    // Boxes about the probe points, some of them ringed at a distance of exactly 5 (the
    // reach) from the first probe, some with an edge exactly 5 from it straight across,
    // upright, level and as points; shapes of every kind.
    const double cx = offset + 0.37, cy = -offset + 0.71;
    for (int32_t i = 0; i < count; ++i) {
      const double w = std::fabs(unit(rng)) * (i % 3 == 0 ? 0.0 : 4.0), h = std::fabs(unit(rng)) * (i % 5 == 0 ? 0.0 : 4.0);
      double x = cx + unit(rng) * 12, y = cy + unit(rng) * 12;
      if (i % 4 == 0) {
        const double a = unit(rng) * 3.2;
        x = cx + 5 * std::cos(a) - (std::cos(a) < 0 ? w : 0.0);
        y = cy + 5 * std::sin(a) - (std::sin(a) < 0 ? h : 0.0);
      } else if (i % 8 == 1 || i % 8 == 5) {
        // An edge exactly the reach left or right of the first probe, across its level.
        x = i % 8 == 1 ? cx + 5 : cx - 5 - w;
        y = cy + unit(rng) * 0.5 - h * 0.5;
      } else if (i % 8 == 3 || i % 8 == 7) {
        // An edge exactly the reach above or below it.
        x = cx + unit(rng) * 0.5 - w * 0.5;
        y = i % 8 == 3 ? cy + 5 : cy - 5 - h;
      }
      boxes[size_t(i)] = {x, y, x + w, y + h};
      const int pick[] = {TSpatialIndex::kBox, TSpatialIndex::kRisingSegment, TSpatialIndex::kFallingSegment,
                          TSpatialIndex::kDisk};
      shapes[size_t(i)] = pick[i % 4];
    }
    auto boxOf = [&](int32_t i, double b[4]) {
      std::copy(boxes[size_t(i)].begin(), boxes[size_t(i)].end(), b);
      return shapes[size_t(i)];
    };
    TSpatialIndex index;
    auto walk = [&](bool floats, double px, double py, double reach, bool shrink) {
      index.SetFloatPrefilter(floats);
      std::vector<std::pair<int32_t, double>> seen;
      index.Nearest(boxOf, count, px, py, reach, [&](int32_t i, double d) {
        seen.push_back({i, d});
        return shrink && seen.size() > 40 ? std::max(d, reach * 0.6) : reach;
      });
      return seen;
    };
    auto compare = [&](int stage) {
    SCOPED_TRACE(stage);
    for (int q = 0; q < 40; ++q) {
      // The ring's centre, then points about it, some a float's rounding off it.
      double px = cx, py = cy;
      if (q > 0) {
        px = cx + unit(rng) * 6;
        py = cy + unit(rng) * 6;
      }
      if (q % 3 == 2) px = std::nextafter(double(float(px)), px > double(float(px)) ? HUGE_VAL : -HUGE_VAL);
      for (double reach : {5.0, 5.0 * (1 + 1e-7), 0.5, 9.0})
        for (bool shrink : {false, true}) {
          const auto doubles = walk(false, px, py, reach, shrink);
          ASSERT_EQ(walk(true, px, py, reach, shrink), doubles) << "probe " << q << " reach " << reach;
          if (q == 0 && reach == 5.0 && !shrink && offset == 0.0 && stage == 0)
            EXPECT_GT(doubles.size(), size_t(count / 8));
        }
    }
    };
    compare(0);
    // Elements moved within and out of reach, left without a box or with one that is not a
    // number: their old slots are freed (some taken again), the walks still agree.
    for (int32_t i = 0; i < count; ++i) {
      if (i % 7 == 0) {
        const double x = cx + unit(rng) * (i % 2 ? 3 : 40), y = cy + unit(rng) * 3;
        boxes[size_t(i)] = {x, y, x + 1, y + 1};
      } else if (i % 11 == 0) {
        shapes[size_t(i)] = TSpatialIndex::kNoBox;
      } else if (i % 13 == 0) {
        boxes[size_t(i)][i % 4] = std::nan("");
      } else {
        continue;
      }
      index.Touch(i);
    }
    compare(1);
    index.SetFloatPrefilter(true);
  }
}
