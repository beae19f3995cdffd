// The current pen of a document window and the dash engine: lines of the platform's pen
// styles where they serve (thin pens), and a 32-step pixel pattern walked along the line
// wherever they do not (wide dashed pens and line type 5), one platform line per dash.
#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "render/DashWalk.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"

namespace {

constexpr double kGuard = kPlatformLineGuard;
// The dash walk first brings ends within this distance of the origin so that its step
// counts stay exact in 64 bits.
constexpr double kFar = 1099511627776.0;  // 2^40

// Liang-Barsky: clips the segment to the box and gives the parameters of the visible part.
bool ClipToBox(double x1, double y1, double x2, double y2, double bx1, double by1, double bx2, double by2,
               double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - bx1, bx2 - x1, y1 - by1, by2 - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

inline bool Inside(double x, double y, double bx1, double by1, double bx2, double by2) {
  return x >= bx1 && x <= bx2 && y >= by1 && y <= by2;
}

using dashwalk::TPenSteps;
using dashwalk::TPixelSteps;

// Reused: drawing happens on the GUI thread only.
TPenSteps& PenSteps() {
  static TPenSteps steps;
  return steps;
}

}  // namespace

void TDocView::SetWindowCanvas(platform::Canvas* canvas) {
  if (!canvas) canvas = &NoCanvas;
  if (DrawCanvas == WindowCanvas) DrawCanvas = canvas;
  WindowCanvas = canvas;
}

TDocView::TPenValues TDocView::PenFor(int32_t colour, int32_t lineType, int32_t width) const {
  // Construction lines: solid, one pixel, in a colour of their own.
  if (lineType == 6) return {colour < 16 ? 16 : colour, 0, 1};
  // A width outside what elements store (a damaged file) is kept within sensible pixels.
  return {colour, lineType, Options.ThinLines ? 1 : std::clamp(width, 1, 32)};
}

void TDocView::SetDrawPen(int32_t colour, int32_t lineType, int32_t width) {
  platform::Canvas& c = *DrawCanvas;
  const TPenValues pen = PenFor(colour, lineType, width);
  PenColour = pen.Colour;
  PenLineType = pen.LineType;
  PenWidth = pen.Width;
  if (lineType == 6) {
    c.SetPen(ColourOf(PenColour), 1, platform::PenStyle::Solid);
    return;
  }
  const platform::Colour rgb = ColourOf(PenColour);  // looked up once for the pen and the font
  c.SetPen(rgb, PenWidth, PenStyleOf(lineType));
  c.SetFontColour(rgb);
}

void TDocView::PatternMoveTo(double x, double y) {
  DashPhase = 0;
  DashPenDown = false;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    PatternX = PatternY = std::numeric_limits<double>::quiet_NaN();  // no position
    return;
  }
  PatternX = std::trunc(x);
  PatternY = std::trunc(y);
  if (Inside(PatternX, PatternY, ClipLeft - kGuard, ClipTop - kGuard, ClipRight + kGuard, ClipBottom + kGuard))
    DrawCanvas->MoveTo(int32_t(PatternX), int32_t(PatternY));
  // From here on a different canvas pen position means that other drawing moved it.
  PatternCanvasPos = DrawCanvas->PenPos();
}

