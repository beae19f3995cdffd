// The seven passes that turn the follower's pixel chains into lines and arcs. The first two
// remove points from the list; the later ones only rewrite kinds and positions, so the emission
// skips what they dropped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "exchange/TracePoints.h"

namespace {

constexpr double kToDegrees = 57.29577951308232;

struct TChainRange {
  int32_t First = 0, Last = 0;  // indices of the first point and of the end marker
};

// Chain end points by the cell of 1.5 pixels they fall in, so that the chain whose end lies
// near a point is found among a few candidates instead of among all later chains.
class TEndIndex {
 public:
  void Insert(const PNT& p, int32_t chain) { cells_[Key(Cell(p.x), Cell(p.y))].push_back(chain); }
  template <class F>
  void ForNear(const PNT& p, F&& f) const {
    const int64_t cx = Cell(p.x), cy = Cell(p.y);
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int64_t dx = -1; dx <= 1; ++dx) {
        auto it = cells_.find(Key(cx + dx, cy + dy));
        if (it == cells_.end()) continue;
        for (int32_t c : it->second) f(c);
      }
  }

 private:
  static int64_t Cell(double v) { return static_cast<int64_t>(std::floor(v / 1.5)); }
  static uint64_t Key(int64_t x, int64_t y) {
    return (static_cast<uint64_t>(x) << 32) ^ (static_cast<uint64_t>(y) & 0xFFFFFFFFu);
  }
  std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
};

}  // namespace

// Pass 1. A chain's first point picks up the first later chain (open or a single point) with an
// end within 1.5 pixels; that chain, turned round when its first point is the near one, runs on
// into the current chain, which then looks again from its new first point. The result is the
// same as moving each found chain in front of the current one in the list, but the candidates
// come from an index of chain ends and the list is rebuilt once at the end.
void PNTs::JoinChains() {
  std::vector<TChainRange> chains;
  const int32_t n = Count();
  for (int32_t i = 0; i < n;) {
    if (Kind(i) == PNT_DELETED) {  // between chains: belongs to none
      ++i;
      continue;
    }
    const int32_t e = std::min(ChainEnd(i), n - 1);
    chains.push_back({i, e});
    i = e + 1;
  }
  const int32_t m = static_cast<int32_t>(chains.size());
  std::vector<char> open(static_cast<size_t>(m)), alive(static_cast<size_t>(m), 1);
  TEndIndex index;
  for (int32_t c = 0; c < m; ++c) {
    const PNT& a = (*this)[chains[c].First];
    const PNT& b = (*this)[chains[c].Last];
    open[c] = PointsDiffer(a, b) || chains[c].First == chains[c].Last;
    if (!open[c]) continue;  // a closed chain is never joined to another
    index.Insert(a, c);
    if (PointsDiffer(a, b)) index.Insert(b, c);
  }
  // The pieces of each surviving chain, front first: chain id and whether it runs reversed.
  std::vector<std::vector<std::pair<int32_t, bool>>> pieces(static_cast<size_t>(m));
  for (int32_t c = 0; c < m; ++c) {
    if (!alive[c]) continue;
    std::vector<std::pair<int32_t, bool>> front;  // pieces put in front, latest last
    PNT first = (*this)[chains[c].First];
    for (;;) {
      int32_t best = -1;
      index.ForNear(first, [&](int32_t d) {
        if (d <= c || !alive[d] || (best >= 0 && d >= best)) return;
        if (PNTDistance(first, (*this)[chains[d].First]) < 1.5 || PNTDistance(first, (*this)[chains[d].Last]) < 1.5)
          best = d;
      });
      if (best < 0) break;
      alive[best] = 0;
      const bool reversed = PNTDistance(first, (*this)[chains[best].First]) < 1.5;
      front.push_back({best, reversed});
      first = (*this)[reversed ? chains[best].Last : chains[best].First];
    }
    auto& own = pieces[c];
    own.assign(front.rbegin(), front.rend());
    own.push_back({c, false});
  }
  if (std::all_of(alive.begin(), alive.end(), [](char a) { return a != 0; })) return;  // nothing joined
  std::vector<PNT> out;
  out.reserve(items.size());
  for (int32_t c = 0; c < m; ++c) {
    if (!alive[c]) continue;
    for (const auto& [id, reversed] : pieces[c]) {
      const TChainRange r = chains[id];
      const bool own = id == c;
      if (reversed) {
        for (int32_t k = r.Last; k >= r.First; --k)
          if (Kind(k) != PNT_DELETED) out.push_back({(*this)[k].x, (*this)[k].y, PNT_VERTEX});
      } else {
        for (int32_t k = r.First; k <= r.Last; ++k) {
          PNT p = (*this)[k];
          if (p.kind == PNT_DELETED) continue;
          if (!own && k == r.Last) p.kind = PNT_VERTEX;  // runs straight on into the next piece
          out.push_back(p);
        }
      }
    }
  }
  items.swap(out);
}

