#include "platform/RasterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/RunMemo.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

using i64 = int64_t;
using i128 = __int128;

constexpr double kPi = 3.14159265358979323846;

// Style patterns of one-pixel pens, one entry per pixel step.
struct StylePattern {
  const uint8_t* on;
  int period;
};
constexpr uint8_t kDash[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDot[] = {1, 1, 1, 0, 0, 0};
constexpr uint8_t kDashDot[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDashDotDot[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0};

// The pattern of a pen, or a null pattern for a solid line.
StylePattern PatternOf(const PenState& pen) {
  if (pen.width > 1) return {nullptr, 1};
  switch (pen.style) {
    case PenStyle::Dash: return {kDash, int(sizeof kDash)};
    case PenStyle::Dot: return {kDot, int(sizeof kDot)};
    case PenStyle::DashDot: return {kDashDot, int(sizeof kDashDot)};
    case PenStyle::DashDotDot: return {kDashDotDot, int(sizeof kDashDotDot)};
    default: return {nullptr, 1};
  }
}

inline uint32_t ToPixel(Colour c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline Colour FromPixel(uint32_t p) { return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }

// Division rounding toward minus and plus infinity, for a positive divisor.
inline i128 CeilDiv(i128 a, i128 b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

struct Box {
  int32_t x1, y1, x2, y2;  // right and bottom outside
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
};

// Walks the pixels of a one-pixel line from (x0, y0) towards (x1, y1), its last pixel left
// out, and calls emit(step, x, y) for the steps that fall inside the box. The pixel of step i
// lies i units along the major axis and round(i * minor / major) (halves away from the start)
// along the minor one, so the visible steps are found by arithmetic and only they are walked.
template <class Emit>
void WalkLine(i64 x0, i64 y0, i64 x1, i64 y1, const Box& box, Emit&& emit) {
  if (box.Empty()) return;
  i64 dx = x1 - x0, dy = y1 - y0;
  i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx == 0 && ady == 0) return;
  const bool xMajor = adx >= ady;
  const i64 n = xMajor ? adx : ady, m = xMajor ? ady : adx;
  const i64 u0 = xMajor ? x0 : y0, v0 = xMajor ? y0 : x0;
  const int su = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int sv = (xMajor ? dy : dx) < 0 ? -1 : 1;

  i64 lo = 0, hi = n - 1, q = 0, r = n;
  const bool inside = x0 >= box.x1 && x0 < box.x2 && y0 >= box.y1 && y0 < box.y2 && x1 >= box.x1 && x1 < box.x2 &&
                      y1 >= box.y1 && y1 < box.y2;
  if (!inside) {
    // Both ends inside the box (the common case) keep every step inside; otherwise the
    // visible range of steps is worked out in 128 bits, where far ends cannot overflow.
    const i64 uLo = xMajor ? box.x1 : box.y1, uHi = (xMajor ? box.x2 : box.y2) - 1;
    const i64 vLo = xMajor ? box.y1 : box.x1, vHi = (xMajor ? box.y2 : box.x2) - 1;
    i128 wlo = 0, whi = n - 1;
    if (su > 0) {
      wlo = std::max<i128>(wlo, uLo - u0);
      whi = std::min<i128>(whi, uHi - u0);
    } else {
      wlo = std::max<i128>(wlo, u0 - uHi);
      whi = std::min<i128>(whi, u0 - uLo);
    }
    i128 qMin = sv > 0 ? vLo - v0 : v0 - vHi;
    i128 qMax = sv > 0 ? vHi - v0 : v0 - vLo;
    if (qMax < 0 || qMin > qMax) return;
    if (m == 0) {
      if (qMin > 0) return;
    } else {
      if (qMin > 0) wlo = std::max<i128>(wlo, CeilDiv(i128(n) * (2 * qMin - 1), 2 * i128(m)));
      whi = std::min<i128>(whi, CeilDiv(i128(n) * (2 * qMax + 1), 2 * i128(m)) - 1);
    }
    if (wlo > whi) return;
    lo = i64(wlo);
    hi = i64(whi);
    const i128 twoN = 2 * i128(n);
    const i128 num = 2 * wlo * m + n;
    q = i64(num / twoN);
    r = i64(num % twoN);
  }
  const i64 twoM = 2 * m, twoN64 = 2 * n;
  i64 u = u0 + su * lo, v = v0 + sv * q;
  for (i64 i = lo; i <= hi; ++i) {
    if (xMajor)
      emit(i, int32_t(u), int32_t(v));
    else
      emit(i, int32_t(v), int32_t(u));
    u += su;
    r += twoM;
    if (r >= twoN64) {
      r -= twoN64;
      v += sv;
    }
  }
}

// WalkLine for a line whose ends both lie inside the box (so every step does): all steps
// from 0 up to the last pixel, left out, with the style pattern from position `phase`.
template <class Emit>
inline void WalkInside(int32_t x0, int32_t y0, int32_t x1, int32_t y1, StylePattern pat, int phase, Emit&& emit) {
  const int32_t dx = x1 - x0, dy = y1 - y0;
  const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int32_t n = xMajor ? adx : ady, m = xMajor ? ady : adx;
  const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // The minor coordinate moves when the error passes 2n, as in WalkLine.
  int32_t x = x0, y = y0;
  int64_t r = n;
  const int64_t twoM = 2 * int64_t(m), twoN = 2 * int64_t(n);
  int k = phase % pat.period;  // the phase may come from a pen of another pattern
  for (int32_t i = 0; i < n; ++i) {
    if (!pat.on || pat.on[k]) emit(x, y);
    if (++k == pat.period) k = 0;
    r += twoM;
    const bool carry = r >= twoN;
    if (carry) r -= twoN;
    if (xMajor) {
      x += sx;
      if (carry) y += sy;
    } else {
      y += sy;
      if (carry) x += sx;
    }
  }
}

// a when `which` is 1, b when it is 0, chosen without a branch: which pixel of a step is painted
// follows the line's slope and pattern, and a branch on it is mispredicted at random.
inline uint32_t* PickPixel(unsigned which, uint32_t* a, uint32_t* b) {
#if defined(__x86_64__)
  // A conditional move, which the compiler does not always make of a choice of pointers.
  asm("test $1, %k1\n\tcmovnz %2, %0" : "+r"(b) : "r"(which), "r"(a) : "cc");
  return b;
#else
  const uintptr_t m = uintptr_t(0) - uintptr_t(which & 1u);
  return reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(a) & m) | (reinterpret_cast<uintptr_t>(b) & ~m));
#endif
}

inline bool InBox(int64_t x, int64_t y, const Box& b) { return x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2; }

// The rows a fast walk may write: all (the whole surface drawn at once), or those of a band
// (a surface drawn in bands), so that an outline or polyline that crosses a band's edge is
// still walked without box tests, only its pixels outside the band's rows being dropped.
struct RowRange {
  int32_t lo = 0;
  uint32_t count = 0;
  bool Holds(int32_t y) const { return uint32_t(y - lo) < count; }
  // Whether the rows from a to b (either way round) meet these.
  bool Meets(int32_t a, int32_t b) const {
    return std::max(a, b) >= lo && int64_t(std::min(a, b)) < int64_t(lo) + count;
  }
};
struct AllRows {
  bool Holds(int32_t) const { return true; }
  bool Meets(int32_t, int32_t) const { return true; }
};

// The pixels of WalkInside (a one-pixel line whose ends both lie inside the box, its last
// pixel left out, the pattern `on` of `period` from position `phase`) painted without a branch
// per pixel: the minor step and the pattern's choice of pixel are made by arithmetic (a pixel
// the pattern leaves out is written to a dummy), so that only the loop's own end is a branch.
// Only the rows of `rows` are painted. NotXor: each pixel inverted against the pen's colour,
// as not-XOR paints it (a line never comes to a pixel twice).
template <bool NotXor, class Rows = AllRows>
void PaintThinInside(uint32_t* pixels, ptrdiff_t stride, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                     const uint8_t* on, int period, int phase, uint32_t pix, Rows rows = {}) {
  const int32_t dx = x1 - x0, dy = y1 - y0;
  const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int32_t n = xMajor ? adx : ady, m = xMajor ? ady : adx;
  const ptrdiff_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -stride : stride;
  const ptrdiff_t major = xMajor ? sx : sy, minor = xMajor ? sy : sx;
  const int32_t ry = dy < 0 ? -1 : 1, rowMajor = xMajor ? 0 : ry, rowMinor = xMajor ? ry : 0;
  uint32_t* p = pixels + ptrdiff_t(y0) * stride + x0;
  int32_t y = y0;
  // The minor coordinate moves when the error passes 2n, as in WalkLine.
  int64_t r = n;
  const int64_t twoM = 2 * int64_t(m), twoN = 2 * int64_t(n);
  const uint32_t inv = ~pix & 0x00FFFFFFu;
  uint32_t dummy = 0;
  int k = phase % period;  // the phase may come from a pen of another pattern
  for (int32_t i = 0; i < n; ++i) {
    unsigned paint = on[k];
    if constexpr (!std::is_same_v<Rows, AllRows>) paint &= unsigned(rows.Holds(y));
    uint32_t* const t = PickPixel(paint, p, &dummy);
    if constexpr (NotXor)
      *t = (*t ^ inv) | 0xFF000000u;
    else
      *t = pix;
    ++k;
    k -= period & -int(k >= period);
    r += twoM;
    const int64_t carry = -int64_t(r >= twoN);  // all ones when the minor coordinate moves
    r -= twoN & carry;
    p += major + (minor & ptrdiff_t(carry));
    if constexpr (!std::is_same_v<Rows, AllRows>) y += rowMajor + (rowMinor & int32_t(carry));
  }
}

// Short steps (at most kShortStep pixels) of one-pixel lines whose pixels all lie inside the
// clip box, painted in copy mode without branches: outlines of arcs and polylines are made of
// them, and the walk's branches would be mispredicted at nearly every step.
constexpr int kShortStep = 4;
// The minor-axis offset of the pixel of step i of a line n steps long that moves m along the
// minor axis: floor((2 i m + n) / 2n), as WalkLine counts it.
struct TShortSteps {
  int8_t q[kShortStep + 1][kShortStep + 1][kShortStep];
  constexpr TShortSteps() : q{} {
    for (int n = 1; n <= kShortStep; ++n)
      for (int m = 0; m <= n; ++m)
        for (int i = 0; i < kShortStep; ++i) q[n][m][i] = int8_t((2 * i * m + n) / (2 * n));
  }
};
constexpr TShortSteps kShortSteps;

// Paints the steps 0 .. len-1 (len <= N <= kShortStep) of the line from (px, py) by (dx, dy)
// with the pattern `on` (period at least kShortStep) from position k, which moves on by len.
// Writes that are skipped go to *dummy.
template <int N, class Rows = AllRows>
inline void PaintShortStep(uint32_t* pixels, ptrdiff_t stride, int32_t px, int32_t py, int32_t dx, int32_t dy,
                           int32_t len, const uint8_t* on, int period, int& k, uint32_t pix, uint32_t* dummy,
                           Rows rows = {}) {
  static_assert(N >= 1 && N <= kShortStep);
  const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const int32_t m = xMajor ? ady : adx;
  const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int8_t* q = kShortSteps.q[len][m];
  uint32_t* const origin = pixels + py * stride + px;
  for (int i = 0; i < N; ++i) {
    const int32_t j = i < len ? i : 0;  // past the end: the first pixel, not written
    const int32_t ox = xMajor ? sx * j : sx * q[j], oy = xMajor ? sy * q[j] : sy * j;
    int ki = k + i;
    if (ki >= period) ki -= period;
    *(i < len && on[ki] && rows.Holds(py + oy) ? origin + oy * stride + ox : dummy) = pix;
  }
  k += len;
  if (k >= period) k -= period;
}

// The same pixels as PaintShortStep for every short step at once: for each step (dx, dy) with
// |dx|, |dy| <= kShortStep, the offsets of its kShortStep pixels from its first one (past its
// length the first one, which is then not written). A canvas turns them into offsets in its
// pixels once for its stride; a polyline's steps then look their pixels up instead of working
// them out one by one.
constexpr int kStepSide = 2 * kShortStep + 1;
constexpr int kSteps = kStepSide * kStepSide;
constexpr int StepIndex(int32_t dx, int32_t dy) { return (dy + kShortStep) * kStepSide + dx + kShortStep; }
struct TShortStepPixels {
  int8_t ox[kSteps][kShortStep], oy[kSteps][kShortStep];
  constexpr TShortStepPixels() : ox{}, oy{} {
    for (int dy = -kShortStep; dy <= kShortStep; ++dy)
      for (int dx = -kShortStep; dx <= kShortStep; ++dx) {
        const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        const bool xMajor = adx >= ady;
        const int len = xMajor ? adx : ady, m = xMajor ? ady : adx;
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        const int s = StepIndex(dx, dy);
        for (int i = 0; i < kShortStep; ++i) {
          const int j = i < len ? i : 0;
          const int q = kShortSteps.q[len][m][j];
          ox[s][i] = int8_t(xMajor ? sx * j : sx * q);
          oy[s][i] = int8_t(xMajor ? sy * q : sy * j);
        }
      }
  }
};
constexpr TShortStepPixels kShortStepPixels;

// For each position k in a style pattern, which of the pixels k .. k + kShortStep - 1 of a run
// it paints (bit i: pixel k + i, the pattern wrapping round); a solid pen paints all of them
// (its position counted modulo kShortStep, as PaintShortStep counts it).
template <size_t P>
struct TPatternBits {
  uint8_t bits[P];
  constexpr explicit TPatternBits(const uint8_t (&on)[P]) : bits{} {
    for (size_t k = 0; k < P; ++k)
      for (int i = 0; i < kShortStep; ++i) bits[k] = uint8_t(bits[k] | (on[(k + size_t(i)) % P] ? 1u << i : 0u));
  }
};
constexpr TPatternBits<sizeof kDash> kDashBits(kDash);
constexpr TPatternBits<sizeof kDot> kDotBits(kDot);
constexpr TPatternBits<sizeof kDashDot> kDashDotBits(kDashDot);
constexpr TPatternBits<sizeof kDashDotDot> kDashDotDotBits(kDashDotDot);
constexpr uint8_t kSolidBits[kShortStep] = {15, 15, 15, 15};
static_assert(kShortStep == 4 && sizeof kDot >= kShortStep);
const uint8_t* PatternBits(const StylePattern& pat) {
  if (!pat.on) return kSolidBits;
  if (pat.on == kDash) return kDashBits.bits;
  if (pat.on == kDot) return kDotBits.bits;
  if (pat.on == kDashDot) return kDashDotBits.bits;
  return kDashDotDotBits.bits;
}
// The pixels of a step len long (at most kShortStep).
constexpr uint8_t kLenBits[kShortStep + 1] = {0, 1, 3, 7, 15};

// The x range of the row at height py inside the capsule of radius r around A-B (pixel
// centres strictly inside count). False when the row misses it.
bool CapsuleRow(double ax, double ay, double bx, double by, double r, double py, double& lo, double& hi) {
  bool any = false;
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  auto disc = [&](double cx, double cy) {
    double d = py - cy, h = r * r - d * d;
    if (h > 0) {
      double s = std::sqrt(h);
      lo = std::min(lo, cx - s);
      hi = std::max(hi, cx + s);
      any = true;
    }
  };
  disc(ax, ay);
  disc(bx, by);
  double vx = bx - ax, vy = by - ay, l2 = vx * vx + vy * vy;
  if (l2 > 0) {
    double l = std::sqrt(l2), w = py - ay;
    double tlo = -std::numeric_limits<double>::infinity(), thi = -tlo;
    // Within r of the infinite line: |(x - ax) * vy - w * vx| < r * l.
    if (vy != 0) {
      double a = (w * vx - r * l) / vy, b = (w * vx + r * l) / vy;
      if (a > b) std::swap(a, b);
      tlo = std::max(tlo, ax + a);
      thi = std::min(thi, ax + b);
    } else if (std::fabs(w * vx) >= r * l) {
      tlo = thi;
    }
    // Foot of the perpendicular within the segment: 0 <= (x - ax) * vx + w * vy <= l2.
    if (vx != 0) {
      double a = (-w * vy) / vx, b = (l2 - w * vy) / vx;
      if (a > b) std::swap(a, b);
      tlo = std::max(tlo, ax + a);
      thi = std::min(thi, ax + b);
    } else if (w * vy < 0 || w * vy > l2) {
      tlo = thi;
    }
    if (tlo < thi) {
      lo = std::min(lo, tlo);
      hi = std::max(hi, thi);
      any = true;
    }
  }
  return any;
}

// Sorts spans by row and start and merges the overlapping and touching ones.
void NormaliseSpans(std::vector<RasterCanvas::Span>& s) {
  std::sort(s.begin(), s.end(), [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  size_t out = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (out > 0 && s[out - 1].y == s[i].y && i64(s[i].x0) <= i64(s[out - 1].x1) + 1) {
      s[out - 1].x1 = std::max(s[out - 1].x1, s[i].x1);
    } else {
      s[out++] = s[i];
    }
  }
  s.resize(out);
}

// Spans of a polyline of a wide pen: the union of the capsules around its segments, each
// pixel once. Vertices in continuous coordinates (pixel (x, y) has its centre at x+.5, y+.5).
std::vector<RasterCanvas::Span> WideSpans(const std::vector<double>& pts, double r, const Box& box) {
  std::vector<RasterCanvas::Span> out;
  size_t n = pts.size() / 2;
  if (n == 0 || box.Empty()) return out;
  double ymin = pts[1], ymax = pts[1];
  for (size_t i = 0; i < n; ++i) ymin = std::min(ymin, pts[2 * i + 1]), ymax = std::max(ymax, pts[2 * i + 1]);
  double rowLo = std::max<double>(box.y1, std::floor(ymin - r - 1));
  double rowHi = std::min<double>(box.y2 - 1, std::ceil(ymax + r + 1));
  std::vector<std::pair<i64, i64>> runs;
  for (double yy = rowLo; yy <= rowHi; yy += 1) {
    int32_t y = int32_t(yy);
    double py = yy + 0.5;
    runs.clear();
    size_t segs = n == 1 ? 1 : n - 1;
    for (size_t i = 0; i < segs; ++i) {
      size_t j = n == 1 ? 0 : i + 1;
      double ax = pts[2 * i], ay = pts[2 * i + 1], bx = pts[2 * j], by = pts[2 * j + 1];
      if (py <= std::min(ay, by) - r || py >= std::max(ay, by) + r) continue;
      double lo, hi;
      if (!CapsuleRow(ax, ay, bx, by, r, py, lo, hi)) continue;
      double xa = std::floor(lo - 0.5) + 1, xb = std::ceil(hi - 0.5) - 1;
      xa = std::max<double>(xa, box.x1);
      xb = std::min<double>(xb, box.x2 - 1);
      if (xa <= xb) runs.emplace_back(i64(xa), i64(xb));
    }
    if (runs.empty()) continue;
    std::sort(runs.begin(), runs.end());
    i64 a = runs[0].first, b = runs[0].second;
    for (size_t k = 1; k < runs.size(); ++k) {
      if (runs[k].first <= b + 1) {
        b = std::max(b, runs[k].second);
      } else {
        out.push_back({y, int32_t(a), int32_t(b)});
        a = runs[k].first, b = runs[k].second;
      }
    }
    out.push_back({y, int32_t(a), int32_t(b)});
  }
  return out;
}

// Pixels to spans: sorted by row and column, duplicates dropped.
std::vector<RasterCanvas::Span> PixelsToSpans(std::vector<uint64_t>& keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<RasterCanvas::Span> out;
  for (uint64_t k : keys) {
    int32_t y = int32_t(uint32_t(k >> 32) ^ 0x80000000u), x = int32_t(uint32_t(k) ^ 0x80000000u);
    if (!out.empty() && out.back().y == y && out.back().x1 + 1 == x)
      out.back().x1 = x;
    else
      out.push_back({y, x, x});
  }
  return out;
}
inline uint64_t PixelKey(int32_t x, int32_t y) {
  return (uint64_t(uint32_t(y) ^ 0x80000000u) << 32) | uint64_t(uint32_t(x) ^ 0x80000000u);
}

// a minus b, both normalised.
std::vector<RasterCanvas::Span> SubtractSpans(const std::vector<RasterCanvas::Span>& a,
                                              const std::vector<RasterCanvas::Span>& b) {
  std::vector<RasterCanvas::Span> out;
  size_t j = 0;
  for (const auto& s : a) {
    while (j < b.size() && (b[j].y < s.y || (b[j].y == s.y && b[j].x1 < s.x0))) ++j;
    i64 x = s.x0;
    for (size_t k = j; k < b.size() && b[k].y == s.y && b[k].x0 <= s.x1; ++k) {
      if (b[k].x0 > x) out.push_back({s.y, int32_t(x), b[k].x0 - 1});
      x = std::max<i64>(x, i64(b[k].x1) + 1);
    }
    if (x <= s.x1) out.push_back({s.y, int32_t(x), s.x1});
  }
  return out;
}

// Rows of an alternate-filled polygon with vertices at pixel corners: a pixel is inside when
// its centre is.
std::vector<RasterCanvas::Span> PolygonFillSpans(const std::vector<double>& xy, const Box& box) {
  std::vector<RasterCanvas::Span> out;
  size_t n = xy.size() / 2;
  if (n < 3 || box.Empty()) return out;
  double ymin = xy[1], ymax = xy[1];
  for (size_t i = 0; i < n; ++i) ymin = std::min(ymin, xy[2 * i + 1]), ymax = std::max(ymax, xy[2 * i + 1]);
  double rowLo = std::max<double>(box.y1, std::floor(ymin)), rowHi = std::min<double>(box.y2 - 1, std::ceil(ymax));
  std::vector<double> xs;
  for (double yy = rowLo; yy <= rowHi; yy += 1) {
    double py = yy + 0.5;
    xs.clear();
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      double ay = xy[2 * i + 1], by = xy[2 * j + 1];
      if ((ay <= py) == (by <= py)) continue;
      double ax = xy[2 * i], bx = xy[2 * j];
      xs.push_back(ax + (py - ay) * (bx - ax) / (by - ay));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      double xa = std::max<double>(box.x1, std::ceil(xs[k] - 0.5));
      double xb = std::min<double>(box.x2 - 1, std::ceil(xs[k + 1] - 0.5) - 1);
      if (xa <= xb) out.push_back({int32_t(yy), int32_t(xa), int32_t(xb)});
    }
  }
  NormaliseSpans(out);
  return out;
}

// The offsets a cos t and b sin t of the points of an ellipse outline from parameter t0 to
// t1, kept for each size and pair of parameters asked for: a drawing holds many circles of
// one size (and every whole circle of a size starts at one of a few parameters), each redraw
// draws every arc again, and the library's sine and cosine are the dearest part of drawing
// them. The values are those the points were always computed from, so no point moves by a bit.
// The number of steps of an outline: about one and a half pixels each.
int OutlineSteps(double a, double b, double t0, double t1) {
  double perimeter = 2 * kPi * std::sqrt((a * a + b * b) / 2) * (t1 - t0) / (2 * kPi);
  return int(std::clamp(std::ceil(perimeter / 1.5), 8.0, 20000.0));
}
size_t OutlineValues(double a, double b, double t0, double t1, bool closed) {
  const int steps = OutlineSteps(a, b, t0, t1);
  const int last = closed ? steps - 1 : steps;
  return last >= 0 ? 2 * size_t(last + 1) : 0;
}
// roundedOnly: the run is only ever rounded to whole pixels (see FillRoundedOutlineOffsets),
// so it is kept apart from the runs other uses take.
RunMemo<5>::Key OutlineKey(double a, double b, double t0, double t1, bool closed, bool roundedOnly = false) {
  using M = RunMemo<5>;
  return M::Key{{M::Bits(a), M::Bits(b), M::Bits(t0), M::Bits(t1), uint64_t(closed) | (roundedOnly ? 2u : 0u)}};
}

// The parameter of step i, as the outline has always computed it.
inline double OutlineParameter(double t0, double t1, int i, int steps) { return t0 + (t1 - t0) * i / steps; }

void FillOutlineOffsets(double* off, double a, double b, double t0, double t1, int steps, int last) {
  for (int i = 0; i <= last; ++i) {
    double t = OutlineParameter(t0, t1, i, steps);
    // The C library's sincos gives the bits its sin and cos give, in one call.
    double sine, cosine;
    ::sincos(t, &sine, &cosine);
    off[2 * i] = a * cosine;
    off[2 * i + 1] = b * sine;
  }
}

// The offsets of FillOutlineOffsets for a run whose points are only ever rounded to whole
// pixels (a one-pixel pen: RoundVertex and RoundPoints of centre + offset, the centre a
// multiple of one half). Every 64 steps an anchor takes its sine and cosine from the library
// (the very values FillOutlineOffsets makes there); the steps between turn the anchor by the
// sines and cosines of whole multiples j of the step, made once per run from the library's
// for one step by the sum formulas (the multiple j from j/2 and j - j/2, so each is at most
// six sums deep, each adding a few units in the last place). A turned value is within 1e-13
// of the library's for the parameter of its step (parameters below 10 in size, all rounding
// counted), so an offset within 1e-12 x the half axis, and a good deal more than the
// rounding of centre + offset (below 2^32), away from every multiple of one half rounds to the
// pixel the library's value rounds to, whatever the centre; the few nearer to one are made by
// the library after all. The library's sine and cosine for every step were the dearest part of
// drawing arcs, whose parameters are mostly their own.
void FillRoundedOutlineOffsets(double* off, double a, double b, double t0, double t1, int steps, int last) {
  const double reach = std::max({std::fabs(a), std::fabs(b), 1.0});
  constexpr int kMaxTurns = 64;
  if (last < 2 || !(reach <= 1048576.0) || !std::isfinite(t0) || !std::isfinite(t1) || !(std::fabs(t0) <= 4) ||
      !(std::fabs(t1) <= 10) || steps <= 0) {
    FillOutlineOffsets(off, a, b, t0, t1, steps, last);
    return;
  }
  const double tol = 1e-12 * reach + 4e-6;
  const int turns = std::min(last + 1, kMaxTurns);
  const double h = (t1 - t0) / steps;
  double cd[kMaxTurns], sd[kMaxTurns];
  ::sincos(h, &sd[1], &cd[1]);
  for (int j = 2; j < turns; ++j) {
    const int p = j / 2, q = j - p;
    cd[j] = cd[p] * cd[q] - sd[p] * sd[q];
    sd[j] = sd[p] * cd[q] + cd[p] * sd[q];
  }
  for (int anchor = 0; anchor <= last; anchor += turns) {
    double s, c;
    ::sincos(OutlineParameter(t0, t1, anchor, steps), &s, &c);
    off[2 * anchor] = a * c;
    off[2 * anchor + 1] = b * s;
    const int end = std::min(last, anchor + turns - 1);
#if defined(__SSE2__)
    // Both coordinates at once, each lane with the very operations of the other branch
    // (c cos - s sin is c cos + (-s) sin to the bit), and NearHalf of both by one test: the
    // offsets lie within 2^20, so their doubles truncate within 32 bits as within 64.
    const __m128d cs = _mm_set_pd(s, c), sc = _mm_set_pd(c, -s), ab = _mm_set_pd(b, a);
    const __m128d two = _mm_set1_pd(2.0), one = _mm_set1_pd(1.0), lim = _mm_set1_pd(2 * tol);
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    for (int i = anchor + 1; i <= end; ++i) {
      const int j = i - anchor;
      const __m128d v =
          _mm_mul_pd(ab, _mm_add_pd(_mm_mul_pd(cs, _mm_set1_pd(cd[j])), _mm_mul_pd(sc, _mm_set1_pd(sd[j]))));
      const __m128d twice = _mm_mul_pd(two, v);
      const __m128d g = _mm_and_pd(magnitude, _mm_sub_pd(twice, _mm_cvtepi32_pd(_mm_cvttpd_epi32(twice))));
      if (_mm_movemask_pd(_mm_cmplt_pd(_mm_min_pd(g, _mm_sub_pd(one, g)), lim))) [[unlikely]] {
        double sine, cosine;
        ::sincos(OutlineParameter(t0, t1, i, steps), &sine, &cosine);
        off[2 * i] = a * cosine;
        off[2 * i + 1] = b * sine;
      } else {
        _mm_storeu_pd(off + 2 * i, v);
      }
    }
#else
    for (int i = anchor + 1; i <= end; ++i) {
      const int j = i - anchor;
      double x = a * (c * cd[j] - s * sd[j]), y = b * (s * cd[j] + c * sd[j]);
      if (RasterCanvas::NearHalf(x, tol) || RasterCanvas::NearHalf(y, tol)) [[unlikely]] {
        double sine, cosine;
        ::sincos(OutlineParameter(t0, t1, i, steps), &sine, &cosine);
        x = a * cosine;
        y = b * sine;
      }
      off[2 * i] = x;
      off[2 * i + 1] = y;
    }
#endif
  }
}

RunMemo<5>::Run MakeOutlineOffsets(RunMemo<5>& kept, double a, double b, double t0, double t1, bool closed,
                                   bool roundedOnly = false) {
  const RunMemo<5>::Key key = OutlineKey(a, b, t0, t1, closed, roundedOnly);
  if (const RunMemo<5>::Run run = kept.Find(key); run.data) return run;
  int steps = OutlineSteps(a, b, t0, t1);
  int last = closed ? steps - 1 : steps;
  // Made straight into the memo's pool.
  double* off = kept.AddRoom(key, last >= 0 ? 2 * size_t(last + 1) : 0);
  if (roundedOnly)
    FillRoundedOutlineOffsets(off, a, b, t0, t1, steps, last);
  else
    FillOutlineOffsets(off, a, b, t0, t1, steps, last);
  return kept.Last();
}

// Keys seen once lately, by a hash of their words: a memo takes a run in only when its key
// comes again (a collision only admits a run early).
class SeenOnce {
 public:
  // Whether the key was the last seen in its slot; marks it seen otherwise.
  template <size_t Words>
  bool Again(const uint64_t (&words)[Words]) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t w : words) h = (h ^ w) * 0xBF58476D1CE4E5B9ull, h ^= h >> 29;
    h |= 1;  // never the empty mark
    uint64_t& mark = marks_[size_t(h >> 7) & (kSlots - 1)];
    if (mark == h) return true;
    mark = h;
    return false;
  }

 private:
  static constexpr size_t kSlots = size_t(1) << 14;
  std::vector<uint64_t> marks_ = std::vector<uint64_t>(kSlots, 0);
};

