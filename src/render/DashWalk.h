#pragma once
// The pixel walk of a patterned line (render/Pens.cpp): the line's pixels stepped along its
// major axis, and the dashes of a 32-step pattern cut out of them, each a move to its first
// pixel and a line to its last. Three walks give the same dashes: the plain one, which steps
// pixel by pixel from run to run of the pattern; the one the window's pens use for long lines,
// which goes from dash to dash and jumps over the pixels between in one computation; and the
// one for the short steps of curves, pixel by pixel without a branch on the pattern. Here so
// that tests can hold them side by side.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Canvas.h"

namespace dashwalk {

// The pixels of a line, stepped along its major axis with the minor one following the error
// term: each step adds m to e, and e above n carries one step along the minor axis.
struct TPixelSteps {
  int64_t major, minor, e, n, m;
  int smajor, sminor;
  bool xMajor;
  // One step (without a branch: the carries follow no pattern).
  void Step() {
    major += smajor;
    e += m;
    const bool carry = e > n;
    e -= carry ? n : 0;
    minor += carry ? sminor : 0;
  }
  void Advance(int64_t steps) {
    for (; steps > 0; --steps) Step();
  }
  // Advance(steps) at once, for e + steps * m below 2^53 and n > 0 (or no steps): after
  // f = e + steps * m, the steps made (f - 1) / n carries, rounded down, none for f = 0, and e
  // is what is left. The quotient comes from a multiplication by 1/n, off by one at most at
  // these sizes, and is then put right.
  void Jump(int64_t steps, double inverseN) {
    major += smajor * steps;
    const int64_t g = e + steps * m - 1;
    int64_t q = int64_t(double(g) * inverseN);
    const int64_t r = g - q * n;
    q += int64_t(r >= n) - int64_t(r < 0);
    q += int64_t(q < 0);  // f = 0: no carry
    minor += sminor * q;
    e = g + 1 - q * n;
  }
  int64_t X() const { return xMajor ? major : minor; }
  int64_t Y() const { return xMajor ? minor : major; }
};

// The moves and lines of a walk, collected to be handed to the canvas in one call. Room is
// made before each walk (Reserve) so that each move or line is two stores.
struct TPenSteps {
  std::vector<platform::DevPoint> pts;
  std::vector<uint8_t> moves;
  size_t n = 0;
  void Reserve(size_t more) {
    if (n + more + 1 > pts.size()) [[unlikely]]
      Grow(more);
  }
  [[gnu::noinline]] void Grow(size_t more) {
    pts.resize(2 * (n + more + 1));
    moves.resize(2 * (n + more + 1));
  }
  void Move(int32_t x, int32_t y) {
    pts[n] = {x, y};
    moves[n++] = 1;
  }
  void Line(int32_t x, int32_t y) {
    pts[n] = {x, y};
    moves[n++] = 0;
  }
  // A move (move = 1) or a line, kept only when `keep`: written either way (the room is there)
  // so that whether it is kept is no branch.
  void PutIf(int64_t x, int64_t y, uint8_t move, bool keep) {
    pts[n] = {int32_t(x), int32_t(y)};
    moves[n] = move;
    n += keep ? 1 : 0;
  }
  void Flush(platform::Canvas& c) {
    if (n) c.MovesAndLines(pts.data(), moves.data(), n);
    n = 0;
  }
};

// The plain walk: steps k to kEnd of the line walked from run to run of equal bits of the
// pattern (read from bit 31 down, `phase` steps in): a dash starts (a move) at the first pixel
// of a run of set bits and ends (a line) at its last, as stepping pixel by pixel would do it;
// the pixels between only move the position. `down` tells that a dash is being drawn (its
// move made); a run of clear bits lifts it.
inline void WalkDashRunsPlain(TPixelSteps& s, uint32_t mask, int64_t k, int64_t kEnd, int32_t& phase, bool& down,
                              TPenSteps& out) {
  while (k < kEnd) {
    const int shift = phase & 31;
    const uint32_t rot = shift ? (mask << shift) | (mask >> (32 - shift)) : mask;  // this step's bit on top
    const bool on = (rot >> 31) != 0;
    const int64_t run = std::min<int64_t>(on ? std::countl_one(rot) : std::countl_zero(rot), kEnd - k);
    if (on) {
      if (!down) {
        out.Move(int32_t(s.X()), int32_t(s.Y()));
        down = true;
      }
      s.Advance(run - 1);
      if (!((mask >> (31 - ((phase + run) & 31))) & 1u)) out.Line(int32_t(s.X()), int32_t(s.Y()));
      s.Advance(1);
    } else {
      down = false;
      s.Advance(run);
    }
    phase += int32_t(run);
    k += run;
  }
}

// The same dashes made pixel by pixel, with no branch but the loop's: a pixel whose bit is set
// starts a dash (a move) when the pen is up and ends it (a line) when the next bit is clear,
// each entry written always and kept by a value. For the few pixels of the short steps of a
// circle or a curve, where the runs of the pattern, cut at every step, end at random. `count`
// pixels from (x, y), each step adding (xStep, yStep) and, on a carry of the error term e
// (above n after adding m), (xc, yc) more. The state and the room for the entries are locals,
// which the stores of the entries' bytes cannot be taken to change; which axis is the major
// one is in the values added, no branch. out must have room for two entries per step walked
// and one more.
inline void DashPixelsLoop(int64_t& x, int64_t& y, int64_t& e, int64_t n, int64_t m, int64_t xStep, int64_t yStep,
                           int64_t xc, int64_t yc, int64_t count, uint32_t mask, int32_t& phase, bool& down,
                           TPenSteps& out) {
  if (count <= 0) return;
  platform::DevPoint* const pts = out.pts.data();
  uint8_t* const moves = out.moves.data();
  size_t at = out.n;
  int64_t px = x, py = y, pe = e;
  uint32_t rot = std::rotl(mask, phase & 31);  // this step's bit on top
  uint32_t pen = down;
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t on = rot >> 31, next = (rot >> 30) & 1u;
    const platform::DevPoint p{int32_t(px), int32_t(py)};
    pts[at] = p;
    moves[at] = 1;
    at += on & (pen ^ 1u);
    pts[at] = p;
    moves[at] = 0;
    at += on & (next ^ 1u);
    pen = on;
    rot = std::rotl(rot, 1);
    // e above n carries (the sign bit of n - e, as a mask).
    pe += m;
    const int64_t carry = (n - pe) >> 63;
    pe -= n & carry;
    px += xStep + (xc & carry);
    py += yStep + (yc & carry);
  }
  phase += int32_t(count);
  x = px, y = py, e = pe;
  out.n = at;
  down = pen != 0;
}

