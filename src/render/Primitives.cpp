// Shapes given in world millimetres drawn on the window's canvas with the current pen:
// points, lines, rectangles, arcs, ellipses, curves, hatches and the small markers of the
// commands. Each converts to pixels, leaves out what lies outside the clip rectangle (in
// doubles, before any value becomes an integer) and answers whether anything was visible.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/RunMemo.h"
#include "render/BeyondEdge.h"
#include "render/CurveShortcuts.h"
#include "render/DocView.h"
#include "render/DrawHelpers.h"
#include "base/Config.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDeg = 0.017453292519943295;
constexpr double kEllipseStep = 0.05235987755982988;  // 3 degrees

// The walks of angles that arcs and ellipses are drawn along.
enum class TAngleWalk : uint8_t {
  Ellipse,  // a0, then a0 + step, ... while the next step stays within a1, then a1 itself
  Arc,      // a0 + step, a0 + 2 step, ... while below a1 (the ends are drawn apart)
};

// The cosines and sines (c0, s0, c1, s1, ...) of a walk of angles, kept for each walk asked
// for: whole circles and ellipses all walk the same angles, every element is walked again on
// each redraw, and the library's sine and cosine are the dearest part of drawing them. The
// values are those the points were always computed from, so no point moves.
platform::RunMemo<4>::Run AngleWalk(TAngleWalk kind, double a0, double a1, double step) {
  using M = platform::RunMemo<4>;
  thread_local M kept(size_t(1) << 20);  // 8 MB of values at most
  thread_local std::vector<double> cs;
  const M::Key key{{uint64_t(kind), M::Bits(a0), M::Bits(a1), M::Bits(step)}};
  if (const M::Run run = kept.Find(key); run.data) return run;

  // At most one turn is walked (the callers cut longer ones); the bound also ends a walk
  // whose angles are too large for a step to change them (a damaged element), which would
  // otherwise never end.
  const size_t most = size_t(kTwoPi / step) + 3;
  cs.clear();
  auto add = [&](double a) {
    // The C library's sincos gives the bits its sin and cos give, in one call.
    double sine, cosine;
    ::sincos(a, &sine, &cosine);
    cs.push_back(cosine);
    cs.push_back(sine);
  };
  if (kind == TAngleWalk::Ellipse) {
    add(a0);
    double t = a0 + step;
    for (size_t n = 0;; ++n) {
      bool last = false;
      if (t + step > a1 + 0.00005 || n + 1 >= most) {
        t = a1;
        last = true;
      }
      add(t);
      if (last) break;
      t += step;
    }
  } else {
    // The small allowance keeps a step that only rounding puts short of the end from becoming
    // a second, empty step onto it.
    size_t n = 0;
    for (double a = a0 + step; a < a1 - 1e-9 && n < most; a += step, ++n) add(a);
  }
  return kept.Add(key, cs);
}

// Whether every point of the flattened curve through the n screen points lies beyond one
// edge of the clip rectangle (beyondBand: beyond that edge of the guard band too, by more
// than a pixel). Each span's handles lie within 0.3 of its chord's length of its ends, and
// its points are weighted means of its ends and handles, so the points' box grown by that
// reach (and by far more than the rounding of the means) holds the curve. False for points
// that are not numbers or too far for the rounding to stay below a pixel.
bool CurveBeyondEdge(const tgDPoint* p, int32_t n, bool closed, double left, double top, double right, double bottom,
                     bool& beyondBand) {
  constexpr double kFarthest = 1e15;
  double x1 = p[0].x, x2 = p[0].x, y1 = p[0].y, y2 = p[0].y, reach = 0;
  for (int32_t i = 0; i < n; ++i) {
    const tgDPoint& a = p[i];
    if (!(std::fabs(a.x) < kFarthest && std::fabs(a.y) < kFarthest)) return false;
    x1 = std::min(x1, a.x);
    x2 = std::max(x2, a.x);
    y1 = std::min(y1, a.y);
    y2 = std::max(y2, a.y);
    if (i + 1 < n || closed) {
      const tgDPoint& b = p[i + 1 < n ? i + 1 : 0];
      reach = std::max(reach, std::fabs(b.x - a.x) + std::fabs(b.y - a.y));
    }
  }
  const double far = std::max(std::max(std::fabs(x1), std::fabs(x2)), std::max(std::fabs(y1), std::fabs(y2)));
  const double margin = 0.31 * reach + 1e-9 * far + 1e-9;
  x1 -= margin;
  y1 -= margin;
  x2 += margin;
  y2 += margin;
  if (!(x2 < left || x1 > right || y2 < top || y1 > bottom)) return false;
  // Truncation moves a point less than a pixel.
  const double g = kPlatformLineGuard + 2;
  beyondBand = x2 < left - g || x1 > right + g || y2 < top - g || y1 > bottom + g;
  return true;
}

