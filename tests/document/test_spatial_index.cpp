// The spatial index of a document answers every element whose box meets a query box, after
// any sequence of adds, deletes, changes, undos, redos, page and layer operations and file
// reads, as a scan of every element would.
#include <gtest/gtest.h>

#include <algorithm>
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
