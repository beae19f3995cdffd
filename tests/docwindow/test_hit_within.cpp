// Ellipses and curves measured with a bound: parts that cannot come within it are passed
// over, yet every distance at or below the bound is exactly the one of measuring every chord,
// and one beyond it is never answered as lying within it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "docwindow/HitTest.h"
#include "document/CurveSpans.h"
#include "document/Geometry.h"
#include "render/DisplayList.h"

namespace {

constexpr double kStep = 0.0872664625997164739;  // the chords' 5 degrees

// Every chord of the ellipse measured, one after the other, as the hover search always did.
double EveryEllipseChord(double px, double py, double cx, double cy, double axis, double major, double minor,
                         double t0, double t1) {
  if (t1 - t0 > 2 * M_PI) t1 = t0 + 2 * M_PI;
  const double a = major * 0.5, b = minor * 0.5, ct = std::cos(axis), st = std::sin(axis);
  auto at = [&](double t, double& x, double& y) {
    const double u = a * std::cos(t), v = b * std::sin(t);
    x = cx + u * ct - v * st;
    y = cy + u * st + v * ct;
  };
  double best = hit::kNoHitDistance, x0, y0, t = t0;
  at(t0, x0, y0);
  while (t < t1) {
    const double tn = std::min(t + kStep, t1);
    if (!(tn > t)) break;
    double x1, y1;
    at(tn, x1, y1);
    best = std::min(best, PointSegmentDistance(x0, y0, x1, y1, px, py));
    x0 = x1;
    y0 = y1;
    t = tn;
  }
  return best;
}

// Every sample of every span of the curve measured.
double EveryCurveChord(double px, double py, const std::vector<tgDPoint>& p, bool closed) {
  const int32_t n = int32_t(p.size());
  double best = hit::kNoHitDistance;
  tgDPoint prev = p[0];
  auto span = [&](const tgDPoint& p0, const tgDPoint& p1, const tgDPoint& p2, const tgDPoint& p3) {
    tgDPoint q[4];
    CurveSpanBezier(p0, p1, p2, p3, q);
    for (int k = 1; k <= 20; ++k) {
      const tgDPoint s = CubicBezierPoint(q, 0.05 * k);
      best = std::min(best, PointSegmentDistance(prev.x, prev.y, s.x, s.y, px, py));
      prev = s;
    }
  };
  if (!closed) {
    auto at = [&](int32_t i) { return p[size_t(std::clamp(i, 0, n - 1))]; };
    for (int32_t i = 0; i + 1 < n; ++i) span(at(i - 1), at(i), at(i + 1), at(i + 2));
  } else {
    auto at = [&](int32_t i) { return p[size_t(((i % n) + n) % n)]; };
    for (int32_t i = 0; i < n; ++i) span(at(i - 1), at(i), at(i + 1), at(i + 2));
  }
  return best;
}

// A distance measured within `within` agrees with measuring everything: the same number
// when it is at most `within`, and beyond `within` when the full measure is.
void ExpectAgrees(double bounded, double full, double within) {
  if (full <= within)
    EXPECT_EQ(bounded, full) << "within " << within;
  else
    EXPECT_GT(bounded, within) << "full " << full;
}

TEST(HitWithin, EllipsesAnswerAsEveryChord) {
  struct TCase {
    double cx, cy, axis, major, minor, t0, t1;
  };
  const TCase cases[] = {
      {0, 0, 0, 40, 20, 0, 2 * M_PI},          // whole
      {5, -3, 0.7, 30, 30, 0, 2 * M_PI},       // a circle
      {100, 50, 2.1, 60, 4, 0.3, 2.9},         // a flat arc of it
      {0, 0, 0, 10, 0, 0, 2 * M_PI},           // no width: a line twice
      {1e6, -2e6, 1.0, 80, 30, -1, 1.5},       // far from the origin
      {0, 0, 0.2, 20, 10, 0, 9 * M_PI},        // more than one turn
      {0, 0, 0.2, 20, 10, 1.0, 1.0 + 1e-12},   // hardly any span
      {-7, 3, -0.4, 18, 36, 2.0, 0.5},         // an end before its start: nothing
  };
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.major);
    for (int k = 0; k < 400; ++k) {
      const double r = std::max(c.major, c.minor);
      const double px = c.cx + unit(rng) * r, py = c.cy + unit(rng) * r;
      const double full = EveryEllipseChord(px, py, c.cx, c.cy, c.axis, c.major, c.minor, c.t0, c.t1);
      EXPECT_EQ(hit::PointEllipseDistance(px, py, c.cx, c.cy, c.axis, c.major, c.minor, c.t0, c.t1), full);
      for (double within : {0.0, 0.5, 3.0, 14.0, full, full * 0.999, full * 1.001})
        ExpectAgrees(hit::PointEllipseDistance(px, py, c.cx, c.cy, c.axis, c.major, c.minor, c.t0, c.t1, within),
                     full, within);
    }
  }
}

