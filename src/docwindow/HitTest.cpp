// Hit testing: distances of a point from every element kind, the candidate search of the
// hover search with its bounding-box cache, and the hovered element.
#include "docwindow/HitTest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "docwindow/Dispatcher.h"
#include "docwindow/HoverMark.h"
#include "docwindow/Input.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/Snap.h"
#include "document/Geometry.h"
#include "document/SpatialIndex.h"
#include "base/Helpers.h"
#include "render/DrawHelpers.h"
#include "base/MainFormState.h"
#include "base/MessageTable.h"

namespace hit {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The ellipse is measured on chords of 5 degrees.
constexpr double kEllipseStep = 0.0872664625997164739;
// Description prefixes of the hovered element (status panel 11).
constexpr int32_t kDescPoint = 0x094510;
constexpr int32_t kDescLine = 0x094520;
constexpr int32_t kDescCircle = 0x094530;
constexpr int32_t kDescArc = 0x094540;
constexpr int32_t kDescSymbol = 0x094550;

bool g_culling = true;
// The cosines and sines of the ellipse's half steps (made at start, not by the first move
// that meets an ellipse): more than two turns' worth.
constexpr int kTurns = 160;
const std::array<std::array<double, 2>, kTurns> kHalfStepTurns = [] {
  std::array<std::array<double, 2>, kTurns> t;
  for (int j = 0; j < kTurns; ++j) t[size_t(j)] = {std::cos(j * (kEllipseStep * 0.5)), std::sin(j * (kEllipseStep * 0.5))};
  return t;
}();
// Whether the candidate walk may first go a short way (see CollectCandidates), and how far the
// last one of each search (hover, intersection, a hover move's first few) had to go: 0 when it
// found fewer than it keeps.
bool g_shortWalk = true;
double g_lastReach[3] = {0.0, 0.0, 0.0};
uint64_t g_epoch = 1;

bool ButtonDown(const TMDIChild* W, TButtonId id) { return W->Form().ButtonDown(id); }

// Whether every one of the numbers is finite: x - x is 0 for a finite x and not a number for
// an infinite one or one that is not a number, so the sum is 0 just when all are finite (one
// comparison instead of one per number).
inline bool AllFinite(double a, double b, double c, double d) { return (a - a) + (b - b) + (c - c) + (d - d) == 0.0; }
inline bool AllFinite(const double* c, int n) {
  double z = 0.0;
  for (int k = 0; k < n; ++k) z += c[k] - c[k];
  return z == 0.0;
}

bool Finite(const tgDrawBase& e, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(e.D(k))) return false;
  return true;
}

// Whether the segment cannot come nearer to P than `best`: P lies farther from the segment's
// box (which no point of the segment is nearer than) than `best`, with room for rounding.
// Lets the shapes of many segments measure exactly only the few that may be the nearest,
// with the same answer as measuring them all.
inline bool SegmentBeyond(double x0, double y0, double x1, double y1, double px, double py, double best) {
  const double dx = std::max({std::min(x0, x1) - px, px - std::max(x0, x1), 0.0});
  const double dy = std::max({std::min(y0, y1) - py, py - std::max(y0, y1), 0.0});
  return dx * dx + dy * dy > best * best * (1.0 + 1e-9);
}

// std::min(best, PointSegmentDistance(...)), bit for bit, with the library's hypot taken only
// when the segment may come nearer than `best`: the square of the offset rounds by a few
// units in the last place, so one beyond best^2 (1 + 1e-9) has its hypot beyond `best` too
// (a square that overflows means a distance far beyond any `best`; one that is not a number
// is measured).
inline double MinSegment(double best, double x0, double y0, double x1, double y1, double px, double py) {
  double ox, oy;
  PointSegmentOffset(x0, y0, x1, y1, px, py, ox, oy);
  if (ox * ox + oy * oy > best * best * (1.0 + 1e-9)) return best;
  return std::min(best, std::hypot(ox, oy));
}

// Whether every point of the box [x0, x1] x [y0, y1] lies farther from P than `limit`, with
// room for the rounding of the box's own coordinates: a shape within the box is then never
// measured nearer than `limit` less the room the caller left for P's coordinates (see
// Limit). A box whose square overflows is beyond any limit whose square does not.
inline bool BoxBeyond(double x0, double y0, double x1, double y1, double px, double py, double limit) {
  const double m = 1e-9 * (1.0 + std::max(std::fabs(x0), std::fabs(x1)) + std::max(std::fabs(y0), std::fabs(y1)));
  const double dx = std::max({x0 - m - px, px - x1 - m, 0.0}), dy = std::max({y0 - m - py, py - y1 - m, 0.0});
  return dx * dx + dy * dy > limit * limit;
}

// How far a part of a shape must be from P for it to matter neither to the least distance so
// far (`best`) nor to the caller (`within`): a part whose box lies beyond it (BoxBeyond)
// cannot come nearer than both, rounding allowed for generously.
inline double Limit(double best, double within, double room) {
  return std::min(best, within) * (1.0 + 1e-9) + room;
}
inline double Room(double px, double py) { return 1e-9 * (1.0 + std::fabs(px) + std::fabs(py)); }

// The distance of P from the segment when it may be nearer than `best`, else `best`.
inline double NearerSegment(double x0, double y0, double x1, double y1, double px, double py, double best) {
  if (SegmentBeyond(x0, y0, x1, y1, px, py, best)) return best;
  return MinSegment(best, x0, y0, x1, y1, px, py);
}

void Extend(double* box, double x, double y) {
  if (!box) return;
  box[0] = std::min(box[0], x);
  box[1] = std::min(box[1], y);
  box[2] = std::max(box[2], x);
  box[3] = std::max(box[3], y);
}