void TDocView::PatternLineTo(double x, double y) {
  platform::Canvas& c = *DrawCanvas;
  auto moveTo = [&](double px, double py) {
    PatternCanvasPos = {int32_t(px), int32_t(py)};
    c.MoveTo(PatternCanvasPos.x, PatternCanvasPos.y);
  };
  auto lineTo = [&](double px, double py) {
    PatternCanvasPos = {int32_t(px), int32_t(py)};
    c.LineTo(PatternCanvasPos.x, PatternCanvasPos.y);
  };
  const double gx1 = ClipLeft - kGuard, gy1 = ClipTop - kGuard, gx2 = ClipRight + kGuard, gy2 = ClipBottom + kGuard;

  if (!std::isfinite(x) || !std::isfinite(y)) {
    PatternX = PatternY = std::numeric_limits<double>::quiet_NaN();
    DashPenDown = false;
    PatternCanvasPos = c.PenPos();
    return;
  }
  // Where the line starts: the pen position, unless other drawing moved the canvas pen since.
  double cx = PatternX, cy = PatternY;
  if (!(c.PenPos() == PatternCanvasPos)) cx = c.PenPos().x, cy = c.PenPos().y;
  if (!std::isfinite(cx) || !std::isfinite(cy)) {  // no position yet: this only moves there
    PatternMoveTo(x, y);
    return;
  }

  // Thin pens of line types 0-4 and every solid pen: one platform line.
  if ((PenLineType != 5 && PenWidth == 1) || PenLineType == 0) {
    const double tx = std::trunc(x), ty = std::trunc(y);
    if (Inside(cx, cy, gx1, gy1, gx2, gy2) && Inside(tx, ty, gx1, gy1, gx2, gy2)) {
      if (!(c.PenPos() == platform::DevPoint{int32_t(cx), int32_t(cy)})) moveTo(cx, cy);
      lineTo(tx, ty);
    } else {
      double t0, t1;
      if (ClipToBox(cx, cy, tx, ty, gx1, gy1, gx2, gy2, t0, t1)) {
        moveTo(std::trunc(cx + (tx - cx) * t0), std::trunc(cy + (ty - cy) * t0));
        lineTo(std::trunc(cx + (tx - cx) * t1), std::trunc(cy + (ty - cy) * t1));
      }
    }
    PatternX = tx;
    PatternY = ty;
    PatternCanvasPos = c.PenPos();
    return;
  }

  // The pattern walk.
  const uint32_t mask = LineTypeMask(PenLineType);
  auto advancePhase = [&](int64_t steps) {
    DashPhase = int32_t((int64_t(DashPhase) + steps % 32) % (int64_t(1) << 30));
  };
  double endX = x, endY = y;  // the walk's target (not truncated: the step counts use x - cx)
  const double realEndX = std::trunc(x), realEndY = std::trunc(y);
  bool endCut = false;
  if (std::fabs(cx) > kFar || std::fabs(cy) > kFar || std::fabs(x) > kFar || std::fabs(y) > kFar) {
    double t0, t1;
    if (!ClipToBox(cx, cy, x, y, -kFar, -kFar, kFar, kFar, t0, t1)) {
      DashPenDown = false;
      PatternX = realEndX;
      PatternY = realEndY;
      PatternCanvasPos = c.PenPos();
      return;
    }
    double nx = std::trunc(cx + (x - cx) * t0), ny = std::trunc(cy + (y - cy) * t0);
    if (t0 > 0) {
      advancePhase(int64_t(std::max(std::fabs(nx - cx), std::fabs(ny - cy))) % 32);
      DashPenDown = false;
    }
    endX = cx + (x - cx) * t1;
    endY = cy + (y - cy) * t1;
    endCut = t1 < 1;
    cx = nx;
    cy = ny;
  }

  const int sx = cx >= endX ? -1 : 1, sy = cy >= endY ? -1 : 1;
  const int64_t dx = int64_t(std::fabs(std::trunc(endX - cx))), dy = int64_t(std::fabs(std::trunc(endY - cy)));
  const bool xMajor = dx > dy;
  const int64_t n = xMajor ? dx : dy, m = xMajor ? dy : dx;
  const int64_t startX = int64_t(cx), startY = int64_t(cy);
  const int64_t finalX = startX + sx * dx, finalY = startY + sy * dy;

  // Only the steps near the window are walked; the others only advance the pattern.
  const double margin = PenWidth + 4.0;
  const double mx1 = ClipLeft - margin, my1 = ClipTop - margin, mx2 = ClipRight + margin, my2 = ClipBottom + margin;
  int64_t kLo = n, kHi = n;
  double t0, t1;
  if (Inside(cx, cy, mx1, my1, mx2, my2) && Inside(double(finalX), double(finalY), mx1, my1, mx2, my2)) {
    // Both ends near the window (the clipping below would give 0 and 1): every step.
    kLo = 0;
    kHi = n;
  } else if (n > 0 && ClipToBox(cx, cy, double(finalX), double(finalY), mx1, my1, mx2, my2, t0, t1)) {
    kLo = std::max<int64_t>(0, int64_t(std::floor(t0 * double(n))) - 2);
    kHi = std::min<int64_t>(n, int64_t(std::ceil(t1 * double(n))) + 2);
  }

  const int64_t e0 = n >> 1;
  TPixelSteps steps{.major = xMajor ? startX : startY, .minor = xMajor ? startY : startX, .e = e0, .n = n, .m = m,
                    .smajor = xMajor ? sx : sy, .sminor = xMajor ? sy : sx, .xMajor = xMajor};
  if (kLo > 0) {
    // Position after kLo steps: kLo along the major axis, and as many carries of the error
    // term along the minor one as it made.
    __int128 f = __int128(e0) + __int128(kLo) * m;
    __int128 carries = f >= 1 ? (f - 1) / n : 0;
    steps.major += steps.smajor * kLo;
    steps.minor += steps.sminor * int64_t(carries);
    steps.e = int64_t(f - carries * n);
    advancePhase(kLo);
    DashPenDown = false;
  }
  int32_t phase = DashPhase;
  bool down = DashPenDown;
  // The dashes go to the canvas in one call at the end.
  TPenSteps& out = PenSteps();
  // A run of the pattern (one pixel at least) makes a move and a line at most; then the
  // dash cut at the window's edge and the end.
  out.Reserve(size_t(2 * (kHi - kLo) + 4));
  dashwalk::WalkDashes(steps, mask, kLo, kHi, phase, down, out);
  DashPhase = phase;
  DashPenDown = down;
  if (kHi < n) {
    // The rest lies outside: a dash running out of the window ends at its edge.
    if (DashPenDown) out.Line(int32_t(steps.X()), int32_t(steps.Y()));
    DashPenDown = false;
    advancePhase(n - kHi);
  }
  if (DashPhase >= (1 << 30)) DashPhase &= 31;
  const double fx = endCut ? realEndX : double(finalX), fy = endCut ? realEndY : double(finalY);
  const bool near = !endCut && Inside(fx, fy, gx1, gy1, gx2, gy2);
  if (DashPenDown && near)
    out.Line(int32_t(fx), int32_t(fy));
  else if (near)
    out.Move(int32_t(fx), int32_t(fy));
  if (!near) DashPenDown = false;
  out.Flush(c);
  PatternX = fx;
  PatternY = fy;
  PatternCanvasPos = c.PenPos();
}