// The points of the polyline being drawn (reused: GUI thread only, one shape at a time).
std::vector<tgDPoint>& RunPoints() {
  static auto& pts = *new std::vector<tgDPoint>;
  return pts;
}

}  // namespace

bool TDocView::ElementBeyondEdge(int32_t index) const {
  using namespace render;
  const tgDrawBase& e = Doc.Elements[size_t(index)];
  switch (e.Kind) {
    case kPoint: return PointBeyond(*this, e.D(0), e.D(1));
    case kLine: return SegmentBeyond(*this, e.D(0), e.D(1), e.D(2), e.D(3));
    case kCircle: return ArcBeyond(*this, e.D(0), e.D(1), e.D(2), 0.0, kTwoPi);
    case kArc: return ArcBeyond(*this, e.D(0), e.D(1), e.D(2), e.D(3), e.D(4));
    case kEllipse: return EllipseBeyond(*this, e);
    case kHatch: return HatchBeyond(*this, e);
    case kText: return OneLineTextBeyondEdge(e.D(0), e.D(1), e.D(2), e.D(3), PooledString(e.Str1).size());
    case kMultiText:
      return MultiTextBeyondEdge(e.D(0), e.D(1), e.D(3), e.MultiLongestLine(), e.MultiLineCount(),
                                 PooledString(e.Str1).size());
    default: return false;
  }
}

bool TDocView::DrawWorldPoint(double x, double y) {
  double px, py;
  WorldToScreen(x, y, px, py);
  if (ClipOutCode(px, py) != 0) return false;
  // The biased pixel rounded once more, as the point has always been placed.
  const int32_t ix = TruncToInt(RoundAway(px)), iy = TruncToInt(RoundAway(py));
  platform::Canvas& c = *DrawCanvas;
  switch (ConfigDlg().PointSize) {
    case 0:
      c.SetPenWidth(1);
      c.Arc(ix - 2, iy - 2, ix + 1, iy + 1, ix, iy, ix, iy);
      return true;
    case 1:
      c.SetPenWidth(2);
      c.Arc(ix - 2, iy - 2, ix + 2, iy + 2, ix, iy, ix, iy);
      return true;
    case 2:
      c.SetPenWidth(3);
      c.Arc(ix - 2, iy - 2, ix + 2, iy + 2, ix, iy, ix, iy);
      return true;
    default: return false;
  }
}

bool TDocView::DrawWorldLine(double x1, double y1, double x2, double y2) {
  double px1, py1, px2, py2;
  WorldToScreen(x1, y1, px1, py1);
  WorldToScreen(x2, y2, px2, py2);
  // Shorter than a pixel both ways: its first pixel, whatever the pen's pattern.
  if (std::fabs(px2 - px1) < 1 && std::fabs(py2 - py1) < 1) return DrawPixelDot(px1, py1);
  if (!ClipSegment(px1, py1, px2, py2)) return false;
  PatternMoveTo(px1, py1);
  PatternLineTo(px2, py2);
  return true;
}

void TDocView::DrawWorldRectangle(double x1, double y1, double x2, double y2) {
  DrawWorldLine(x1, y1, x2, y1);
  DrawWorldLine(x2, y1, x2, y2);
  DrawWorldLine(x1, y2, x2, y2);
  DrawWorldLine(x1, y1, x1, y2);
}

namespace {
// The sine and cosine of a whole turn, as the C library gives them: the end of every circle.
// With them, which of the circle's extremes its box takes beyond its ends (ArcExtremes).
struct TTurnEnds {
  double v[4];  // s0, c0, s1, c1
  bool extremes[4];
  TTurnEnds() {
    ::sincos(0.0, &v[0], &v[1]);
    ::sincos(kTwoPi, &v[2], &v[3]);
    ArcExtremes(0.0, kTwoPi, extremes);
  }
};
const TTurnEnds kTurnEnds;
}  // namespace

bool TDocView::DrawWorldArc(double cx, double cy, double r, double a0, double a1) {
  return DrawArcWithEnds(cx, cy, r, a0, a1, nullptr);
}

bool TDocView::DrawWorldCircle(double cx, double cy, double r) {
  return DrawArcWithEnds(cx, cy, r, 0.0, kTwoPi, kTurnEnds.v);
}

