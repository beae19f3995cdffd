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

#include <cstring>
#include <filesystem>
#include <thread>

#include "base/Config.h"
#include "document/SymbolFile.h"
#include "platform/KeptPaths.h"

namespace pvtest {
namespace {

using IndexThreadedWindow = HitWindowTest;

// The case goes by i % 14, and one seeded generator supplies the positions and sizes, so the same
// count and seed give the same drawing on each run. The cases draw different amounts of numbers:
// adding or dropping one draw shifts the values of the elements laid after it.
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
        // Only indexes with i % 14 == 5 come here, so i % 28 is either 5 or 19 and the splines
        // alternate: 5 is closed, 19 open, 33 closed.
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
      // The radius passed here lies between -30 and -1, so centre minus radius is the larger side:
      // with R = -5 about 100 the two come to 105 and 95. A box taken without ordering its sides
      // would be inside out.
      default: w.AddCircle(pen, {.Cx = px, .Cy = py, .R = -r(rng)}, false); break;
    }
  }
  // Some damaged: a coordinate that is not a number or beyond the floats the index keeps.
  for (int32_t i = 13; i < w.ElementCount; i += 1001) {
    tgDrawBase& e = w.Elements[size_t(i)];
    // An even index has its first number damaged, an odd one its second, and multiples of 3 get
    // the NaN. So 13 gets 1e300 in number 1, 1014 a NaN in number 0 and 2015 again 1e300 in number
    // 1. 1e300 is a finite double, so a test for finiteness alone lets it through, though it is
    // too large for a float.
    e.SetD(i % 2 == 0 ? 0 : 1, i % 3 == 0 ? std::nan("") : 1e300);
  }
}

// The two counts lie on either side of 65536, so with that threshold the large drawing reaches it
// and the small one does not, while a threshold of 0 is reached by both. Each combination is held
// against an index whose threshold, SIZE_MAX, no drawing reaches.
TEST_F(IndexThreadedWindow, ADrawingOfEveryKindEveryWordAsOneThread) {
  for (int32_t count : {100000, 3000}) {
    SCOPED_TRACE(count);
    w->ResetDocument();
    FillEveryKind(*w, count, 5);
    // Found by reading each element, so that the width the index reports is checked against
    // something that does not come from the index. It starts at 1, which is therefore the least
    // the test can expect.
    int32_t widest = 1;
    for (int32_t i = 0; i < w->ElementCount; ++i) widest = std::max<int32_t>(widest, w->Elements[size_t(i)].Width);
    for (size_t from : {size_t(0), size_t(65536)}) {
      SCOPED_TRACE(from);
      w->Index.SetThreadedFrom(from);
      // The elements have not changed since the last round, so the whole index has to be marked
      // before the new threshold can have an effect. Without this the second round could compare
      // what the first one laid.
      w->Index.TouchAll();
      // This is more than a check of the width: it is the one call between TouchAll and the
      // reading of Content, so the index has to be brought up to date by it. Keep it ahead of the
      // comparison below.
      EXPECT_EQ(w->IndexedWidestWidth(), widest);
      TSpatialIndex alone;
      alone.SetThreadedFrom(SIZE_MAX);
      const TSpatialIndex::TBoxFunction boxOf = [&](int32_t i, double b[4]) { return w->IndexBounds(i, b); };
      alone.Update(boxOf, w->ElementCount);
      ASSERT_EQ(w->Index.Content(), alone.Content());
      std::mt19937 rng(3);
      std::uniform_real_distribution<double> x(0, 840), y(0, 594);
      for (int q = 0; q < 12; ++q) {
        // Queries 0, 4 and 8 reach 100 to each side and the others 5, so both boxes 200 wide and
        // boxes 10 wide are asked for. Those near the edge of the 840 by 594 area reach past it.
        const double px = x(rng), py = y(rng), r = q % 4 == 0 ? 100.0 : 5.0;
        std::vector<int32_t> got, want;
        w->ElementsInBox(px - r, py - r, px + r, py + r, got);
        alone.Query(boxOf, w->ElementCount, px - r, py - r, px + r, py + r, want);
        // Comparing the vectors checks the order of the elements found as well as which ones they
        // are.
        ASSERT_EQ(got, want) << q;
      }
    }
    w->Index.SetThreadedFrom(65536);
  }
}

