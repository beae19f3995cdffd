// The walk from dash to dash, which jumps over the pixels between, and the branch-free walk
// pixel by pixel each make exactly the moves and lines of the walk that steps from run to run
// of the pattern, and leave the same position, error term, pattern place and pen state, for
// every line type and for lines, phases, ranges of steps and starting states of every kind.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "render/DashWalk.h"
#include "render/DrawHelpers.h"

namespace {

using dashwalk::TPenSteps;
using dashwalk::TPixelSteps;

struct Walked {
  std::vector<platform::DevPoint> pts;
  std::vector<uint8_t> moves;
  TPixelSteps end;
  int32_t phase;
  bool down;
};

enum class Kind { Plain, Jumps, Pixels };

// The pixel walk (DashPixelsLoop) from any place along a line, its state in and out as the
// other walks keep it.
void WalkDashPixels(TPixelSteps& s, uint32_t mask, int64_t k, int64_t kEnd, int32_t& phase, bool& down,
                    TPenSteps& out) {
  if (k >= kEnd) return;
  const bool xMajor = s.xMajor;
  int64_t x = s.X(), y = s.Y();
  const int64_t xStep = xMajor ? s.smajor : 0, yStep = xMajor ? 0 : s.smajor;
  const int64_t xc = xMajor ? 0 : s.sminor, yc = xMajor ? s.sminor : 0;
  dashwalk::DashPixelsLoop(x, y, s.e, s.n, s.m, xStep, yStep, xc, yc, kEnd - k, mask, phase, down, out);
  s.major = xMajor ? x : y;
  s.minor = xMajor ? y : x;
}

Walked Walk(Kind kind, const TPixelSteps& from, uint32_t mask, int64_t k, int64_t kEnd, int32_t phase, bool down) {
  TPenSteps out;
  out.Reserve(size_t(2 * (kEnd - k) + 4));
  TPixelSteps s = from;
  if (kind == Kind::Jumps)
    dashwalk::WalkDashes(s, mask, k, kEnd, phase, down, out);
  else if (kind == Kind::Pixels)
    WalkDashPixels(s, mask, k, kEnd, phase, down, out);
  else
    dashwalk::WalkDashRunsPlain(s, mask, k, kEnd, phase, down, out);
  Walked w{{out.pts.begin(), out.pts.begin() + std::ptrdiff_t(out.n)},
           {out.moves.begin(), out.moves.begin() + std::ptrdiff_t(out.n)},
           s,
           phase,
           down};
  return w;
}

std::string Describe(const TPixelSteps& s, uint32_t mask, int64_t k, int64_t kEnd, int32_t phase, bool down) {
  return "major " + std::to_string(s.major) + " minor " + std::to_string(s.minor) + " e " + std::to_string(s.e) +
         " n " + std::to_string(s.n) + " m " + std::to_string(s.m) + " signs " + std::to_string(s.smajor) + "," +
         std::to_string(s.sminor) + " mask " + std::to_string(mask) + " steps " + std::to_string(k) + ".." +
         std::to_string(kEnd) + " phase " + std::to_string(phase) + " down " + std::to_string(down);
}

void ExpectSame(const TPixelSteps& s, uint32_t mask, int64_t k, int64_t kEnd, int32_t phase, bool down) {
  const Walked a = Walk(Kind::Plain, s, mask, k, kEnd, phase, down);
  for (const Kind kind : {Kind::Jumps, Kind::Pixels}) {
    const Walked b = Walk(kind, s, mask, k, kEnd, phase, down);
    const std::string what = Describe(s, mask, k, kEnd, phase, down) + (kind == Kind::Jumps ? " jumps" : " pixels");
    ASSERT_EQ(a.pts.size(), b.pts.size()) << what;
    for (size_t i = 0; i < a.pts.size(); ++i) {
      ASSERT_EQ(a.pts[i], b.pts[i]) << what << " entry " << i;
      ASSERT_EQ(a.moves[i], b.moves[i]) << what << " entry " << i;
    }
    EXPECT_EQ(a.end.major, b.end.major) << what;
    EXPECT_EQ(a.end.minor, b.end.minor) << what;
    EXPECT_EQ(a.end.e, b.end.e) << what;
    EXPECT_EQ(a.phase, b.phase) << what;
    EXPECT_EQ(a.down, b.down) << what;
  }
}

TPixelSteps Line(int64_t x0, int64_t y0, int64_t dx, int64_t dy, int sx, int sy) {
  const bool xMajor = dx > dy;
  const int64_t n = xMajor ? dx : dy, m = xMajor ? dy : dx;
  return TPixelSteps{.major = xMajor ? x0 : y0, .minor = xMajor ? y0 : x0, .e = n >> 1, .n = n, .m = m,
                     .smajor = xMajor ? sx : sy, .sminor = xMajor ? sy : sx, .xMajor = xMajor};
}

// A whole line walked pixel by pixel from its ends and lengths (its major axis chosen by masks)
// against the plain walk of the same line.
void ExpectLineSame(int64_t x0, int64_t y0, int64_t dx, int64_t dy, int sx, int sy, uint32_t mask, int32_t phase,
                    bool down) {
  const TPixelSteps line = Line(x0, y0, dx, dy, sx, sy);
  const Walked a = Walk(Kind::Plain, line, mask, 0, line.n, phase, down);
  TPenSteps out;
  out.Reserve(size_t(2 * line.n + 4));
  int32_t p = phase;
  bool d = down;
  dashwalk::WalkDashLinePixels(x0, y0, dx, dy, sx, sy, mask, p, d, out);
  const std::string what = Describe(line, mask, 0, line.n, phase, down) + " whole line";
  ASSERT_EQ(a.pts.size(), out.n) << what;
  for (size_t i = 0; i < out.n; ++i) {
    ASSERT_EQ(a.pts[i], out.pts[i]) << what << " entry " << i;
    ASSERT_EQ(a.moves[i], out.moves[i]) << what << " entry " << i;
  }
  EXPECT_EQ(a.phase, p) << what;
  EXPECT_EQ(a.down, d) << what;
}

}  // namespace