TEST(HitWithin, CurvesAnswerAsEverySample) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int shape = 0; shape < 12; ++shape) {
    const bool closed = shape % 3 == 0;
    const double offset = shape % 4 == 1 ? 1e6 : 0.0;
    std::vector<tgDPoint> p;
    for (int k = 0; k < 2 + shape; ++k) p.push_back({offset + k * 10 + unit(rng) * 8, offset + unit(rng) * 20});
    SCOPED_TRACE(shape);
    for (int k = 0; k < 200; ++k) {
      const double px = offset + unit(rng) * 10 + 5 * shape, py = offset + unit(rng) * 30;
      const double full = EveryCurveChord(px, py, p, closed);
      const int32_t n = int32_t(p.size());
      EXPECT_EQ(hit::PointCurveDistance(px, py, p.data(), n, closed), full);
      for (double within : {0.0, 0.5, 3.0, 14.0, full, full * 0.999, full * 1.001})
        ExpectAgrees(hit::PointCurveDistance(px, py, p.data(), n, closed, nullptr, within), full, within);
    }
  }
}

// Curves of every kind of shape, measured span by span nearest first, answer as every sample
// measured in turn (and as the measure that fills a box, which takes every span in order):
// open and closed, of two points, with all points the same, with repeated and collinear
// points, symmetric ones where the least is tied, far from the origin, and so large that the
// spans' samples overflow; probed about them, on their pass points and at their middle.
TEST(HitWithin, CurvesNearestSpanFirstAnswerAsInOrder) {
  std::vector<std::vector<tgDPoint>> shapes = {
      {{0, 0}, {10, 0}},
      {{3, 3}, {3, 3}, {3, 3}, {3, 3}},
      {{0, 0}, {0, 0}, {10, 5}, {10, 5}, {20, 0}},
      {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}},
      {{-10, 0}, {0, 10}, {10, 0}, {0, -10}},
      {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}},
      {{0, 0}, {40, 1}, {0, 2}, {40, 3}, {0, 4}, {40, 5}, {0, 6}},
      {{1e9, 1e9}, {1e9 + 10, 1e9 + 3}, {1e9 + 20, 1e9 - 4}, {1e9 + 30, 1e9}},
      {{-1e12, 5e11}, {-1e12 + 7, 5e11 + 7}, {-1e12 + 14, 5e11}},
      {{1e149, 0}, {-1e149, 1e149}, {0, -1e149}},
      {{1e200, 0}, {0, 0}, {10, 10}, {-1e200, 1e200}},
      {{1e308, 1e308}, {-1e308, 1e308}, {0, 0}},
  };
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<tgDPoint> many;
  for (int k = 0; k < 100; ++k) many.push_back({std::cos(k * 0.37) * (50 + k), std::sin(k * 0.37) * (50 + k)});
  shapes.push_back(many);
  many.push_back({0, 0});  // more than are read
  shapes.push_back(many);
  for (size_t c = 0; c < shapes.size(); ++c) {
    const std::vector<tgDPoint>& p = shapes[c];
    const int32_t n = int32_t(p.size());
    double lo[2] = {p[0].x, p[0].y}, hi[2] = {p[0].x, p[0].y};
    for (const tgDPoint& q : p) {
      lo[0] = std::min(lo[0], q.x), lo[1] = std::min(lo[1], q.y);
      hi[0] = std::max(hi[0], q.x), hi[1] = std::max(hi[1], q.y);
    }
    const double mx = lo[0] * 0.5 + hi[0] * 0.5, my = lo[1] * 0.5 + hi[1] * 0.5;
    const double rx = (hi[0] * 0.5 - lo[0] * 0.5) * 1.5 + 1, ry = (hi[1] * 0.5 - lo[1] * 0.5) * 1.5 + 1;
    std::vector<tgDPoint> probes = {{mx, my}, {0, 0}};
    for (const tgDPoint& q : p) probes.push_back(q);
    for (int k = 0; k < 150; ++k) probes.push_back({mx + unit(rng) * rx, my + unit(rng) * ry});
    for (bool closed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "shape " << c << (closed ? " closed" : " open"));
      const std::vector<tgDPoint> read(p.begin(), p.begin() + std::min<size_t>(p.size(), 100));
      for (const tgDPoint& q : probes) {
        const double full = read.size() >= 2 ? EveryCurveChord(q.x, q.y, read, closed) : hit::kNoHitDistance;
        double box[4] = {1e300, 1e300, -1e300, -1e300};
        const double inOrder = hit::PointCurveDistance(q.x, q.y, p.data(), n, closed, box);
        const double ordered = hit::PointCurveDistance(q.x, q.y, p.data(), n, closed);
        if (std::isnan(full)) {
          EXPECT_TRUE(std::isnan(ordered));
        } else {
          EXPECT_EQ(ordered, full);
        }
        EXPECT_TRUE(ordered == inOrder || (std::isnan(ordered) && std::isnan(inOrder)));
        for (double within : {0.0, 0.5, 3.0, 14.0, full, full * 0.999, full * 1.001})
          if (!std::isnan(full))
            ExpectAgrees(hit::PointCurveDistance(q.x, q.y, p.data(), n, closed, nullptr, within), full, within);
      }
    }
  }
}