bool TDocView::PolylineStep(double x, double y, bool start) {
  if (start) {
    PolylineLastX = x;
    PolylineLastY = y;
    PatternMoveTo(x, y);
    return false;
  }
  const bool visible = (ClipOutCode(PolylineLastX, PolylineLastY) & ClipOutCode(x, y)) == 0;
  PolylineLastX = x;
  PolylineLastY = y;
  if (visible) {
    PatternLineTo(x, y);
    return true;
  }
  PatternMoveTo(x, y);
  return false;
}

namespace {

// Whether PatternLineTo draws with the current pen as one platform line (no pattern walk).
inline bool PlatformLinePen(int32_t lineType, int32_t width) { return (lineType != 5 && width == 1) || lineType == 0; }

// The truncated points of a run when each lies within the box, which PatternLineTo joins by
// plain platform lines; false (and nothing kept) otherwise.
bool TruncatedRunEach(const tgDPoint* pts, size_t count, double bx1, double by1, double bx2, double by2,
                      std::vector<platform::DevPoint>& out) {
  out.resize(count);
  platform::DevPoint* const o = out.data();
  constexpr double kBeyond = 2147483648.0;  // 2^31
  // Written so that a point that is not a number fails.
  auto inside = [&](double tx, double ty) { return tx >= bx1 && tx <= bx2 && ty >= by1 && ty <= by2; };
  for (size_t i = 0; i < count; ++i) {
    const double x = pts[i].x, y = pts[i].y;
    if (x > -kBeyond && x < kBeyond && y > -kBeyond && y < kBeyond) {
      // Within 32 bits the conversion is the truncation (and converts back exactly).
      const int32_t ix = int32_t(x), iy = int32_t(y);
      if (!inside(ix, iy)) return false;
      o[i] = {ix, iy};
    } else {
      // A point whose truncation does not fit 32 bits cannot be kept as a device point, even
      // where a very wide box takes it in: the run is drawn the general way.
      const double tx = std::trunc(x), ty = std::trunc(y);
      if (!(tx >= -kBeyond && tx < kBeyond && ty >= -kBeyond && ty < kBeyond) || !inside(tx, ty)) return false;
      o[i] = {int32_t(tx), int32_t(ty)};
    }
  }
  return true;
}

// TruncatedRunEach, two coordinates at a time where the processor has SSE2 (every x86-64
// one) and the box lies well within 32 bits (always, for a window's guard box): a point is
// inside when its truncation is, which the conversion gives within 32 bits; a value beyond
// 32 bits or not a number converts to INT32_MIN, outside such a box, as its truncation is.
// Each point is tested and the answer taken at the end: a run that fails is drawn another way,
// and rarely.
bool TruncatedRun(const tgDPoint* pts, size_t count, double bx1, double by1, double bx2, double by2,
                  std::vector<platform::DevPoint>& out) {
#if defined(__SSE2__)
  constexpr double kWithin = 2147483646.0;  // 2^31 - 2
  auto within = [](double v) { return v >= -kWithin && v <= kWithin; };  // and not NaN
  if (!(within(bx1) && within(by1) && within(bx2) && within(by2)))
    return TruncatedRunEach(pts, count, bx1, by1, bx2, by2, out);
  out.resize(count);
  // The whole numbers inside the box: from the ceiling of its low side to the floor of its high.
  const int32_t lx = int32_t(std::ceil(bx1)), ly = int32_t(std::ceil(by1));
  const int32_t hx = int32_t(std::floor(bx2)), hy = int32_t(std::floor(by2));
  const __m128i lo = _mm_set_epi32(ly, lx, ly, lx), hi = _mm_set_epi32(hy, hx, hy, hx);
  const double* in = &pts[0].x;
  auto* o = reinterpret_cast<__m128i*>(out.data());
  __m128i bad = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128i a = _mm_cvttpd_epi32(_mm_loadu_pd(in + 2 * i));
    const __m128i b = _mm_cvttpd_epi32(_mm_loadu_pd(in + 2 * i + 2));
    const __m128i v = _mm_unpacklo_epi64(a, b);
    bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmplt_epi32(v, lo), _mm_cmpgt_epi32(v, hi)));
    _mm_storeu_si128(o + i / 2, v);
  }
  if (i < count) {
    const __m128i v = _mm_cvttpd_epi32(_mm_loadu_pd(in + 2 * i));
    const __m128i test = _mm_or_si128(_mm_cmplt_epi32(v, lo), _mm_cmpgt_epi32(v, hi));
    bad = _mm_or_si128(bad, _mm_unpacklo_epi64(test, _mm_setzero_si128()));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out.data() + i), v);
  }
  return _mm_movemask_epi8(bad) == 0;