// The whole walk of DashPixelsLoop along the line from (x, y) by dx, dy (each 0 or more) in the
// directions sx, sy (each -1 or 1), as TPixelSteps sets it up (the error term starting at half
// the major length): the choice of the major axis made by masks, not a branch.
inline void WalkDashLinePixels(int64_t x, int64_t y, int64_t dx, int64_t dy, int64_t sx, int64_t sy, uint32_t mask,
                               int32_t& phase, bool& down, TPenSteps& out) {
  const int64_t xm = -int64_t(dx > dy);  // all ones where x is the major axis
  const int64_t n = dy ^ ((dx ^ dy) & xm), m = dx ^ ((dx ^ dy) & xm);
  int64_t e = n >> 1;
  DashPixelsLoop(x, y, e, n, m, sx & xm, sy & ~xm, sx & ~xm, sy & xm, n, mask, phase, down, out);
}

// The same walk from dash to dash: each turn jumps over the clear bits before a dash (lifting
// the pen if there are any), then makes the dash's move (unless it goes on from the pen) and
// its line (if the pattern ends it there), jumping over its pixels. The decisions that depend
// on the line and the pattern are values, not branches; out must have room for two entries
// per step walked and one more.
inline void WalkDashes(TPixelSteps& s, uint32_t mask, int64_t k, int64_t kEnd, int32_t& phase, bool& down,
                       TPenSteps& out) {
  if (k >= kEnd) return;
  const double inverseN = 1.0 / double(s.n);  // n >= kEnd - k > 0
  bool pen = down;
  while (k < kEnd) {
    const int64_t gap = std::min<int64_t>(std::countl_zero(std::rotl(mask, phase & 31)), kEnd - k);
    pen = pen && gap == 0;
    s.Jump(gap, inverseN);
    phase += int32_t(gap);
    k += gap;
    const int64_t run = std::min<int64_t>(std::countl_one(std::rotl(mask, phase & 31)), kEnd - k);
    if (run > 0) {
      out.PutIf(s.X(), s.Y(), 1, !pen);
      pen = true;
      s.Jump(run - 1, inverseN);
      const bool ends = !((mask >> (31 - ((phase + int32_t(run)) & 31))) & 1u);
      out.PutIf(s.X(), s.Y(), 0, ends);
      s.Step();
      phase += int32_t(run);
      k += run;
    }
  }
  down = pen;
}

}  // namespace dashwalk