// Segments about P at one scale: at random, through P, of no length, twice the same, and
// pairs at the same distance on either side, so that the least is often tied.
std::vector<tgP2> SegmentsAbout(std::mt19937& rng, double px, double py, double scale, int n) {
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<tgP2> s;
  for (int k = 0; k < n; ++k) {
    const double x = px + unit(rng) * scale, y = py + unit(rng) * scale;
    switch (k % 6) {
      case 0: s.push_back({x, y, px + unit(rng) * scale, py + unit(rng) * scale}); break;
      case 1: s.push_back({x, y, 2 * px - x, 2 * py - y}); break;  // through P (or nearly)
      case 2: s.push_back({x, y, x, y}); break;                    // a point
      case 3: s.push_back(s.back()); break;                        // the same again
      case 4: {
        const double d = std::fabs(unit(rng)) * scale;
        s.push_back({px - scale, py + d, px + scale, py + d});
        s.push_back({px - scale, py - d, px + scale, py - d});
        break;
      }
      default: s.push_back({x, y, x + unit(rng) * scale * 1e-9, y}); break;  // very short
    }
  }
  return s;
}

// The same answer: the same number, or both not a number (a box whose corners overflow).
void ExpectSame(double fast, double full) {
  if (std::isnan(full))
    EXPECT_TRUE(std::isnan(fast)) << fast;
  else
    EXPECT_EQ(fast, full);
}

double EverySegment(double px, double py, const std::vector<tgP2>& s) {
  double best = hit::kNoHitDistance;
  for (const tgP2& g : s) best = std::min(best, PointSegmentDistance(g.x1, g.y1, g.x2, g.y2, px, py));
  return best;
}

// Scales from tiny (squares below the smallest double) to huge (squares beyond the largest),
// about the origin and far from it.
const double kScales[] = {1e-170, 1e-6, 1.0, 25.0, 1e6, 1e140, 1e160, 1e300};

TEST(HitWithin, HatchesAnswerAsEverySegment) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (double scale : kScales)
    for (double offset : {0.0, 1e6, 1e15}) {
      SCOPED_TRACE(scale);
      SCOPED_TRACE(offset);
      for (int k = 0; k < 150; ++k) {
        const double px = offset + unit(rng) * scale, py = -offset + unit(rng) * scale;
        const std::vector<tgP2> s = SegmentsAbout(rng, px, py, scale, 1 + k % 40);
        ExpectSame(hit::PointHatchDistance(px, py, s), EverySegment(px, py, s));
        ExpectSame(hit::PointHatchDistance(px + scale * 0.3, py, s), EverySegment(px + scale * 0.3, py, s));
      }
    }
}