// ---------------------------------------------------------------- the boxes' context
// A 64-bit mix of everything the exploded shapes of symbols and annotations depend on outside
// their elements: when it changes, the spatial index takes every box anew.
inline uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v * 0x9E3779B97F4A7C15ull;
  h = (h << 27) | (h >> 37);
  return h * 0xC2B2AE3D27D4EB4Full + 0x165667B19E3779F9ull;
}
inline uint64_t Bits(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
const std::string& PoolString(const TMDIChild* W, int32_t i) {
  static const std::string kEmpty;
  return i >= 0 && i < W->StringCount && size_t(i) < W->StringPool.size() ? W->StringPool[size_t(i)] : kEmpty;
}

bool IsAnnotationKind(uint8_t k) {
  return (k >= 16 && k <= 19) || (k >= 21 && k <= 25) || (k >= 33 && k <= 38) || k == 48 || k == 49;
}
// The page's dimension scale and the dimension metrics the drawers read, and the epoch of
// InvalidateHitBoxes.
uint64_t ContextKey(const TMDIChild* W) {
  uint64_t h = Mix(0x51ED270B, g_epoch);
  h = Mix(h, Bits(W->PageDimScale()));
  for (double m : {W->MetricArrowLen, W->MetricArrowHalfWidth, W->MetricDotRadius, W->MetricOutLen, W->MetricOverLen,
                   W->MetricSpace, W->MetricTextShift, W->MetricCharHalf, W->MetricCharSize, W->MetricTolCharSize})
    h = Mix(h, Bits(m));
  return h;
}

// The margin a query box is widened by: the tolerance, and room for the rounding of distances
// measured at large coordinates (the index widens its boxes for their own coordinates).
inline double Margin(double tol, double px, double py) {
  return tol * (1.0 + 1e-9) + 1e-9 * (1.0 + std::fabs(px) + std::fabs(py));
}

// Kinds whose measure costs many times a line's: chords of a curve or an ellipse, a hatch's
// segments, an exploded symbol or annotation, a turned text box.
bool DearToMeasure(uint8_t kind) {
  return kind == kSymbol || kind == kEllipse || kind == kCurve || kind == kHatch || kind == kText ||
         IsAnnotationKind(kind);
}

// The distance of P from element i by its kind; `box` (when given) receives the box of what
// was measured for symbols, curves, hatches and annotations.
double Measure(TMDIChild* W, int32_t i, double px, double py, double* box, double within = kNoHitDistance) {
  const tgDrawBase& e = W->Elements[size_t(i)];
  switch (e.Kind) {
    case kPoint:
      if (!Finite(e, 2)) return kNoHitDistance;
      return PointDistance(e.D(0), e.D(1), px, py);
    case kLine:
      if (!Finite(e, 4)) return kNoHitDistance;
      return PointSegmentDistance(e.D(0), e.D(1), e.D(2), e.D(3), px, py);
    case kCircle:
      if (!Finite(e, 3)) return kNoHitDistance;
      return PointCircleDistance(e.D(0), e.D(1), e.D(2), px, py);
    case kArc:
      if (!Finite(e, 5)) return kNoHitDistance;
      return PointArcDistance(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), px, py);
    case kSymbol: {
      if (!Finite(e, 4)) return kNoHitDistance;
      W->ClearDisplayList();
      W->SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), PoolString(W, e.Str1), 0);
      return PointDisplayListDistance(px, py, W->DisplayList, W->PageDimScale(), box, within);
    }
    case kEllipse:
      if (!Finite(e, 7)) return kNoHitDistance;
      return PointEllipseDistance(px, py, e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), e.D(5), e.D(6), within);
    case kCurve: {
      const int32_t b = e.CurveBlock();
      if (b < 0 || size_t(b) >= W->CurveBlocks.size()) return kNoHitDistance;
      tgP100 spare;
      const tgDPoint* p = W->CurveBlocks.First(size_t(b), std::clamp(e.CurveCount(), 0, 100), spare);
      return PointCurveDistance(px, py, p, e.CurveCount(), e.CurveClosed() != 0, box, within);
    }
    case kHatch: {
      const int32_t l = e.HatchList();
      if (l < 0 || size_t(l) >= W->HatchLists.size()) return kNoHitDistance;
      return PointHatchDistance(px, py, W->HatchLists[size_t(l)], box, within);
    }
    case kText: {
      if (!Finite(e, 4)) return kNoHitDistance;
      if (within < kNoHitDistance) {
        // Every edge of the text's box lies within its height and width of the anchor (its
        // diagonal, but for an angle so large that a right angle added to it is lost in the
        // rounding and the box folds onto one line): P farther than that beyond `within`
        // needs no angle and no edge measured.
        const double h = e.D(3) * W->PageDimScale(), w = h * 0.5 * double(PoolString(W, e.Str1).size());
        const double dx = px - e.D(0), dy = py - e.D(1);
        const double reach = (std::fabs(h) + std::fabs(w)) * (1.0 + 1e-9) + within * (1.0 + 1e-9) +
                             1e-9 * (1.0 + std::fabs(px) + std::fabs(py) + std::fabs(e.D(0)) + std::fabs(e.D(1)));
        if (dx * dx + dy * dy > reach * reach) return kNoHitDistance;
      }
      return PointTextBoxDistance(px, py, e.D(0), e.D(1), e.D(2), e.D(3), PoolString(W, e.Str1).size(),
                                  W->PageDimScale());
    }
    case kMultiText:
      if (!Finite(e, 4)) return kNoHitDistance;
      return MultiTextHitTest(px, py, e.D(0), e.D(1), e.D(3), e.MultiLongestLine(), e.MultiLineCount(),
                              W->PageDimScale());
    case kPicture:
      if (!Finite(e, 4)) return kNoHitDistance;
      // Anywhere inside the picture's rectangle, whatever the tolerance.
      return RectOutCode(e.D(0), e.D(3), e.D(2), e.D(1), px, py) == 0 ? 0.0 : kNoHitDistance;
    default:
      if (!IsAnnotationKind(e.Kind)) return kNoHitDistance;
      if (!Finite(e, AttributeOffset(e.Kind) / 8)) return kNoHitDistance;
      W->ClearDisplayList();
      W->AnnotationToDisplayList(i);
      return PointDisplayListDistance(px, py, W->DisplayList, W->PageDimScale(), box, within);
  }
}

// Whether the hover search admits element kind k under the filter and the input flags.
bool Admitted(uint8_t k, int32_t filter, int32_t flags) {
  if (k <= kEllipse) return (filter & (1 << k)) != 0 || (flags & kInSnapPoint) != 0;
  switch (k) {
    case kCurve: return filter & kPickCurve;
    case kHatch: return filter & kPickHatch;
    case kText:
    case kArrowText:
    case kArrow1:
    case kArrow2:
    case kArrow3:
    case kBalloon:
    case kGeoTolerance:
    case kMultiText: return filter & kPickText;
    case kRoughness: return filter & kPickRoughness;
    case kFinish: return filter & kPickFinish;
    case kPicture: return filter & kPickPicture;
    default: return (k >= 16 && k <= 25 && k != 20) ? (filter & kPickDimension) != 0 : false;
  }
}

