// The curve store: blocks that take the room of the points they hold, read as 100 points
// with zeros after them, grow when a point past them is set, and copy from each other while
// the row of points moves; and what the drawing files and edits make of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "document/CurveStore.h"
#include "document/Document.h"
#include "document/Edit.h"
#include "document/ElementTransform.h"
#include "document/Soundness.h"
#include "document/ZU8.h"
#include "platform/Paths.h"
#include "support/TestEnv.h"
#include "document/report_boxes.h"

namespace {

std::vector<tgDPoint> Points(int32_t n, double base) {
  std::vector<tgDPoint> p;
  for (int32_t k = 0; k < n; ++k) p.push_back({base + k, -base - k});
  return p;
}

void ExpectBlock(const TCurveStore& s, size_t b, const std::vector<tgDPoint>& held) {
  ASSERT_EQ(s.Held(b), int32_t(held.size())) << "block " << b;
  for (int32_t k = 0; k < TCurveStore::kMaxPoints; ++k) {
    const tgDPoint want = k < int32_t(held.size()) ? held[size_t(k)] : tgDPoint{0, 0};
    EXPECT_EQ(s.Point(b, k).x, want.x) << "block " << b << " point " << k;
    EXPECT_EQ(s.Point(b, k).y, want.y) << "block " << b << " point " << k;
  }
}

TEST(CurveStore, BlocksHoldTheirPointsAndReadZeroPastThem) {
  TCurveStore s;
  const std::vector<tgDPoint> a = Points(4, 10), full = Points(100, 500), more = Points(130, 900);
  struct Case {
    const tgDPoint* points;
    int32_t n;
    std::vector<tgDPoint> held;
  };
  const Case cases[] = {
      {a.data(), 4, a},
      {a.data(), 0, {}},
      {nullptr, 5, {}},                                              // no points: an empty block
      {a.data(), -3, {}},                                            // a negative count holds none
      {full.data(), 100, full},                                      // the most a curve has
      {more.data(), 130, std::vector<tgDPoint>(more.begin(), more.begin() + 100)},  // cut to 100
  };
  for (const Case& c : cases) EXPECT_EQ(s.Add(c.points, c.n), int32_t(s.size() - 1));
  ASSERT_EQ(s.size(), std::size(cases));
  for (size_t b = 0; b < std::size(cases); ++b) ExpectBlock(s, b, cases[b].held);
  EXPECT_EQ(s.PointCount(), size_t(4 + 100 + 100));  // the room of the points held, no more

  // Whole gives the 100 points; First gives as many in a row, the spare only past the held.
  const tgP100 w = s.Whole(0);
  EXPECT_EQ(w.P[3].x, 13);
  EXPECT_EQ(w.P[4].x, 0);
  tgP100 spare;
  EXPECT_EQ(s.First(0, 4, spare), s.Data(0));
  std::memset(&spare, 0x7f, sizeof spare);
  const tgDPoint* p = s.First(0, 100, spare);
  EXPECT_EQ(p, spare.P);
  EXPECT_EQ(p[3].y, -13);
  EXPECT_EQ(p[99].x, 0);
}

TEST(CurveStore, ABlockCopiedFromTheStoreSurvivesTheRowMoving) {
  // The copy's source lies in the row that grows under it (AddressSanitizer sees the old row).
  for (int32_t filled : {1, 15, 16, 17, 100}) {
    TCurveStore s;
    const std::vector<tgDPoint> a = Points(100, 1);
    for (int32_t i = 0; i < filled; ++i) s.Add(a.data(), 100);
    const size_t b = s.size() - 1;
    const int32_t copy = s.Add(s.Data(b), s.Held(b));
    ExpectBlock(s, size_t(copy), a);
    ExpectBlock(s, b, a);
  }
}

TEST(CurveStore, SettingAPointPastTheHeldGrowsTheBlockAlone) {
  TCurveStore s;
  const std::vector<tgDPoint> a = Points(3, 10), b = Points(2, 20), c = Points(4, 30);
  s.Add(a.data(), 3);
  s.Add(b.data(), 2);
  s.Add(c.data(), 4);
  // A block before others moves to the end of the row; its neighbours stay as they were.
  s.SetPoint(1, 5, {7, 8});
  std::vector<tgDPoint> grown = b;
  grown.resize(6, tgDPoint{0, 0});
  grown[5] = {7, 8};
  ExpectBlock(s, 0, a);
  ExpectBlock(s, 1, grown);
  ExpectBlock(s, 2, c);
  // The last block grows where it is; a point it holds is set in place.
  const size_t row = s.PointCount();
  s.SetPoint(1, 99, {1, 1});
  EXPECT_EQ(s.PointCount(), row + 94);
  s.SetPoint(0, 1, {-5, -5});
  EXPECT_EQ(s.Point(0, 1).x, -5);
  EXPECT_EQ(s.Held(0), 3);
  EXPECT_EQ(s.Held(1), 100);
  // Past the 100 points of a curve nothing is set.
  s.SetPoint(2, 100, {9, 9});
  s.SetPoint(2, -1, {9, 9});
  ExpectBlock(s, 2, c);
  // An empty block grows from nothing.
  s.Add(nullptr, 0);
  s.SetPoint(3, 0, {4, 4});
  ExpectBlock(s, 3, {{4, 4}});
}

TEST(CurveStore, ThreadRoomIsSettledAndTruncated) {
  TCurveStore s;
  const std::vector<tgDPoint> a = Points(2, 1);
  s.Add(a.data(), 2);
  s.Extend(3, 7);
  ASSERT_EQ(s.size(), 4u);
  ASSERT_EQ(s.PointCount(), 9u);
  EXPECT_EQ(s.Held(2), 0);  // not settled: empty
  const std::vector<tgDPoint> b = Points(3, 40), c = Points(4, 50);
  std::memcpy(s.Room(2), b.data(), sizeof(tgDPoint) * 3);
  s.Settle(1, 2, 3);
  std::memcpy(s.Room(5), c.data(), sizeof(tgDPoint) * 4);
  s.Settle(2, 5, 4);
  ExpectBlock(s, 1, b);
  ExpectBlock(s, 2, c);
  s.Truncate(2, 5);
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(s.PointCount(), 5u);
  ExpectBlock(s, 0, a);
  ExpectBlock(s, 1, b);
  // A block added after the truncation takes the room that was let go.
  s.Add(c.data(), 4);
  ExpectBlock(s, 2, c);
}

class CurveFileTest : public pvtest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = pvtest::MakeTempDir("curvestore");
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Written(TDocument& d, const std::string& name) {
    EXPECT_TRUE(pvtest::Shown(WriteZU8(d, Path(name))));
    std::string b;
    EXPECT_TRUE(platform::ReadFile(Path(name), b));
    return b;
  }
  std::string dir_;
};