// The outline offsets a thread draws with. A run is kept from the second time its values are
// asked for: a large drawing's arcs mostly start and end at angles of their own, and kept
// from the first they would push out the circles and fillets of the sizes that recur, the
// memo being forgotten again and again within one redraw. A run seen once is made into a
// buffer of the thread's, which keeps its size.
// roundedOnly: the run is only rounded to pixels (FillRoundedOutlineOffsets may make it).
RunMemo<5>::Run EllipseOffsets(double a, double b, double t0, double t1, bool closed, bool roundedOnly) {
  thread_local RunMemo<5> kept(size_t(1) << 21, size_t(1) << 15);  // 16 MB of values at most
  const RunMemo<5>::Key key = OutlineKey(a, b, t0, t1, closed, roundedOnly);
  if (const RunMemo<5>::Run run = kept.Find(key); run.data) return run;
  thread_local SeenOnce seen;
  if (seen.Again(key.w)) return MakeOutlineOffsets(kept, a, b, t0, t1, closed, roundedOnly);
  thread_local std::vector<double> once;
  const int steps = OutlineSteps(a, b, t0, t1);
  const int last = closed ? steps - 1 : steps;
  once.resize(last >= 0 ? 2 * size_t(last + 1) : 0);
  if (roundedOnly)
    FillRoundedOutlineOffsets(once.data(), a, b, t0, t1, steps, last);
  else
    FillOutlineOffsets(once.data(), a, b, t0, t1, steps, last);
  static const double kEmpty = 0.0;
  return {once.empty() ? &kEmpty : once.data(), once.size()};
}

