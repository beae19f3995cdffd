#include "exchange/TracePoints.h"

#include <algorithm>

namespace {

constexpr double kSame = 1e-9;

}  // namespace

bool SamePoint(const PNT& p, const PNT& q) { return std::fabs(p.x - q.x) <= kSame && std::fabs(p.y - q.y) <= kSame; }
bool PointsDiffer(const PNT& p, const PNT& q) { return !SamePoint(p, q); }
double PNTDistance(const PNT& p, const PNT& q) { return std::hypot(p.x - q.x, p.y - q.y); }

bool IsParallel(VEC u, VEC w) { return std::fabs(u.x * w.y - u.y * w.x) < 1e-9; }

double SignedAngle(VEC u, VEC w) {
  const double lu = u.Abs(), lw = w.Abs();
  // Coincident points after merging give zero vectors: no turn.
  if (lu == 0 || lw == 0) return 0;
  const double c = u.Dot(w) / (lu * lw);
  if (!(std::fabs(c) <= 1)) return 0;
  const double t = std::acos(c);
  return u.x * w.y - u.y * w.x > 0 ? t : -t;
}

double TriangleArea(VEC u, VEC w) {
  const double a = u.Abs(), b = w.Abs(), c = (u - w).Abs();
  const double s = (a + b + c) / 2;
  return std::sqrt(std::fabs(s * (s - a) * (s - b) * (s - c)));
}

double Deviation(VEC u, VEC w) {
  const double l = u.Abs();
  if (l == 0) return w.Abs();  // no line: the distance from its only point
  return 2 * TriangleArea(u, w) / l;
}

double LengthRatio(double l1, double l2) {
  if (l1 < 1e-9 || l2 < 1e-9) return 1e10;
  return l1 > l2 ? l1 / l2 : l2 / l1;
}

VEC CentreFromChord(VEC p1, VEC p2, VEC ref, double r) {
  const VEC m = (p1 + p2) / 2;
  const VEC g{p2.y - p1.y, p1.x - p2.x};
  const double lg = g.Abs();
  const double h = lg / 2;
  if (r - h < 1e-10) return m;
  const double e = std::sqrt(r * r - h * h);
  const VEC off = g * (e / lg);
  return (ref - m).Dot(g) > 0 ? m + off : m - off;
}

bool LineIntersect(VEC p, VEC u, VEC q, VEC v, VEC& out) {
  if (u.Abs() < 1e-10 || v.Abs() < 1e-10) return false;
  const double den = u.x * v.y - u.y * v.x;
  if (std::fabs(den) < 1e-10) return false;
  const double t = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / den;
  out = p + u * t;
  return true;
}

TCircumcircle Circumcircle(VEC p1, VEC p2, VEC p3) {
  TCircumcircle r;
  const VEC m1 = (p1 + p2) / 2, g1{p2.y - p1.y, p1.x - p2.x};
  const VEC m2 = (p2 + p3) / 2, g2{p3.y - p2.y, p2.x - p3.x};
  const double l12 = g1.Abs(), l23 = g2.Abs(), l31 = (p3 - p1).Abs();
  if (2 * l12 + l31 < 1e-9) {
    r.Status = 3;
  } else if (l12 < 1e-9 || l23 < 1e-9 || l31 < 1e-9) {
    r.Status = 2;
  } else if (!LineIntersect(m1, g1, m2, g2, r.Centre)) {
    r.Status = -1;
  } else {
    r.Status = 0;
    r.Radius = (p2 - r.Centre).Abs();
  }
  return r;
}

// ---------------------------------------------------------------- list

void PNTs::Add(VEC p) {
  // No cap on the number of points: a big picture is traced whole.
  items.push_back({p.x, p.y, PNT_VERTEX});
  const int32_t n = Count();
  if (n < 3 || Kind(n - 1) != PNT_VERTEX || Kind(n - 2) != PNT_VERTEX) return;
  const VEC d1 = Pos(n - 1) - Pos(n - 2), d2 = Pos(n - 2) - Pos(n - 3);
  if ((d1.x == 0 && d2.x == 0) || (d1.y == 0 && d2.y == 0)) {
    // A straight horizontal or vertical run keeps its last two points: the last step stays a
    // unit step, which the boundary follower's corners need.
    if (n >= 4 && Kind(n - 3) == PNT_VERTEX && Kind(n - 4) == PNT_VERTEX) {
      const VEC d3 = Pos(n - 3) - Pos(n - 4);
      if ((d1.x == 0 && d2.x == 0 && d3.x == 0) || (d1.y == 0 && d2.y == 0 && d3.y == 0))
        items.erase(items.begin() + (n - 3));
    }
  } else if (IsLineKind(Kind(n - 3)) && IsParallel(d1, d2)) {
    items.erase(items.begin() + (n - 2));
  }
}

void PNTs::CloseChain() {
  if (!items.empty()) items.back().kind = PNT_END;
}

int32_t PNTs::ChainEnd(int32_t i) const {
  const int32_t n = Count();
  while (i < n && Kind(i) != PNT_END) ++i;
  return i;
}

bool PNTs::NextChainStart(int32_t& i, int32_t& e) const {
  const int32_t n = Count();
  e = ChainEnd(i);
  i = e + 1;
  while (i < n && Kind(i) == PNT_DELETED) ++i;
  return i < n;
}

bool PNTs::FindJoinableChain(const PNT& p, int32_t& s) const {
  int32_t i = s, e = 0;
  while (NextChainStart(i, e)) {
    const PNT& a = items[static_cast<size_t>(i)];
    const PNT& b = items[static_cast<size_t>(std::min(ChainEnd(i), Count() - 1))];
    if ((PNTDistance(p, a) < 1.5 || PNTDistance(p, b) < 1.5) && (PointsDiffer(a, b) || ChainEnd(i) == i)) {
      s = i;
      return true;
    }
  }
  return false;
}

bool PNTs::NextQuad(int32_t& a, int32_t& b, int32_t& c, int32_t& d) const {
  if (a >= b) {
    b = a + 1;
  } else if (b >= c) {
    c = b + 1;
  } else if (d <= c) {
    d = c + 1;
  } else if (Kind(a) != PNT_VERTEX) {
    a = b;
  } else if (Kind(b) != PNT_VERTEX) {
    if (IsDropped(Kind(b)))
      b = c;
    else
      a = c;
  } else if (Kind(c) != PNT_VERTEX) {
    if (IsDropped(Kind(c)))
      c = d;
    else
      a = d;
  } else if (IsNode(Kind(d))) {
    return true;
  } else if (IsDropped(Kind(d))) {
    ++d;
  } else {
    a = d;
  }
  return false;
}

bool PNTs::ChordFits(double tol, int32_t i0, int32_t i1) const {
  const VEC p0 = Pos(i0), u = Pos(i1) - p0;
  for (int32_t k = i0 + 1; k < i1; ++k)
    if (Kind(k) != PNT_DELETED && !(Deviation(u, Pos(k) - p0) < tol)) return false;
  return true;
}