bool TDocView::DrawArcWithEnds(double cx, double cy, double r, double a0, double a1, const double* ends) {
  double mx, my;
  WorldToScreen(cx, cy, mx, my);
  const double R = r * Zoom * PixelsPerMm;
  if (!(R > 0) || !std::isfinite(R) || !std::isfinite(mx) || !std::isfinite(my)) return false;
  if (!std::isfinite(a0) || !std::isfinite(a1)) return false;
  // The whole circle's box beyond one edge of the clip rectangle: the arc's box, which lies
  // within it (its ends and extremes are the centre plus R times a cosine or a sine, never
  // beyond the centre plus or minus R as computed here), is beyond that edge too, and nothing
  // below would be drawn or done.
  if (render::ShapeShortcuts && render::CircleBeyondEdge(*this, mx, my, R)) return false;
  // More than one turn (a damaged element) is drawn as one turn.
  if (a1 - a0 > kTwoPi) a1 = a0 + kTwoPi;
  // The C library's sincos gives the bits its sin and cos give, in one call.
  double s0, c0, s1, c1;
  if (ends) {
    s0 = ends[0], c0 = ends[1], s1 = ends[2], c1 = ends[3];
  } else {
    ::sincos(a0, &s0, &c0);
    ::sincos(a1, &s1, &c1);
  }
  const double sxp = mx + R * c0, syp = my - R * s0;
  const double exp_ = mx + R * c1, eyp = my - R * s1;
  double left = std::min(sxp, exp_), right = std::max(sxp, exp_);
  double top = std::min(syp, eyp), bottom = std::max(syp, eyp);
  bool ext[4];
  if (a0 == 0.0 && a1 == kTwoPi)  // a whole turn from 0 (a circle): its extremes known
    std::copy(kTurnEnds.extremes, kTurnEnds.extremes + 4, ext);
  else
    ArcExtremes(a0, a1, ext);
  if (ext[0]) right = std::max(right, mx + R);
  if (ext[1]) top = std::min(top, my - R);
  if (ext[2]) left = std::min(left, mx - R);
  if (ext[3]) bottom = std::max(bottom, my + R);
  if (right < ClipLeft || left > ClipRight || bottom < ClipTop || top > ClipBottom) return false;

  if (R < 1) {
    PatternMoveTo(mx, my);
    PatternLineTo(mx + 1, my);
    return true;
  }
  platform::Canvas& c = *DrawCanvas;
  if (R >= 16 && R < 160 && PenLineType < 5 && PenWidth == 1 && c.Pen().mode != platform::PenMode::NotXor) {
    c.SetPenStyle(PenStyleOf(PenLineType));
    if (std::fabs(a0 - a1) >= 0.087) {
      // The rays through S and E, given by points far out on them so that their direction
      // survives the rounding to whole pixels; one ray for a full turn.
      const bool full = a1 - a0 >= kTwoPi - 1e-12;
      const double far = 4096.0;
      const int32_t rsx = TruncToInt(mx + far * c0), rsy = TruncToInt(my - far * s0);
      const int32_t rex = full ? rsx : TruncToInt(mx + far * c1);
      const int32_t rey = full ? rsy : TruncToInt(my - far * s1);
      c.Arc(TruncToInt(mx - R), TruncToInt(my - R), TruncToInt(mx + R), TruncToInt(my + R), rsx, rsy, rex, rey);
    } else {
      PatternMoveTo(sxp, syp);
      PatternLineTo(exp_, eyp);
    }
    return true;
  }
  double step;
  if (R < 16)
    step = 10 * kDeg;
  else if (R < 3200)
    step = 2 * kDeg;
  else if (R < 6400)
    step = 1 * kDeg;
  else if (R < 12800)
    step = 0.5 * kDeg;
  else if (R < 25600)
    step = 0.25 * kDeg;
  else
    step = 0.125 * kDeg;
  const platform::RunMemo<4>::Run walk = AngleWalk(TAngleWalk::Arc, a0, a1, step);
  const double* cs = walk.data;
  std::vector<tgDPoint>& pts = RunPoints();
  const size_t inner = walk.count / 2;
  pts.resize(inner + 2);
  pts[0] = {sxp, syp};
  for (size_t i = 0; i < inner; ++i) pts[i + 1] = {mx + R * cs[2 * i], my - R * cs[2 * i + 1]};
  pts[inner + 1] = {exp_, eyp};
  PatternRun(pts.data(), pts.size());
  return true;
}