TEST_F(CurveFileTest, ACountPastTheBlockSavesZerosAsAFullBlockWould) {
  // An element whose count says more than its block holds (a damaged document): the file
  // gets the count and zeros for the points the block does not hold, as a block of 100
  // points with zeros after its own gave.
  TDocument d;
  const std::vector<tgDPoint> a = Points(3, 2);
  const int32_t i = d.AddSpline({1, 0, 1}, {.Points = a.data(), .Count = 3, .Closed = false}, false);
  ASSERT_GE(i, 0);
  TDocument full;
  tgDPoint padded[40] = {};
  std::copy(a.begin(), a.end(), padded);
  ASSERT_GE(full.AddSpline({1, 0, 1}, {.Points = padded, .Count = 40, .Closed = false}, false), 0);
  d.Elements[size_t(i)].SetI32(4, 40);
  EXPECT_EQ(Written(d, "damaged.zu8"), Written(full, "full.zu8"));
  TDocument r;
  ASSERT_TRUE(pvtest::Shown(ReadZU8(r, Path("damaged.zu8"))));
  ASSERT_EQ(r.CurveBlocks.size(), 1u);
  EXPECT_EQ(r.CurveBlocks.Held(0), 40);
  EXPECT_EQ(r.CurveBlocks.Point(0, 2).x, 4);
  EXPECT_TRUE(DocumentIsSound(r));
}