#else
  return TruncatedRunEach(pts, count, bx1, by1, bx2, by2, out);
#endif
}

// Whether every point lies within the box (sides included; a coordinate that is not a number
// nowhere), its answer taken at the end.
bool AllWithin(const tgDPoint* pts, size_t count, double bx1, double by1, double bx2, double by2) {
  bool all = true;
  for (size_t i = 0; i < count; ++i)
    all &= (pts[i].x >= bx1) & (pts[i].x <= bx2) & (pts[i].y >= by1) & (pts[i].y <= by2);
  return all;
}

// PatternLineTo for the steps of a run drawn with a patterned pen (line type 5, or a wide
// dashed one), from pts[1] on, for as long as each step starts and ends near the window and
// the canvas pen is where the last step left it: the whole walk of each such step, as
// PatternLineTo makes it, without what PatternLineTo first does to find out that the step is
// one (the tests of missing and far ends, the clipping of the walk to the window), which for
// the few pixels of a step of a circle or a curve cost more than the walk itself. Gives the
// index of the first point it did not step to.
size_t WalkNearSteps(TDocView& v, const tgDPoint* pts, size_t count) {
  platform::Canvas& c = *v.DrawCanvas;
  // Other drawing moved the canvas pen: PatternLineTo starts from there.
  if (count < 2 || !(c.PenPos() == v.PatternCanvasPos)) return 1;
  const double margin = v.PenWidth + 4.0;
  const double mx1 = v.ClipLeft - margin, my1 = v.ClipTop - margin, mx2 = v.ClipRight + margin,
               my2 = v.ClipBottom + margin;
  const double gx1 = v.ClipLeft - kGuard, gy1 = v.ClipTop - kGuard, gx2 = v.ClipRight + kGuard,
               gy2 = v.ClipBottom + kGuard;
  const uint32_t mask = LineTypeMask(v.PenLineType);
  // The walk's state, kept here while it runs; its dashes go to the canvas in one call at the
  // end, so the canvas pen stays where the walk leaves it (nothing else draws meanwhile).
  double cx = v.PatternX, cy = v.PatternY;
  int32_t phase = v.DashPhase;
  bool down = v.DashPenDown;
  TPenSteps& out = PenSteps();
  // Every point and the start well within both boxes (the usual case, a shape on the window):
  // each step's end lies between its start and its point (within the rounding of their
  // difference, far below a pixel), so within the boxes too, and every test below would pass.
  const double ix1 = std::max({mx1, gx1, -kFar}) + 1, iy1 = std::max({my1, gy1, -kFar}) + 1,
               ix2 = std::min({mx2, gx2, kFar}) - 1, iy2 = std::min({my2, gy2, kFar}) - 1;
  const bool within = Inside(cx, cy, ix1, iy1, ix2, iy2) && AllWithin(pts + 1, count - 1, ix1, iy1, ix2, iy2);
  size_t i = 1;
  for (; i < count; ++i) {
    const double x = pts[i].x, y = pts[i].y;
    if (!within) {
      // Written so that a value that is not a number fails, as PatternLineTo's tests do.
      if (!(std::fabs(x) <= kFar && std::fabs(y) <= kFar && std::fabs(cx) <= kFar && std::fabs(cy) <= kFar)) break;
      if (!Inside(cx, cy, mx1, my1, mx2, my2)) break;  // also the far and missing starts
    }
    const int sx = cx >= x ? -1 : 1, sy = cy >= y ? -1 : 1;
    // The truncations of the differences (within 2^41 here: 64-bit conversions truncate).
    const int64_t dx = std::abs(int64_t(x - cx)), dy = std::abs(int64_t(y - cy));
    const int64_t startX = int64_t(cx), startY = int64_t(cy);
    const int64_t finalX = startX + sx * dx, finalY = startY + sy * dy;
    if (!within && !Inside(double(finalX), double(finalY), mx1, my1, mx2, my2)) break;
    const int64_t n = std::max(dx, dy);
    out.Reserve(size_t(2 * n + 2));  // a move and a line per pixel at most, then the end
    // The steps of a run are a few pixels each, cutting the runs of the pattern at random:
    // the walk pixel by pixel makes them without a branch on where a run ends.
    dashwalk::WalkDashLinePixels(startX, startY, dx, dy, sx, sy, mask, phase, down, out);
    if (phase >= (1 << 30)) phase &= 31;
    const double fx = double(finalX), fy = double(finalY);
    const bool near = within || Inside(fx, fy, gx1, gy1, gx2, gy2);
    // The step's end: a line on from a dash being drawn, else a move (no branch on the pen).
    out.PutIf(finalX, finalY, uint8_t(!down), near);
    down = down && near;
    cx = fx;
    cy = fy;
  }
  out.Flush(c);
  v.DashPhase = phase;
  v.DashPenDown = down;
  v.PatternX = cx;
  v.PatternY = cy;
  v.PatternCanvasPos = c.PenPos();
  return i;
}

}  // namespace