// Points of an ellipse outline from parameter t0 to t1 (t grows counter-clockwise on the
// screen), in pixel coordinates with the centre (cx, cy) and half axes a, b.
void EllipsePoints(double cx, double cy, const RunMemo<5>::Run off, std::vector<double>& xy) {
  xy.resize(off.count);
  for (size_t i = 0; i < off.count; i += 2) {
    xy[i] = cx + off.data[i];
    xy[i + 1] = cy - off.data[i + 1];
  }
}

}  // namespace

void RasterCanvas::Attach(uint32_t* pixels, int32_t width, int32_t height, int32_t strideBytes) {
  pixels_ = pixels;
  width_ = pixels ? std::max(width, 0) : 0;
  height_ = pixels ? std::max(height, 0) : 0;
  stride_ = strideBytes / 4;
}

void RasterCanvas::CopyStateFrom(const RasterCanvas& o) {
  pen_ = o.pen_;
  brush_ = o.brush_;
  font_ = o.font_;
  fontColour_ = o.fontColour_;
  hAlign_ = o.hAlign_;
  vAlign_ = o.vAlign_;
  textOpaque_ = o.textOpaque_;
  clipOn_ = o.clipOn_;
  std::copy(o.clip_, o.clip_ + 4, clip_);
  pos_ = o.pos_;
  stylePhase_ = o.stylePhase_;
}

namespace {
// Sets the n pixels from p to pix. Most runs painted are a few pixels long (the rows of a wide
// pen's dash, the runs of a text's ink), where a general fill spends more on lining its stores
// up than on the stores: up to eight pixels are written by two overlapping stores of four, or
// three single ones (a pixel written twice over with the same value).
inline void FillPixels(uint32_t* p, size_t n, uint32_t pix) {
#if defined(__SSE2__)
  if (n > 8) {
    std::fill(p, p + n, pix);
  } else if (n >= 4) {
    const __m128i v = _mm_set1_epi32(int32_t(pix));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), v);
  } else if (n > 0) {
    p[0] = pix;
    p[n / 2] = pix;
    p[n - 1] = pix;
  }
#else
  std::fill(p, p + n, pix);
#endif
}
}  // namespace

inline void RasterCanvas::PaintSpan(int32_t y, int32_t x0, int32_t x1, uint32_t pix, bool notXor) {
  uint32_t* row = pixels_ + size_t(y) * size_t(stride_);
  if (notXor) {
    uint32_t inv = ~pix & 0x00FFFFFFu;  // NOT(src XOR dst) = dst XOR NOT src
    for (int32_t x = x0; x <= x1; ++x) row[x] = (row[x] ^ inv) | 0xFF000000u;
  } else if (x0 <= x1) {
    FillPixels(row + x0, size_t(int64_t(x1) - x0 + 1), pix);
  }
}

void RasterCanvas::PaintSpans(const std::vector<Span>& spans, Colour c, PenMode mode) {
  uint32_t pix = ToPixel(c);
  for (const auto& s : spans) PaintSpan(s.y, s.x0, s.x1, pix, mode == PenMode::NotXor);
}

void RasterCanvas::MoveTo(int32_t x, int32_t y) {
  StorePenPos(pos_, x, y);
  stylePhase_ = 0;
}

