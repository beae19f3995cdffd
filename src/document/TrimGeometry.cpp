// Cutting points and pieces of the trim command.
#include "document/TrimGeometry.h"

#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "document/Geometry.h"

namespace trim {

namespace {

using geom::kTol;
using geom::kTwoPi;

// Start of every minimum search: a key replaces it only when strictly smaller, so of equal
// keys the first piece wins.
constexpr double kNoKey = 9999999.0;
// The angle that marks a duplicate of an earlier angle of an arc's list.
constexpr double kDropped = 9999999.0;

bool LayerShown(const TDocument& doc, const tgDrawBase& e) {
  if (e.Page < 0 || size_t(e.Page) >= doc.Pages.size()) return false;
  const tgPage& page = doc.Pages[size_t(e.Page)];
  if (!page.Visible) return false;
  if (e.Layer < 0 || size_t(e.Layer) >= page.Layers.size()) return false;
  return page.Layers[size_t(e.Layer)].Visible != 0;
}

bool IsRound(const tgDrawBase& e) { return e.Kind == kCircle || e.Kind == kArc; }

// The cuts of cutting edge m on the picked line L.
void CutsOnLine(const tgDrawBase& l, const tgDrawBase& m, std::vector<tgDPoint>& cuts) {
  const double x1 = l.D(0), y1 = l.D(1), x2 = l.D(2), y2 = l.D(3);
  if (m.Kind == kLine) {
    double x, y;
    if (IntersectLines(x1, y1, x2, y2, m.D(0), m.D(1), m.D(2), m.D(3), x, y) == 0) return;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (FootWithinSegmentClearOfEnds(x1, y1, x2, y2, x, y) && FootWithinSegmentTol(m.D(0), m.D(1), m.D(2), m.D(3), x, y))
      cuts.push_back({x, y});
    return;
  }
  double p[4] = {0, 0, 0, 0};
  const int n = IntersectLineCircle(x1, y1, x2, y2, m.D(0), m.D(1), m.D(2), p[0], p[1], p[2], p[3]);
  for (int k = 0; k < n; ++k) {
    const double x = p[2 * k], y = p[2 * k + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (!FootWithinSegment(x1, y1, x2, y2, x, y)) continue;
    if (m.Kind == kArc && !InArcRangeTol(m.D(0), m.D(1), m.D(3), m.D(4), x, y)) continue;
    cuts.push_back({x, y});
  }
}

// The cuts of cutting edge m on the picked circle or arc A.
void CutsOnRound(const tgDrawBase& a, const tgDrawBase& m, std::vector<tgDPoint>& cuts) {
  const double cx = a.D(0), cy = a.D(1), r = a.D(2);
  double p[4] = {0, 0, 0, 0};
  int n;
  if (m.Kind == kLine)
    n = IntersectLineCircle(m.D(0), m.D(1), m.D(2), m.D(3), cx, cy, r, p[0], p[1], p[2], p[3]);
  else
    n = IntersectCircles(m.D(0), m.D(1), m.D(2), cx, cy, r, p[0], p[1], p[2], p[3]);
  for (int k = 0; k < n; ++k) {
    const double x = p[2 * k], y = p[2 * k + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    if (a.Kind == kArc && !InArcRange(cx, cy, a.D(3), a.D(4), x, y)) continue;
    if (m.Kind == kLine) {
      if (!FootWithinSegmentTol(m.D(0), m.D(1), m.D(2), m.D(3), x, y)) continue;
    } else if (m.Kind == kArc && !InArcRangeTol(m.D(0), m.D(1), m.D(3), m.D(4), x, y)) {
      continue;
    }
    cuts.push_back({x, y});
  }
}

double AngleOf(double cx, double cy, const tgDPoint& p) {
  return AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, p.x, p.y));
}

// The piece of an angle list nearest the pick point: its index, the first on equal keys.
size_t NearestArcPiece(double cx, double cy, double r, const std::vector<double>& a, double px, double py) {
  size_t best = 0;
  double key = kNoKey;
  for (size_t n = 0; n + 1 < a.size(); ++n) {
    const double k = PointArcDistance(cx, cy, r, a[n], a[n + 1], px, py);
    if (k < key) {
      key = k;
      best = n;
    }
  }
  return best;
}

}  // namespace

bool IsCuttingEdge(const TDocument& doc, int32_t i) {
  if (i < 0 || i >= doc.ElementCount || size_t(i) >= doc.Elements.size()) return false;
  const tgDrawBase& e = doc.Elements[size_t(i)];
  if (e.Deleted || !e.Drawn) return false;
  if (e.Kind != kLine && !IsRound(e)) return false;
  return LayerShown(doc, e);
}

bool CollectCuts(const TDocument& doc, int32_t picked, std::vector<tgDPoint>& cuts) {
  cuts.clear();
  if (picked < 0 || picked >= doc.ElementCount || size_t(picked) >= doc.Elements.size()) return true;
  const tgDrawBase& a = doc.Elements[size_t(picked)];
  if (a.Kind != kLine && !IsRound(a)) return true;
  // Geometry that is no number is cut nowhere.
  for (int k = 0; k < (a.Kind == kLine ? 4 : 5); ++k)
    if (!std::isfinite(a.D(k))) return true;
  for (int32_t i = 0; i < doc.ElementCount; ++i) {
    if (i == picked || !IsCuttingEdge(doc, i)) continue;
    const tgDrawBase& m = doc.Elements[size_t(i)];
    if (a.Kind == kLine) {
      CutsOnLine(a, m, cuts);
    } else {
      CutsOnRound(a, m, cuts);
      if (cuts.size() >= kMaxArcCuts) return false;
    }
  }
  return true;
}

TResult TrimLine(double x1, double y1, double x2, double y2, const std::vector<tgDPoint>& cuts, double px,
                 double py) {
  struct TEntry {
    tgDPoint P;
    double Key;
  };
  std::vector<TEntry> pts;
  pts.reserve(cuts.size() + 2);
  for (const tgDPoint& c : cuts) pts.push_back({c, 0.0});
  pts.push_back({{x1, y1}, 0.0});
  pts.push_back({{x2, y2}, 0.0});
  for (TEntry& e : pts) e.Key = PointDistance(x1, y1, e.P.x, e.P.y);
  std::stable_sort(pts.begin(), pts.end(), [](const TEntry& a, const TEntry& b) { return a.Key < b.Key; });
  // Points that coincide leave the earlier one out, until no two neighbours coincide.
  for (size_t n = 0; n + 1 < pts.size();) {
    if (PointDistance(pts[n].P.x, pts[n].P.y, pts[n + 1].P.x, pts[n + 1].P.y) < kTol)
      pts.erase(pts.begin() + std::ptrdiff_t(n));
    else
      ++n;
  }
  TResult r;
  if (pts.size() < 2) return r;
  size_t best = 0;
  double key = kNoKey;
  for (size_t n = 0; n + 1 < pts.size(); ++n) {
    const double k = PointSegmentDistance(pts[n].P.x, pts[n].P.y, pts[n + 1].P.x, pts[n + 1].P.y, px, py);
    if (k < key) {
      key = k;
      best = n;
    }
  }
  const size_t last = pts.size() - 2;
  if (best == 0) {
    const tgDPoint q = pts[1].P;
    if (PointDistance(x2, y2, q.x, q.y) > kTol) {
      r.Action = TResult::kChange;
      r.Keep[0] = q.x, r.Keep[1] = q.y, r.Keep[2] = x2, r.Keep[3] = y2;
    }
    return r;
  }
  const tgDPoint q = pts[best].P;
  if (PointDistance(x1, y1, q.x, q.y) <= kTol) return r;
  r.Keep[0] = x1, r.Keep[1] = y1, r.Keep[2] = q.x, r.Keep[3] = q.y;
  if (best == last) {
    r.Action = TResult::kChange;
  } else {
    r.Action = TResult::kSplit;
    const tgDPoint n = pts[best + 1].P;
    r.Piece[0] = n.x, r.Piece[1] = n.y, r.Piece[2] = x2, r.Piece[3] = y2;
  }
  return r;
}

TResult TrimCircle(double cx, double cy, double r, const std::vector<tgDPoint>& cuts, double px, double py) {
  TResult res;
  if (cuts.size() < 2) return res;  // nothing to keep between one cutting point and itself
  std::vector<double> a;
  a.reserve(cuts.size() + 2);
  for (const tgDPoint& c : cuts) a.push_back(AngleOf(cx, cy, c));
  a.push_back(0.0);
  a.push_back(kTwoPi);
  std::stable_sort(a.begin(), a.end());
  const size_t n = NearestArcPiece(cx, cy, r, a, px, py);
  res.Action = TResult::kChange;
  if (n == 0 || n == a.size() - 2) {
    res.Keep[0] = a[1];
    res.Keep[1] = a[a.size() - 2];
  } else {
    res.Keep[0] = a[n + 1] - kTwoPi;
    res.Keep[1] = a[n];
  }
  return res;
}

TResult TrimArc(double cx, double cy, double r, double start, double end, const std::vector<tgDPoint>& cuts,
                double px, double py) {
  TResult res;
  std::vector<double> a;
  a.reserve(cuts.size() + 2);
  for (const tgDPoint& c : cuts) a.push_back(AngleOf(cx, cy, c));
  a.push_back(start);
  a.push_back(end);
  // An arc that starts below angle 0: the cutting points of its part below 0 come first.
  if (start < 0.0)
    for (size_t i = 0; i + 1 < a.size(); ++i)
      if (a[i] > start + kTwoPi) a[i] -= kTwoPi;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == kDropped) continue;
    for (size_t j = i + 1; j < a.size(); ++j)
      if (a[j] != kDropped && std::fabs(a[i] - a[j]) < kTol) a[j] = kDropped;
  }
  std::stable_sort(a.begin(), a.end());
  a.erase(std::find(a.begin(), a.end(), kDropped), a.end());
  if (a.size() < 3) return res;
  const size_t n = NearestArcPiece(cx, cy, r, a, px, py);
  if (n == 0) {
    res.Action = TResult::kChange;
    res.Keep[0] = a[1];
    res.Keep[1] = end;
  } else if (n == a.size() - 2) {
    res.Action = TResult::kChange;
    res.Keep[0] = start;
    res.Keep[1] = a[a.size() - 2];
  } else {
    res.Action = TResult::kSplit;
    res.Keep[0] = start;
    res.Keep[1] = a[n];
    res.Piece[0] = a[n + 1];
    res.Piece[1] = end;
  }
  return res;
}

}  // namespace trim