bool LayerShown(const TMDIChild* W, const tgDrawBase& e) {
  if (e.Page < 0 || size_t(e.Page) >= W->Pages.size()) return false;
  const tgPage& p = W->Pages[size_t(e.Page)];
  if (!p.Visible) return false;
  return e.Layer >= 0 && size_t(e.Layer) < p.Layers.size() && p.Layers[size_t(e.Layer)].Visible;
}

}  // namespace

double PixelsToWorld(const TMDIChild* W, double pixels) { return pixels / W->Zoom * 0.28; }
double HitTolerance(const TMDIChild* W) { return PixelsToWorld(W, kHoverPixels); }

void SetHoverCulling(bool on) { g_culling = on; }
bool HoverCulling() { return g_culling; }
void SetShortWalk(bool on) { g_shortWalk = on; }
void InvalidateHitBoxes() { ++g_epoch; }

// ---------------------------------------------------------------- distance functions

double PointEllipseDistance(double px, double py, double cx, double cy, double axisAngle, double major, double minor,
                            double t0, double t1, double within) {
  for (double v : {px, py, cx, cy, axisAngle, major, minor, t0, t1})
    if (!std::isfinite(v)) return kNoHitDistance;
  // More than one turn (a damaged element) is measured as one turn, as it is drawn.
  if (t1 - t0 > geom::kTwoPi) t1 = t0 + geom::kTwoPi;
  const double a = major * 0.5, b = minor * 0.5;
  const double ct = std::cos(axisAngle), st = std::sin(axisAngle);
  auto at = [&](double t, double& x, double& y) {
    const double u = a * std::cos(t), v = b * std::sin(t);
    x = cx + u * ct - v * st;
    y = cy + u * st + v * ct;
  };
  // Every chord lies between two circles about the centre: within the larger semi-axis, and
  // (a chord of 5 degrees cutting inside the curve by at most 1 - cos 2.5 degrees of it)
  // outside the smaller one shrunk by that much. P farther than `within` from that ring
  // needs no chord measured. Rounding is allowed for generously.
  const double outer = std::max(std::fabs(a), std::fabs(b));
  const double inner = std::min(std::fabs(a), std::fabs(b)) * std::cos(kEllipseStep * 0.5);
  const double room = 1e-9 * (1.0 + std::fabs(cx) + std::fabs(cy) + outer + std::fabs(px) + std::fabs(py));
  // (The roots below only decide what may be passed over, with room to spare: a plain root
  // serves, and costs a fraction of a correctly rounded hypot.)
  const double centre = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
  const double reach = within * (1.0 + 1e-9) + room;
  if (std::max(centre - outer, inner - centre) > reach) return kNoHitDistance;
  // P in the ellipse's own axes: the chords lie within the box of its semi-axes there.
  const double du = (px - cx) * ct + (py - cy) * st, dv = (py - cy) * ct - (px - cx) * st;
  const double ou = std::max(std::fabs(du) - std::fabs(a), 0.0), ov = std::max(std::fabs(dv) - std::fabs(b), 0.0);
  if (ou * ou + ov * ov > reach * reach) return kNoHitDistance;
  // The chords go by groups, and a group's chords one by one: the points of a group's
  // chords (of a chord) lie within outer x (half the group's parameter span) of the curve's
  // point at the middle of the span (the curve moves at most `outer` per radian), so a group
  // (a chord) whose middle point is farther than that from P, beyond the nearest chord so
  // far (or `within`), is passed over without its points. The middle points are taken at
  // t0 + j half steps from the cosine and sine of t0 and a table of the half steps' (a few
  // products instead of two calls), with room for that and for the parameters' drift from
  // the sums that step them. The parameters run exactly as one chord after the other would
  // take them, and the chords that may be the nearest are measured from the curve's exact
  // points, so the answer is that of measuring every chord.
  constexpr int kGroup = 6;
  const auto* const turns = &kHalfStepTurns;
  const double c0 = std::cos(t0), s0 = std::sin(t0);
  const double drift = 2e-14 * (std::max(std::fabs(t0), std::fabs(t1)) + 1.0) + 1e-14;
  // Whether the curve's points within `halfSpan` of the parameter t0 + j half steps may come
  // within `limit` of P (yes when the table does not reach that far).
  auto mayReach = [&](int j, double halfSpan, double limit) {
    if (j >= kTurns) return true;
    const std::array<double, 2>& w = (*turns)[size_t(j)];
    const double u = a * (c0 * w[0] - s0 * w[1]) - du, v = b * (s0 * w[0] + c0 * w[1]) - dv;
    const double r = limit + outer * (halfSpan + drift);
    return u * u + v * v <= r * r;
  };
  double best = kNoHitDistance;
  double x0 = 0, y0 = 0;
  bool havePrev = false;  // (x0, y0) is the point at t
  double t = t0;
  for (int group = 0; t < t1; ++group) {
    // The group's parameters: t, then up to kGroup steps on.
    double ts[kGroup + 1];
    ts[0] = t;
    int steps = 0;
    while (steps < kGroup) {
      const double tn = std::min(ts[steps] + kEllipseStep, t1);
      if (!(tn > ts[steps])) break;  // a step too small to advance the parameter
      ts[++steps] = tn;
      if (tn >= t1) break;
    }
    if (steps == 0) break;
    const int first = group * kGroup;  // the group's first chord among all
    if (!mayReach(2 * first + kGroup, kEllipseStep * kGroup * 0.5, std::min(best, within) * (1.0 + 1e-9) + room)) {
      havePrev = false;
    } else {
      for (int k = 1; k <= steps; ++k) {
        if (!mayReach(2 * (first + k - 1) + 1, kEllipseStep * 0.5, std::min(best, within) * (1.0 + 1e-9) + room)) {
          havePrev = false;
          continue;
        }
        if (!havePrev) at(ts[k - 1], x0, y0);
        double x1, y1;
        at(ts[k], x1, y1);
        best = NearerSegment(x0, y0, x1, y1, px, py, best);
        x0 = x1;
        y0 = y1;
        havePrev = true;
      }
    }
    t = ts[steps];
    if (steps < kGroup && !(t < t1)) break;
  }
  return best;
}