void RasterCanvas::LineTo(int32_t x, int32_t y) {
  Damage();
  DevPoint from = pos_;
  StorePenPos(pos_, x, y);
  if (!pixels_ || pen_.style == PenStyle::Clear) return;
  int32_t box[4];
  ClipBox(box[0], box[1], box[2], box[3]);
  if (pen_.width <= 1)
    ThinLine(from, {x, y}, box);
  else
    WideLine(from, {x, y}, box);
}

int RasterCanvas::NextStylePhase(const PenState& pen, int phase, uint64_t steps) {
  // As LineTo: a clear pen and a wide one leave the pattern where it is.
  if (pen.style == PenStyle::Clear || pen.width > 1) return phase;
  const StylePattern pat = PatternOf(pen);
  const auto period = uint64_t(pat.period);
  return pat.on ? int((uint64_t(phase) % period + steps % period) % period) : 0;
}

namespace {
// The least and greatest x and y of `first` and the count points from pts: two points at a
// time, without a branch per point (a test of each point against the box, stopping at the
// first outside, was mispredicted once per polyline and took most of the time of short ones).
void PointsBox(DevPoint first, const DevPoint* pts, size_t count, int32_t lo[2], int32_t hi[2]) {
  lo[0] = hi[0] = first.x;
  lo[1] = hi[1] = first.y;
  size_t i = 0;
#if defined(__SSE2__)
  if (count >= 2) {
    static_assert(sizeof(DevPoint) == 2 * sizeof(int32_t));
    __m128i mn = _mm_set_epi32(first.y, first.x, first.y, first.x), mx = mn;
    for (; i + 2 <= count; i += 2) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pts + i));
      const __m128i less = _mm_cmplt_epi32(v, mn), more = _mm_cmpgt_epi32(v, mx);
      mn = _mm_or_si128(_mm_and_si128(less, v), _mm_andnot_si128(less, mn));
      mx = _mm_or_si128(_mm_and_si128(more, v), _mm_andnot_si128(more, mx));
    }
    int32_t a[4], z[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a), mn);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(z), mx);
    lo[0] = std::min(a[0], a[2]), lo[1] = std::min(a[1], a[3]);
    hi[0] = std::max(z[0], z[2]), hi[1] = std::max(z[1], z[3]);
  }
#endif
  for (; i < count; ++i) {
    lo[0] = std::min(lo[0], pts[i].x), hi[0] = std::max(hi[0], pts[i].x);
    lo[1] = std::min(lo[1], pts[i].y), hi[1] = std::max(hi[1], pts[i].y);
  }
}
}  // namespace

const ptrdiff_t* RasterCanvas::StepOffsets() {
  const auto stride = ptrdiff_t(stride_);
  if (stepStride_ != stride) {
    static_assert(sizeof stepOffsets_ == sizeof(ptrdiff_t) * kSteps * kShortStep);
    for (int s = 0; s < kSteps; ++s)
      for (int j = 0; j < kShortStep; ++j)
        stepOffsets_[kShortStep * s + j] = kShortStepPixels.oy[s][j] * stride + kShortStepPixels.ox[s][j];
    stepStride_ = stride;
  }
  return stepOffsets_;
}

void RasterCanvas::PolyLineTo(const DevPoint* pts, size_t count) {
  if (count == 0) return;
  Damage();
  if (!pixels_ || pen_.style == PenStyle::Clear) {
    Canvas::LineTo(pts[count - 1].x, pts[count - 1].y);
    return;
  }
  int32_t box[4];
  ClipBox(box[0], box[1], box[2], box[3]);
  if (pen_.width <= 1 && pen_.mode == PenMode::Copy) {
    // Every point inside the clip box, the usual case: the short steps of a polyline painted
    // without branches (copy mode: the order of the pixels does not matter).
    // A band's canvas tests the points against the whole surface's clip box and drops the
    // pixels outside its rows as it walks: a polyline across the band's edge is the same
    // walk there.
    Box b{box[0], box[1], box[2], box[3]};
    RowRange rows;
    if (bandOn_) {
      SurfaceClipBox(b.x1, b.y1, b.x2, b.y2);
      rows = {box[1], uint32_t(std::max(box[3] - box[1], 0))};
    }
    // The box of the points (and so of every pixel): all of them inside when it is.
    int32_t lo[2], hi[2];
    PointsBox(pos_, pts, count, lo, hi);
    const bool inside = lo[0] >= b.x1 && hi[0] < b.x2 && lo[1] >= b.y1 && hi[1] < b.y2;
    const int32_t top = lo[1], bottom = hi[1];  // the rows of the points
    if (inside) {
      const StylePattern pat = PatternOf(pen_);
      static constexpr uint8_t kSolid[kShortStep] = {1, 1, 1, 1};
      const uint8_t* on = pat.on ? pat.on : kSolid;
      const int period = pat.on ? pat.period : kShortStep;
      uint32_t* const pixels = pixels_;
      const ptrdiff_t stride = ptrdiff_t(stride_);
      const uint32_t pix = ToPixel(pen_.colour);
      const uint8_t* const bits = PatternBits(pat);
      uint32_t dummy = 0;
      int k = stylePhase_ % period;
      auto walk = [&](auto rows) {
        int32_t px = pos_.x, py = pos_.y;
        // The pixels a few points ahead are asked for early (as for outlines).
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < count && i < kAhead; ++i)
          __builtin_prefetch(pixels + pts[i].y * stride + pts[i].x, 1, 3);
        for (size_t i = 0; i < count; ++i) {
          if (i + kAhead < count) __builtin_prefetch(pixels + pts[i + kAhead].y * stride + pts[i + kAhead].x, 1, 3);
          const int32_t qx = pts[i].x, qy = pts[i].y, dx = qx - px, dy = qy - py;
          const int32_t len = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
          if (len > kShortStep) {
            PaintThinInside<false>(pixels, stride, px, py, qx, qy, on, period, k, pix, rows);
            k = int((k + len) % period);
          } else if constexpr (std::is_same_v<decltype(rows), AllRows>) {
            // Its pixels looked up: the offsets of the step, those the pattern paints. Most
            // steps of a flattened curve are at most two pixels long (none, one or two): those
            // paint with two stores, as outlines do, the rest with four.
            const ptrdiff_t* const d = stepOffsets_ + kShortStep * StepIndex(dx, dy);
            uint32_t* const origin = pixels + py * stride + px;
            const unsigned paint = kLenBits[len] & bits[k];
            *PickPixel(paint & 1, origin, &dummy) = pix;
            *PickPixel((paint >> 1) & 1, origin + d[1], &dummy) = pix;
            if (len > 2) [[unlikely]] {
              *PickPixel((paint >> 2) & 1, origin + d[2], &dummy) = pix;
              *PickPixel((paint >> 3) & 1, origin + d[3], &dummy) = pix;
            }
            k += len;
            if (k >= period) k -= period;
          } else if (len <= 2) {
            PaintShortStep<2>(pixels, stride, px, py, dx, dy, len, on, period, k, pix, &dummy, rows);
          } else {
            PaintShortStep<kShortStep>(pixels, stride, px, py, dx, dy, len, on, period, k, pix, &dummy, rows);
          }
          px = qx;
          py = qy;
        }
      };
      // A polyline within the band's rows keeps to them without being told.
      if (bandOn_ && (top < box[1] || bottom >= box[3])) {
        walk(rows);
      } else {
        StepOffsets();
        walk(AllRows{});
      }
      pos_ = pts[count - 1];
      stylePhase_ = pat.on ? k : 0;
      return;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const DevPoint from = pos_;
    pos_ = pts[i];
    if (pen_.width <= 1)
      ThinLine(from, pts[i], box);
    else
      WideLine(from, pts[i], box);
  }
}

void RasterCanvas::ThinLine(DevPoint from, DevPoint to, const int32_t clip[4]) {
  const Box box{clip[0], clip[1], clip[2], clip[3]};
  const int32_t x = to.x, y = to.y;
  const StylePattern pat = PatternOf(pen_);
  const uint32_t pix = ToPixel(pen_.colour);
  const bool notXor = pen_.mode == PenMode::NotXor;
  const int phase = stylePhase_;
  uint32_t* const pixels = pixels_;
  const size_t stride = size_t(stride_);
  // A line whose ends lie beyond one side of the box has no pixel in it (only its pattern
  // position moves on): the common case for a canvas that draws one band of the surface.
  const bool missed = (from.y < box.y1 && y < box.y1) || (from.y >= box.y2 && y >= box.y2) ||
                      (from.x < box.x1 && x < box.x1) || (from.x >= box.x2 && x >= box.x2);
  if (missed) {
    // Nothing to paint.
  } else if (InBox(from.x, from.y, box) && InBox(x, y, box)) {
    static constexpr uint8_t kSolid[1] = {1};
    const uint8_t* const on = pat.on ? pat.on : kSolid;
    if (notXor)
      PaintThinInside<true>(pixels, ptrdiff_t(stride), from.x, from.y, x, y, on, pat.period, phase, pix);
    else
      PaintThinInside<false>(pixels, ptrdiff_t(stride), from.x, from.y, x, y, on, pat.period, phase, pix);
  } else {
    WalkLine(from.x, from.y, x, y, box, [&](i64 i, int32_t px, int32_t py) {
      if (pat.on && !pat.on[(phase + i) % pat.period]) return;
      uint32_t* p = pixels + size_t(py) * stride + size_t(px);
      *p = notXor ? ((*p ^ (~pix & 0x00FFFFFFu)) | 0xFF000000u) : pix;
    });
  }
  if (pat.on) {
    const i64 steps = std::max(std::llabs(i64(x) - from.x), std::llabs(i64(y) - from.y));
    stylePhase_ = int((phase + steps) % pat.period);
  } else {
    stylePhase_ = 0;
  }
}

namespace {

// The x range [lo, hi] of the row through py of the capsule of radius r around A-B (with
// v = B - A, l2 = |v|^2, l = |v|); false when the row misses it. The band along the segment is
// bounded by lines, so its x range on a row is linear in the row: only rows within r of an end
// need the round caps.
inline bool WideRow(double ax, double ay, double bx, double by, double r, double vx, double vy, double l2, double l,
                    double py, double& lo, double& hi) {
  const double w = py - ay;
  if (std::fabs(py - ay) < r || std::fabs(py - by) < r || l2 == 0) return CapsuleRow(ax, ay, bx, by, r, py, lo, hi);
  if (vy == 0) return false;  // a horizontal segment: rows beyond r of it were handled above
  double a = (w * vx - r * l) / vy, b = (w * vx + r * l) / vy;
  if (a > b) std::swap(a, b);
  if (vx != 0) {
    double c = (-w * vy) / vx, d = (l2 - w * vy) / vx;
    if (c > d) std::swap(c, d);
    a = std::max(a, c);
    b = std::min(b, d);
  } else if (w * vy < 0 || w * vy > l2) {
    return false;
  }
  if (!(a < b)) return false;
  lo = ax + a;
  hi = ax + b;
  return true;
}

// Rows whose pixel centres lie a quarter pixel or more beyond a capsule's top and bottom (its
// ends' y plus and minus r) have no pixel inside it and are not visited. (The margin is far
// larger than any rounding in WideRow.)
inline double FirstWideRow(double ay, double by, double r) { return std::floor(std::min(ay, by) - r - 0.75) + 1; }
inline double LastWideRow(double ay, double by, double r) { return std::ceil(std::max(ay, by) + r - 0.25) - 1; }

// The rows of the capsule of a wide line from (0, 0) by (dx, dy), kept for each step and
// width: the dashes of a dashed line are mostly alike. Moved by whole pixels, a capsule of a
// short step is the same capsule: every value in WideRow is either exact or, as quadratic
// irrationals with small terms, far (over 1e-6) from where the rounding to pixels turns, while
// a shift below 2^20 moves them by rounding errors under 1e-9.
constexpr int32_t kMaxKeptStep = 64, kMaxKeptWidth = 8;
constexpr int32_t kKeptFar = 1 << 20;
struct TKeptCapsules {
  static constexpr int32_t kSide = 2 * kMaxKeptStep + 1;
  static constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> start;           // into rows, per step and width; kNone: not made yet
  std::vector<uint8_t> count;
  std::vector<RasterCanvas::Span> rows;  // forgotten all at once when it grows past kMaxRows
  static constexpr size_t kMaxRows = size_t(1) << 20;
};

const RasterCanvas::Span* KeptCapsule(int32_t dx, int32_t dy, int32_t width, size_t& n) {
  thread_local TKeptCapsules kept;
  constexpr int32_t side = TKeptCapsules::kSide;
  if (kept.start.empty()) {
    kept.start.assign(size_t(side) * side * (kMaxKeptWidth - 1), TKeptCapsules::kNone);
    kept.count.assign(kept.start.size(), 0);
  }
  const size_t index = (size_t(width - 2) * side + size_t(dy + kMaxKeptStep)) * side + size_t(dx + kMaxKeptStep);
  if (kept.start[index] == TKeptCapsules::kNone) {
    if (kept.rows.size() > TKeptCapsules::kMaxRows) {
      std::fill(kept.start.begin(), kept.start.end(), TKeptCapsules::kNone);
      kept.rows.clear();
    }
    kept.start[index] = uint32_t(kept.rows.size());
    const double off = (width & 1) ? 0.5 : 0.0, r = width / 2.0;
    const double ax = off, ay = off, bx = dx + off, by = dy + off;
    const double vx = bx - ax, vy = by - ay, l2 = vx * vx + vy * vy, l = std::sqrt(l2);
    for (double yy = FirstWideRow(ay, by, r); yy <= LastWideRow(ay, by, r); yy += 1) {
      double lo = std::numeric_limits<double>::infinity(), hi = -lo;
      if (!WideRow(ax, ay, bx, by, r, vx, vy, l2, l, yy + 0.5, lo, hi)) continue;
      const double xa = std::floor(lo - 0.5) + 1, xb = std::ceil(hi - 0.5) - 1;
      if (xa <= xb) kept.rows.push_back({int32_t(yy), int32_t(xa), int32_t(xb)});
    }
    kept.count[index] = uint8_t(kept.rows.size() - kept.start[index]);  // at most 2 * 64 + 8 + 2 rows
  }
  n = kept.count[index];
  return kept.rows.data() + kept.start[index];
}

}  // namespace