// The bounds a search passes: none, nothing at all, a little, about the scale, the full
// distance itself (a tie at the bound) and just either side of it.
std::vector<double> BoundsAbout(double full, double scale) {
  return {0.0, scale * 1e-3, scale * 0.5, scale * 3, full, std::nextafter(full, 0.0), full * 0.999, full * 1.001,
          std::nextafter(full, HUGE_VAL), hit::kNoHitDistance};
}

// Measured within a bound, the segments whose box lies beyond the nearest so far and the
// bound are passed over: the distance is still that of every segment whenever it is within
// the bound, at every scale, far out, with P on a segment's end, on the edge of a segment's
// box, on segments of no length and between two segments at the same distance.
TEST(HitWithin, HatchesWithinABoundAnswerAsEverySegment) {
  std::mt19937 rng(19);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (double scale : kScales)
    for (double offset : {0.0, 1e6, 1e15}) {
      SCOPED_TRACE(scale);
      SCOPED_TRACE(offset);
      for (int k = 0; k < 60; ++k) {
        const double px = offset + unit(rng) * scale, py = -offset + unit(rng) * scale;
        const std::vector<tgP2> s = SegmentsAbout(rng, px, py, scale, 1 + k % 40);
        const tgP2& g = s[size_t(k) % s.size()];
        for (const auto& [qx, qy] : {std::pair{px, py}, std::pair{px + scale * 0.3, py}, std::pair{g.x1, g.y1},
                                     std::pair{std::max(g.x1, g.x2), (g.y1 + g.y2) * 0.5},
                                     std::pair{std::min(g.x1, g.x2), std::max(g.y1, g.y2) + scale * 0.25}}) {
          const double full = EverySegment(qx, qy, s);
          for (double within : BoundsAbout(full, scale))
            ExpectAgrees(hit::PointHatchDistance(qx, qy, s, nullptr, within), full, within);
        }
      }
    }
  // A segment that is not a number makes the whole hatch miss, whatever the bound.
  const std::vector<tgP2> bad = {{0, 0, 1, 0}, {0, 1, NAN, 1}};
  for (double within : {0.0, 0.5, hit::kNoHitDistance})
    EXPECT_EQ(hit::PointHatchDistance(0.5, 0.1, bad, nullptr, within), hit::kNoHitDistance);
}

// A hatch misses when any number of any segment is infinite or not a number, and only then:
// the largest finite numbers (whose differences and sums overflow) still measure, with a box
// to fill or not, within a bound or not.
TEST(HitWithin, HatchesMissJustWhenANumberIsNotFinite) {
  const double kMax = std::numeric_limits<double>::max();
  const double values[] = {0.0, -0.0, 1.0, kMax, -kMax, std::numeric_limits<double>::denorm_min(),
                           HUGE_VAL, -HUGE_VAL, NAN};
  for (int field = 0; field < 4; ++field)
    for (double v : values) {
      std::vector<tgP2> s = {{0, 0, 1, 0}, {kMax, -kMax, -kMax, kMax}, {2, 2, 3, 3}};
      double* f[4] = {&s[2].x1, &s[2].y1, &s[2].x2, &s[2].y2};
      *f[field] = v;
      const bool finite = std::isfinite(v);
      for (double within : {0.0, 0.5, hit::kNoHitDistance}) {
        SCOPED_TRACE(testing::Message() << "field " << field << " value " << v << " within " << within);
        const double d = hit::PointHatchDistance(0.5, 0.1, s, nullptr, within);
        if (!finite) {
          EXPECT_EQ(d, hit::kNoHitDistance);
        } else if (within >= 0.1) {
          EXPECT_EQ(d, std::min(EverySegment(0.5, 0.1, s), hit::kNoHitDistance));
        }
      }
      double box[4] = {1e300, 1e300, -1e300, -1e300};
      const double d = hit::PointHatchDistance(0.5, 0.1, s, box);
      if (!finite)
        EXPECT_EQ(d, hit::kNoHitDistance);
      else
        ExpectSame(d, std::min(EverySegment(0.5, 0.1, s), hit::kNoHitDistance));
    }
}