double PointCurveDistance(double px, double py, const tgDPoint* points, int32_t count, bool closed, double* box,
                          double within) {
  const int32_t n = std::clamp(count, 0, 100);
  if (n < 2 || !points) return kNoHitDistance;
  for (int32_t k = 0; k < n; ++k)
    if (!std::isfinite(points[k].x) || !std::isfinite(points[k].y)) return kNoHitDistance;
  double best = kNoHitDistance;
  tgDPoint prev = points[0];
  Extend(box, prev.x, prev.y);
  const double room = 1e-9 * (1.0 + std::fabs(px) + std::fabs(py));
  // Below this every control point the spans take is a finite number (see below).
  bool modest = true;
  for (int32_t k = 0; k < n; ++k) modest = modest && std::fabs(points[k].x) < 1e150 && std::fabs(points[k].y) < 1e150;
  // Set when the spans come nearest first and their ends' boxes were told before (below).
  bool ordered = false;
  auto span = [&](const tgDPoint& p0, const tgDPoint& p1, const tgDPoint& p2, const tgDPoint& p3) {
    // The span's inner control points lie within 0.3 |p2 - p1| of its ends (CurveSpanBezier),
    // so its samples lie within the box of its ends and the last sample before it widened by
    // that much: a span far beyond the nearest chord so far (or `within`) is passed over
    // without its control points. Its last sample (t = 1) is then its end p2 (but for the
    // sign of a zero, which no distance measured from it shows).
    if (!box && modest && !ordered) {
      const double dx21 = p2.x - p1.x, dy21 = p2.y - p1.y;
      const double h = 0.3 * std::sqrt(dx21 * dx21 + dy21 * dy21) * (1.0 + 1e-9);
      const double b[4] = {std::min({prev.x, p1.x, p2.x}) - h, std::min({prev.y, p1.y, p2.y}) - h,
                           std::max({prev.x, p1.x, p2.x}) + h, std::max({prev.y, p1.y, p2.y}) + h};
      const double m = 1e-9 * (1.0 + std::max(std::fabs(b[0]), std::fabs(b[2])) + std::max(std::fabs(b[1]), std::fabs(b[3])));
      const double dx = std::max({b[0] - m - px, px - b[2] - m, 0.0}), dy = std::max({b[1] - m - py, py - b[3] - m, 0.0});
      const double limit = std::min(best, within) * (1.0 + 1e-9) + room;
      if (dx * dx + dy * dy > limit * limit) {
        prev = p2;
        return;
      }
    }
    tgDPoint q[4];
    CurveSpanBezier(p0, p1, p2, p3, q);
    // The span's samples lie within the box of its control points (and the chords from the
    // last sample before it): a span wholly farther from P than the nearest chord so far (or
    // `within`) is passed over but for its last sample, where the next span starts.
    if (!box) {
      double b[4] = {prev.x, prev.y, prev.x, prev.y};
      for (const tgDPoint& c : q) Extend(b, c.x, c.y);
      const double m = 1e-9 * (1.0 + std::max(std::fabs(b[0]), std::fabs(b[2])) + std::max(std::fabs(b[1]), std::fabs(b[3])));
      const double dx = std::max({b[0] - m - px, px - b[2] - m, 0.0}), dy = std::max({b[1] - m - py, py - b[3] - m, 0.0});
      const double limit = std::min(best, within) * (1.0 + 1e-9) + room;
      if (dx * dx + dy * dy > limit * limit) {
        prev = CubicBezierPoint(q, 0.05 * 20);
        return;
      }
    }
    for (int k = 1; k <= 20; ++k) {
      const tgDPoint s = CubicBezierPoint(q, 0.05 * k);
      best = NearerSegment(prev.x, prev.y, s.x, s.y, px, py, best);
      Extend(box, s.x, s.y);
      prev = s;
    }
  };
  auto at = [&](int32_t i) { return closed ? points[((i % n) + n) % n] : points[std::clamp(i, 0, n - 1)]; };
  const int32_t spans = closed ? n : n - 1;
  if (box || !modest) {
    for (int32_t i = 0; i < spans; ++i) span(at(i - 1), at(i), at(i + 1), at(i + 2));
    return best;
  }
  // Without a box to fill, and with every sample a finite number, each span's chords start at
  // the span's own first pass point (the last sample of a span is its end exactly), so the
  // spans may be measured in any order with the same least distance: nearest first by the
  // box of their ends widened as their samples may reach (as in `span`), so that the nearest
  // chord is met early and the spans beyond it are passed over by their box alone.
  struct TSpanKey {
    double D2;
    int32_t I;
  };
  std::array<TSpanKey, 100> keys;
  for (int32_t i = 0; i < spans; ++i) {
    const tgDPoint p1 = at(i), p2 = at(i + 1);
    const double dx21 = p2.x - p1.x, dy21 = p2.y - p1.y;
    const double h = 0.3 * std::sqrt(dx21 * dx21 + dy21 * dy21) * (1.0 + 1e-9);
    const double b[4] = {std::min(p1.x, p2.x) - h, std::min(p1.y, p2.y) - h, std::max(p1.x, p2.x) + h,
                         std::max(p1.y, p2.y) + h};
    const double m = 1e-9 * (1.0 + std::max(std::fabs(b[0]), std::fabs(b[2])) + std::max(std::fabs(b[1]), std::fabs(b[3])));
    const double dx = std::max({b[0] - m - px, px - b[2] - m, 0.0}), dy = std::max({b[1] - m - py, py - b[3] - m, 0.0});
    keys[size_t(i)] = {dx * dx + dy * dy, i};
  }
  ordered = true;
  std::sort(keys.begin(), keys.begin() + spans,
            [](const TSpanKey& a, const TSpanKey& b) { return a.D2 < b.D2 || (a.D2 == b.D2 && a.I < b.I); });
  for (int32_t k = 0; k < spans; ++k) {
    const double limit = std::min(best, within) * (1.0 + 1e-9) + room;
    // Every later span's box is at least as far.
    if (keys[size_t(k)].D2 > limit * limit) break;
    const int32_t i = keys[size_t(k)].I;
    prev = at(i);
    span(at(i - 1), at(i), at(i + 1), at(i + 2));
  }
  return best;
}