void TDocView::PatternRun(const tgDPoint* pts, size_t count) {
  if (count == 0) return;
  static std::vector<platform::DevPoint> run;  // reused: GUI thread only
  // Each step of a run of points within the guard box, drawn with a thin or solid pen, is one
  // platform LineTo from the previous point (the pen is already there), so the whole run is
  // one PolyLineTo after the move to its start.
  if (count > 1 && PlatformLinePen(PenLineType, PenWidth) &&
      TruncatedRun(pts, count, ClipLeft - kGuard, ClipTop - kGuard, ClipRight + kGuard, ClipBottom + kGuard, run)) {
    PatternMoveTo(pts[0].x, pts[0].y);
    if (DrawCanvas->PenPos() == PatternCanvasPos) {
      DrawCanvas->PolyLineTo(run.data() + 1, count - 1);
      PatternX = std::trunc(pts[count - 1].x);
      PatternY = std::trunc(pts[count - 1].y);
      PatternCanvasPos = DrawCanvas->PenPos();
      return;
    }
    for (size_t i = 1; i < count; ++i) PatternLineTo(pts[i].x, pts[i].y);
    return;
  }
  PatternMoveTo(pts[0].x, pts[0].y);
  size_t i = 1;
  if (count > 1 && !PlatformLinePen(PenLineType, PenWidth)) i = WalkNearSteps(*this, pts, count);
  for (; i < count; ++i) PatternLineTo(pts[i].x, pts[i].y);
}