TEST(HitWithin, TextBoxesAnswerAsTheirFourEdges) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (double scale : kScales)
    for (double offset : {0.0, 1e6}) {
      SCOPED_TRACE(scale);
      for (int k = 0; k < 300; ++k) {
        const double x = offset + unit(rng) * scale, y = offset + unit(rng) * scale;
        const double angle = k % 5 == 0 ? 0.0 : unit(rng) * 7, size = std::fabs(unit(rng)) * scale;
        const size_t bytes = size_t(1 + k % 12);
        const double dimScale = k % 3 == 0 ? 1.0 : 2.5;
        // Inside, on, and about the box.
        const double px = x + unit(rng) * scale * 3, py = y + unit(rng) * scale * 3;
        const double h = size * dimScale, w = h * 0.5 * double(bytes);
        const double ux = std::cos(angle), uy = std::sin(angle);
        const double vx = std::cos(angle + M_PI / 2), vy = std::sin(angle + M_PI / 2);
        const double x1 = x + h * vx, y1 = y + h * vy, x2 = x1 + w * ux, y2 = y1 + w * uy, x3 = x + w * ux,
                     y3 = y + w * uy;
        for (const auto& [qx, qy] : {std::pair{px, py}, std::pair{x, y}, std::pair{(x + x2) / 2, (y + y2) / 2},
                                     std::pair{(x1 + x2) / 2, (y1 + y2) / 2}}) {
          double full = PointSegmentDistance(x, y, x1, y1, qx, qy);
          full = std::min(full, PointSegmentDistance(x1, y1, x2, y2, qx, qy));
          full = std::min(full, PointSegmentDistance(x2, y2, x3, y3, qx, qy));
          full = std::min(full, PointSegmentDistance(x3, y3, x, y, qx, qy));
          ExpectSame(hit::PointTextBoxDistance(qx, qy, x, y, angle, size, bytes, dimScale), full);
        }
      }
    }
  // An empty text is never hit.
  EXPECT_EQ(hit::PointTextBoxDistance(0, 0, 0, 0, 0, 3.5, 0, 1.0), hit::kNoHitDistance);
}

TEST(HitWithin, DisplayListsAnswerAsEveryEntry) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> unit(-1, 1);
  TDisplayList list;
  for (double scale : kScales) {
    SCOPED_TRACE(scale);
    for (int k = 0; k < 150; ++k) {
      const double px = unit(rng) * scale, py = unit(rng) * scale;
      const std::vector<tgP2> s = SegmentsAbout(rng, px, py, scale, 1 + k % 30);
      list.Clear();
      double full = hit::kNoHitDistance;
      for (size_t j = 0; j < s.size(); ++j) {
        const tgP2& g = s[j];
        const double line[8] = {g.x1, g.y1, g.x2, g.y2, 0, 0, 0, 0};
        list.Add(kDlLine, 0, 0, 0, line);
        full = std::min(full, PointSegmentDistance(g.x1, g.y1, g.x2, g.y2, px, py));
        if (j % 7 == 3) {  // a circle among the lines, nearer or farther than they are
          const double circle[8] = {g.x1, g.y1, std::fabs(unit(rng)) * scale, 0, 0, 0, 0, 0};
          list.Add(kDlCircle, 0, 0, 0, circle);
          full = std::min(full, PointCircleDistance(circle[0], circle[1], circle[2], px, py));
        }
        if (j % 11 == 5) {  // a line that is not a number is passed over
          const double bad[8] = {NAN, g.y1, g.x2, g.y2, 0, 0, 0, 0};
          list.Add(kDlLine, 0, 0, 0, bad);
        }
      }
      ExpectSame(hit::PointDisplayListDistance(px, py, list, 1.0), full);
    }
  }
}