TEST(DashWalk, JumpsLandWhereTheStepsLand) {
  // The carries of many steps at once against as many single steps, from every error term a
  // line of these sizes can have, including the ends (0 and n) and slopes 0, 1 and between.
  for (int64_t n : {1, 2, 3, 7, 16, 31, 32, 33, 100, 1021}) {
    const double inverse = 1.0 / double(n);
    for (int64_t m : {int64_t(0), int64_t(1), n / 3, n / 2, n - 1, n}) {
      if (m < 0 || m > n) continue;
      for (int64_t e = 0; e <= n; e += std::max<int64_t>(1, n / 13)) {
        for (int64_t steps = 0; steps <= 40; ++steps) {
          TPixelSteps a{.major = 5, .minor = -7, .e = e, .n = n, .m = m, .smajor = -1, .sminor = 1, .xMajor = true};
          TPixelSteps b = a;
          a.Advance(steps);
          b.Jump(steps, inverse);
          ASSERT_EQ(a.major, b.major) << n << " " << m << " " << e << " " << steps;
          ASSERT_EQ(a.minor, b.minor) << n << " " << m << " " << e << " " << steps;
          ASSERT_EQ(a.e, b.e) << n << " " << m << " " << e << " " << steps;
        }
      }
    }
  }
  // Lines far longer than a window (the walk's part near it starts far along).
  for (int64_t n : {int64_t(1) << 40, (int64_t(1) << 41) - 3}) {
    const double inverse = 1.0 / double(n);
    for (int64_t m : {int64_t(1), n / 7, n - 1, n}) {
      for (int64_t e : {int64_t(0), int64_t(1), n >> 1, n - 1, n}) {
        for (int64_t steps = 0; steps <= 33; ++steps) {
          TPixelSteps a{.major = 0, .minor = 0, .e = e, .n = n, .m = m, .smajor = 1, .sminor = -1, .xMajor = false};
          TPixelSteps b = a;
          a.Advance(steps);
          b.Jump(steps, inverse);
          ASSERT_EQ(a.minor, b.minor) << n << " " << m << " " << e << " " << steps;
          ASSERT_EQ(a.e, b.e) << n << " " << m << " " << e << " " << steps;
        }
      }
    }
  }
}

TEST(DashWalk, DashesAreThoseOfThePlainWalkForEveryLineType) {
  // Every line type's pattern, and every phase it can start in, along lines of every octant,
  // whole and in parts (a walk that starts or stops inside a dash or a gap), with the pen up
  // and down.
  for (int32_t type = 0; type <= 6; ++type) {
    const uint32_t mask = LineTypeMask(type);
    for (const auto& [dx, dy] : std::vector<std::pair<int64_t, int64_t>>{
             {0, 0}, {1, 0}, {0, 1}, {1, 1}, {40, 0}, {0, 40}, {40, 40}, {40, 13}, {13, 40}, {97, 31}, {5, 3}, {64, 63}}) {
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
          const TPixelSteps line = Line(10, 20, dx, dy, sx, sy);
          const int64_t n = line.n;
          for (int32_t phase : {0, 1, 3, 4, 11, 12, 15, 16, 17, 31, 32, 45, (1 << 30) - 1})
            for (bool down : {false, true}) {
              ExpectSame(line, mask, 0, n, phase, down);
              ExpectLineSame(10, 20, dx, dy, sx, sy, mask, phase, down);
              for (int64_t k0 : {int64_t(1), n / 3})
                for (int64_t k1 : {n - 1, n / 2 + 1}) {
                  if (k0 < 0 || k1 > n || k0 > k1) continue;
                  // The position of step k0, as the caller brings it there.
                  TPixelSteps at = line;
                  at.Advance(k0);
                  ExpectSame(at, mask, k0, k1, phase, down);
                }
            }
        }
    }
  }
}

TEST(DashWalk, DashesAreThoseOfThePlainWalkForAnyPattern) {
  // Patterns of every shape (single pixels, runs across the pattern's end, all clear) on
  // random lines and phases.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int64_t> length(0, 300), start(-5000, 5000);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_int_distribution<int32_t> phases(0, 200);
  const uint32_t shapes[] = {0u, 0xFFFFFFFFu, 0x80000000u, 0x00000001u, 0x80000001u, 0xAAAAAAAAu, 0x55555555u,
                             0x7FFFFFFEu, 0xC0000003u, 0x0000FFFFu};
  for (int i = 0; i < 4000; ++i) {
    const uint32_t mask = i < 200 ? shapes[size_t(i) % std::size(shapes)] : bits(rng);
    const int64_t dx = length(rng), dy = length(rng);
    const int64_t x0 = start(rng), y0 = start(rng);
    const int sx = rng() % 2 ? 1 : -1, sy = rng() % 2 ? 1 : -1;
    const TPixelSteps line = Line(x0, y0, dx, dy, sx, sy);
    ExpectLineSame(x0, y0, dx, dy, sx, sy, mask, int32_t(i % 70), i % 3 == 0);
    std::uniform_int_distribution<int64_t> within(0, line.n);
    int64_t k0 = within(rng), k1 = within(rng);
    if (k0 > k1) std::swap(k0, k1);
    TPixelSteps at = line;
    at.Advance(k0);
    ExpectSame(at, mask, k0, k1, phases(rng), rng() % 2 != 0);
  }
}