namespace {

// Whether every point lies inside the rectangle (sides included; a coordinate that is not a
// number nowhere): where ClipOutCode gives 0 for each, tested a point at a time with SSE2.
// False where that cannot be told this way (no SSE2).
bool AllInside(const tgDPoint* pts, size_t count, double left, double top, double right, double bottom) {
#if defined(__SSE2__)
  const __m128d lo = _mm_set_pd(top, left), hi = _mm_set_pd(bottom, right);
  __m128d ok = _mm_cmpeq_pd(lo, lo);  // all set (the sides are numbers; if not, the test below fails)
  for (size_t i = 0; i < count; ++i) {
    const __m128d v = _mm_loadu_pd(&pts[i].x);
    ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmpge_pd(v, lo), _mm_cmple_pd(v, hi)));
  }
  return _mm_movemask_pd(ok) == 3;
#else
  return false;
#endif
}

}  // namespace

bool TDocView::PolylineRun(const tgDPoint* pts, size_t count) {
  if (count == 0) return false;
  // Every point inside, the usual case, told at once; otherwise each point's code below (which
  // comes to the same answer for such a run).
  if (AllInside(pts, count, ClipLeft, ClipTop, ClipRight, ClipBottom)) {
    PatternRun(pts, count);
    PolylineLastX = pts[count - 1].x;
    PolylineLastY = pts[count - 1].y;
    return count > 1;
  }
  // With every point inside the clip rectangle every step is drawn, as one PatternLineTo:
  // the run of PatternRun. With every step beyond one edge of it (a shape off the window)
  // none is, and each step only moves the pattern's start to its end.
  bool inside = true, hidden = true;
  uint8_t prev = ClipOutCode(pts[0].x, pts[0].y);
  inside = prev == 0;
  for (size_t i = 1; i < count && (inside || hidden); ++i) {
    const uint8_t code = ClipOutCode(pts[i].x, pts[i].y);
    inside = inside && code == 0;
    hidden = hidden && (prev & code) != 0;
    prev = code;
  }
  if (inside) {
    PatternRun(pts, count);
    PolylineLastX = pts[count - 1].x;
    PolylineLastY = pts[count - 1].y;
    return count > 1;
  }
  if (hidden && count > 1) {
    // The moves PatternMoveTo makes for each point but the last, without the rest of its
    // work, which the last one's PatternMoveTo does.
    const double gx1 = ClipLeft - kGuard, gy1 = ClipTop - kGuard, gx2 = ClipRight + kGuard, gy2 = ClipBottom + kGuard;
    for (size_t i = 0; i + 1 < count; ++i) {
      if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) continue;
      const double tx = std::trunc(pts[i].x), ty = std::trunc(pts[i].y);
      if (Inside(tx, ty, gx1, gy1, gx2, gy2)) DrawCanvas->MoveTo(int32_t(tx), int32_t(ty));
      PatternCanvasPos = DrawCanvas->PenPos();
    }
    PolylineStep(pts[count - 1].x, pts[count - 1].y, true);
    return false;
  }
  PolylineStep(pts[0].x, pts[0].y, true);
  bool any = false;
  for (size_t i = 1; i < count; ++i) any |= PolylineStep(pts[i].x, pts[i].y, false);
  return any;
}

bool TDocView::DrawPixelDot(double x, double y) {
  if (ClipOutCode(x, y) != 0) return false;
  PatternMoveTo(x, y);
  PatternLineTo(x + 1, y);
  return true;
}

bool TDocView::DrawPixelLine(double x1, double y1, double x2, double y2) {
  if (!ClipSegment(x1, y1, x2, y2)) return false;
  PatternMoveTo(x1, y1);
  PatternLineTo(x2, y2);
  return true;
}