// Every kind of entry measured within a bound: entries whose box lies beyond the nearest so
// far and the bound are passed over, and the distance is still the least of every entry
// whenever it is within the bound: lines, circles and dots of every radius (none, negative),
// arcs, triangles, turned and mirrored texts and empty ones, entries that are not numbers, at
// every scale and far out, with P on entries, on the edges of their boxes and at ties.
TEST(HitWithin, DisplayListsWithinABoundAnswerAsEveryEntry) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> unit(-1, 1);
  TDisplayList list;
  for (double scale : kScales)
    for (double offset : {0.0, 1e6}) {
      SCOPED_TRACE(scale);
      SCOPED_TRACE(offset);
      for (int k = 0; k < 60; ++k) {
        const double px = offset + unit(rng) * scale, py = offset + unit(rng) * scale;
        const std::vector<tgP2> s = SegmentsAbout(rng, px, py, scale, 1 + k % 24);
        const double dimScale = k % 3 == 0 ? 1.0 : 2.5;
        list.Clear();
        std::vector<std::pair<double, double>> probes = {{px, py}};
        auto full = [&](double qx, double qy) {
          double best = hit::kNoHitDistance;
          for (int32_t i = 0; i < list.Count(); ++i) {
            const tgDrawBuf& e = list[i];
            const double* c = e.Coord;
            bool finite = true;
            for (int j = 0; j < 6; ++j) finite = finite && std::isfinite(c[j]);
            if (!finite) continue;
            double d = hit::kNoHitDistance;
            switch (e.Kind) {
              case kDlLine: d = PointSegmentDistance(c[0], c[1], c[2], c[3], qx, qy); break;
              case kDlCircle:
              case kDlDotFilled: d = PointCircleDistance(c[0], c[1], c[2], qx, qy); break;
              case kDlArc: d = PointArcDistance(c[0], c[1], c[2], c[3], c[4], qx, qy); break;
              case kDlTriangleHollow:
                d = std::min({PointSegmentDistance(c[0], c[1], c[2], c[3], qx, qy),
                              PointSegmentDistance(c[2], c[3], c[4], c[5], qx, qy),
                              PointSegmentDistance(c[4], c[5], c[0], c[1], qx, qy)});
                break;
              case kDlText:
                d = hit::PointTextBoxDistance(qx, qy, c[0], c[1], c[2], c[3], e.Text.size(), dimScale);
                break;
            }
            if (d < best) best = d;
          }
          return best;
        };
        for (size_t j = 0; j < s.size(); ++j) {
          const tgP2& g = s[j];
          const double r = unit(rng) * scale;
          switch (j % 7) {
            case 0:
            case 1: {
              const double line[8] = {g.x1, g.y1, g.x2, g.y2, 0, 0, 0, 0};
              list.Add(kDlLine, 0, 0, 0, line);
              break;
            }
            case 2: {
              const double circle[8] = {g.x1, g.y1, j % 3 == 0 ? 0.0 : r, 0, 0, 0, 0, 0};
              list.Add(j % 2 ? kDlCircle : kDlDotFilled, 0, 0, 0, circle);
              probes.push_back({g.x1 + std::fabs(r), g.y1});  // on the circle's box
              break;
            }
            case 3: {
              const double arc[8] = {g.x1, g.y1, r, unit(rng) * 7, unit(rng) * 7, 0, 0, 0};
              list.Add(kDlArc, 0, 0, 0, arc);
              break;
            }
            case 4: {
              const double tri[8] = {g.x1, g.y1, g.x2, g.y2, g.x1, g.y2, 0, 0};
              list.Add(kDlTriangleHollow, 0, 0, 0, tri);
              probes.push_back({g.x2, g.y2});  // a corner
              break;
            }
            case 5: {
              const double text[8] = {g.x1, g.y1, k % 2 ? 0.0 : unit(rng) * 7, (k % 4 == 1 ? -1 : 1) * std::fabs(r),
                                      0, 0, 0, 0};
              list.Add(kDlText, 0, 0, 0, text, j % 4 == 1 ? "" : "AB-12");
              break;
            }
            default: {
              const double bad[8] = {g.x1, NAN, g.x2, g.y2, 0, 0, 0, 0};
              list.Add(kDlLine, 0, 0, 0, bad);
              break;
            }
          }
        }
        for (const auto& [qx, qy] : probes) {
          const double f = full(qx, qy);
          ExpectSame(hit::PointDisplayListDistance(qx, qy, list, dimScale), f);
          for (double within : BoundsAbout(f, scale))
            ExpectAgrees(hit::PointDisplayListDistance(qx, qy, list, dimScale, nullptr, within), f, within);
        }
      }
    }
}

}  // namespace