double PointHatchDistance(double px, double py, const tgP2Array& segments, double* box, double within) {
  double best = kNoHitDistance;
  if (box) {
    for (const tgP2& s : segments)
      if (!AllFinite(s.x1, s.y1, s.x2, s.y2)) return kNoHitDistance;
    for (const tgP2& s : segments) {
      best = NearerSegment(s.x1, s.y1, s.x2, s.y2, px, py, best);
      Extend(box, s.x1, s.y1);
      Extend(box, s.x2, s.y2);
    }
    return best;
  }
  // Without a box to fill, a segment whose box lies beyond the nearest so far and `within` is
  // passed over (one that is not a number still makes the whole hatch miss).
  const double room = Room(px, py);
  double limit = Limit(best, within, room);
  for (const tgP2& s : segments) {
    if (!AllFinite(s.x1, s.y1, s.x2, s.y2)) return kNoHitDistance;
    if (BoxBeyond(std::min(s.x1, s.x2), std::min(s.y1, s.y2), std::max(s.x1, s.x2), std::max(s.y1, s.y2), px, py,
                  limit))
      continue;
    const double d = NearerSegment(s.x1, s.y1, s.x2, s.y2, px, py, best);
    if (d < best) {
      best = d;
      limit = Limit(best, within, room);
    }
  }
  return best;
}

namespace {

// The corners of a one-line text's box as the hit test takes them (anchor, above it, above the
// far end, the far end), or false for an empty text or corners that are not numbers.
bool TextBoxCorners(double x, double y, double angle, double size, size_t bytes, double dimScale, double q[8]) {
  if (bytes == 0) return false;
  const double h = size * dimScale;
  const double w = h * 0.5 * double(bytes);
  // Most texts of a drawing share a few angles (mostly none): the sines and cosines of the
  // last angle are kept, for the same bits of the same angle.
  struct TTurn {
    bool known;
    uint64_t angle;
    double ux, uy, vx, vy;
  };
  thread_local TTurn turn = {false, 0, 0, 0, 0, 0};
  if (!turn.known || Bits(angle) != turn.angle)
    turn = {true, Bits(angle), std::cos(angle), std::sin(angle), std::cos(angle + geom::kHalfPi),
            std::sin(angle + geom::kHalfPi)};
  q[0] = x;
  q[1] = y;
  q[2] = x + h * turn.vx;
  q[3] = y + h * turn.vy;
  q[4] = q[2] + w * turn.ux;
  q[5] = q[3] + w * turn.uy;
  q[6] = x + w * turn.ux;
  q[7] = y + w * turn.uy;
  for (int k = 2; k < 8; ++k)
    if (!std::isfinite(q[k])) return false;
  return true;
}

}  // namespace

double PointTextBoxDistance(double px, double py, double x, double y, double angle, double size, size_t bytes,
                            double dimScale, double* box) {
  double q[8];
  if (!TextBoxCorners(x, y, angle, size, bytes, dimScale, q)) return kNoHitDistance;
  for (int k = 0; k < 4; ++k) Extend(box, q[2 * k], q[2 * k + 1]);
  double best = PointSegmentDistance(q[0], q[1], q[2], q[3], px, py);
  best = MinSegment(best, q[2], q[3], q[4], q[5], px, py);
  best = MinSegment(best, q[4], q[5], q[6], q[7], px, py);
  best = MinSegment(best, q[6], q[7], q[0], q[1], px, py);
  return best;
}

double MultiTextHitTest(double px, double py, double x, double y, double size, int32_t longest, int32_t lines,
                        double dimScale) {
  const double h = size * dimScale;
  const double right = x + h * 0.5 * double(longest);
  const double bottom = y - h * double(lines);
  if (!std::isfinite(right) || !std::isfinite(bottom)) return kNoHitDistance;
  return RectOutCode(x, y, right, bottom, px, py) == 0 ? 0.0 : kNoHitDistance;
}

double PointDisplayListDistance(double px, double py, const TDisplayList& list, double dimScale, double* box,
                                double within) {
  double best = kNoHitDistance;
  // Without a box to fill, an entry whose box lies beyond the nearest so far and `within` is
  // passed over: the least of the rest is the least of all whenever it is at most `within`.
  const bool pass = box == nullptr;
  const double room = Room(px, py);
  double limit = pass ? Limit(best, within, room) : kInf;
  const int32_t n = list.Count();
  for (int32_t i = 0; i < n; ++i) {
    const tgDrawBuf& e = list[i];
    const double* c = e.Coord;
    double d = kNoHitDistance;
    switch (e.Kind) {
      case kDlLine:
        if (!AllFinite(c, 4)) break;
        if (pass && BoxBeyond(std::min(c[0], c[2]), std::min(c[1], c[3]), std::max(c[0], c[2]), std::max(c[1], c[3]),
                              px, py, limit))
          break;
        d = NearerSegment(c[0], c[1], c[2], c[3], px, py, best);
        Extend(box, c[0], c[1]);
        Extend(box, c[2], c[3]);
        break;
      case kDlCircle:
      case kDlDotHollow:
      case kDlDotFilled: {
        if (!AllFinite(c, 3)) break;
        const double r = std::fabs(c[2]);
        if (pass && BoxBeyond(c[0] - r, c[1] - r, c[0] + r, c[1] + r, px, py, limit)) break;
        d = PointCircleDistance(c[0], c[1], c[2], px, py);
        Extend(box, c[0] - r, c[1] - r);
        Extend(box, c[0] + r, c[1] + r);
        break;
      }
      case kDlArc: {
        if (!AllFinite(c, 5)) break;
        // The arc and its ends lie on its circle.
        const double r = std::fabs(c[2]);
        if (pass && BoxBeyond(c[0] - r, c[1] - r, c[0] + r, c[1] + r, px, py, limit)) break;
        d = PointArcDistance(c[0], c[1], c[2], c[3], c[4], px, py);
        Extend(box, c[0] - r, c[1] - r);
        Extend(box, c[0] + r, c[1] + r);
        break;
      }
      case kDlTriangleHollow:
      case kDlTriangleFilled: {
        if (!AllFinite(c, 6)) break;
        if (pass && BoxBeyond(std::min({c[0], c[2], c[4]}), std::min({c[1], c[3], c[5]}), std::max({c[0], c[2], c[4]}),
                              std::max({c[1], c[3], c[5]}), px, py, limit))
          break;
        d = PointSegmentDistance(c[0], c[1], c[2], c[3], px, py);
        d = MinSegment(d, c[2], c[3], c[4], c[5], px, py);
        d = MinSegment(d, c[4], c[5], c[0], c[1], px, py);
        for (int k = 0; k < 3; ++k) Extend(box, c[2 * k], c[2 * k + 1]);
        break;
      }
      case kDlText: {
        if (!AllFinite(c, 4)) break;
        if (pass) {
          // Every corner of the text's box lies within its height and width of the anchor.
          const double h = std::fabs(c[3] * dimScale), r = (h + h * 0.5 * double(e.Text.size())) * (1.0 + 1e-9);
          if (BoxBeyond(c[0] - r, c[1] - r, c[0] + r, c[1] + r, px, py, limit)) break;
        }
        d = PointTextBoxDistance(px, py, c[0], c[1], c[2], c[3], e.Text.size(), dimScale, box);
        break;
      }
      default: break;
    }
    if (d < best) {
      best = d;
      if (pass) limit = Limit(best, within, room);
    }
  }
  return best;
}

