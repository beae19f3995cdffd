// Offsetting a contour chain, cutting its loops, closing its joints, and the point test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "document/ContourMeasure.h"
#include "document/ContourOffset.h"
#include "document/Geometry.h"

using namespace contour;

namespace {

constexpr double kPi = 3.141592653589793;

tgContourEntry L(double x1, double y1, double x2, double y2) {
  tgContourEntry e;
  e.Kind = 1;
  e.G[0] = x1, e.G[1] = y1, e.G[2] = x2, e.G[3] = y2;
  return e;
}
tgContourEntry A(int32_t kind, double cx, double cy, double r, double a0, double a1) {
  tgContourEntry e;
  e.Kind = kind;
  e.G[0] = cx, e.G[1] = cy, e.G[2] = r, e.G[3] = a0, e.G[4] = a1;
  return e;
}
// The square of side 10 at the origin, counter-clockwise (offsets go inside).
TContourItems SquareCcw() { return {L(0, 0, 10, 0), L(10, 0, 10, 10), L(10, 10, 0, 10), L(0, 10, 0, 0)}; }
TContourItems SquareCw() { return {L(0, 0, 0, 10), L(0, 10, 10, 10), L(10, 10, 10, 0), L(10, 0, 0, 0)}; }

// Offsets a closed chain as the rounded offset command does.
bool OffsetClosed(TContourItems& c, double d) {
  TContourFault f;
  return BuildContourItem(c, f) && ContourIsFreeOfCrossings(c) && OffsetContour(c, d, f) && MergeSplitStart(c, f);
}

TEST(ContourOffset, DistancesAreDoneInStepsOfATenthThenTwo) {
  struct Case {
    double d;
    std::vector<double> steps;
  };
  const Case cases[] = {{0.05, {0.05}},           {0.1, {0.1}},          {0.3, {0.1, 0.2}},
                        {2.1, {0.1, 2.0}},        {5, {0.1, 2, 2, 0.9}}, {100, {}},
                        {0.00004, {}},            {NAN, {}},             {INFINITY, {}}};
  for (const Case& c : cases) {
    const std::vector<double> got = OffsetSteps(c.d);
    if (c.d == 100) {
      EXPECT_EQ(got.size(), 51u);
      continue;
    }
    ASSERT_EQ(got.size(), c.steps.size()) << c.d;
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.steps[k], 1e-12) << c.d;
  }
}

TEST(ContourOffset, ASquareOffsetInwardKeepsSharpCorners) {
  TContourItems c = SquareCcw();
  ASSERT_TRUE(OffsetClosed(c, 1));
  ASSERT_EQ(c.size(), 4u);
  const double want[4][4] = {{1, 1, 9, 1}, {9, 1, 9, 9}, {9, 9, 1, 9}, {1, 9, 1, 1}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(c[k].Kind, 1);
    for (int g = 0; g < 4; ++g) EXPECT_NEAR(c[k].G[g], want[k][g], 1e-9) << k << " " << g;
  }
}

TEST(ContourOffset, ASquareOffsetOutwardGetsQuarterArcsAtTheCorners) {
  for (double d : {1.0, 2.0, 5.0}) {
    TContourItems c = SquareCw();
    ASSERT_TRUE(OffsetClosed(c, d));
    ASSERT_EQ(c.size(), 8u) << d;
    int arcs = 0;
    for (const tgContourEntry& e : c) {
      if (e.Kind != 2) continue;
      ++arcs;
      EXPECT_NEAR(e.G[2], d, 1e-9);
      EXPECT_NEAR(e.G[4] - e.G[3], kPi / 2, 1e-9);
      EXPECT_LE(e.G[3], e.G[4]);
    }
    EXPECT_EQ(arcs, 4);
    EXPECT_NEAR(std::fabs(ContourSignedArea(c)), 100 + 40 * d + kPi * d * d, 1e-6) << d;
    EXPECT_NEAR(ContourPerimeter(c), 40 + 2 * kPi * d, 1e-6) << d;
  }
}

TEST(ContourOffset, ACircleOfTwoArcsGrowsAndShrinksAndMergesAtItsStart) {
  // Counter-clockwise from the inside: the radius shrinks; clockwise: it grows.
  TContourItems in = {A(3, 0, 0, 10, 0, kPi), A(3, 0, 0, 10, kPi, 2 * kPi)};
  ASSERT_TRUE(OffsetClosed(in, 3));
  ASSERT_EQ(in.size(), 2u);
  EXPECT_NEAR(in[0].G[2], 7, 1e-9);
  EXPECT_NEAR(ContourPerimeter(in), 2 * kPi * 7, 1e-6);
  TContourItems out = {A(2, 0, 0, 10, 0, kPi), A(2, 0, 0, 10, -kPi, 0)};
  ASSERT_TRUE(OffsetClosed(out, 3));
  EXPECT_NEAR(ContourPerimeter(out), 2 * kPi * 13, 1e-6);
}