void RasterCanvas::WideLine(DevPoint from, DevPoint to, const int32_t clip[4]) {
  const Box box{clip[0], clip[1], clip[2], clip[3]};
  const int32_t x = to.x, y = to.y;
  // One wide segment: its capsule row by row, straight onto the pixels.
  if (box.Empty()) return;
  // Nothing of a capsule lies more than its radius (and a pixel) beyond its ends.
  const int64_t reach = pen_.width / 2 + 2;
  if (std::max<int64_t>(from.y, y) + reach < box.y1 || std::min<int64_t>(from.y, y) - reach >= box.y2 ||
      std::max<int64_t>(from.x, x) + reach < box.x1 || std::min<int64_t>(from.x, x) - reach >= box.x2)
    return;
  const uint32_t pix = ToPixel(pen_.colour);
  const bool notXor = pen_.mode == PenMode::NotXor;
  const int64_t dx = int64_t(x) - from.x, dy = int64_t(y) - from.y;
  if (!notXor && pen_.width <= kMaxKeptWidth && std::llabs(dx) <= kMaxKeptStep && std::llabs(dy) <= kMaxKeptStep &&
      std::llabs(from.x) < kKeptFar && std::llabs(from.y) < kKeptFar) {
    // A short step in copy mode (the dashes of wide dashed lines): its kept rows, moved.
    size_t n = 0;
    const Span* rows = KeptCapsule(int32_t(dx), int32_t(dy), pen_.width, n);
    if (n == 0) return;
    // Wholly inside the clip box (and so within the band's rows), the usual case: its rows
    // painted without a test of each against the box. Its rows are in order, from the first
    // to the last; no pixel lies further than its radius and a pixel beyond its ends in x.
    const int64_t reachX = pen_.width / 2 + 2;
    if (int64_t(from.y) + rows[0].y >= box.y1 && int64_t(from.y) + rows[n - 1].y < box.y2 &&
        std::min<int64_t>(from.x, x) - reachX >= box.x1 && std::max<int64_t>(from.x, x) + reachX < box.x2 &&
        wholeCapsules_) {
      const auto stride = ptrdiff_t(stride_);
      uint32_t* const origin = pixels_ + ptrdiff_t(from.y) * stride + from.x;
      for (const Span& s : std::span(rows, n)) FillPixels(origin + s.y * stride + s.x0, size_t(s.x1 - s.x0 + 1), pix);
      return;
    }
    for (const Span& s : std::span(rows, n)) {
      const int32_t py = from.y + s.y;
      if (py < box.y1 || py >= box.y2) continue;
      const int32_t xa = std::max(box.x1, from.x + s.x0), xb = std::min(box.x2 - 1, from.x + s.x1);
      if (xa <= xb) PaintSpan(py, xa, xb, pix, false);
    }
    return;
  }
  const double off = (pen_.width & 1) ? 0.5 : 0.0, r = pen_.width / 2.0;
  const double ax = from.x + off, ay = from.y + off, bx = x + off, by = y + off;
  const double rowLo = std::max<double>(box.y1, FirstWideRow(ay, by, r));
  const double rowHi = std::min<double>(box.y2 - 1, LastWideRow(ay, by, r));
  const double vx = bx - ax, vy = by - ay, l2 = vx * vx + vy * vy, l = std::sqrt(l2);
  const double inf = std::numeric_limits<double>::infinity();
  for (double yy = rowLo; yy <= rowHi; yy += 1) {
    double lo = inf, hi = -inf;
    if (!WideRow(ax, ay, bx, by, r, vx, vy, l2, l, yy + 0.5, lo, hi)) continue;
    const double xa = std::max<double>(box.x1, std::floor(lo - 0.5) + 1);
    const double xb = std::min<double>(box.x2 - 1, std::ceil(hi - 0.5) - 1);
    if (xa <= xb) PaintSpan(int32_t(yy), int32_t(xa), int32_t(xb), pix, notXor);
  }
}

namespace {

// lround into 32 bits for the vertices of outlines (kept within +-2e9 first); not a number
// gives 0, as the library's conversion did.
inline int32_t RoundVertex(double v) {
  if (!(v >= -2e9)) {
    if (v != v) return 0;
    v = -2e9;
  } else if (v > 2e9) {
    v = 2e9;
  }
  const int64_t t = int64_t(v);     // toward zero
  const double f = v - double(t);  // exact
  return int32_t(t + (f >= 0.5) - (f <= -0.5));
}

// Walks the one-pixel outline through the rounded vertices (consecutive repeats dropped,
// closed back to the start), the style pattern starting at `phase` and running on, and calls
// emit(x, y) for every pixel it paints inside the box, in walking order (a pixel may come
// more than once).
// The same walk over vertices already rounded: rounded(i) gives vertex i.
template <class Rounded, class Emit>
void WalkRoundedOutlineOf(size_t n, Rounded&& rounded, bool closed, const Box& box, StylePattern pat, int& phase,
                          Emit&& emit) {
  if (n == 0 || box.Empty()) return;
  DevPoint first = rounded(size_t(0)), prev = first;
  const bool firstIn = InBox(first.x, first.y, box);
  bool prevIn = firstIn;
  auto segment = [&](DevPoint a, bool aIn, DevPoint b, bool bIn) {
    if ((a.y < box.y1 && b.y < box.y1) || (a.y >= box.y2 && b.y >= box.y2) || (a.x < box.x1 && b.x < box.x1) ||
        (a.x >= box.x2 && b.x >= box.x2)) {
      // Beyond one side of the box: no pixel in it.
    } else if (aIn && bIn) {
      WalkInside(a.x, a.y, b.x, b.y, pat, pat.on ? phase : 0, emit);
    } else if (pat.on) {
      const int ph = phase, period = pat.period;
      WalkLine(a.x, a.y, b.x, b.y, box, [&](i64 s, int32_t px, int32_t py) {
        if (pat.on[(ph + s) % period]) emit(px, py);
      });
    } else {
      WalkLine(a.x, a.y, b.x, b.y, box, [&](i64, int32_t px, int32_t py) { emit(px, py); });
    }
    if (pat.on) {
      // Most steps are short: the division only when the pattern wraps more than once.
      i64 next = phase + std::max(std::llabs(i64(b.x) - a.x), std::llabs(i64(b.y) - a.y));
      if (next >= pat.period) next = next < 2 * pat.period ? next - pat.period : next % pat.period;
      phase = int(next);
    }
  };
  bool moved = false;  // more than one distinct vertex
  for (size_t i = 1; i < n; ++i) {
    const DevPoint p = rounded(i);
    if (p == prev) continue;
    const bool pIn = InBox(p.x, p.y, box);
    segment(prev, prevIn, p, pIn);
    prev = p;
    prevIn = pIn;
    moved = true;
  }
  if (closed && moved && !(prev == first)) segment(prev, prevIn, first, firstIn);
}

template <class Vertex, class Emit>
void WalkOutlineOf(size_t n, Vertex&& vertex, bool closed, const Box& box, StylePattern pat, int& phase,
                   Emit&& emit) {
  WalkRoundedOutlineOf(
      n,
      [&](size_t i) {
        double x, y;
        vertex(i, x, y);
        return DevPoint{RoundVertex(x), RoundVertex(y)};
      },
      closed, box, pat, phase, emit);
}

// The outline through the points of xy (x, y, x, y, ...).
template <class Emit>
void WalkOutline(const std::vector<double>& xy, bool closed, const Box& box, StylePattern pat, int& phase,
                 Emit&& emit) {
  WalkOutlineOf(
      xy.size() / 2,
      [&](size_t i, double& x, double& y) {
        x = xy[2 * i];
        y = xy[2 * i + 1];
      },
      closed, box, pat, phase, emit);
}

}  // namespace

std::vector<RasterCanvas::Span> RasterCanvas::OutlineSpans(const std::vector<double>& xy, bool closed,
                                                           int& phase) const {
  Box box;
  ClipBox(box.x1, box.y1, box.x2, box.y2);
  size_t n = xy.size() / 2;
  if (n == 0 || pen_.style == PenStyle::Clear) return {};
  if (pen_.width > 1) {
    std::vector<double> pts;
    pts.reserve(xy.size() + 2);
    for (size_t i = 0; i < xy.size(); ++i) pts.push_back(xy[i] + 0.5);
    if (closed && n > 1) pts.push_back(xy[0] + 0.5), pts.push_back(xy[1] + 0.5);
    return WideSpans(pts, pen_.width / 2.0, box);
  }
  // One-pixel pen: vertices rounded to pixels, consecutive repeats dropped.
  std::vector<uint64_t> keys;
  WalkOutline(xy, closed, box, PatternOf(pen_), phase, [&](int32_t px, int32_t py) { keys.push_back(PixelKey(px, py)); });
  return PixelsToSpans(keys);
}

void RasterCanvas::PaintOutline(const std::vector<double>& xy, bool closed) {
  int phase = 0;
  if (pen_.mode == PenMode::Copy && pen_.width <= 1) {
    // Copy mode paints a pixel met twice the same way, so the walk paints as it goes.
    if (xy.empty() || pen_.style == PenStyle::Clear) return;
    Box box;
    ClipBox(box.x1, box.y1, box.x2, box.y2);
    const uint32_t pix = ToPixel(pen_.colour);
    uint32_t* const pixels = pixels_;
    const size_t stride = size_t(stride_);
    WalkOutline(xy, closed, box, PatternOf(pen_), phase,
                [&](int32_t px, int32_t py) { pixels[size_t(py) * stride + size_t(px)] = pix; });
    return;
  }
  PaintSpans(OutlineSpans(xy, closed, phase), pen_.colour, pen_.mode);
}