double ElementDistance(TMDIChild* W, int32_t i, double px, double py) {
  if (!W || i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size()) return kNoHitDistance;
  const double d = Measure(W, i, px, py, nullptr);
  return std::isfinite(d) ? d : kNoHitDistance;
}

// ---------------------------------------------------------------- candidate search

int32_t CollectCandidates(TMDIChild* W, double px, double py, double tolerance, TSearch search, int32_t most) {
  W->CandidateCount = 0;
  W->CandidateIndex = 0;
  W->Cut.On = false;
  const int32_t count = std::min<int32_t>(W->ElementCount, int32_t(W->Elements.size()));
  // A cursor point that is not a number (a view gone wrong) finds nothing.
  if (!std::isfinite(px) || !std::isfinite(py) || !(tolerance > 0)) return 0;
  const bool hover = search == TSearch::Hover;
  const int32_t filter = W->PickFilter, flags = W->InputFlags;
  const bool pageOnly = hover && (filter & (kPickCurrentPage | kPickCurrentLayer));
  const bool layerOnly = hover && (filter & kPickCurrentLayer);
  const bool annotationsOut = hover && (flags & kInSnapPoint) && !ButtonDown(W, TButtonId::OnPointButton);

  // Every element within the tolerance, in ascending order; the nearest 127 are kept.
  static std::vector<TMDIChild::TCandidate> found;
  found.clear();
  if (found.capacity() < 1024) found.reserve(1024);
  // `within`: a distance beyond it cannot make the list (see Measure).
  auto consider = [&](int32_t i, double within) {
    const tgDrawBase& e = W->Elements[size_t(i)];
    if (e.Deleted || !e.Drawn) return;
    if (!LayerShown(W, e)) return;
    if (pageOnly && e.Page != W->CurrentPage) return;
    if (layerOnly && e.Layer != W->CurrentLayer) return;
    if (annotationsOut && e.Kind >= 16) return;
    if (hover && (i == W->HeldElement || i == W->ExcludedElement)) return;
    if (hover ? !Admitted(e.Kind, filter, flags) : (e.Kind < kLine || e.Kind > kArc)) return;
    const double d = Measure(W, i, px, py, nullptr, within);
    if (d < tolerance && d <= within && std::isfinite(d)) found.push_back({i, d});
  };
  auto closer = [](const TMDIChild::TCandidate& a, const TMDIChild::TCandidate& b) {
    return a.Distance < b.Distance || (a.Distance == b.Distance && a.Index < b.Index);
  };
  // Nearest first; equal distances keep the order of the element indices, as the bubble
  // sort that swaps only strictly greater neighbours always did. Of more than 127 elements
  // under the cursor the nearest are kept, not the first ones met (the indices are distinct,
  // so distance then index is a total order and the answer is the stable sort's).
  const size_t keep = size_t(std::clamp<int32_t>(most, 1, kMaxCandidates));
  if (g_culling) {
    // The index hands the elements over by the distance of their boxes, nearest first; an
    // element is never nearer than its box (less the rounding the margin allows for), so once
    // 127 are kept, none whose box lies beyond the farthest of them can take its place.
    // `found` is a heap with the farthest kept on top.
    //
    // The kinds whose measure is dear (many chords, an exploded shape, a turned box) wait in
    // `later`, in the walk's order, until the walk is done: by then the cheap ones have
    // brought the reach in, so fewer of the dear ones are measured at all, and those that are
    // are measured within a shorter reach. The 127 kept are the least by distance then index
    // whatever the order they come in, and the reach only shrinks, so every element whose box
    // lies within the final reach is still measured: the answer is the same.
    //
    // The walk first goes only as far as the nearest 127 reached on the last search of this
    // kind, with some room: where the drawing is dense that is a small part of the
    // tolerance, and every cell and box beyond it is never looked at. The answer of such a
    // short walk is final when it kept 127 and the farthest of them (with the margin's
    // slack) lies within its start: every element it did not measure has a box beyond the
    // start, so it is farther than all 127 kept. Otherwise the walk is made again over the
    // whole tolerance.
    const double m = Margin(tolerance, px, py);
    const double slack = m - tolerance;
    double reach = m;
    static std::vector<std::pair<double, int32_t>> later;
    if (later.capacity() < 1024) later.reserve(1024);
    auto walk = [&](double start) {
      found.clear();
      later.clear();
      reach = start;
      auto measure = [&](int32_t i) {
        const size_t before = found.size();
        consider(i, reach);
        if (found.size() != before) {
          std::push_heap(found.begin(), found.end(), closer);
          if (found.size() > keep) {
            std::pop_heap(found.begin(), found.end(), closer);
            found.pop_back();
          }
        }
        reach = found.size() < keep ? start : std::min(start, found.front().Distance + slack);
      };
      W->NearestElements(px, py, start, [&](int32_t i, double key) -> double {
        if (i >= count) return reach;
        if (DearToMeasure(W->Elements[size_t(i)].Kind)) {
          later.push_back({key, i});
          return reach;
        }
        measure(i);
        return reach;
      });
      for (const auto& [key, i] : later) {
        if (key > reach) break;  // in ascending order: none after it is within reach either
        measure(i);
      }
      return found.size() == keep && found.front().Distance + slack <= start;
    };
    // A search for the first few reaches far less than one for the whole list: each keeps
    // its own guess.
    double& guess = g_lastReach[!hover ? 1 : keep < size_t(kMaxCandidates) ? 2 : 0];
    const double start = g_shortWalk && guess > 0 ? std::min(m, guess * 1.35) : m;
    const bool full = walk(start);
    if (!full && start < m) walk(m);
    guess = found.size() == keep ? found.front().Distance + slack : 0.0;
    std::sort_heap(found.begin(), found.end(), closer);
  } else {
    for (int32_t i = 0; i < count; ++i) consider(i, kNoHitDistance);
    const size_t n = std::min(found.size(), keep);
    std::partial_sort(found.begin(), found.begin() + ptrdiff_t(n), found.end(), closer);
    found.resize(n);
  }
  std::copy(found.begin(), found.end(), W->Candidates);
  W->CandidateCount = int32_t(found.size());
  if (keep < size_t(kMaxCandidates) && found.size() == keep) {
    W->Cut = {.On = true, .Search = uint8_t(search), .Point = {px, py}, .Tolerance = tolerance};
  }
  return W->CandidateCount;
}