// A window with the program's own drawers: symbols from their files (one present, one
// missing), every dimension kind, leaders, arrows, balloons, tolerance frames, surface marks
// and texts, some damaged.
class RealExplosions : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown removes whole.
    folder = (std::filesystem::temp_directory_path() / ("pv-index-explode-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder + "/PARTS");
    std::vector<TSymbolEntry> entries(4);
    entries[0].Rec = {.Kind = kSymbolLine, .Color = 1, .X = 0, .Y = 0, .D3 = 5, .D4 = 5};
    entries[1].Rec = {.Kind = kSymbolCircle, .Color = 2, .X = 0, .Y = 0, .D3 = 3, .D5 = 6.283185307179586};
    entries[2].Rec = {.Kind = kSymbolArc, .Color = 3, .X = 1, .Y = 1, .D3 = 2, .D4 = 0, .D5 = 2};
    entries[3].Rec = {.Kind = kSymbolText, .Color = 4, .X = 2, .Y = -1, .D3 = 0.5, .D4 = 2.5};
    entries[3].Text = "S1";
    // The length is kept in the record apart from the string, so it has to be changed together
    // with Text: "S1" has 2 characters.
    entries[3].Rec.TextLength = 2;
    ASSERT_TRUE(WriteSymbolFile(folder + "/PARTS/P1.QS7", entries));
    savedFolder = ConfigDlg().SymbolFolder;
    ConfigDlg().SymbolFolder = folder;
    // What was kept of paths and symbol files may come from an earlier test with another symbol
    // folder. Both are dropped after the folder is set and before the window exists, so that its
    // first look finds the files written above.
    platform::ForgetKeptPaths();
    ForgetSymbolFiles();
    w = std::make_unique<TMDIChild>();
    w->FormCreate(400, 300);
  }
  void TearDown() override {
    // The window goes first, while the configuration and the files it was made with are still
    // there. Then the folder setting is put back and the kept paths and symbols are dropped, so
    // the next test does not get answers from the deleted folder.
    w.reset();
    ConfigDlg().SymbolFolder = savedFolder;
    platform::ForgetKeptPaths();
    ForgetSymbolFiles();
    std::error_code ec;
    // With an error code given, a folder that cannot be removed does not throw, and the base class
    // still gets its TearDown.
    std::filesystem::remove_all(folder, ec);
    EngineTest::TearDown();
  }
  // Four numbers are drawn for each element whether its case uses them or not, so changing one
  // case leaves the places and sizes of the other elements as they were.
  void Fill(int32_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> x(0, 840), y(0, 594), r(1, 30), a(0, 6.283);
    for (int32_t i = 0; i < count; ++i) {
      const double px = x(rng), py = y(rng), q = r(rng), t = a(rng);
      const TPen pen{1 + i % 15, i % 4, 1 + i % 3};
      const std::string v = std::to_string(i % 97);
      const std::string lo = i % 3 ? "" : "-0.1", up = i % 3 ? "" : "+0.2";
      switch (i % 24) {
        case 0: w->AddSymbol({.X = px, .Y = py, .Angle = t, .Scale = double(1 + i % 3), .File = "PARTS\\P1.QS7"}, false); break;
        // The same symbol file as in case 0, but named in lower case, while on disk it is
        // PARTS/P1.QS7.
        case 1: w->AddSymbol({.X = px, .Y = py, .Angle = t, .Scale = 1, .File = "parts\\p1.qs7"}, false); break;
        case 2: w->AddSymbol({.X = px, .Y = py, .Angle = t, .Scale = 1, .File = "PARTS\\Gone" + v + ".QS7"}, false); break;
        case 3:
          w->AddLinearDim(pen, {.Px = px + 5, .Py = py + q, .X1 = px, .Y1 = py, .X2 = px + q, .Y2 = py - 3,
                                .Direction = double(i % 3), .Value = v, .Lower = lo, .Upper = up}, false);
          break;
        case 4:
          w->AddDiameterDim(pen, {.Px = px + q, .Py = py + 2, .Cx = px, .Cy = py, .R = q, .Term1 = 1, .Term2 = 6,
                                  .Value = "D" + v, .Lower = lo, .Upper = up}, false);
          break;
        case 5:
          w->AddLeaderCircleDim(pen, {.Px = px + q + 4, .Py = py + 5, .Cx = px, .Cy = py, .R = q, .Term1 = 3,
                                      .Value = v}, false);
          break;
        case 6:
          w->AddRadiusDim(pen, {.Px = px + 8, .Py = py + 8, .Cx = px, .Cy = py, .R = q, .StartDistance = i % 2 ? 0.0 : 2.0,
                                .Term = 9, .Inner = i % 2, .Value = "R" + v}, false);
          break;
        case 7:
          w->AddChamferDim(pen, {.Px = px + 6, .Py = py + 6, .X1 = px, .Y1 = py, .X2 = px + 4, .Y2 = py + 4, .Term = 7,
                                 .Value = "C" + v}, false);
          break;
        case 8:
          w->AddAngleDim(pen, {.Px = px + 10, .Py = py + 4, .Vx = px, .Vy = py, .Angle1 = t, .Angle2 = t + 1.2,
                               .Dist1 = 2, .Dist2 = q, .Term1 = 1, .Term2 = 12, .Hide1 = i % 2, .Value = v}, false);
          break;
        case 9:
          w->AddCoordinateDim(pen, {.Px = px + 10, .Py = py + 10, .Mx = px, .My = py, .Term = 4, .Lower = "X" + v,
                                    .Upper = "Y" + v}, false);
          break;
        case 10:
          w->AddBaselineDim(pen, {.Tx = px + 4, .Ty = py + 8, .Mx = px, .My = py, .Ex = px + q, .Ey = py + 1,
                                  .Value = v, .Lower = lo, .Upper = up}, false);
          break;
        case 11:
          w->AddProgressiveDim(pen, {.Tx = px + 4, .Ty = py - 8, .Mx = px, .My = py, .Ex = px - q, .Ey = py,
                                     .Value = v}, false);
          break;
        case 12:
          w->AddArrowText(pen, {.Tx = px + 10, .Ty = py + 5, .Px = px, .Py = py, .Text = "NOTE" + v, .Term = i % 9},
                          false);
          break;
        case 13: w->AddArrow1Line(pen, {.Tx = px + q, .Ty = py + 3, .Px = px, .Py = py, .Term = 2}, false); break;
        case 14:
          w->AddArrow2Line(pen, {.Tx = px + q, .Ty = py + 3, .Px = px, .Py = py, .Bx = px + 2, .By = py + 6, .Term = 5},
                           false);
          break;
        case 15: {
          TArrow3LineDesc d;
          d.Tx = px + q;
          d.Ty = py + 3;
          d.Px = px;
          d.Py = py;
          d.B1x = px + 2;
          d.B1y = py + 5;
          d.B2x = px + 6;
          d.B2y = py + 5;
          w->AddArrow3Line(pen, d, false);
          break;
        }
        case 16:
          w->AddBalloon(pen, {.Cx = px, .Cy = py, .Px = px - 6, .Py = py - 6, .R = 4, .Text = v, .Term = 1}, false);
          break;
        case 17:
          w->AddGeometricTolerance(pen, {.Fx = px, .Fy = py, .Px = px - 2, .Py = py - 6, .Sx = px - 3, .Sy = py - 3,
                                         .Text = "0.05", .Term = 2}, false);
          break;
        case 18:
          w->AddRoughnessSymbol(pen, {.MarkKind = i % 5, .Px = px, .Py = py + 2, .X1 = px - 10, .Y1 = py, .X2 = px + 10,
                                      .Y2 = py}, false);
          break;
        case 19:
          w->AddFinishSymbol(pen, {.MarkKind = i % 3, .Px = px, .Py = py + 2, .X1 = px - 10, .Y1 = py, .X2 = px + 10,
                                   .Y2 = py}, false);
          break;
        case 20:
          w->AddText(pen, {.X = px, .Y = py, .Angle = t, .Height = 3.5, .Text = "T" + v, .Font = "", .Slant = 0}, false);
          break;
        case 21: w->AddLine(pen, {.X1 = px, .Y1 = py, .X2 = px + q, .Y2 = py - q}, false); break;
        case 22: {
          const tgDPoint pts[4] = {{px, py}, {px + 5, py + 8}, {px + 10, py}, {px + 15, py + 6}};
          w->AddSpline(pen, {.Points = pts, .Count = 4, .Closed = i % 48 == 22}, false);
          break;
        }
        default: w->AddCircle(pen, {.Cx = px, .Cy = py, .R = q}, false); break;
      }
    }
    // Some damaged: a coordinate that is not a number, infinite, or beyond the floats.
    for (int32_t i = 7; i < w->ElementCount; i += 97) {
      tgDrawBase& e = w->Elements[size_t(i)];
      // The step of 97 leaves 1 over from 24, so each damaged element is of the next case: 7, 104
      // and 201 fall in cases 7, 8 and 9. They get an infinity in number 3, 1e300 in number 0 and
      // a NaN in number 1. Any 24 in a row reach all the cases.
      e.SetD(i % 4, i % 3 == 0 ? std::nan("") : i % 3 == 1 ? HUGE_VAL : 1e300);
    }
  }
  // The box as the window measured it before the boxes had a list of their own: exploded
  // into the window's display list and measured from (0, 0) with the box asked for.
  int GeneralBox(int32_t i, double box[4]) {
    // Answers -1 for a kind that is neither a symbol nor one of the annotation kinds listed below,
    // and leaves the box unwritten. The caller then has to get its box elsewhere.
    const tgDrawBase& e = w->Elements[size_t(i)];
    const bool symbol = e.Kind == kSymbol;
    const uint8_t k = e.Kind;
    const bool annotation = (k >= 16 && k <= 19) || (k >= 21 && k <= 25) || (k >= 33 && k <= 38) || k == 48 || k == 49;
    if (!symbol && !annotation) return -1;
    double b[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool finite = true;
    // A symbol is tested on the four numbers passed to its explosion. For the others the doubles
    // lie ahead of the attributes, so the attributes' byte offset divided by 8 is how many there
    // are. One that is not finite skips the explosion and leaves the box inside out.
    const int n = symbol ? 4 : AttributeOffset(e.Kind) / 8;
    for (int k = 0; k < n; ++k) finite = finite && std::isfinite(e.D(k));
    if (finite) {
      // Entries left from the element before would widen this one's box.
      w->ClearDisplayList();
      if (symbol)
        w->SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), w->ElementString(e.Str1), 0);
      else
        w->AnnotationToDisplayList(i);
      // The distance is thrown away: the call is made for the box it fills in b.
      hit::PointDisplayListDistance(0.0, 0.0, w->DisplayList, w->PageDimScale(), b);
    }
    // Written as a negation so that a NaN side also ends here, since comparisons with NaN are
    // false. A box that nothing was added to still has its low sides at +infinity and its high
    // ones at -infinity, and fails too.
    if (!(b[0] <= b[2] && b[1] <= b[3])) return TSpatialIndex::kNoBox;
    std::memcpy(box, b, sizeof b);
    return TSpatialIndex::kBox;
  }
  std::string folder, savedFolder;
  std::unique_ptr<TMDIChild> w;
};