namespace {

// The points (cx + off[2i], cy - off[2i + 1]) rounded as RoundVertex rounds them, for points
// that lie on the surface (well within 32 bits): two coordinates at a time where the
// processor has SSE2 (every x86-64 one).
void RoundPoints(const double* off, size_t n, double cx, double cy, int32_t* out) {
#if defined(__SSE2__)
  const __m128d c = _mm_set_pd(cy, cx);
  const __m128d flip = _mm_set_pd(-0.0, 0.0);  // y = cy + (-off), which is cy - off exactly
  const __m128d half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
  for (size_t i = 0; i < n; ++i) {
    const __m128d v = _mm_add_pd(c, _mm_xor_pd(_mm_loadu_pd(off + 2 * i), flip));
    __m128i t = _mm_cvttpd_epi32(v);                    // toward zero
    const __m128d f = _mm_sub_pd(v, _mm_cvtepi32_pd(t));  // exact
    const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(f, half)), _MM_SHUFFLE(3, 3, 2, 0));
    const __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(f, minusHalf)), _MM_SHUFFLE(3, 3, 2, 0));
    t = _mm_add_epi32(_mm_sub_epi32(t, up), down);  // the masks are -1 where true
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * i), t);
  }
#else
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = RoundVertex(cx + off[2 * i]);
    out[2 * i + 1] = RoundVertex(cy - off[2 * i + 1]);
  }
#endif
}

// A step of an outline longer than two pixels (rare: outlines are walked in steps of about a
// pixel and a half), as the line walk paints it; answers the pattern position after it.
template <class Rows>
[[gnu::noinline]] int LongOutlineStep(uint32_t* pixels, ptrdiff_t stride, int32_t px, int32_t py, int32_t qx,
                                      int32_t qy, const uint8_t* on, int period, int k, uint32_t pix, Rows rows) {
  WalkInside(px, py, qx, qy, {on, period}, k, [&](int32_t x, int32_t y) {
    if (rows.Holds(y)) pixels[y * stride + x] = pix;
  });
  const int32_t dx = qx - px, dy = qy - py;
  const int32_t len = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  return int((k + len) % period);
}

// The same pixels as WalkOutlineOf over the points (cx + off[2i], cy - off[2i + 1]), whose
// pixels all lie in the clip box, painted in copy mode (so the order does not matter).
// steps: the offsets of the pixels of short steps (RasterCanvas::StepOffsets).
template <class Rows = AllRows>
void PaintInsideOutline(uint32_t* pixels, ptrdiff_t stride, const ptrdiff_t* steps, std::vector<int32_t>& scratch,
                        const double* off, size_t n, double cx, double cy, bool closed, StylePattern pat,
                        uint32_t pix, Rows rows = {}) {
  static constexpr uint8_t kSolid[kShortStep] = {1, 1, 1, 1};
  const uint8_t* const on = pat.on ? pat.on : kSolid;
  const uint8_t* const bits = PatternBits(pat);
  const int period = pat.on ? pat.period : kShortStep;
  uint32_t dummy = 0;  // where the skipped writes go
  int k = 0;           // position in the pattern
  // The rounded points, and the first once more at the end of a closed outline (closing onto
  // it paints nothing when the walk already ends there).
  scratch.resize(2 * n + 2);
  int32_t* const pts = scratch.data();
  RoundPoints(off, n, cx, cy, pts);
  pts[2 * n] = pts[0];
  pts[2 * n + 1] = pts[1];
  const size_t count = closed ? n + 1 : n;
  // The pixels a few steps ahead are asked for early: an outline goes from row to row, and
  // its writes would otherwise wait for their rows one after the other.
  constexpr size_t kAhead = 8;
  for (size_t i = 1; i < count && i < kAhead; ++i)
    __builtin_prefetch(pixels + pts[2 * i + 1] * stride + pts[2 * i], 1, 3);
  int32_t px = pts[0], py = pts[1];
  for (size_t i = 1; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(pixels + pts[2 * (i + kAhead) + 1] * stride + pts[2 * (i + kAhead)], 1, 3);
    const int32_t qx = pts[2 * i], qy = pts[2 * i + 1];
    const int32_t dx = qx - px, dy = qy - py;
    const int32_t len = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    // Steps between the points of an outline are one or two pixels long.
    if (len > 2) [[unlikely]] {
      k = LongOutlineStep(pixels, stride, px, py, qx, qy, on, period, k, pix, rows);
    } else if (!rows.Meets(py, qy)) {
      // Wholly in other bands' rows (a step's pixels lie on the rows from its start to its
      // end): only the pattern moves on.
      k += len;
      if (k >= period) k -= period;
    } else {
      // A step of at most two pixels paints its first pixel and, when two long, the next one
      // straight or diagonally towards the end: what the line walk gives for it (the second
      // pixel of its short step).
      uint32_t* t0 = pixels + py * stride + px;
      uint32_t* t1 = t0 + steps[kShortStep * StepIndex(dx, dy) + 1];
      unsigned paint = kLenBits[len] & bits[k];
      if constexpr (!std::is_same_v<Rows, AllRows>)
        paint &= unsigned(rows.Holds(py)) | unsigned(rows.Holds(py + std::clamp(dy, -1, 1))) << 1;
      *(paint & 1 ? t0 : &dummy) = pix;
      *(paint & 2 ? t1 : &dummy) = pix;
      k += len;
      if (k >= period) k -= period;
    }
    px = qx;
    py = qy;
  }
}

// The pixels a one-pixel copy-mode outline walks, kept for outlines that recur (whole turns:
// a drawing holds many circles of one size, and every whole circle of a size starts at one
// of a few parameters), as offsets from the pixel of its centre's whole part, grouped by row
// (so written row after row, as the memory lies, and a band paints its own rows only), each
// with its position in a style pattern (every pattern is kPatternCycle long or divides it), so
// that one list serves every pen style. Painting one is a store per pixel: no rounding, no
// steps, no pattern tests.
//
// Why a list made for one centre serves every centre with the same fractions: a point is
// c + v rounded (c = m + f, m whole, 0 <= f < 1), on the surface well within 2^20, where
// the rounding is floor(x + 1/2). The sums f + v and m + f + v are each within 2^-33 of the
// true value, so where f + v lies more than 1e-9 from a half the point rounds to m plus what
// f + v rounds to, whatever m. An outline with a point nearer to a half is not kept.
using PixelMemo = RunMemo<7, int32_t>;
constexpr int kPatternCycle = 24;
static_assert(kPatternCycle % sizeof kDash == 0 && kPatternCycle % sizeof kDot == 0 &&
              kPatternCycle % sizeof kDashDot == 0 && kPatternCycle % sizeof kDashDotDot == 0);
// The layout of a kept outline: a flag (0: not kept, a point too near a half), its leftmost
// and rightmost point and first row (from the centre's whole part), its number of rows R,
// then R + 1 row starts (indices into the pixels) and the pixels, each its offset times 32
// plus its pattern position.
constexpr size_t kPixHead = 5;
// Offsets within +-2^25, so that they and the position fit 32 bits.
constexpr double kMaxPixOffset = 33554432.0;

PixelMemo::Key OutlinePixelsKey(double a, double b, double t0, double t1, bool closed, double fx, double fy,
                                ptrdiff_t stride) {
  using M = RunMemo<5>;
  return PixelMemo::Key{{M::Bits(a), M::Bits(b), M::Bits(t0), M::Bits(t1), M::Bits(fx), M::Bits(fy),
                         uint64_t(stride) << 1 | uint64_t(closed)}};
}

// The pixels of the outline through the points (f + off) as WalkRoundedOutlineOf walks them
// (all inside its box) with the pattern from position 0, into the memo under `key`.
PixelMemo::Run MakeOutlinePixels(PixelMemo& memo, const PixelMemo::Key& key, const double* off, size_t n,
                                 double fx, double fy, bool closed, ptrdiff_t stride) {
  thread_local std::vector<int32_t> pts, walked, count;
  pts.resize(2 * n);
  bool kept = n > 0;
  auto round = [&](double v) {
    const double whole = std::floor(v), g = v - whole;  // exact
    if (std::fabs(g - 0.5) <= 1e-9) kept = false;
    return int32_t(whole) + int32_t(g >= 0.5);
  };
  int32_t x1 = INT32_MAX, x2 = INT32_MIN, y1 = INT32_MAX, y2 = INT32_MIN;
  for (size_t i = 0; i < n; ++i) {
    const int32_t x = round(fx + off[2 * i]), y = round(fy - off[2 * i + 1]);
    pts[2 * i] = x, pts[2 * i + 1] = y;
    x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
  }
  if (!kept) {
    memo.AddRoom(key, kPixHead)[0] = 0;
    return memo.Last();
  }
  // The walk (a step's pixels lie within the box of its ends, so within the points' box):
  // (row, column, pattern position) of every pixel, in walking order.
  walked.clear();
  int phase = 0;
  auto segment = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    int k = phase;
    WalkInside(ax, ay, bx, by, {nullptr, 1}, 0, [&](int32_t px, int32_t py) {
      walked.insert(walked.end(), {py - y1, px, k});
      if (++k == kPatternCycle) k = 0;
    });
    phase = int((phase + std::max(std::abs(bx - ax), std::abs(by - ay))) % kPatternCycle);
  };
  bool moved = false;
  int32_t px = pts[0], py = pts[1];
  for (size_t i = 1; i < n; ++i) {
    const int32_t qx = pts[2 * i], qy = pts[2 * i + 1];
    if (qx == px && qy == py) continue;
    segment(px, py, qx, qy);
    px = qx, py = qy;
    moved = true;
  }
  if (closed && moved && !(px == pts[0] && py == pts[1])) segment(px, py, pts[0], pts[1]);
  // Grouped by row (a counting sort; the order within a row does not matter).
  const size_t rows = size_t(y2 - y1 + 1), pixels = walked.size() / 3;
  int32_t* e = memo.AddRoom(key, kPixHead + rows + 1 + pixels);
  e[0] = 1, e[1] = x1, e[2] = x2, e[3] = y1, e[4] = int32_t(rows);
  int32_t* const start = e + kPixHead;
  int32_t* const pix = start + rows + 1;
  count.assign(rows + 1, 0);
  for (size_t i = 0; i < pixels; ++i) ++count[size_t(walked[3 * i]) + 1];
  for (size_t r = 0; r < rows; ++r) count[r + 1] += count[r];
  std::copy(count.begin(), count.end(), start);
  for (size_t i = 0; i < pixels; ++i) {
    const int32_t row = walked[3 * i];
    const ptrdiff_t offset = ptrdiff_t(row + y1) * stride + walked[3 * i + 1];
    pix[count[size_t(row)]++] = int32_t(offset * 32 + walked[3 * i + 2]);
  }
  return memo.Last();
}

// The kept pixels of the outline for these values (null data when there are none yet). An
// outline is made into the memo from the second time it is asked for (most arcs are one of a
// kind, and making the list costs a few paintings of it); offsets() gives its points then.
template <class Offsets>
PixelMemo::Run OutlinePixels(double a, double b, double t0, double t1, bool closed, double fx, double fy,
                             ptrdiff_t stride, Offsets&& offsets) {
  thread_local PixelMemo kept(size_t(1) << 22, size_t(1) << 14);  // 16 MB of pixels at most
  const PixelMemo::Key key = OutlinePixelsKey(a, b, t0, t1, closed, fx, fy, stride);
  if (const PixelMemo::Run run = kept.Find(key); run.data) return run;
  thread_local SeenOnce seen;
  if (!seen.Again(key.w)) return {};
  const RunMemo<5>::Run off = offsets();
  return MakeOutlinePixels(kept, key, off.data, off.count / 2, fx, fy, closed, stride);
}