bool TDocView::DrawWorldEllipse(double cx, double cy, double axisAngle, double major, double minor, double a0,
                                double a1) {
  double mx, my;
  WorldToScreen(cx, cy, mx, my);
  const double A = major * 0.5 * Zoom * PixelsPerMm, B = minor * 0.5 * Zoom * PixelsPerMm;
  if (!std::isfinite(a0) || !std::isfinite(a1) || !std::isfinite(axisAngle)) return false;
  if (a1 - a0 > kTwoPi) a1 = a0 + kTwoPi;  // one turn at most (a damaged element)
  // Smaller than a pixel across: the pixel of its centre, without walking its outline.
  if (A >= 0 && B >= 0 && A < 0.5 && B < 0.5) return DrawPixelDot(mx, my);
  const double ct = std::cos(axisAngle), st = std::sin(axisAngle);
  auto point = [&](double c, double s, double& x, double& y) {
    if (axisAngle == 0) {
      x = mx + A * c;
      y = my - B * s;
    } else {
      x = mx + A * c * ct - B * s * st;
      y = my - (A * c * st + B * s * ct);
    }
  };
  // The points every 3 degrees from a0 (the last step is shorter and ends at a1).
  const platform::RunMemo<4>::Run walk = AngleWalk(TAngleWalk::Ellipse, a0, a1, kEllipseStep);
  const double* cs = walk.data;
  std::vector<tgDPoint>& pts = RunPoints();
  pts.resize(walk.count / 2);
  for (size_t i = 0; i < walk.count; i += 2) point(cs[i], cs[i + 1], pts[i / 2].x, pts[i / 2].y);
  return PolylineRun(pts.data(), pts.size());
}

bool TDocView::DrawCurveElement(int32_t block, int32_t count, bool closed) {
  if (block < 0 || size_t(block) >= Doc.CurveBlocks.size()) return false;
  const int32_t n = std::clamp(count, 0, 100);
  if (n == 0) return false;
  tgP100 spare;
  const tgDPoint* src = Doc.CurveBlocks.First(size_t(block), n, spare);
  tgDPoint p[100];
  for (int32_t i = 0; i < n; ++i) WorldToScreen(src[i].x, src[i].y, p[i].x, p[i].y);

  // Pass-point marks; those far outside the window are left out (they could not be seen and
  // their corners might not fit in 32 bits).
  platform::Canvas& c = *DrawCanvas;
  for (int32_t i = 0; i < n; ++i) {
    const tgDPoint& q = p[i];
    if (!(q.x > ClipLeft - 8 && q.x < ClipRight + 8 && q.y > ClipTop - 8 && q.y < ClipBottom + 8)) continue;
    const int32_t ix = int32_t(q.x), iy = int32_t(q.y);
    c.Rectangle(ix - 1, iy - 1, ix + 2, iy + 2);
  }
  if (n < 2) return false;

  // Span i runs from p[i] to p[i + 1] (the last of a closed curve back to p[0]), its handles
  // taken from the points before and after.
  const int32_t spans = closed ? n : n - 1;
  auto spanBezier = [&](int32_t i, tgDPoint q[4]) {
    if (!closed) {
      // The list extended by a copy of the first point before it and of the last after it.
      auto at = [&](int32_t k) { return p[std::clamp(k, 0, n - 1)]; };
      CurveSpanBezier(at(i - 1), at(i), at(i + 1), at(i + 2), q);
    } else {
      auto at = [&](int32_t k) { return p[((k % n) + n) % n]; };
      CurveSpanBezier(at(i - 1), at(i), at(i + 1), at(i + 2), q);
    }
  };
  // A curve wholly beyond one edge of the clip rectangle: PolylineRun would draw none of the
  // run's steps below, only move the canvas pen to each point but the last that lies within
  // the guard band of platform lines, then start the pattern at the last point. With no point
  // within the band, or on a canvas that keeps nothing but its pen's place, only that place
  // and the last point can be told apart: the points are made from the end back to the first
  // within the band, each exactly as the run makes it.
  bool beyondBand = false;
  if (render::CurveShortcuts && CurveBeyondEdge(p, n, closed, ClipLeft, ClipTop, ClipRight, ClipBottom, beyondBand) &&
      (beyondBand || DrawCanvas == &NoCanvas)) {
    tgDPoint q[4];
    spanBezier(spans - 1, q);
    const tgDPoint end = CubicBezierPoint(q, 0.05 * 20);
    if (!beyondBand) {
      const double g = kPlatformLineGuard;
      const double gx1 = ClipLeft - g, gy1 = ClipTop - g, gx2 = ClipRight + g, gy2 = ClipBottom + g;
      auto moveIfNear = [&](const tgDPoint& pt) {
        const double tx = std::trunc(pt.x), ty = std::trunc(pt.y);
        if (!(tx >= gx1 && tx <= gx2 && ty >= gy1 && ty <= gy2)) return false;
        c.MoveTo(int32_t(tx), int32_t(ty));
        return true;
      };
      // The run's points before its last: each span's steps 20..1, from the last span (whose
      // step 20 is the last point) back to the first, then p[0].
      bool moved = false;
      for (int32_t i = spans - 1; i >= 0 && !moved; --i) {
        if (i != spans - 1) spanBezier(i, q);
        for (int k = i == spans - 1 ? 19 : 20; k >= 1 && !moved; --k) moved = moveIfNear(CubicBezierPoint(q, 0.05 * k));
      }
      if (!moved) moveIfNear(p[0]);
    }
    PatternCanvasPos = c.PenPos();
    PolylineStep(end.x, end.y, true);
    return false;
  }

  std::vector<tgDPoint>& run = RunPoints();
  run.clear();
  run.push_back(p[0]);
  for (int32_t i = 0; i < spans; ++i) {
    tgDPoint q[4];
    spanBezier(i, q);
    for (int k = 1; k <= 20; ++k) run.push_back(CubicBezierPoint(q, 0.05 * k));
  }
  return PolylineRun(run.data(), run.size());
}