// Boxes are compared by their bytes, so 0.0 and -0.0 count as different and a NaN equals one with
// the same bits, the reverse of == on doubles. With kNoBox the box is left out, as its numbers
// mean nothing then.
struct TBoxAnswer {
  int shape = 0;
  double box[4] = {0, 0, 0, 0};
  bool operator==(const TBoxAnswer& o) const {
    return shape == o.shape && (shape == TSpatialIndex::kNoBox || std::memcmp(box, o.box, sizeof box) == 0);
  }
};

TEST_F(RealExplosions, SymbolAndAnnotationBoxesAreTheGeneralOnesBitForBitOnAnyThread) {
  Fill(4800, 11);
  w->SetDimMetrics(1.5);
  const int32_t n = w->ElementCount;
  std::vector<TBoxAnswer> want(static_cast<size_t>(n));
  int32_t exploded = 0;
  {
    // The block ends this scope before the threads start, so the rounds below without a scope
    // really run without one.
    const platform::TKeptPathsScope oneLook;
    for (int32_t i = 0; i < n; ++i) {
      TBoxAnswer& a = want[size_t(i)];
      a.shape = GeneralBox(i, a.box);
      // For kinds GeneralBox does not take, the expected answer is IndexBox's own on this thread.
      // For those the test shows only that other threads get the same, not that the box is right.
      if (a.shape < 0) a.shape = hit::IndexBox(w.get(), i, a.box);
      else ++exploded;
    }
  }
  // Guards against a comparison that is mostly IndexBox with itself. Cases 0 to 19 of the 24 add
  // symbols and annotations, 200 elements each, so about 4000 of the 4800 should count here.
  ASSERT_GT(exploded, n / 2);
  // Every exploded kind gave a box somewhere, and the damaged ones none.
  int32_t boxed = 0;
  for (int32_t i = 0; i < n; ++i) boxed += want[size_t(i)].shape != TSpatialIndex::kNoBox;
  // 200 elements name missing symbol files and 50 are damaged. Even if none of those had a box,
  // 4550 would remain, above the 4320 asked for.
  ASSERT_GT(boxed, n * 9 / 10);
  // The window's list holds the last explosion above: the boxes below leave it as it is.
  const int32_t listed = w->DisplayList.Count();
  // With an empty list, a box function that cleared it would go unnoticed by the count check at
  // the end of each round.
  ASSERT_GT(listed, 0);
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(threads);
    for (bool scope : {true, false}) {
      SCOPED_TRACE(scope);
      std::vector<TBoxAnswer> got(static_cast<size_t>(n));
      // Thread t takes t, t + threads and so on: of 8, thread 3 takes 3, 11 and 19. No two threads
      // write the same answer, so got needs no lock, and neighbouring elements are measured at
      // about the same time.
      auto run = [&](int t) {
        for (int32_t i = t; i < n; i += threads) {
          TBoxAnswer& a = got[size_t(i)];
          a.shape = hit::IndexBox(w.get(), i, a.box);
        }
      };
      {
        // Made before the threads start and released at the end of the block, after they are
        // joined, so it covers the whole of their work.
        std::unique_ptr<platform::TKeptPathsScope> oneLook;
        if (scope) oneLook = std::make_unique<platform::TKeptPathsScope>();
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(run, t);
        // The calling thread takes share 0 itself, so with threads at 1 no helper is started.
        run(0);
        for (std::thread& th : pool) th.join();
      }
      for (int32_t i = 0; i < n; ++i) {
        // A shaped answer (a line's segment, a text's disk) is IndexBox's own, as above.
        ASSERT_TRUE(got[size_t(i)] == want[size_t(i)]) << i << " kind " << int(w->Elements[size_t(i)].Kind);
      }
      EXPECT_EQ(w->DisplayList.Count(), listed);
    }
  }
}