// Pass 2. Chains of two or three points are noise; single points and longer chains stay.
void PNTs::DropShortChains() {
  const int32_t n = Count();
  int32_t w = 0;
  for (int32_t i = 0; i < n;) {
    const int32_t k = Kind(i);
    if (k == PNT_END || k == PNT_DELETED) {
      items[static_cast<size_t>(w++)] = items[static_cast<size_t>(i++)];
      continue;
    }
    const int32_t e = ChainEnd(i);
    if (e - i > 2) {
      const int32_t last = std::min(e, n - 1);
      for (int32_t j = i; j <= last; ++j) items[static_cast<size_t>(w++)] = items[static_cast<size_t>(j)];
    }
    i = e + 1;
  }
  items.resize(static_cast<size_t>(w));
}

template <class F>
void PNTs::WindowPass(F&& body) {
  if (Count() < 5) return;
  int32_t a = 0, b = 0, c = 0, d = 0;
  while (a < Count() && b < Count() && c < Count() && d < Count()) {
    if (!NextQuad(a, b, c, d)) continue;
    body(a, b, c, d);
  }
}

// Pass 3. Nearly straight runs lose their inner points; bends the arc pass may want are kept.
void PNTs::MergeNearCollinear() {
  WindowPass([this](int32_t& a, int32_t b, int32_t c, int32_t d) {
    const VEC pa = Pos(a), pb = Pos(b), pc = Pos(c), pd = Pos(d);
    const VEC w1 = pb - pa, w2 = pc - pb, w3 = pd - pc;
    const double t1 = SignedAngle(w1, w2) * kToDegrees, t2 = SignedAngle(w2, w3) * kToDegrees;
    if (t1 * t2 >= 1e-10 && std::fabs(t1) + std::fabs(t2) >= 30) {
      ++a;
      return;
    }
    const double h1 = Deviation(pc - pa, w1), h2 = Deviation(pd - pb, w2);
    if (h1 + h2 < 0.75 && std::fabs(t1) < 50 && std::fabs(t2) < 50) {
      const VEC m = (pb + pc) / 2;
      if (Deviation(pd - pa, m - pa) < 0.25) {
        (*this)[b].kind = PNT_DROPPED;
      } else {
        (*this)[b] = {m.x, m.y, PNT_VERTEX};
      }
      (*this)[c].kind = PNT_DROPPED;
      return;
    }
    const double l1 = w1.Abs(), l2 = w2.Abs(), l3 = w3.Abs();
    if (h1 <= h2) {
      if (l2 < l1 + 4 && ChordFits(1.0, a, c))
        (*this)[b].kind = PNT_DROPPED;
      else
        ++a;
    } else {
      if (l2 < l3 + 4 && ChordFits(1.0, b, d))
        (*this)[c].kind = PNT_DROPPED;
      else
        ++a;
    }
  });
}

// Pass 4. A vertex on the straight line between its neighbours goes.
void PNTs::DropFlatVertices() {
  const int32_t n = Count();
  if (n < 4) return;
  int32_t a = 0, b = 0, c = 0;
  while (a < n && b < n && c < n) {
    if (a >= b) {
      b = a + 1;
    } else if (b >= c) {
      c = b + 1;
    } else if (Kind(a) != PNT_VERTEX) {
      a = b;
    } else if (Kind(b) != PNT_VERTEX) {
      if (IsDropped(Kind(b)))
        b = c;
      else
        a = c;
    } else if (!IsNode(Kind(c))) {
      if (IsDropped(Kind(c)))
        ++c;
      else
        a = c;
    } else {
      const VEC u = Pos(b) - Pos(a), w = Pos(c) - Pos(b);
      if (IsParallel(u, w) || (u.Abs() > 2.9 && w.Abs() > 2.9 && Deviation(Pos(c) - Pos(a), w) < 0.75))
        (*this)[b].kind = PNT_DROPPED;
      else
        ++a;
    }
  }
}