// A slot of two lines 10 apart whose short sides are clockwise arcs bulging inwards: past
// half the width the lines pass each other and the arcs' ends swap, which joined would store
// the rest of each circle (an inside-out contour). The offset fails there instead.
TEST(ContourOffset, AnArcTurnedRoundByTheJoiningFailsTheOffset) {
  const double r = std::sqrt(50.0);
  const TContourItems slot = {L(0, 0, 20, 0), A(2, 25, 5, r, 3 * kPi / 4, 5 * kPi / 4), L(20, 10, 0, 10),
                              A(2, -5, 5, r, -kPi / 4, kPi / 4)};
  for (const double d : {4.0, 4.9}) {
    TContourItems c = slot;
    ASSERT_TRUE(OffsetClosed(c, d)) << d;
    EXPECT_GT(ContourSignedArea(c), 0.0) << d;
    for (const tgContourEntry& e : c)
      if (e.Kind == 2) EXPECT_LT(e.G[4] - e.G[3], kPi / 2) << d;
  }
  for (const double d : {5.5, 6.0, 8.0}) {
    TContourItems c = slot;
    TContourFault f;
    ASSERT_TRUE(BuildContourItem(c, f));
    EXPECT_FALSE(OffsetContour(c, d, f)) << d;
    EXPECT_EQ(f, TContourFault::OffsetFailed) << d;
  }
}