void CompleteCandidates(TMDIChild* W) {
  if (!W || !W->Cut.On) return;
  const int32_t index = W->CandidateIndex;
  const int32_t firstCount = std::min(W->CandidateCount, kMaxCandidates);
  const std::vector<TMDIChild::TCandidate> first(W->Candidates, W->Candidates + firstCount);
  CollectCandidates(W, W->Cut.Point.x, W->Cut.Point.y, W->Cut.Tolerance, TSearch(W->Cut.Search));
  // The ones the move found stay in front as it found them: marking the hovered element draws
  // it again, and one drawn beyond the window's edge no longer counts as drawn, so the search
  // made now may leave it out. The rest follow in their order, the list 127 long at most, so
  // that it is the list a search for all of them at the move would have made.
  std::vector<TMDIChild::TCandidate> rest(W->Candidates, W->Candidates + W->CandidateCount);
  int32_t n = 0;
  for (const auto& c : first) W->Candidates[n++] = c;
  for (const auto& c : rest) {
    if (n == kMaxCandidates) break;
    const bool found = std::any_of(first.begin(), first.end(), [&](const auto& f) { return f.Index == c.Index; });
    if (!found) W->Candidates[n++] = c;
  }
  W->CandidateCount = n;
  W->CandidateIndex = std::min(index, std::max(n - 1, 0));
}

namespace {

// The box PointDisplayListDistance gives of a list (with `box` starting empty), without the
// distances: the same entries, the same tests of their numbers, the same points in the same
// order, so the same bits.
void DisplayListBox(const TDisplayList& list, double dimScale, double* box) {
  const int32_t n = list.Count();
  for (int32_t i = 0; i < n; ++i) {
    const tgDrawBuf& e = list[i];
    const double* c = e.Coord;
    switch (e.Kind) {
      case kDlLine:
        if (!AllFinite(c, 4)) break;
        Extend(box, c[0], c[1]);
        Extend(box, c[2], c[3]);
        break;
      case kDlCircle:
      case kDlDotHollow:
      case kDlDotFilled:
      case kDlArc: {  // an arc's box is its circle's
        if (!AllFinite(c, e.Kind == kDlArc ? 5 : 3)) break;
        const double r = std::fabs(c[2]);
        Extend(box, c[0] - r, c[1] - r);
        Extend(box, c[0] + r, c[1] + r);
        break;
      }
      case kDlTriangleHollow:
      case kDlTriangleFilled: {
        if (!AllFinite(c, 6)) break;
        for (int k = 0; k < 3; ++k) Extend(box, c[2 * k], c[2 * k + 1]);
        break;
      }
      case kDlText: {
        if (!AllFinite(c, 4)) break;
        // The corners of PointTextBoxDistance's box, as it takes them.
        double q[8];
        if (!TextBoxCorners(c[0], c[1], c[2], c[3], e.Text.size(), dimScale, q)) break;
        for (int k = 0; k < 4; ++k) Extend(box, q[2 * k], q[2 * k + 1]);
        break;
      }
      default: break;
    }
  }
}

// The box Measure(W, i, 0, 0, box) gives of a symbol or an annotation, exploded into this
// thread's own list (the window's DisplayList is left as it was): what IndexBox takes for
// these kinds, on whichever thread asks.
void ExplodedBox(TMDIChild* W, int32_t i, double box[4]) {
  const tgDrawBase& e = W->Elements[size_t(i)];
  thread_local TDisplayList list;
  const TDisplayListTarget into(list);
  if (e.Kind == kSymbol) {
    if (!Finite(e, 4)) return;
    list.Clear();
    W->SymbolToDisplayList(e.D(0), e.D(1), e.D(2), e.D(3), PoolString(W, e.Str1), 0);
  } else {
    if (!Finite(e, AttributeOffset(e.Kind) / 8)) return;
    list.Clear();
    W->AnnotationToDisplayList(i);
  }
  DisplayListBox(list, W->PageDimScale(), box);
}

}  // namespace

int IndexBox(TMDIChild* W, int32_t i, double box[4]) {
  if (!W || i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size()) return TSpatialIndex::kNoBox;
  const tgDrawBase& e = W->Elements[size_t(i)];
  switch (e.Kind) {
    case kLine:
      // The segment runs from corner to corner of its box: which diagonal is told by whether
      // its ends rise together.
      if (!W->TDocument::ElementBounds(i, box)) return TSpatialIndex::kNoBox;
      return (e.D(2) >= e.D(0)) == (e.D(3) >= e.D(1)) ? TSpatialIndex::kRisingSegment
                                                      : TSpatialIndex::kFallingSegment;
    case kCircle:
    case kArc:
      // On the circle of the radius's size about the centre (an arc's ends too), whatever
      // the sign of the radius: the box is that circle's.
      if (!W->TDocument::ElementBounds(i, box)) return TSpatialIndex::kNoBox;
      return TSpatialIndex::kCircle;
    case kEllipse: {
      // Every point of the ellipse, at whatever parameter, lies within the extents of the
      // turned axes: half-widths sqrt((a cos)^2 + (b sin)^2) and sqrt((a sin)^2 + (b cos)^2).
      const double a = std::fabs(e.D(3)) * 0.5, b = std::fabs(e.D(4)) * 0.5;
      const double ct = std::cos(e.D(2)), st = std::sin(e.D(2));
      const double hx = std::sqrt(a * ct * (a * ct) + b * st * (b * st));
      const double hy = std::sqrt(a * st * (a * st) + b * ct * (b * ct));
      box[0] = e.D(0) - hx;
      box[1] = e.D(1) - hy;
      box[2] = e.D(0) + hx;
      box[3] = e.D(1) + hy;
      return TSpatialIndex::kBox;
    }
    case kText: {
      // The text's box lies within h + w of its anchor, whatever its angle (within the disk
      // of that radius, which the index keeps as the disk inscribed in this box).
      if (!Finite(e, 4)) return TSpatialIndex::kNoBox;
      const double h = std::fabs(e.D(3) * W->PageDimScale());
      const double reach = h + h * 0.5 * double(PoolString(W, e.Str1).size());
      box[0] = e.D(0) - reach;
      box[1] = e.D(1) - reach;
      box[2] = e.D(0) + reach;
      box[3] = e.D(1) + reach;
      return TSpatialIndex::kDisk;
    }
    case kMultiText: {
      if (!Finite(e, 4)) return TSpatialIndex::kNoBox;
      const double h = e.D(3) * W->PageDimScale();
      const double x0 = e.D(0), y0 = e.D(1), x1 = x0 + h * 0.5 * e.MultiLongestLine(), y1 = y0 - h * e.MultiLineCount();
      box[0] = std::min(x0, x1);
      box[1] = std::min(y0, y1);
      box[2] = std::max(x0, x1);
      box[3] = std::max(y0, y1);
      return TSpatialIndex::kBox;
    }
    case kSymbol:
    case kCurve:
      break;
    default:
      if (!IsAnnotationKind(e.Kind)) return W->TDocument::ElementBounds(i, box) ? TSpatialIndex::kBox : TSpatialIndex::kNoBox;
      break;
  }
  double b[4] = {kInf, kInf, -kInf, -kInf};
  if (e.Kind == kCurve)
    Measure(W, i, 0.0, 0.0, b);
  else
    ExplodedBox(W, i, b);
  if (!(b[0] <= b[2] && b[1] <= b[3])) return TSpatialIndex::kNoBox;
  std::copy(b, b + 4, box);
  return TSpatialIndex::kBox;
}