// Pass 5. Runs of points on one circle of more than 3 pixels radius become arcs: first point
// (kind 2 or 3), centre in place of the second point (kind 4), interior points dropped, and the
// first node after the centre as the last point.
void PNTs::FitArcs() {
  WindowPass([this](int32_t& a, int32_t b, int32_t c, int32_t d) {
    const int32_t n = Count();
    const VEC pa = Pos(a), pb = Pos(b), pc = Pos(c), pd = Pos(d);
    const VEC w1 = pb - pa, w2 = pc - pb, w3 = pd - pc;
    const double tc = SignedAngle(w3, w2), tb = SignedAngle(w2, w1);
    if (!(tb * tc > 0) || !(LengthRatio(w1.Abs(), w2.Abs()) < 3 && LengthRatio(w2.Abs(), w3.Abs()) < 3)) {
      ++a;
      return;
    }
    const TCircumcircle c1 = Circumcircle(pa, pb, pc), c2 = Circumcircle(pa, pb, pd);
    if (!(c1.Status == 0 && c2.Status == 0 && c1.Radius > 3)) {
      ++a;
      return;
    }
    const VEC o = (c1.Centre + c2.Centre) / 2;
    const double r = (pa - o).Abs();
    auto near = [&](VEC p, double tol) { return std::fabs((p - o).Abs() - r) < tol; };
    if (!(near(pb, 1) && near(pc, 1) && near((pa + pb) / 2, 1) && near((pb + pc) / 2, 1))) {
      ++a;
      return;
    }
    (*this)[a].kind = tc < 0 ? PNT_ARC_CW : PNT_ARC_CCW;
    (*this)[b] = {o.x, o.y, PNT_CENTRE};
    int32_t cc = c, dd = d;
    while (dd < n) {
      const VEC qc = Pos(cc), qd = Pos(dd), centre = Pos(b);
      if (std::fabs(((qc + qd) / 2 - centre).Abs() - r) < 1 && std::fabs((qd - centre).Abs() - r) < 0.5) {
        (*this)[cc].kind = PNT_DROPPED;
        const int32_t kd = Kind(dd);
        if (kd == PNT_END || IsArcStart(kd)) {
          if (SamePoint((*this)[dd], PNT{pa.x, pa.y, 0})) {
            a = dd + 1;  // the arc closes on its start: a full circle
          } else {
            const VEC x = CentreFromChord(pa, qd, centre, r);
            (*this)[b] = {x.x, x.y, PNT_CENTRE};
            a = dd;
          }
          return;
        }
        cc = dd;
        ++dd;
        // On to the next node; anything else (a stray centre) ends the run where it is.
        while (dd < n && IsDropped(Kind(dd))) ++dd;
        if (dd < n && !IsNode(Kind(dd))) {
          const VEC x = CentreFromChord(pa, Pos(cc), centre, r);
          (*this)[b] = {x.x, x.y, PNT_CENTRE};
          a = cc;
          return;
        }
      } else {
        const VEC x = CentreFromChord(pa, qc, centre, r);
        (*this)[b] = {x.x, x.y, PNT_CENTRE};
        a = cc;
        return;
      }
    }
    a = n;  // the extension ran to the end of the list: the arc keeps its provisional centre
  });
}

// Pass 6. Fine thinning: small S-bends and points very near the chord go.
void PNTs::DropSmallDeviations() {
  WindowPass([this](int32_t& a, int32_t b, int32_t c, int32_t d) {
    const VEC pa = Pos(a), pb = Pos(b), pc = Pos(c), pd = Pos(d);
    if (SamePoint((*this)[a], (*this)[d])) {
      a = d + 1;
      return;
    }
    const VEC u1 = pb - pa, u2 = pc - pa, u3 = pd - pa, g = (u1 + u2 + u3) / 3;
    const VEC w1 = pb - pa, w2 = pc - pb, w3 = pd - pc;
    const double tc = SignedAngle(w3, w2), tb = SignedAngle(w2, w1);
    if (tb * tc < 0) {
      if (Deviation(g, u1) < 0.5 && Deviation(g, u2) < 0.5 && Deviation(g, u3) < 0.5) {
        (*this)[b].kind = PNT_DROPPED;
        (*this)[c].kind = PNT_DROPPED;
      } else if (Deviation(u2, u1) < 0.25) {
        (*this)[b].kind = PNT_DROPPED;
      } else if (Deviation(pd - pb, pc - pb) < 0.25) {
        (*this)[c].kind = PNT_DROPPED;
      } else {
        a = b;
      }
    } else if (Deviation(u3, u1) < 0.125) {
      (*this)[b].kind = PNT_DROPPED;
    } else if (Deviation(u3, u2) < 0.125) {
      (*this)[c].kind = PNT_DROPPED;
    } else {
      a = b;
    }
  });
}

// Pass 7. Corners the pixel grid cut off: a short chamfer between long sides becomes the sharp
// corner where the sides meet; a small notch loses its inner point.
void PNTs::RestoreCorners() {
  WindowPass([this](int32_t& a, int32_t b, int32_t c, int32_t d) {
    const VEC pa = Pos(a), pb = Pos(b), pc = Pos(c), pd = Pos(d);
    const VEC w1 = pb - pa, w2 = pc - pb, w3 = pd - pc;
    const double l1 = w1.Abs(), l2 = w2.Abs(), l3 = w3.Abs();
    const double phi = std::fabs(SignedAngle(w3, w1)) * kToDegrees;
    if (3 * l2 < l1 && l2 < 2.5 && 3 * l2 < l3 && 30 < phi && phi < 120) {
      VEC x;
      if (LineIntersect(pa, w1, pc, w3, x)) {
        (*this)[b] = {x.x, x.y, PNT_VERTEX};
        (*this)[c].kind = PNT_DELETED;
      }
    } else if (4 * l2 < l1 && l2 < 4.5 && 4 * l2 < l3 && phi < 120 && Deviation(w1, pc - pa) < 0.5 &&
               w1.Abs() < (pc - pa).Abs()) {
      (*this)[b].kind = PNT_DELETED;
    }
    ++a;
  });
}

void PNTs::RunAllPasses() {
  JoinChains();
  DropShortChains();
  MergeNearCollinear();
  DropFlatVertices();
  FitArcs();
  DropSmallDeviations();
  RestoreCorners();
}
