#include "render/QVLine.h"

#include <algorithm>
#include <cmath>

#include "render/DrawHelpers.h"

namespace {

constexpr int32_t kDefaultLengths[13] = {24, 8, 4, 4, 16, 8, 4, 12, 4, 4, 12, 4, 4};

// Pattern segments of each style as indices into BaseLengths.
struct TStylePattern {
  int count;
  int index[8];
};
constexpr TStylePattern kStyles[7] = {
    {0, {}},                                  // 0: not a style
    {0, {}},                                  // 1: solid
    {2, {2, 3}},                              // 2: dot
    {2, {0, 1}},                              // 3: dash
    {4, {4, 5, 6, 5}},                        // 4: dash-dot
    {6, {7, 8, 9, 8, 9, 8}},                  // 5: dash-dot-dot
    {8, {10, 11, 12, 11, 12, 11, 12, 11}},    // 6: dash-dot-dot-dot
};

int32_t RoundToInt(double v) { return TruncToInt(RoundAway(v)); }

}  // namespace

TQVLine::TQVLine(void*) {
  std::fill(std::begin(Pattern), std::end(Pattern), 0);
  Pattern[1] = 20;
  Pattern[2] = 20;
  SegCount = 2;
  PatternTotal = 40;
  SegIndex = 1;
  SegPos = 1;
  Style = 0;
  Width = 1;
  std::copy(std::begin(kDefaultLengths), std::end(kDefaultLengths), BaseLengths);
}

void TQVLine::SetPatternLengths(const int32_t lengths[13]) { std::copy(lengths, lengths + 13, BaseLengths); }

void TQVLine::SetStyle(int32_t style) {
  Style = uint8_t(style);
  if (style < 2 || style > 6) return;
  const float k = float(PixelsPerInch) / 100.0f;
  const TStylePattern& p = kStyles[style];
  PatternTotal = 0;
  for (int i = 0; i < p.count; ++i) {
    // A negative setting would walk backwards: it counts as nothing.
    const int32_t len = std::max(0, RoundToInt(double(k) * double(BaseLengths[p.index[i]])));
    Pattern[i + 1] = len;
    PatternTotal += len;
  }
  SegCount = p.count;
}

void TQVLine::SetWidth(int32_t w) { Width = w <= 0 ? 1 : w; }

void TQVLine::MoveTo(int32_t x, int32_t y) {
  if (!Canvas) return;
  Canvas->MoveTo(x, y);
  Canvas->SetPenStyle(platform::PenStyle::Solid);
  Canvas->SetPenWidth(Width);
  SegIndex = 1;
  SegPos = 1;
}

void TQVLine::SetVisibleBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  boxSet_ = true;
  box_[0] = std::min(x1, x2), box_[1] = std::min(y1, y2), box_[2] = std::max(x1, x2), box_[3] = std::max(y1, y2);
}

void TQVLine::LineTo(int32_t x, int32_t y) {
  if (!Canvas) return;
  // Style 1 is solid; a pattern without length cannot be walked and is drawn solid as well.
  if (Style == 1 || PatternTotal <= 0 || SegCount < 1) {
    Canvas->LineTo(x, y);
    return;
  }
  const platform::DevPoint from = Canvas->PenPos();
  const double px = from.x, py = from.y;
  double len = std::hypot(double(x) - px, double(y) - py);
  if (len == 0) return;
  const double total = len;
  const double ux = (double(x) - px) / len, uy = (double(y) - py) / len;
  double cx = px, cy = py;  // the walk's exact position

  // Odd segments are dashes (a canvas line), even ones gaps (a canvas move).
  auto take = [&](int32_t seg, double tx, double ty) {
    const int32_t ix = RoundToInt(tx), iy = RoundToInt(ty);
    if (seg & 1)
      Canvas->LineTo(ix, iy);
    else
      Canvas->MoveTo(ix, iy);
  };
  auto takeEnd = [&](int32_t seg) {
    if (seg & 1)
      Canvas->LineTo(x, y);
    else
      Canvas->MoveTo(x, y);
  };

  // The rest of a segment begun by the previous line.
  if ((SegIndex > 1 || SegPos > 1) && SegIndex <= SegCount && SegIndex >= 1) {
    for (int32_t i = SegIndex; i <= SegCount; ++i) {
      const double rest = std::max(0, Pattern[i] - SegPos + 1);
      if (len < rest) {
        takeEnd(i);
        SegPos += RoundToInt(len);
        SegIndex = i;
        return;
      }
      cx += rest * ux;
      cy += rest * uy;
      take(i, cx, cy);
      len -= rest;
      SegPos = 1;
    }
  }

  // Whole patterns. Repetitions that lie wholly beyond the visible box are not walked: the
  // pen simply moves past them, which is what their last piece (a gap) does anyway.
  const double T = PatternTotal;
  const double n = std::trunc(len / T);
  double kLo = 0, kHi = n;
  if (n > 64) {
    double bx1, by1, bx2, by2;
    if (boxSet_) {
      bx1 = box_[0], by1 = box_[1], bx2 = box_[2], by2 = box_[3];
    } else {
      bx1 = 0, by1 = 0, bx2 = Canvas->Width(), by2 = Canvas->Height();
    }
    const double m = Width + 2.0;
    bx1 -= m, by1 -= m, bx2 += m, by2 += m;
    // Distances along the line (from its start) where it is inside the box.
    double s0 = 0, s1 = total;
    bool visible = true;
    auto limit = [&](double p0, double u, double lo, double hi) {
      if (u == 0) {
        if (p0 < lo || p0 > hi) visible = false;
        return;
      }
      double a = (lo - p0) / u, b = (hi - p0) / u;
      if (a > b) std::swap(a, b);
      s0 = std::max(s0, a);
      s1 = std::min(s1, b);
    };
    limit(px, ux, bx1, bx2);
    limit(py, uy, by1, by2);
    if (s0 > s1) visible = false;
    const double base = total - len;  // distance walked before the whole patterns
    if (!visible) {
      kLo = kHi = n;
    } else {
      kLo = std::clamp(std::floor((s0 - base) / T) - 1, 0.0, n);
      kHi = std::clamp(std::ceil((s1 - base) / T) + 1, kLo, n);
    }
  }
  const double sx = cx, sy = cy;
  if (kLo > 0) {
    cx = sx + kLo * T * ux;
    cy = sy + kLo * T * uy;
    Canvas->MoveTo(RoundToInt(cx), RoundToInt(cy));
  }
  double segX[9], segY[9];
  for (int32_t i = 1; i <= SegCount && i <= 8; ++i) segX[i] = Pattern[i] * ux, segY[i] = Pattern[i] * uy;
  for (double k = kLo; k < kHi; ++k) {
    for (int32_t i = 1; i <= SegCount && i <= 8; ++i) {
      cx += segX[i];
      cy += segY[i];
      take(i, cx, cy);
    }
  }
  if (kHi < n) {
    cx = sx + n * T * ux;
    cy = sy + n * T * uy;
    Canvas->MoveTo(RoundToInt(cx), RoundToInt(cy));
  }
  len -= n * T;

  // The remainder.
  for (int32_t i = 1; i <= SegCount; ++i) {
    if (len < Pattern[i]) {
      takeEnd(i);
      SegPos = RoundToInt(len) + 1;
      SegIndex = i;
      return;
    }
    cx += Pattern[i] * ux;
    cy += Pattern[i] * uy;
    take(i, cx, cy);
    len -= Pattern[i];
  }
  // The line ended exactly at a pattern boundary.
  SegIndex = 1;
  SegPos = 1;
}