// Paints the outline (centre, half axes, parameters) of a one-pixel copy-mode pen from the
// pixels kept for it, where it is a whole turn that recurs and lies within the surface's clip
// box `sb` (the rows of `box`, the clip box within the band, only); false when it paints
// nothing so (nothing kept yet, or elsewhere). offsets() gives the outline's offsets.
template <class Offsets>
bool PaintKeptOutline(uint32_t* pixels, ptrdiff_t stride, const Box& sb, const Box& box, double cx, double cy,
                      double a, double b, double t0, double t1, bool closed, StylePattern pat, uint32_t pix,
                      Offsets&& offsets) {
  // Arcs mostly have ends of their own: whole turns only.
  if (!closed && t1 != t0 + 2 * kPi) return false;
  // Within the surface's clip box (all of it, as the quick walk wants it, and well within the
  // sizes the kept pixels are made for).
  const double ex = std::fabs(a) + 2, ey = std::fabs(b) + 2;
  if (!(cx - ex >= sb.x1 && cx + ex < sb.x2 && cy - ey >= sb.y1 && cy + ey < sb.y2)) return false;
  if (!(cx + ex < 1048576 && cy + ey < 1048576) || stride >= 1048576 || (ey + 2) * double(stride) >= kMaxPixOffset)
    return false;
  if (cy + ey < box.y1 || cy - ey >= box.y2) return true;  // wholly in other bands' rows
  const double mx = std::floor(cx), my = std::floor(cy);
  const PixelMemo::Run run = OutlinePixels(a, b, t0, t1, closed, cx - mx, cy - my, stride, offsets);
  if (!run.data || !run.data[0]) return false;
  const int32_t* const e = run.data;
  const int32_t x0 = int32_t(mx), y0 = int32_t(my);
  // Every point in the surface's clip box (so its walk is the whole outline's).
  if (x0 + e[1] < sb.x1 || x0 + e[2] >= sb.x2 || y0 + e[3] < sb.y1 || int64_t(y0) + e[3] + e[4] > sb.y2)
    return false;
  const int32_t rows = e[4];
  const int32_t r0 = std::clamp(box.y1 - (y0 + e[3]), 0, rows), r1 = std::clamp(box.y2 - (y0 + e[3]), 0, rows);
  const int32_t* const start = e + kPixHead;
  const int32_t* const walked = start + rows + 1;
  uint32_t* const base = pixels + ptrdiff_t(y0) * stride + x0;
  const int32_t first = start[r0], end = start[r1];
  if (!pat.on) {
    for (int32_t i = first; i < end; ++i) base[walked[i] >> 5] = pix;
    return true;
  }
  // The pixels whose position the pattern leaves out are written to a spare word instead,
  // chosen by a mask (a branch would be taken at random).
  uint32_t on = 0;
  for (int k = 0; k < kPatternCycle; ++k) on |= uint32_t(pat.on[k % pat.period] != 0) << k;
  uint32_t spare = 0;
  const uintptr_t spareAt = reinterpret_cast<uintptr_t>(&spare);
  for (int32_t i = first; i < end; ++i) {
    const int32_t w = walked[i];
    const uintptr_t keep = uintptr_t(0) - uintptr_t((on >> (w & 31)) & 1);
    const uintptr_t at = reinterpret_cast<uintptr_t>(base + (w >> 5));
    *reinterpret_cast<uint32_t*>((at & keep) | (spareAt & ~keep)) = pix;
  }
  return true;
}

}  // namespace

void RasterCanvas::PaintEllipseOutline(double cx, double cy, double a, double b, double t0, double t1, bool closed) {
  if (pen_.mode == PenMode::Copy && pen_.width <= 1) {
    // As PaintOutline, with the points made as they are walked.
    if (pen_.style == PenStyle::Clear) return;
    Box box;
    ClipBox(box.x1, box.y1, box.x2, box.y2);
    const uint32_t pix = ToPixel(pen_.colour);
    uint32_t* const pixels = pixels_;
    const size_t stride = size_t(stride_);
    const StylePattern pat = PatternOf(pen_);
    {
      Box sb;
      SurfaceClipBox(sb.x1, sb.y1, sb.x2, sb.y2);
      if (PaintKeptOutline(pixels, ptrdiff_t(stride), sb, box, cx, cy, a, b, t0, t1, closed, pat, pix,
                           [&] { return OffsetsFor(a, b, t0, t1, closed); }))
        return;
    }
    const RunMemo<5>::Run off = OffsetsFor(a, b, t0, t1, closed);
    const double* o = off.data;
    const size_t n = off.count / 2;
    // Every point (and so every pixel) well inside the clip box, the usual case: a walk
    // without box tests and, for the short steps between points, without branches.
    const double ex = std::fabs(a) + 2, ey = std::fabs(b) + 2;
    if (n > 0 && cx - ex >= box.x1 && cx + ex < box.x2 && cy - ey >= box.y1 && cy + ey < box.y2) {
      PaintInsideOutline(pixels, ptrdiff_t(stride), StepOffsets(), scratchInts_, o, n, cx, cy, closed, pat, pix);
      return;
    }
    if (bandOn_ && n > 0) {
      // Across a band's edge but inside the surface's clip box: the same walk, keeping the
      // band's rows only.
      Box sb;
      SurfaceClipBox(sb.x1, sb.y1, sb.x2, sb.y2);
      if (cx - ex >= sb.x1 && cx + ex < sb.x2 && cy - ey >= sb.y1 && cy + ey < sb.y2) {
        if (cy + ey < box.y1 || cy - ey >= box.y2) return;  // wholly in other bands' rows
        PaintInsideOutline(pixels, ptrdiff_t(stride), StepOffsets(), scratchInts_, o, n, cx, cy, closed, pat, pix,
                           RowRange{box.y1, uint32_t(std::max(box.y2 - box.y1, 0))});
        return;
      }
    }
    int phase = 0;
    if (n > 0 && std::fabs(cx) + std::fabs(a) < 1e9 && std::fabs(cy) + std::fabs(b) < 1e9) {
      // An outline across the clip box's edge (across the edges of the bands of a surface
      // drawn in bands): its points rounded two coordinates at a time, as RoundVertex rounds
      // them while they lie within 32 bits.
      scratchInts_.resize(2 * n);
      int32_t* const pts = scratchInts_.data();
      RoundPoints(o, n, cx, cy, pts);
      WalkRoundedOutlineOf(
          n, [&](size_t i) { return DevPoint{pts[2 * i], pts[2 * i + 1]}; }, closed, box, pat, phase,
          [&](int32_t px, int32_t py) { pixels[size_t(py) * stride + size_t(px)] = pix; });
      return;
    }
    WalkOutlineOf(
        off.count / 2,
        [&](size_t i, double& x, double& y) {
          x = cx + o[2 * i];
          y = cy - o[2 * i + 1];
        },
        closed, box, pat, phase,
        [&](int32_t px, int32_t py) { pixels[size_t(py) * stride + size_t(px)] = pix; });
    return;
  }
  std::vector<double>& xy = scratchXy_;
  EllipsePoints(cx, cy, OffsetsFor(a, b, t0, t1, closed), xy);
  PaintOutline(xy, closed);
}

namespace {

// True when nothing of the ellipse inscribed in x1..x2-1, y1..y2-1 (its outline in a pen
// `width` wide, its fill) can reach the box: its outline points lie within half a pixel of the
// box of the ellipse, a pen reaches half its width beyond them. Checked before the points are
// computed.
bool BoxMissed(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, const Box& box) {
  const i64 reach = width / 2 + 2;
  return box.Empty() || i64(x2) + reach <= box.x1 || i64(x1) - reach >= box.x2 || i64(y2) + reach <= box.y1 ||
         i64(y1) - reach >= box.y2;
}

}  // namespace

void RasterCanvas::Polyline(const std::vector<DevPoint>& pts) {
  Damage();
  if (!pixels_ || pts.empty()) return;
  std::vector<double> xy;
  xy.reserve(pts.size() * 2);
  for (const auto& p : pts) xy.push_back(p.x), xy.push_back(p.y);
  PaintOutline(xy, false);
}

void RasterCanvas::Polygon(const std::vector<DevPoint>& pts) {
  Damage();
  if (!pixels_ || pts.empty()) return;
  Box box;
  ClipBox(box.x1, box.y1, box.x2, box.y2);
  std::vector<double> xy;
  for (const auto& p : pts) xy.push_back(p.x), xy.push_back(p.y);
  if (pen_.mode == PenMode::Copy) {
    // The outline painted over the whole fill leaves what the fill without the outline would.
    if (brush_.style == BrushStyle::Solid) PaintSpans(PolygonFillSpans(xy, box), brush_.colour, PenMode::Copy);
    PaintOutline(xy, true);
    return;
  }
  int phase = 0;
  std::vector<Span> outline = OutlineSpans(xy, true, phase);
  if (brush_.style == BrushStyle::Solid) {
    std::vector<Span> fill = SubtractSpans(PolygonFillSpans(xy, box), outline);
    PaintSpans(fill, brush_.colour, pen_.mode);
  }
  PaintSpans(outline, pen_.colour, pen_.mode);
}

void RasterCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Damage();
  if (!pixels_) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 - i64(x1) < 1 || y2 - i64(y1) < 1) return;
  Box box;
  ClipBox(box.x1, box.y1, box.x2, box.y2);
  double r = x2 - 1.0, b = y2 - 1.0;
  std::vector<double> xy = {double(x1), double(y1), r, double(y1), r, b, double(x1), b};
  if (pen_.mode == PenMode::Copy) {
    // The outline painted over the whole fill leaves what the fill without the outline would.
    if (brush_.style == BrushStyle::Solid) {
      const int32_t fx1 = std::max(x1, box.x1), fx2 = std::min(x2, box.x2);
      const uint32_t pix = ToPixel(brush_.colour);
      if (fx1 < fx2)
        for (i64 y = std::max(y1, box.y1); y < std::min(y2, box.y2); ++y) PaintSpan(int32_t(y), fx1, fx2 - 1, pix, false);
    }
    PaintOutline(xy, true);
    return;
  }
  int phase = 0;
  std::vector<Span> outline = OutlineSpans(xy, true, phase);
  if (brush_.style == BrushStyle::Solid) {
    std::vector<Span> fill;
    int32_t fx1 = std::max(x1, box.x1), fx2 = std::min(x2, box.x2);
    for (i64 y = std::max(y1, box.y1); y < std::min(y2, box.y2); ++y)
      if (fx1 < fx2) fill.push_back({int32_t(y), fx1, fx2 - 1});
    PaintSpans(SubtractSpans(fill, outline), brush_.colour, pen_.mode);
  }
  PaintSpans(outline, pen_.colour, pen_.mode);
}

void RasterCanvas::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Damage();
  if (!pixels_) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Box box;
  ClipBox(box.x1, box.y1, box.x2, box.y2);
  x1 = std::max(x1, box.x1), y1 = std::max(y1, box.y1);
  x2 = std::min(x2, box.x2), y2 = std::min(y2, box.y2);
  uint32_t pix = ToPixel(brush_.colour);
  for (int32_t y = y1; y < y2; ++y)
    if (x1 < x2) PaintSpan(y, x1, x2 - 1, pix, false);
}

namespace {
// An offered outline is for one call only.
struct OfferUsed {
  const RasterCanvas::OutlineRun*& offered;
  ~OfferUsed() { offered = nullptr; }
};
}  // namespace

bool RasterCanvas::EllipseShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double& cx, double& cy, double& a,
                                double& b) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 - i64(x1) < 1 || y2 - i64(y1) < 1) return false;
  cx = (double(x1) + x2 - 1) / 2, cy = (double(y1) + y2 - 1) / 2;
  a = (double(x2) - x1 - 1) / 2, b = (double(y2) - y1 - 1) / 2;
  return true;
}