bool TDocView::DrawHatchElement(int32_t list) {
  if (list < 0 || size_t(list) >= Doc.HatchLists.size()) return false;
  bool any = false;
  for (const tgP2& s : Doc.HatchLists[size_t(list)]) any |= DrawWorldLine(s.x1, s.y1, s.x2, s.y2);
  return any;
}

void TDocView::DrawSquareMarker(double x, double y) {
  double px, py;
  WorldToScreen(x, y, px, py);
  const double rx = RoundAway(px), ry = RoundAway(py);
  // Drawn wherever it is; one that cannot touch the window is left out, since its corners
  // might not fit in 32 bits.
  if (!(rx > ClipLeft - 16 && rx < ClipRight + 16 && ry > ClipTop - 16 && ry < ClipBottom + 16)) return;
  platform::Canvas& c = *DrawCanvas;
  c.SetPenMode(platform::PenMode::Copy);
  c.SetPen(ColourOf(21), 2, platform::PenStyle::Solid);
  c.SetBrushColour(0xFFFFFF);
  c.SetBrushStyle(platform::BrushStyle::Solid);
  const int32_t ix = int32_t(rx), iy = int32_t(ry);
  c.Rectangle(ix - 5, iy - 5, ix + 5, iy + 5);
}

void TDocView::DrawSnapMarker(double x, double y) {
  double px, py;
  WorldToScreen(x, y, px, py);
  if (ClipOutCode(px, py) != 0) return;
  platform::Canvas& c = *DrawCanvas;
  c.SetPenMode(platform::PenMode::Copy);
  c.SetPen(0x00A5FF, 2, platform::PenStyle::Solid);
  c.MoveTo(TruncToInt(px - 3), TruncToInt(py - 3));
  c.LineTo(TruncToInt(px + 3), TruncToInt(py - 3));
  c.LineTo(TruncToInt(px + 3), TruncToInt(py + 3));
  c.LineTo(TruncToInt(px - 3), TruncToInt(py + 3));
  c.LineTo(TruncToInt(px - 3), TruncToInt(py - 3));
}

void TDocView::DrawEnteredPointMarker(double x, double y) {
  double px, py;
  WorldToScreen(x, y, px, py);
  if (ClipOutCode(px, py) != 0) return;
  platform::Canvas& c = *DrawCanvas;
  c.SetPenMode(platform::PenMode::Copy);
  c.SetPen(0x0000FF, 1, platform::PenStyle::Solid);
  c.SetBrushColour(0x0000FF);
  c.SetBrushStyle(platform::BrushStyle::Solid);
  c.Rectangle(TruncToInt(px - 2), TruncToInt(py - 2), TruncToInt(px + 2), TruncToInt(py + 2));
  c.SetBrushColour(ColourOf(17));
}

void TDocView::DrawWorldDot(double x, double y, int32_t colour) {
  double px, py;
  WorldToScreen(x, y, px, py);
  if (ClipOutCode(px, py) != 0) return;
  platform::Canvas& c = *DrawCanvas;
  c.SetPenColour(ColourOf(colour));
  c.SetBrushColour(ColourOf(colour));
  c.SetBrushStyle(platform::BrushStyle::Solid);
  c.Ellipse(TruncToInt(px - 4), TruncToInt(py - 4), TruncToInt(px + 4), TruncToInt(py + 4));
}