// Shapes whose pieces stop meeting without any piece turning round: the two circles of a
// lens of thickness 2 part once the offset passes half of it, and the semicircles of a slot
// 10 wide collapse into their centres while its sides pass each other (or, at exactly half
// the width, lie on each other), as do the base's halves of a half disc once its arc has
// shrunk away. Such a step fails; shapes that stay closed still work.
TEST(ContourOffset, AStepThatLeavesNoClosedContourFailsTheOffset) {
  const double a = std::atan2(3.0, -4.0), b = std::atan2(3.0, 4.0);
  const TContourItems lens = {A(3, 4, 0, 5, a, 2 * kPi - a), A(3, -4, 0, 5, -b, b)};
  const TContourItems slot = {L(0, 0, 20, 0), A(3, 20, 5, 5, -kPi / 2, kPi / 2), L(20, 10, 0, 10),
                              A(3, 0, 5, 5, kPi / 2, 3 * kPi / 2)};
  const TContourItems halfDisc = {L(-1, 0, 1, 0), A(3, 0, 0, 1, 0, kPi)};
  // The part of a circle of radius r beyond a chord at h from its centre.
  const auto segment = [](double r, double h) { return r * r * std::acos(h / r) - h * std::sqrt(r * r - h * h); };
  // The lens of two circles of radius rho whose centres lie 8 apart.
  const auto lensArea = [](double rho) {
    const double t = std::acos(4 / rho);
    return rho * rho * (2 * t - std::sin(2 * t));
  };
  struct Case {
    const char* name;
    TContourItems shape;
    double d;
    bool works;
    double area;  // of the offset contour when it works
  };
  const Case cases[] = {
      {"lens 0.5", lens, 0.5, true, lensArea(4.5)},
      {"lens 0.9", lens, 0.9, true, lensArea(4.1)},
      {"lens 1.1", lens, 1.1, false, 0},
      {"lens 1.5", lens, 1.5, false, 0},
      {"lens 3", lens, 3, false, 0},
      {"slot 4.9", slot, 4.9, true, 0.2 * 20 + kPi * 0.1 * 0.1},
      {"slot 5", slot, 5, false, 0},
      {"slot 5.5", slot, 5.5, false, 0},
      {"slot 8", slot, 8, false, 0},
      {"half disc 0.45", halfDisc, 0.45, true, segment(0.55, 0.45)},
      {"half disc 0.55", halfDisc, 0.55, false, 0},
      {"half disc 0.9", halfDisc, 0.9, false, 0},
      {"square inside 4.9", SquareCcw(), 4.9, true, 0.2 * 0.2},
      {"square outside 3", SquareCw(), 3, true, -(100 + 40 * 3 + kPi * 9)},
      {"circle inside 9", {A(3, 0, 0, 10, 0, kPi), A(3, 0, 0, 10, kPi, 2 * kPi)}, 9, true, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TContourItems items = c.shape;
    TContourFault f = TContourFault::None;
    ASSERT_TRUE(BuildContourItem(items, f));
    ASSERT_TRUE(ContourIsFreeOfCrossings(items));
    const bool offset = OffsetContour(items, c.d, f);
    if (!c.works) {
      EXPECT_FALSE(offset);
      EXPECT_EQ(f, TContourFault::OffsetFailed);
      continue;
    }
    ASSERT_TRUE(offset);
    ASSERT_TRUE(MergeSplitStart(items, f));
    EXPECT_NEAR(ContourSignedArea(items), c.area, 1e-5);
  }
}

TEST(ContourOffset, OneEntryIsRefusedAndTheLimitIsKept) {
  TContourItems one = {L(0, 0, 10, 0)};
  TContourFault f;
  EXPECT_FALSE(OffsetContour(one, 1, f));
  EXPECT_EQ(f, TContourFault::TooFewEntries);
  EXPECT_FALSE(ContourFaultText(f).empty());

  TContourItems full(kContourItemLimit, L(0, 0, 1, 0));
  EXPECT_FALSE(BuildContourItem(full, f));
  EXPECT_EQ(f, TContourFault::TooManyItems);
  // A zigzag of 4999 entries whose corners all open up needs more than 5000 work items.
  TContourItems zig;
  for (int k = 0; k < 4999; ++k) zig.push_back(L(k, k % 2, k + 1, (k + 1) % 2));
  TContourItems work;
  EXPECT_FALSE(OffsetContourItems(zig, 0.5, work, f));
  EXPECT_EQ(f, TContourFault::TooManyItems);
}

TEST(ContourOffset, CrossingsOfAnOpenChainButNotOfTheClosingPoint) {
  const TContourItems hook = {L(0, 0, 10, 0), L(10, 0, 10, 10), L(10, 10, 5, -5)};
  EXPECT_FALSE(ContourIsFreeOfCrossings(hook));
  EXPECT_EQ(FindContourCrossing(hook, 0), 2);
  TContourItems sq = SquareCcw();
  TContourFault f;
  ASSERT_TRUE(BuildContourItem(sq, f));
  EXPECT_EQ(sq.size(), 5u);
  EXPECT_TRUE(ContourIsFreeOfCrossings(sq));
  // Arcs: a line through a clockwise arc, and two arcs over each other.
  EXPECT_TRUE(ContourItemsCross(L(20, 0, -20, 0), A(2, 0, 0, 10, -1, 1)));
  EXPECT_TRUE(ContourItemsCross(A(3, 0, 0, 10, 0, kPi), A(3, 10, 0, 10, kPi / 2, kPi)));
  EXPECT_FALSE(ContourItemsCross(L(-20, 20, 20, 20), A(2, 0, 0, 10, 0, kPi)));
}

// The plain quadratic rule of loop cutting, to hold the indexed search against.
TContourItems CutByThePlainRule(TContourItems w) {
  for (int32_t i = 0; i < int32_t(w.size()); ++i) {
    for (int32_t j; (j = FindContourCrossing(w, i)) != 0;) w.erase(w.begin() + i + 1, w.begin() + j);
  }
  return w;
}

TEST(ContourOffset, TheIndexedLoopCutRemovesWhatThePlainRuleRemoves) {
  std::mt19937 rng(46);
  std::uniform_real_distribution<double> u(0, 100), r(1, 15), a(0, 2 * kPi);
  for (int round = 0; round < 30; ++round) {
    TContourItems w;
    double x = u(rng), y = u(rng);
    for (int k = 0; k < 60; ++k) {
      if (k % 4 == 3) {
        const double a0 = a(rng);
        w.push_back(A(2 + k % 2, x, y, r(rng), a0, a0 + 1.5));
      } else {
        const double nx = u(rng), ny = u(rng);
        w.push_back(L(x, y, nx, ny));
        x = nx, y = ny;
      }
    }
    const TContourItems want = CutByThePlainRule(w);
    TContourItems got = w;
    CutContourLoops(got);
    ASSERT_EQ(got.size(), want.size()) << round;
    for (size_t k = 0; k < got.size(); ++k)
      for (int g = 0; g < 5; ++g) EXPECT_EQ(got[k].G[g], want[k].G[g]) << round << " " << k;
  }
}

// The offset taken step by step with the plain pieces: each step's items offset, cut by the
// plain rule, joined, and their arcs' angles folded.
TContourItems OffsetStepByStep(TContourItems chain, double d) {
  for (double s : OffsetSteps(d)) {
    TContourItems work;
    TContourFault f;
    if (!OffsetContourItems(chain, s, work, f)) return {};
    work = CutByThePlainRule(work);
    JoinContourItems(work);
    for (tgContourEntry& e : work)
      if (e.Kind != 1) NormalizeArcAngles(e.G[3], e.G[4]);
    chain = work;
  }
  return chain;
}

// The offset gives to the last bit what its steps give one by one, however it shares the
// work between steps: polygons whose sides only move in (the steps' loop cut then finds
// nothing), chamfered ones, stars whose inner corners get arcs, an outward offset, a side
// that vanishes on the way, all of them also far from the origin, and polygons rounded by
// corner arcs that collapse.
TEST(ContourOffset, TheOffsetGivesWhatItsStepsGiveOneByOne) {
  auto polygon = [](int m, double radius, double cx, double cy, double chamfer, double star, bool ccw) {
    std::vector<std::array<double, 2>> v;
    for (int k = 0; k < m; ++k) {
      const double t = 2 * kPi * k / m, r = k % 2 && star > 0 ? radius * star : radius;
      v.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    if (!ccw) std::reverse(v.begin(), v.end());
    TContourItems c;
    for (int k = 0; k < m; ++k) {
      const auto& a = v[size_t(k)];
      const auto& b = v[size_t((k + 1) % m)];
      if (chamfer > 0) {  // the side shortened at both ends, its end corner cut off
        const double len = std::hypot(b[0] - a[0], b[1] - a[1]), ux = (b[0] - a[0]) / len, uy = (b[1] - a[1]) / len;
        c.push_back(L(a[0] + chamfer * ux, a[1] + chamfer * uy, b[0] - chamfer * ux, b[1] - chamfer * uy));
        const auto& n = v[size_t((k + 2) % m)];
        const double l2 = std::hypot(n[0] - b[0], n[1] - b[1]);
        const double px = b[0] - chamfer * ux, py = b[1] - chamfer * uy;
        const double qx = b[0] + chamfer * (n[0] - b[0]) / l2, qy = b[1] + chamfer * (n[1] - b[1]) / l2;
        c.push_back(L(px, py, qx, qy));
      } else {
        c.push_back(L(a[0], a[1], b[0], b[1]));
      }
    }
    return c;
  };
  struct Case {
    TContourItems chain;
    double d;
  };
  std::vector<Case> cases;
  for (double far : {0.0, 1e6}) {
    for (int m : {6, 50, 120}) cases.push_back({polygon(m, 100, far, -far, 0, 0, true), 20.1});
    for (int m : {8, 60}) cases.push_back({polygon(m, 100, far, far, 0.5, 0, true), 30.1});
    cases.push_back({polygon(20, 100, -far, far, 0, 0.8, true), 6.1});
    cases.push_back({polygon(12, 100, far, 0, 0, 0, false), 8.1});
    // A hexagon whose third side stops half way, where a side of 1 leads on to the next one:
    // the short side goes within the first steps.
    TContourItems hexagon = polygon(6, 100, far, far, 0, 0, true);
    tgContourEntry& third = hexagon[2];
    third.G[2] = third.G[0] + 0.5 * (third.G[2] - third.G[0]);
    third.G[3] = third.G[1] + 0.5 * (third.G[3] - third.G[1]);
    const tgContourEntry side = L(third.G[2], third.G[3], third.G[2] + 0.6, third.G[3] + 0.8);
    hexagon[3].G[0] = side.G[2], hexagon[3].G[1] = side.G[3];
    hexagon.insert(hexagon.begin() + 3, side);
    cases.push_back({hexagon, 12.1});
  }
  // Rounded polygons with arcs as the corners: each corner an arc tangent to its sides.
  for (int m : {10, 40}) {
    TContourItems c;
    const double h = kPi / m, rho = 0.5, dist = 100.0 - rho / std::cos(h);
    for (int k = 0; k < m; ++k) {
      const double t = 2 * kPi * k / m, tn = 2 * kPi * (k + 1) / m;
      c.push_back(A(3, dist * std::cos(t), dist * std::sin(t), rho, t - h, t + h));
      c.push_back(L(c.back().G[0] + rho * std::cos(t + h), c.back().G[1] + rho * std::sin(t + h),
                    dist * std::cos(tn) + rho * std::cos(tn - h), dist * std::sin(tn) + rho * std::sin(tn - h)));
    }
    std::rotate(c.begin(), c.begin() + 1, c.end());
    cases.push_back({c, 40.1});
  }
  for (size_t n = 0; n < cases.size(); ++n) {
    TContourItems c = cases[n].chain;
    TContourFault f;
    ASSERT_TRUE(BuildContourItem(c, f)) << n;
    const TContourItems want = OffsetStepByStep(c, cases[n].d);
    ASSERT_TRUE(OffsetContour(c, cases[n].d, f)) << n;
    ASSERT_EQ(c.size(), want.size()) << n;
    for (size_t k = 0; k < c.size(); ++k) {
      EXPECT_EQ(c[k].Kind, want[k].Kind) << n << " " << k;
      EXPECT_EQ(c[k].Tag, -1) << n << " " << k;
      for (int g = 0; g < 5; ++g) EXPECT_EQ(c[k].G[g], want[k].G[g]) << n << " " << k << " " << g;
    }
  }
}

// Open chains of lines, of an odd and an even count, near the origin and far from it, give to
// the last bit what their steps give one by one, as the closed ones above do.
TEST(ContourOffset, AnOpenChainOfLinesGivesWhatItsStepsGiveOneByOne) {
  for (double far : {0.0, 1e6}) {
    for (int m : {20, 21}) {
      TContourItems c;
      for (int k = 0; k < m; ++k) {  // part of a polygon of 40 sides, run counter-clockwise
        const double t0 = 2 * kPi * k / 40, t1 = 2 * kPi * (k + 1) / 40;
        c.push_back(L(far + 100 * std::cos(t0), far + 100 * std::sin(t0), far + 100 * std::cos(t1),
                      far + 100 * std::sin(t1)));
      }
      const TContourItems want = OffsetStepByStep(c, 30.1);
      ASSERT_EQ(want.size(), size_t(m)) << far << " " << m;
      TContourFault f;
      ASSERT_TRUE(OffsetContour(c, 30.1, f)) << far << " " << m;
      ASSERT_EQ(c.size(), want.size()) << far << " " << m;
      for (size_t k = 0; k < c.size(); ++k) {
        EXPECT_EQ(c[k].Kind, 1) << far << " " << m << " " << k;
        EXPECT_EQ(c[k].Tag, -1) << far << " " << m << " " << k;
        for (int g = 0; g < 5; ++g) EXPECT_EQ(c[k].G[g], want[k].G[g]) << far << " " << m << " " << k << " " << g;
      }
    }
  }
}

// The joining of lines by the plain rule, joint by joint: each line joined to the one kept
// before it as that one stands after its own joint, then whichever of the two came to nothing
// dropped.
TContourItems JoinLinesByThePlainRule(const TContourItems& w) {
  TContourItems out;
  auto nothing = [](const tgContourEntry& e) { return !(PointDistance(e.G[0], e.G[1], e.G[2], e.G[3]) >= 0.00005); };
  for (tgContourEntry c : w) {
    if (out.empty()) {
      out.push_back(c);
      continue;
    }
    tgContourEntry& p = out.back();
    double x, y;
    if (PointDistance(p.G[2], p.G[3], c.G[0], c.G[1]) >= 0.00005 &&
        IntersectLines(p.G[0], p.G[1], p.G[2], p.G[3], c.G[0], c.G[1], c.G[2], c.G[3], x, y) == 1) {
      p.G[2] = x, p.G[3] = y;
      c.G[0] = x, c.G[1] = y;
    }
    const bool dropPrevious = nothing(p);
    if (dropPrevious) out.pop_back();
    if (!nothing(c)) out.push_back(c);
  }
  return out;
}

// Within the last bits: each coordinate within 10^-9 of the reference, relative to its size
// where that is above 1.
void ExpectSameWithinLastBits(const TContourItems& got, const TContourItems& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < got.size(); ++k) {
    ASSERT_EQ(got[k].Kind, want[k].Kind) << what << " " << k;
    for (int g = 0; g < 5; ++g)
      EXPECT_LE(std::fabs(got[k].G[g] - want[k].G[g]), 1e-9 * std::max(1.0, std::fabs(want[k].G[g])))
          << what << " " << k << " " << g << ": " << got[k].G[g] << " " << want[k].G[g];
  }
}

// Lines are joined all at once where no joint depends on the one before: the offset and the
// joining then agree with the joint-by-joint rule to within the last bits, with the same items
// of the same kinds. Polygons of few and many sides, near the origin and far from it, a star, a
// chamfered polygon, a side that vanishes on the way (dropped: joined joint by joint), a side
// split into two nearly collinear pieces (a joint near the parallel limit) and sides of
// unequal lengths; outward, corner arcs join them.
TEST(ContourOffset, LinesJoinedAllAtOnceAgreeWithTheJointByJointRule) {
  auto polygon = [](int m, double radius, double cx, double cy, double star, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    TContourItems c;
    std::vector<std::array<double, 2>> v;
    for (int k = 0; k < m; ++k) {
      const double t = 2 * kPi * (k + (seed ? jitter(rng) : 0.0)) / m, r = k % 2 && star > 0 ? radius * star : radius;
      v.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    for (int k = 0; k < m; ++k) {
      const auto& a = v[size_t(k)];
      const auto& b = v[size_t((k + 1) % m)];
      c.push_back(L(a[0], a[1], b[0], b[1]));
    }
    return c;
  };
  struct Case {
    TContourItems chain;
    double d;
  };
  std::vector<Case> cases;
  for (double far : {0.0, 1e6}) {
    for (int m : {5, 50, 333}) cases.push_back({polygon(m, 100, far, -far, 0, 0), 40.1});
    for (uint32_t seed : {1u, 2u, 3u}) cases.push_back({polygon(40, 100, far, far, 0, seed), 30.1});
    cases.push_back({polygon(24, 100, -far, far, 0.85, 0), 6.1});
    TContourItems outward = polygon(12, 100, far, 0, 0, 0);
    std::reverse(outward.begin(), outward.end());
    for (tgContourEntry& e : outward) std::swap(e.G[0], e.G[2]), std::swap(e.G[1], e.G[3]);
    cases.push_back({outward, 8.1});
    // A side that vanishes: a short side of 1 between two of the hexagon's.
    TContourItems hexagon = polygon(6, 100, far, far, 0, 0);
    tgContourEntry& third = hexagon[2];
    third.G[2] = third.G[0] + 0.5 * (third.G[2] - third.G[0]);
    third.G[3] = third.G[1] + 0.5 * (third.G[3] - third.G[1]);
    const tgContourEntry side = L(third.G[2], third.G[3], third.G[2] + 0.6, third.G[3] + 0.8);
    hexagon[3].G[0] = side.G[2], hexagon[3].G[1] = side.G[3];
    hexagon.insert(hexagon.begin() + 3, side);
    cases.push_back({hexagon, 12.1});
    // A side split in two whose halves turn by little more than the parallel limit.
    TContourItems split = polygon(8, 100, far, far, 0, 0);
    tgContourEntry& whole = split[3];
    const double mx = 0.5 * (whole.G[0] + whole.G[2]) + 0.0029 * (whole.G[3] - whole.G[1]) / 76.5;
    const double my = 0.5 * (whole.G[1] + whole.G[3]) - 0.0029 * (whole.G[2] - whole.G[0]) / 76.5;
    const tgContourEntry second = L(mx, my, whole.G[2], whole.G[3]);
    whole.G[2] = mx, whole.G[3] = my;
    split.insert(split.begin() + 4, second);
    cases.push_back({split, 20.1});
  }
  for (size_t n = 0; n < cases.size(); ++n) {
    TContourItems c = cases[n].chain;
    TContourFault f;
    ASSERT_TRUE(BuildContourItem(c, f)) << n;
    // Step by step with the plain pieces, lines joined joint by joint.
    TContourItems want = c;
    for (double s : OffsetSteps(cases[n].d)) {
      TContourItems work;
      ASSERT_TRUE(OffsetContourItems(want, s, work, f)) << n;
      work = CutByThePlainRule(work);
      bool lines = true;
      for (const tgContourEntry& e : work) lines = lines && e.Kind == 1;
      // The joining itself, on the same items, against the plain rule.
      if (lines) {
        const TContourItems plain = JoinLinesByThePlainRule(work);
        TContourItems joined = work;
        JoinContourItems(joined);
        ExpectSameWithinLastBits(joined, plain, "join " + std::to_string(n));
        work = plain;
      } else {
        JoinContourItems(work);
      }
      for (tgContourEntry& e : work)
        if (e.Kind != 1) NormalizeArcAngles(e.G[3], e.G[4]);
      want = work;
    }
    ASSERT_TRUE(OffsetContour(c, cases[n].d, f)) << n;
    ExpectSameWithinLastBits(c, want, "offset " + std::to_string(n));
  }
}

// The joining drops an item that is or becomes shorter than the point tolerance, and the item
// after it is joined in its place: a short one in the middle, a short first one, two short ones
// in a row (everything before gone, the next one starts afresh), and a side that the joint
// with the next one shortens to nothing.
TEST(ContourOffset, TheJoiningDropsWhatComesToNothingAndJoinsTheNextInItsPlace) {
  struct Case {
    TContourItems in;
    TContourItems want;
  };
  const std::vector<Case> cases = {
      {{L(0, 0, 10, 0), L(10, 0, 10, 0.00001), L(10, 0.00001, 10, 10)}, {L(0, 0, 10, 0), L(10, 0.00001, 10, 10)}},
      {{L(0, 0, 0.00001, 0), L(0, 0, 0, 10), L(0, 10, -10, 10)}, {L(0, 0, 0, 10), L(0, 10, -10, 10)}},
      {{L(0, 0, 0.00001, 0), L(0.00001, 0, 0.00001, 0.00002), L(5, 5, 5, 10), L(5, 10, 0, 10)},
       {L(5, 5, 5, 10), L(5, 10, 0, 10)}},
      // The third side crosses the second one's line 1/10^5 after its start: joined there the
      // second is gone, and the third follows the first without a joint of its own.
      {{L(-10, -10, 0, 0), L(0, 0, 10, 0), L(0.00001, -5, 0.00001, 5)},
       {L(-10, -10, 0, 0), L(0.00001, 0, 0.00001, 5)}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    TContourItems got = cases[k].in;
    JoinContourItems(got);
    ASSERT_EQ(got.size(), cases[k].want.size()) << k;
    for (size_t m = 0; m < got.size(); ++m)
      for (int g = 0; g < 4; ++g) EXPECT_NEAR(got[m].G[g], cases[k].want[m].G[g], 1e-9) << k << " " << m;
  }
}

TEST(ContourOffset, PointInContourAndReversal) {
  const TContourItems sq = SquareCcw();
  EXPECT_TRUE(PointInContour(sq, 5, 5));
  EXPECT_FALSE(PointInContour(sq, 25, 5));
  const TContourItems disc = {A(3, 0, 0, 10, 0, kPi), A(3, 0, 0, 10, kPi, 2 * kPi)};
  EXPECT_TRUE(PointInContour(disc, 1, 2));
  EXPECT_FALSE(PointInContour(disc, 1, 12));

  TContourItems mixed = {L(0, 0, 10, 0), A(3, 10, 5, 5, -kPi / 2, kPi / 2), L(10, 10, 0, 0)};
  const TContourItems before = mixed;
  ReverseContour(mixed);
  EXPECT_EQ(mixed[0].G[2], 10);
  EXPECT_EQ(mixed[1].Kind, 2);
  ReverseContour(mixed);
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(mixed[k].Kind, before[k].Kind);
    for (int g = 0; g < 5; ++g) EXPECT_EQ(mixed[k].G[g], before[k].G[g]);
  }
}

TEST(ContourOffset, ParallelLinesStayOpenInBothVariants) {
  for (TJointVariant v : {TJointVariant::Repair, TJointVariant::SharpOffset}) {
    TContourItems c = {L(0, 0, 10, 0), L(10, 1, 20, 1)};
    EXPECT_EQ(CloseContourJoints(c, 0.0001, v, false), 0);
    EXPECT_EQ(c[0].G[2], 10);
    EXPECT_EQ(c[1].G[0], 10);
  }
}

TEST(ContourOffset, ALineMissingTheArcsCircleIsJoinedAtThePerpendicularFootOnlyInRepair) {
  // The line y = 10.2 passes above the circle of radius 10 about (10, 0).
  const TContourItems start = {L(-5, 10.2, 9.9, 10.2), A(2, 10, 0, 10, 0, kPi / 2 - 0.02)};
  TContourItems sharp = start;
  EXPECT_EQ(CloseContourJoints(sharp, 0.0001, TJointVariant::SharpOffset, false), 0);
  EXPECT_EQ(sharp[0].G[2], 9.9);

  TContourItems repair = start;
  std::vector<TJointMark> marks;
  EXPECT_EQ(CloseContourJoints(repair, 0.0001, TJointVariant::Repair, false, &marks), 1);
  EXPECT_NEAR(repair[0].G[2], 10, 1e-9);
  EXPECT_NEAR(repair[0].G[3], 10.2, 1e-9);
  EXPECT_NEAR(repair[1].G[4], kPi / 2, 1e-9);  // the clockwise arc enters at its end angle
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_NEAR(marks[0].X, 10, 1e-9);
}

TEST(ContourOffset, ASharpOffsetOfASquareClosesAllFourCornersOnce) {
  TContourItems c = {L(-1, 0, -1, 10), L(0, 11, 10, 11), L(11, 10, 11, 0), L(10, -1, 0, -1)};
  EXPECT_EQ(CloseContourJoints(c, 0.0001, TJointVariant::SharpOffset, true), 4);
  ASSERT_EQ(c.size(), 6u);
  const double want[4][4] = {{-1, -1, -1, 11}, {-1, 11, 11, 11}, {11, 11, 11, -1}, {11, -1, -1, -1}};
  for (size_t k = 0; k < 4; ++k)
    for (int g = 0; g < 4; ++g) EXPECT_NEAR(c[k + 1].G[g], want[k][g], 1e-9) << k << " " << g;
}

}  // namespace

namespace {

// The corner arc as the rule states it: both end angles about the vertex taken first, then
// the wrap, the half turn and the direction decided on them.
std::vector<tgContourEntry> CornerArcByTheRule(int32_t prevKind, int32_t curKind, double d, double vx, double vy,
                                               double ax, double ay, double bx, double by) {
  constexpr double kPi = 3.141592653589793, kTwoPi = 2 * kPi, kFine = 0.00005, kCornerGap = 0.0005;
  double a = AngleOfPseudoAngle(PseudoAngleOfVector(vx, vy, ax, ay));
  double b = AngleOfPseudoAngle(PseudoAngleOfVector(vx, vy, bx, by));
  if (std::fabs(a - b) > kPi) {
    if (std::fabs(a) < kFine)
      a = kTwoPi;
    else if (std::fabs(b) < kFine)
      b = kTwoPi;
    else if (a > b)
      a -= kTwoPi;
    else
      b -= kTwoPi;
  }
  const double turn = std::fabs(a - b);
  if (turn > 3.1415426535897932 && turn < 3.141642653589793) {
    if ((prevKind == 1 && curKind == 2) || prevKind == 2) {
      if (std::fabs(PseudoAngleOfAngle(a) - PseudoAngleOfVector(vx, vy, ax, ay)) > kFine) {
        a -= kPi, b -= kPi;
        if (a > b) std::swap(a, b);
      }
    } else if ((prevKind == 1 && curKind == 3) || prevKind == 3) {
      if (std::fabs(PseudoAngleOfAngle(b) - PseudoAngleOfVector(vx, vy, bx, by)) > kFine) {
        a -= kPi, b -= kPi;
        if (a < b) std::swap(a, b);
      }
    }
  }
  std::vector<tgContourEntry> out;
  if (!(std::fabs(b - a) * d >= kCornerGap) || !(a > b)) return out;
  tgContourEntry arc;
  arc.Kind = 2;
  arc.G[0] = vx, arc.G[1] = vy, arc.G[2] = d, arc.G[3] = b, arc.G[4] = a;
  NormalizeArcAngles(arc.G[3], arc.G[4]);
  out.push_back(arc);
  return out;
}

}  // namespace

// Corners of every turn, tiny and near a half turn, with ends a hair apart in one quarter or
// across quarters: the corner arc adds exactly what the rule adds.
TEST(ContourOffset, TheCornerArcAddsWhatTheRuleAdds) {
  std::mt19937 rng(7160);
  std::uniform_real_distribution<double> angle(-7, 7), coord(-100, 100), hair(-1e-9, 1e-9);
  std::uniform_int_distribution<int> kind(1, 3), pick(0, 3);
  size_t arcs = 0;
  for (int k = 0; k < 20000; ++k) {
    const double vx = coord(rng), vy = coord(rng), d = std::fabs(coord(rng)) / 10 + 0.001;
    const double t = angle(rng);
    double u;
    switch (pick(rng)) {
      case 0: u = t + hair(rng); break;                          // all but the same direction
      case 1: u = t + 3.141592653589793 + hair(rng) * 1e4; break;  // about a half turn
      case 2: u = t + angle(rng) * 1e-3; break;                 // a small turn
      default: u = angle(rng); break;
    }
    const double ax = vx + d * std::cos(t), ay = vy + d * std::sin(t);
    const double bx = vx + d * std::cos(u), by = vy + d * std::sin(u);
    const int32_t pk = kind(rng), ck = kind(rng);
    TContourItems work;
    ASSERT_TRUE(AddCornerArc(work, pk, ck, d, vx, vy, ax, ay, bx, by));
    const std::vector<tgContourEntry> want = CornerArcByTheRule(pk, ck, d, vx, vy, ax, ay, bx, by);
    ASSERT_EQ(work.size(), want.size()) << k;
    for (size_t i = 0; i < want.size(); ++i)
      for (int g = 0; g < 5; ++g) ASSERT_EQ(work[i].G[g], want[i].G[g]) << k;
    arcs += want.size();
  }
  // Both outcomes were met often.
  EXPECT_GT(arcs, 2000u);
  EXPECT_LT(arcs, 18000u);
}