TEST_F(CurveFileTest, TheMostPointsSurviveAndACountPastThemIsADamagedRecord) {
  TDocument d;
  const std::vector<tgDPoint> a = Points(100, 7);
  ASSERT_GE(d.AddSpline({1, 0, 1}, {.Points = a.data(), .Count = 100, .Closed = true}, false), 0);
  EXPECT_EQ(d.AddSpline({1, 0, 1}, {.Points = a.data(), .Count = 101, .Closed = false}, false), -1);
  const std::string bytes = Written(d, "max.zu8");
  TDocument r;
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(r, bytes)));
  ASSERT_EQ(r.ElementCount, 1);
  ExpectBlock(r.CurveBlocks, 0, a);
  EXPECT_EQ(Written(r, "again.zu8"), bytes);

  // The count in the file made 101: the record is damaged, what came before it stays.
  TDocument two;
  const std::vector<tgDPoint> b = Points(2, 1);
  ASSERT_GE(two.AddSpline({1, 0, 1}, {.Points = b.data(), .Count = 2, .Closed = false}, false), 0);
  ASSERT_GE(two.AddSpline({1, 0, 1}, {.Points = a.data(), .Count = 100, .Closed = false}, false), 0);
  std::string damaged = Written(two, "two.zu8");
  // The second curve's count lies 12 + 1600 bytes (its geometry and points) before the end.
  const size_t at = damaged.size() - 1600 - 12 + 4;
  int32_t count;
  std::memcpy(&count, damaged.data() + at, 4);
  ASSERT_EQ(count, 100);
  count = 101;
  std::memcpy(damaged.data() + at, &count, 4);
  TDocument t;
  pvtest::Ui().Reset();
  ASSERT_TRUE(pvtest::Shown(ReadZU8Bytes(t, damaged)));
  EXPECT_FALSE(pvtest::Ui().boxes.empty());  // the read error
  ASSERT_EQ(t.ElementCount, 1);
  ASSERT_EQ(t.CurveBlocks.size(), 1u);
  ExpectBlock(t.CurveBlocks, 0, b);
  EXPECT_TRUE(DocumentIsSound(t));
}

TEST_F(CurveFileTest, UndoOfACurveEditGivesBackItsPointsWhileTheRowGrows) {
  TDocument d;
  const std::vector<tgDPoint> a = Points(5, 3);
  const int32_t i = d.AddSpline({1, 0, 1}, {.Points = a.data(), .Count = 5, .Closed = false}, false);
  ASSERT_GE(i, 0);
  {
    TEdit e(d);
    e.Changing(i);
    xform::TranslateElement(d, d.Elements[size_t(i)], 100, 0);
    e.Commit();
  }
  // Many blocks after it move the row of points more than once.
  const std::vector<tgDPoint> other = Points(60, 0);
  for (int k = 0; k < 50; ++k) d.AddSpline({1, 0, 1}, {.Points = other.data(), .Count = 60, .Closed = false}, false);
  const size_t moved = size_t(d.Elements[size_t(i)].CurveBlock());
  EXPECT_EQ(d.CurveBlocks.Point(moved, 4).x, 107);
  d.Undo();  // the move
  ASSERT_EQ(d.Elements[size_t(i)].CurveBlock(), 0);
  ExpectBlock(d.CurveBlocks, 0, a);
  d.Redo();
  EXPECT_EQ(size_t(d.Elements[size_t(i)].CurveBlock()), moved);
  EXPECT_EQ(d.CurveBlocks.Point(moved, 4).x, 107);
  EXPECT_EQ(d.CurveBlocks.Held(moved), 5);
  EXPECT_TRUE(DocumentIsSound(d));
}

}  // namespace