bool IndexBoxShared(uint8_t kind) {
  // The document takes the kinds of geometry alone on its helper threads by itself; of the
  // rest, these read only the element, its curve block and its strings, and symbols and
  // annotations are exploded into the asking thread's own list (see TDocView's explosions).
  return kind == kCurve || kind == kText || kind == kMultiText || kind == kSymbol || IsAnnotationKind(kind);
}

bool ElementBox(TMDIChild* W, int32_t i, double box[4]) { return IndexBox(W, i, box) != TSpatialIndex::kNoBox; }

uint64_t BoundsContext(const TMDIChild* W) { return ContextKey(W); }

void PrepareHover(TMDIChild* W) {
  if (!W) return;
  // A window with no room on screen (a drawing opened headless) has no mouse to wait for, and
  // its fitted view is so far out that the reach would take in the whole drawing; its index
  // is laid when something first asks it.
  if (W->ClientWidth <= 0 || W->ClientHeight <= 0) return;
  W->IndexedWidestWidth();
  if (W->ElementCount <= 0 || !(W->Zoom > 0)) return;
  double x, y;
  W->ScreenToWorld(W->ClientWidth / 2, W->ClientHeight / 2, x, y);
  TMDIChild::TCandidate kept[kMaxCandidates];
  std::copy(W->Candidates, W->Candidates + kMaxCandidates, kept);
  const int32_t count = W->CandidateCount, index = W->CandidateIndex;
  const TMDIChild::TCutSearch cut = W->Cut;
  if (CollectCandidates(W, x, y, HitTolerance(W), TSearch::Hover, kHoverCandidates) > 0)
    (void)ElementDescription(W, W->Candidates[0].Index);
  std::copy(kept, kept + kMaxCandidates, W->Candidates);
  W->CandidateCount = count;
  W->CandidateIndex = index;
  W->Cut = cut;
}

// ---------------------------------------------------------------- hovered element

std::string ElementDescription(const TMDIChild* W, int32_t i) {
  if (!W || i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size()) return {};
  const tgDrawBase& e = W->Elements[size_t(i)];
  auto f = [](double v) { return FormatTrimmed(v); };
  auto prefix = [](int32_t id) { return LookupMessage(id) + " "; };
  switch (e.Kind) {
    case kPoint: return prefix(kDescPoint) + f(e.D(0)) + ", " + f(e.D(1));
    case kLine: return prefix(kDescLine) + f(e.D(0)) + ", " + f(e.D(1)) + ", " + f(e.D(2)) + ", " + f(e.D(3));
    case kCircle: return prefix(kDescCircle) + f(e.D(0)) + ", " + f(e.D(1)) + ", " + f(e.D(2)) + "(" + f(2 * e.D(2)) + ")";
    case kArc:
      return prefix(kDescArc) + f(e.D(0)) + ", " + f(e.D(1)) + ", " + f(e.D(2)) + "(" + f(2 * e.D(2)) + ")" + ", " +
             f(RadiansToDegrees(e.D(3))) + ", " + f(RadiansToDegrees(e.D(4)));
    case kSymbol: return prefix(kDescSymbol) + f(e.D(0)) + ", " + f(e.D(1)) + ", " + PoolString(W, e.Str1);
    default: return {};
  }
}

void DrawHoverMark(TMDIChild* W, int32_t i) {
  if (!W || i < 0 || i >= W->ElementCount) return;
  DrawElementBeneathRubberBand(W, i, 21);
}

void HoverNearestElement(TMDIChild* W, double px, double py) {
  // A snap mark or a ready free point left from point input goes first: the box would stay
  // on the screen and a click would take the cursor point as the marked one.
  if (W->HoverState == -2) ClearHighlight(W);
  if (W->HoverState == -3) W->HoverState = -1;
  W->LastInputPoint = {px, py};
  if (W->PickFilter == 0) return;
  if (W->CandidateCount > 0) {
    W->CursorId = W->CandidateCount == 1 ? kCursorArrow : kCursorNext;
    const int32_t c = W->Candidates[W->CandidateIndex].Index;
    if (c == W->HoverState) return;
    if (W->HoverState >= 0 && W->HoverState != W->HeldElement) ClearHighlight(W);
    W->HoverState = c;
    DrawHoverMark(W, c);
    W->Form().SetStatusPanel(11, ElementDescription(W, c));
  } else {
    // The cursor has left every element: the description of the last one goes with it, so
    // that the status bar never describes what is no longer under the cursor.
    if (W->HoverState >= 0) W->Form().SetStatusPanel(11, "");
    if (W->HoverState >= 0 && W->HoverState != W->HeldElement) ClearHighlight(W);
    W->HoverState = -1;
    W->CursorId = kCursorArrow;
  }
}

}  // namespace hit