namespace {

// The ellipse parameter of the point where the ray from the centre (cx, cy) through (x, y)
// meets the outline of half axes a, b: the ray's angle on the screen (counter-clockwise),
// then the parameter of that angle.
double RayParameter(int32_t x, int32_t y, double cx, double cy, double a, double b) {
  const double phi = std::atan2(-(y - cy), x - cx);
  if (!(a > 0 && b > 0)) return phi;
  double sine, cosine;
  ::sincos(phi, &sine, &cosine);  // the bits of sin and cos, in one call
  return std::atan2(a * sine, b * cosine);
}

// RayParameter kept by what it comes from: twice the ray point's offsets from the centre and
// twice the half axes, all whole numbers (the centre and half axes are halves of whole
// numbers, and every difference is exact), packed into one word where each fits 16 bits. A
// circle's ray points along the x axis from a point a fraction off its centre, and its half
// axes are those of a few hundred sizes: the same few thousand keys come back all the time,
// each made once by three calls of the library's angle functions.
double KeptRayParameter(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, double cx, double cy,
                        double a, double b) {
  // Twice the offsets and half axes (x1 <= x2, y1 <= y2 here).
  const int64_t dx = 2 * int64_t(x) - (int64_t(x1) + x2 - 1), dy = 2 * int64_t(y) - (int64_t(y1) + y2 - 1);
  const int64_t da = int64_t(x2) - x1 - 1, db = int64_t(y2) - y1 - 1;
  constexpr int64_t kHalf = 32768;
  // (The last size left out, so that no key is the empty mark.)
  if (!(dx >= -kHalf && dx < kHalf && dy >= -kHalf && dy < kHalf && da < 2 * kHalf - 1 && db < 2 * kHalf - 1))
    return RayParameter(x, y, cx, cy, a, b);
  const uint64_t key = uint64_t(dx + kHalf) << 48 | uint64_t(dy + kHalf) << 32 | uint64_t(da) << 16 | uint64_t(db);
  struct Kept {
    uint64_t key = ~uint64_t(0);  // empty
    double t = 0;
  };
  constexpr size_t kKept = 8192;
  thread_local std::vector<Kept> kept(kKept);
  Kept& k = kept[size_t((key * 0x9E3779B97F4A7C15ull) >> 51) & (kKept - 1)];
  if (k.key != key) k = {key, RayParameter(x, y, cx, cy, a, b)};
  return k.t;
}

}  // namespace

bool RasterCanvas::ArcShape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                            int32_t ey, double& cx, double& cy, double& a, double& b, double& t0, double& t1) {
  if (!EllipseShape(x1, y1, x2, y2, cx, cy, a, b)) return false;
  // One ray (a whole turn): its parameter, kept; its angle twice would be the same.
  if (KeepArcParameters && sx == ex && sy == ey) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    t0 = KeptRayParameter(sx, sy, x1, y1, x2, y2, cx, cy, a, b);
    t1 = t0 + 2 * kPi;
    return true;
  }
  // Angles of the two rays on the screen (counter-clockwise), then the ellipse parameters
  // of the points where they meet the outline.
  double ps = std::atan2(-(sy - cy), sx - cx), pe = std::atan2(-(ey - cy), ex - cx);
  auto param = [&](double phi) {
    if (!(a > 0 && b > 0)) return phi;
    double sine, cosine;
    ::sincos(phi, &sine, &cosine);  // the bits of sin and cos, in one call
    return std::atan2(a * sine, b * cosine);
  };
  t0 = param(ps), t1 = param(pe);
  if (ps == pe)
    t1 = t0 + 2 * kPi;
  else
    while (t1 <= t0) t1 += 2 * kPi;
  return true;
}

bool RasterCanvas::NearHalf(double v, double tol) {
  // The distance of 2v from the nearest whole number, from its fraction: both differences are
  // exact, so it is the very distance the library's rounding gives, without a call on every
  // step of an outline.
  const double twice = 2 * v;                                  // exact
  const double g = std::fabs(twice - double(int64_t(twice)));  // the fraction, exact
  return std::min(g, 1 - g) < 2 * tol;
}

RunMemo<5>::Run RasterCanvas::OutlineOffsets(RunMemo<5>& memo, double a, double b, double t0, double t1, bool closed,
                                             bool roundedOnly) {
  return MakeOutlineOffsets(memo, a, b, t0, t1, closed, roundedOnly);
}

bool RasterCanvas::OutlineWouldForget(const RunMemo<5>& memo, double a, double b, double t0, double t1, bool closed,
                                      bool roundedOnly) {
  if (memo.Find(OutlineKey(a, b, t0, t1, closed, roundedOnly)).data) return false;
  return memo.AddWouldDrop(OutlineValues(a, b, t0, t1, closed));
}

RunMemo<5>::Run RasterCanvas::OffsetsFor(double a, double b, double t0, double t1, bool closed) {
  const OutlineRun* r = offered_;
  if (r && r->data && r->closed == closed && (!r->roundedOnly || pen_.width <= 1) &&
      RunMemo<5>::Bits(r->a) == RunMemo<5>::Bits(a) &&
      RunMemo<5>::Bits(r->b) == RunMemo<5>::Bits(b) && RunMemo<5>::Bits(r->t0) == RunMemo<5>::Bits(t0) &&
      RunMemo<5>::Bits(r->t1) == RunMemo<5>::Bits(t1))
    return {r->data, r->count};
  // A one-pixel pen only rounds the points of the outline to pixels (a wider one lays its
  // capsules along the exact points).
  return EllipseOffsets(a, b, t0, t1, closed, pen_.width <= 1);
}

void RasterCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  OfferUsed used{offered_};
  Damage();
  if (!pixels_) return;
  double cx, cy, a, b;
  if (!EllipseShape(x1, y1, x2, y2, cx, cy, a, b)) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Box box;
  ClipBox(box.x1, box.y1, box.x2, box.y2);
  if (BoxMissed(x1, y1, x2, y2, pen_.width, box)) return;
  std::vector<double>& xy = scratchXy_;
  EllipsePoints(cx, cy, OffsetsFor(a, b, 0, 2 * kPi, true), xy);
  const bool copy = pen_.mode == PenMode::Copy;
  int phase = 0;
  std::vector<Span> outline;
  if (!copy) outline = OutlineSpans(xy, true, phase);
  if (brush_.style == BrushStyle::Solid) {
    // Pixels whose centres lie inside the ellipse that touches the box's outer edges.
    std::vector<Span> fill;
    double fa = (double(x2) - x1) / 2, fb = (double(y2) - y1) / 2, fcx = (double(x1) + x2) / 2,
           fcy = (double(y1) + y2) / 2;
    for (i64 y = std::max(y1, box.y1); y < std::min(y2, box.y2); ++y) {
      double d = (y + 0.5 - fcy) / fb, h = 1 - d * d;
      if (h <= 0) continue;
      double w = fa * std::sqrt(h);
      double xa = std::max<double>(box.x1, std::floor(fcx - w - 0.5) + 1);
      double xb = std::min<double>(box.x2 - 1, std::ceil(fcx + w - 0.5) - 1);
      if (xa <= xb) fill.push_back({int32_t(y), int32_t(xa), int32_t(xb)});
    }
    // In copy mode the outline painted over the whole fill leaves what the fill without the
    // outline would.
    PaintSpans(copy ? fill : SubtractSpans(fill, outline), brush_.colour, pen_.mode);
  }
  if (copy)
    PaintOutline(xy, true);
  else
    PaintSpans(outline, pen_.colour, pen_.mode);
}

bool RasterCanvas::ArcReaches(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Damage();
  if (!pixels_) return false;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 - i64(x1) < 1 || y2 - i64(y1) < 1) return false;
  Box box;
  ClipBox(box.x1, box.y1, box.x2, box.y2);
  return pen_.style != PenStyle::Clear && !BoxMissed(x1, y1, x2, y2, pen_.width, box);
}

void RasterCanvas::Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx, int32_t sy, int32_t ex,
                       int32_t ey) {
  OfferUsed used{offered_};
  if (!ArcReaches(x1, y1, x2, y2)) return;
  double cx, cy, a, b, t0, t1;
  if (!ArcShape(x1, y1, x2, y2, sx, sy, ex, ey, cx, cy, a, b, t0, t1)) return;
  PaintEllipseOutline(cx, cy, a, b, t0, t1, false);
}

void RasterCanvas::ShapedArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ArcValues& s) {
  OfferUsed used{offered_};
  if (!ArcReaches(x1, y1, x2, y2)) return;
  PaintEllipseOutline(s.cx, s.cy, s.a, s.b, s.t0, s.t1, false);
}

void RasterCanvas::SetPixel(int32_t x, int32_t y, Colour c) {
  Damage();
  Box box;
  ClipBox(box.x1, box.y1, box.x2, box.y2);
  if (!pixels_ || x < box.x1 || x >= box.x2 || y < box.y1 || y >= box.y2) return;
  pixels_[size_t(y) * size_t(stride_) + size_t(x)] = ToPixel(c);
}

Colour RasterCanvas::GetPixel(int32_t x, int32_t y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return FromPixel(pixels_[size_t(y) * size_t(stride_) + size_t(x)]);
}

void RasterCanvas::KeptTextOut(int32_t x, int32_t y, const void* kept) {
  // Any text that is not empty: the kept one is painted instead.
  static const std::string kKept = "?";
  offeredText_ = kept;
  TextOut(x, y, kKept);
  offeredText_ = nullptr;
}

void RasterCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  Damage();
  if (!pixels_ || text.empty()) return;
  Box box;
  ClipBox(box.x1, box.y1, box.x2, box.y2);
  if (box.Empty()) return;
  TextMask& mask = textMask_;
  mask.rows = nullptr;
  mask.stride = 0;
  mask.runs = nullptr;
  mask.runCount = 0;
  // Rendered for the clip box of the whole surface and only then cut to the band: a text
  // rendered in part may not give the pixels of the whole one.
  Box render;
  SurfaceClipBox(render.x1, render.y1, render.x2, render.y2);
  if (!RenderTextMask(x, y, text, render.x1, render.y1, render.x2, render.y2, mask)) return;
  if (textOpaque_) {
    std::vector<double> cell(mask.cell, mask.cell + 8);
    std::vector<Span> fill = PolygonFillSpans(cell, box);
    PaintSpans(fill, brush_.colour, PenMode::Copy);
  }
  if (mask.runs) {
    const uint32_t pix = ToPixel(fontColour_);
    const bool notXor = pen_.mode == PenMode::NotXor;
    for (size_t k = 0; k < mask.runCount; ++k) {
      const Span& r = mask.runs[k];
      const int64_t py = int64_t(r.y) + mask.runDy;
      if (py < box.y1 || py >= box.y2) continue;
      const int64_t xa = std::max<int64_t>(box.x1, int64_t(r.x0) + mask.runDx);
      const int64_t xb = std::min<int64_t>(box.x2 - 1, int64_t(r.x1) + mask.runDx);
      if (xa <= xb) PaintSpan(int32_t(py), int32_t(xa), int32_t(xb), pix, notXor);
    }
    return;
  }
  const uint8_t* rows = mask.rows ? mask.rows : mask.ink.data();
  const size_t stride = mask.rows ? mask.stride : size_t(mask.width);
  // The part of the mask inside the clip box.
  const int64_t j0 = std::max<int64_t>(0, int64_t(box.y1) - mask.top);
  const int64_t j1 = std::min<int64_t>(mask.height, int64_t(box.y2) - mask.top);
  const int64_t i0 = std::max<int64_t>(0, int64_t(box.x1) - mask.left);
  const int64_t i1 = std::min<int64_t>(mask.width, int64_t(box.x2) - mask.left);
  if (j0 >= j1 || i0 >= i1) return;
  const uint32_t pix = ToPixel(fontColour_);
  const bool notXor = pen_.mode == PenMode::NotXor;
  const uint32_t inv = ~pix & 0x00FFFFFFu;
  for (int64_t j = j0; j < j1; ++j) {
    const uint8_t* ink = rows + size_t(j) * stride;
    uint32_t* row = pixels_ + size_t(mask.top + j) * size_t(stride_) + mask.left;
    if (notXor) {
      for (int64_t i = i0; i < i1; ++i)
        if (ink[i]) row[i] = (row[i] ^ inv) | 0xFF000000u;
    } else {
      for (int64_t i = i0; i < i1; ++i)
        if (ink[i]) row[i] = pix;
    }
  }
}

}  // namespace platform