TEST_F(RealExplosions, TheIndexLaidOnHelperThreadsIsTheOneThreadOne) {
  Fill(24000, 12);
  int32_t widest = 1;
  for (int32_t i = 0; i < w->ElementCount; ++i) widest = std::max<int32_t>(widest, w->Elements[size_t(i)].Width);
  TSpatialIndex alone;
  alone.SetThreadedFrom(SIZE_MAX);
  const TSpatialIndex::TBoxFunction boxOf = [&](int32_t i, double b[4]) { return w->IndexBounds(i, b); };
  {
    const platform::TKeptPathsScope oneLook;
    alone.Update(boxOf, w->ElementCount);
  }
  // 0 puts the 24000 elements over the threshold, which they would not reach at 65536. SIZE_MAX
  // then has the window lay its index on one thread too, so a failure in that round alone does not
  // come from the helper threads.
  for (size_t from : {size_t(0), size_t(SIZE_MAX)}) {
    SCOPED_TRACE(from);
    w->Index.SetThreadedFrom(from);
    w->Index.TouchAll();
    EXPECT_EQ(w->IndexedWidestWidth(), widest);
    ASSERT_EQ(w->Index.Content(), alone.Content());
  }
  w->Index.SetThreadedFrom(65536);
}

}  // namespace
}  // namespace pvtest
