// Offsetting, loop cutting, joining and joint closing of a contour chain.
#include "document/ContourOffset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/ContourMeasure.h"
#include "document/Geometry.h"
#include "document/LineIntersection.h"
#include "platform/Cp932.h"

namespace contour {

namespace {

#if defined(__SSE2__)
// The sums a chain of lines is judged by, taken two lines at a time in the processor's paired
// registers: twice the area against a reference point, the terms' magnitudes, the bound of the
// lines' lengths, and whether a line turned against its direction or a gap opened. The lanes
// are added in one order at the end, so that every chain summed this way gives the same bits.
struct TPairSums {
  const __m128d zero = _mm_setzero_pd();
  const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  const __m128d rx, ry;
  __m128d areaV = zero, boundV = zero, magV = zero, turnedV = zero, openV = zero;

  TPairSums(double refX, double refY) : rx(_mm_set1_pd(refX)), ry(_mm_set1_pd(refY)) {}

  // Two lines ending at (outX, outY), the area's term taken from (pX, pY); (ex, ey) the lines'
  // extents and `dot` their extents against their directions.
  void Add(__m128d pX, __m128d pY, __m128d outX, __m128d outY, __m128d ex, __m128d ey, __m128d dot) {
    turnedV = _mm_or_pd(turnedV, _mm_cmplt_pd(dot, zero));
    const __m128d term = _mm_sub_pd(_mm_mul_pd(_mm_sub_pd(pX, rx), _mm_sub_pd(outY, ry)),
                                    _mm_mul_pd(_mm_sub_pd(outX, rx), _mm_sub_pd(pY, ry)));
    areaV = _mm_add_pd(areaV, term);
    magV = _mm_add_pd(magV, _mm_and_pd(term, absMask));
    boundV = _mm_add_pd(boundV, _mm_add_pd(_mm_and_pd(ex, absMask), _mm_and_pd(ey, absMask)));
  }

  void AddTo(double& twiceArea, double& magnitudes, double& lengthBound, bool& turned, bool& open) const {
    double lanes[2];
    _mm_storeu_pd(lanes, areaV);
    twiceArea += lanes[0] + lanes[1];
    _mm_storeu_pd(lanes, magV);
    magnitudes += lanes[0] + lanes[1];
    _mm_storeu_pd(lanes, boundV);
    lengthBound += lanes[0] + lanes[1];
    turned = turned || _mm_movemask_pd(turnedV) != 0;
    open = open || _mm_movemask_pd(openV) != 0;
  }
};

// Lane 1 of a pair: the later line's value.
double Later(__m128d v) {
  double lanes[2];
  _mm_storeu_pd(lanes, v);
  return lanes[1];
}
#endif

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2.0 * kPi;
// Pieces and points closer than this are one; an arc shorter than this is no arc.
constexpr double kFine = 0.00005;
// Offset pieces whose ends lie this far apart get a corner arc; corner arcs shorter than this
// are left out.
constexpr double kCornerGap = 0.0005;
// The joints of a contour closer than this are taken as closed.
constexpr double kJointGap = 0.0001;
// The distance tests below take the square sum for the distance above the point tolerance.
static_assert(kFine * kFine > 2.0 * geom::kPointTol2);
// A half turn, as the corner arc recognises it.
constexpr double kHalfTurnLow = 3.1415426535897932;
constexpr double kHalfTurnHigh = 3.141642653589793;

double AngleAbout(double cx, double cy, double px, double py) {
  return AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, px, py));
}

// The cosine and sine of an angle, the library's pair at once where it has one (the same
// values as its cosine and sine taken one by one, with the argument reduced once).
[[gnu::always_inline]] inline void CosSin(double a, double& c, double& s) {
#if defined(__GLIBC__)
  ::sincos(a, &s, &c);
#else
  c = std::cos(a);
  s = std::sin(a);
#endif
}

// An arc's cosine and sine of its start and end angle, which JoinedShape takes for its end
// points and the next step's offset takes again, there on other radii.
struct TArcTrig {
  double C3 = 0, S3 = 0, C4 = 0, S4 = 0;
};
TArcTrig ArcTrig(const tgContourEntry& e) {
  TArcTrig t;
  CosSin(e.G[3], t.C3, t.S3);
  CosSin(e.G[4], t.C4, t.S4);
  return t;
}

void PointAtAngle(double cx, double cy, double r, double a, double& x, double& y) {
  double c, s;
  CosSin(a, c, s);
  x = cx + r * c;
  y = cy + r * s;
}

// Sets an arc's start angle, keeping start <= end, and folds the pair into the stored range.
void SetStartAngle(tgContourEntry& e, double a) {
  e.G[3] = a;
  if (e.G[3] > e.G[4]) e.G[3] -= kTwoPi;
  NormalizeArcAngles(e.G[3], e.G[4]);
}
void SetEndAngle(tgContourEntry& e, double a) {
  e.G[4] = a;
  if (e.G[4] < e.G[3]) e.G[4] += kTwoPi;
  NormalizeArcAngles(e.G[3], e.G[4]);
}

// Moves an entry's exit (previous piece) or entry (current piece) to X.
void MoveExit(tgContourEntry& e, double x, double y) {
  if (e.Kind == 1) {
    e.G[2] = x;
    e.G[3] = y;
  } else if (e.Kind == 2) {
    SetStartAngle(e, AngleAbout(e.G[0], e.G[1], x, y));
  } else {
    SetEndAngle(e, AngleAbout(e.G[0], e.G[1], x, y));
  }
}
void MoveEntry(tgContourEntry& e, double x, double y) {
  if (e.Kind == 1) {
    e.G[0] = x;
    e.G[1] = y;
  } else if (e.Kind == 2) {
    SetEndAngle(e, AngleAbout(e.G[0], e.G[1], x, y));
  } else {
    SetStartAngle(e, AngleAbout(e.G[0], e.G[1], x, y));
  }
}

// PointDistance(P1, P2) >= k and > k for k well above the point tolerance, told from the
// square sum where that is clearly on one side (the margin is far beyond the rounding of the
// sum and of the root), so that only a distance within it of k takes the root.
bool DistanceAtLeast(double x1, double y1, double x2, double y2, double k) {
  const double dx = x2 - x1, dy = y2 - y1, d2 = dx * dx + dy * dy, k2 = k * k;
  if (d2 >= k2 * (1.0 + 1e-12)) return true;
  if (d2 <= k2 * (1.0 - 1e-12)) return false;
  return PointDistance(x1, y1, x2, y2) >= k;
}
bool DistanceAbove(double x1, double y1, double x2, double y2, double k) {
  const double dx = x2 - x1, dy = y2 - y1, d2 = dx * dx + dy * dy, k2 = k * k;
  if (d2 >= k2 * (1.0 + 1e-12)) return true;
  if (d2 <= k2 * (1.0 - 1e-12)) return false;
  return PointDistance(x1, y1, x2, y2) > k;
}

bool IsArc(const tgContourEntry& e) { return e.Kind == 2 || e.Kind == 3; }

tgContourEntry MakeItem(int32_t kind, double a, double b, double c, double d, double e) {
  tgContourEntry t;
  t.Kind = kind;
  t.G[0] = a;
  t.G[1] = b;
  t.G[2] = c;
  t.G[3] = d;
  t.G[4] = e;
  return t;
}

bool Push(TContourItems& work, const tgContourEntry& item) {
  if (work.size() >= size_t(kContourItemLimit)) return false;
  work.push_back(item);
  return true;
}

// B within a quarter turn counter-clockwise of A, both well away from the corner V: the
// corner arc of AddCornerArc adds nothing. The angles it takes are exact but for the
// pseudo-angle's snapping of a component within kTol to an axis, which turns a vector of
// length len by at most about kTol / len; with both lengths at least half of d (and 0.05,
// which keeps a half turn out of reach) B can come out below A by at most 4 kTol / d, too
// little to make an arc of kCornerGap. An inner corner, the most common one, so costs no
// square root (and, told here, no call).
[[gnu::always_inline]] inline bool CornerAddsNothingQuickly(double d, double vx, double vy, double ax, double ay,
                                                            double bx, double by) {
  const double ux = ax - vx, uy = ay - vy, wx = bx - vx, wy = by - vy;
  const double least = std::max(0.25 * d * d, 0.0025);
  return ux * wy - uy * wx > 0.0 && ux * wx + uy * wy > 0.0 && ux * ux + uy * uy >= least &&
         wx * wx + wy * wy >= least;
}

// A and B in nearly one direction from the corner V (as where a collapsing arc's centre lies on
// the previous piece's normal): the corner arc of AddCornerArc adds nothing. Each angle it
// takes lies within asin(kTol / len) of its vector's own (the pseudo-angle snaps a component
// within kTol to an axis; the rest is rounding, far below the 10^-12 allowed for it), and the
// vectors' own angles lie within |cross| / dot of each other, so its two angles are within
// the sum, delta, of each other round the circle. With delta below a radian no half turn can
// arise, and however the rule folds the pair across the full turn they stay within delta, so
// an arc would be shorter than delta d; below the least arc length there is none.
[[gnu::always_inline]] inline bool CornerAddsNothingAlongOneDirection(double d, double vx, double vy, double ax,
                                                                      double ay, double bx, double by) {
  const double ux = ax - vx, uy = ay - vy, wx = bx - vx, wy = by - vy;
  const double dot = ux * wx + uy * wy, cross = ux * wy - uy * wx;
  const double la2 = ux * ux + uy * uy, lb2 = wx * wx + wy * wy;
  // Both at least 0.01 long: the snapping's angle is then below 0.005, where asin(x) < 1.001 x.
  if (!(dot > 0.0) || !(la2 >= 1e-4) || !(lb2 >= 1e-4)) return false;
  const double snap = 1.001 * geom::kTol;
  const double delta = (std::fabs(cross) / dot + snap / std::sqrt(la2) + snap / std::sqrt(lb2) + 1e-12) * (1.0 + 1e-9);
  return delta < 1.0 && delta * d < kCornerGap * (1.0 - 1e-9);
}

// ---------------------------------------------------------------- crossing grid
// The items' bounding boxes in a uniform grid of a few cells per item. A query collects the
// items whose boxes meet item i's and tests them from the highest index down, so it gives the
// same answer as the plain rule while it looks only at neighbours.
constexpr double kGridCellsPerItem = 2;
constexpr uint32_t kNoNode = UINT32_MAX;
struct TBox {
  double X0, Y0, X1, Y1;
};

// The points of an arc at its start and end angle, where the offset has them already: an
// offset arc's ends are where the offset put them, on the radius that ItemBox takes.
struct TArcEnds {
  double X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;
  bool Known = false;
};

TBox ItemBox(const tgContourEntry& e, const TArcEnds* ends = nullptr) {
  if (e.Kind == 1)
    return {std::min(e.G[0], e.G[2]), std::min(e.G[1], e.G[3]), std::max(e.G[0], e.G[2]), std::max(e.G[1], e.G[3])};
  // An arc: its two end points and the circle's extreme points that its range passes.
  const double cx = e.G[0], cy = e.G[1], r = std::fabs(e.G[2]), a0 = e.G[3], a1 = e.G[4];
  if (!(a1 - a0 < kTwoPi) || !std::isfinite(a0)) return {cx - r, cy - r, cx + r, cy + r};
  double x, y;
  if (ends && ends->Known)
    x = ends->X3, y = ends->Y3;
  else
    PointAtAngle(cx, cy, r, a0, x, y);
  TBox b{x, y, x, y};
  if (ends && ends->Known)
    x = ends->X4, y = ends->Y4;
  else
    PointAtAngle(cx, cy, r, a1, x, y);
  b = {std::min(b.X0, x), std::min(b.Y0, y), std::max(b.X1, x), std::max(b.Y1, y)};
  // Quarter points k * pi/2 that lie within [a0, a1] (a1 - a0 below a turn).
  const double q0 = std::ceil(a0 / (kPi / 2));
  for (int k = 0; k < 5 && (q0 + k) * (kPi / 2) <= a1; ++k) {  // far out q0 + 1 == q0: counted
    switch (static_cast<int>(std::fmod(std::fmod(q0 + k, 4.0) + 4.0, 4.0))) {
      case 0: b.X1 = cx + r; break;
      case 1: b.Y1 = cy + r; break;
      case 2: b.X0 = cx - r; break;
      default: b.Y0 = cy - r; break;
    }
  }
  return b;
}

// The grid's arrays, kept from one grid to the next on the thread: an offset by 100 lays a
// grid at each of its 51 steps, which then allocates nothing.
struct TCrossingGridStore {
  std::vector<TBox> Boxes;
  // Each cell's items as a list from the highest index down: Head[c] is its first node, a
  // node n holds item NodeItem[n] and leads on to node NodeNext[n] (kNoNode ends a list).
  std::vector<uint32_t> Head, NodeItem, NodeNext;
  std::vector<int32_t> Wide, Found;
  // A query's marks: an item is met in the query whose round it holds. Rounds run on from one
  // grid to the next, so the marks need no clearing.
  std::vector<uint32_t> Stamp;
  uint32_t Round = 0;
  std::vector<int32_t> Range;  // per item: its first column and row and its last ones (or -1)
  bool InUse = false;
};

class TCrossingGrid {
 public:
  // `ends`, when given, holds an entry per item (TArcEnds).
  explicit TCrossingGrid(const TContourItems& items, const TArcEnds* ends = nullptr) : Items(items) {
    // A grid laid while another lives (not done today) takes arrays of its own.
    static thread_local TCrossingGridStore kept;
    store_ = kept.InUse ? &own_ : &kept;
    store_->InUse = true;
    TCrossingGridStore& g = *store_;
    const size_t n = items.size();
    g.Boxes.clear();
    g.Boxes.reserve(n);
    if (g.Stamp.size() < n) g.Stamp.resize(n, 0);
    g.Wide.clear();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, scale = 1.0;
    for (size_t k = 0; k < n; ++k) {
      const tgContourEntry& e = items[k];
      TBox b = ItemBox(e, ends ? &ends[k] : nullptr);
      if (!(b.X0 <= b.X1 && b.Y0 <= b.Y1)) b = {-INFINITY, -INFINITY, INFINITY, INFINITY};  // NaN: everywhere
      g.Boxes.push_back(b);
      if (std::isfinite(b.X0) && std::isfinite(b.Y0) && std::isfinite(b.X1) && std::isfinite(b.Y1)) {
        x0 = std::min(x0, b.X0), y0 = std::min(y0, b.Y0), x1 = std::max(x1, b.X1), y1 = std::max(y1, b.Y1);
      }
    }
    // The largest magnitude of a finite box's coordinate is that of the bounds' extremes.
    if (x0 <= x1) scale = std::max({scale, std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)});
    // Crossing points are computed, not exact: boxes are widened a little so that a crossing
    // at a box's edge is never missed.
    Pad = scale * 1e-9 + 1e-9;
    if (!(x0 <= x1)) x0 = x1 = y0 = y1 = 0.0;
    X0 = x0 - Pad, Y0 = y0 - Pad;
    const double w = std::max(x1 - x0 + 2 * Pad, 1e-9), h = std::max(y1 - y0 + 2 * Pad, 1e-9);
    const double cells = std::max<double>(1.0, double(n) * kGridCellsPerItem);
    Cols = std::clamp(int32_t(std::ceil(std::sqrt(cells * w / h))), 1, 4096);
    Rows = std::clamp(int32_t(std::ceil(cells / Cols)), 1, 4096);
    Cw = w / Cols, Ch = h / Rows;
    // Cells are found by multiplying: any rule that rises with the coordinate puts two boxes
    // that meet in a common cell, as long as items and queries use the same one.
    InvCw = 1.0 / Cw, InvCh = 1.0 / Ch;
    // Each item in every cell its box meets: placed in rising order at the head of each
    // cell's list, so that a list runs from the highest index down.
    const size_t cellCount = size_t(Cols) * size_t(Rows);
    g.Head.assign(cellCount, kNoNode);
    // An item meets at most kMostCells cells (more reach far): the node arrays keep that much
    // room ahead of the nodes laid.
    constexpr size_t kMostCells = 1024;
    if (g.NodeItem.size() < 2 * n + kMostCells) {
      g.NodeItem.resize(2 * n + kMostCells);
      g.NodeNext.resize(2 * n + kMostCells);
    }
    g.Range.resize(n * 4);
    uint32_t* const head = g.Head.data();
    size_t nodes = 0;
    for (size_t k = 0; k < n; ++k) {
      TBox& box = g.Boxes[k];  // widened here, in the pass that places it
      const TBox b = {box.X0 - Pad, box.Y0 - Pad, box.X1 + Pad, box.Y1 + Pad};
      box = b;
      int32_t* r = &g.Range[k * 4];
      int32_t c0, r0, c1, r1;
      if (!CellRange(b, c0, r0, c1, r1) || int64_t(c1 - c0 + 1) * (r1 - r0 + 1) > int64_t(kMostCells)) {
        r[0] = -1;
        g.Wide.push_back(int32_t(k));  // far-reaching items are met by every query
        continue;
      }
      r[0] = c0, r[1] = r0, r[2] = c1, r[3] = r1;
      if (nodes + kMostCells > g.NodeItem.size()) {
        g.NodeItem.resize(2 * g.NodeItem.size());
        g.NodeNext.resize(2 * g.NodeNext.size());
      }
      uint32_t* const item = g.NodeItem.data();
      uint32_t* const next = g.NodeNext.data();
      for (int32_t row = r0; row <= r1; ++row)
        for (int32_t c = c0; c <= c1; ++c) {
          uint32_t& h = head[size_t(row) * size_t(Cols) + size_t(c)];
          next[nodes] = h;
          item[nodes] = uint32_t(k);
          h = uint32_t(nodes++);
        }
    }
  }
  ~TCrossingGrid() { store_->InUse = false; }
  TCrossingGrid(const TCrossingGrid&) = delete;
  TCrossingGrid& operator=(const TCrossingGrid&) = delete;

  // The highest index j >= minJ whose item crosses item i, or 0.
  int32_t HighestCrossing(int32_t i, int32_t minJ) {
    TCrossingGridStore& g = *store_;
    const int32_t* own = &g.Range[size_t(i) * 4];
    if (own[0] >= 0 && own[0] == own[2] && own[1] == own[3] && g.Wide.empty()) {
      // Within one cell, with no far-reaching items: the cell's list holds each item once,
      // from the highest down, so it gives the candidates in the order the rule tests them.
      const TBox& b = g.Boxes[size_t(i)];
      const size_t cell = size_t(own[1]) * size_t(Cols) + size_t(own[0]);
      for (uint32_t node = g.Head[cell]; node != kNoNode; node = g.NodeNext[node]) {
        const int32_t j = int32_t(g.NodeItem[node]);
        if (j < minJ) break;
        const TBox& o = g.Boxes[size_t(j)];
        if (o.X0 > b.X1 || o.X1 < b.X0 || o.Y0 > b.Y1 || o.Y1 < b.Y0) continue;
        if (ContourItemsCross(Items[size_t(i)], Items[size_t(j)])) return j;
      }
      return 0;
    }
    g.Found.clear();
    if (++g.Round == 0) {  // the stamps wrapped: none may look met
      std::fill(g.Stamp.begin(), g.Stamp.end(), 0u);
      g.Round = 1;
    }
    const uint32_t round = g.Round;
    const TBox& b = g.Boxes[size_t(i)];
    auto consider = [&](int32_t j) {
      if (j < minJ || g.Stamp[size_t(j)] == round) return;
      g.Stamp[size_t(j)] = round;
      const TBox& o = g.Boxes[size_t(j)];
      if (o.X0 > b.X1 || o.X1 < b.X0 || o.Y0 > b.Y1 || o.Y1 < b.Y0) return;
      g.Found.push_back(j);
    };
    int32_t c0, r0, c1, r1;
    if (own[0] >= 0) {  // the cells found when the grid was laid
      c0 = own[0], r0 = own[1], c1 = own[2], r1 = own[3];
    }
    if (own[0] >= 0 || CellRange(b, c0, r0, c1, r1)) {
      for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
          const size_t cell = size_t(r) * size_t(Cols) + size_t(c);
          // A cell's list falls: down to the first item below minJ.
          for (uint32_t node = g.Head[cell]; node != kNoNode; node = g.NodeNext[node]) {
            const int32_t j = int32_t(g.NodeItem[node]);
            if (j < minJ) break;
            consider(j);
          }
        }
    } else {
      for (int32_t j = minJ; j < int32_t(Items.size()); ++j) consider(j);
    }
    for (int32_t j : g.Wide) consider(j);
    if (g.Found.size() > 1) std::sort(g.Found.begin(), g.Found.end(), std::greater<>());
    for (int32_t j : g.Found)
      if (ContourItemsCross(Items[size_t(i)], Items[size_t(j)])) return j;
    return 0;
  }

 private:
  [[gnu::always_inline]] bool CellRange(const TBox& b, int32_t& c0, int32_t& r0, int32_t& c1, int32_t& r1) const {
    if (!std::isfinite(b.X0) || !std::isfinite(b.X1) || !std::isfinite(b.Y0) || !std::isfinite(b.Y1)) return false;
    // floor((v - origin) / size) held to [0, count - 1] (what is not a number to 0): below 0
    // it is 0, and from there a truncation is the floor.
    auto cell = [](double v, double origin, double inverseSize, int32_t count) {
      return int32_t(std::min(std::max(0.0, (v - origin) * inverseSize), double(count - 1)));
    };
    c0 = cell(b.X0, X0, InvCw, Cols), c1 = cell(b.X1, X0, InvCw, Cols);
    r0 = cell(b.Y0, Y0, InvCh, Rows), r1 = cell(b.Y1, Y0, InvCh, Rows);
    return true;
  }

  const TContourItems& Items;
  TCrossingGridStore* store_ = nullptr;
  TCrossingGridStore own_;
  double X0 = 0, Y0 = 0, Cw = 1, Ch = 1, InvCw = 1, InvCh = 1, Pad = 0;
  int32_t Cols = 1, Rows = 1;
};

// ---------------------------------------------------------------- crossing proof over steps
// A step moves each item by little more than the step, so the pairs of items (neighbours
// aside) whose boxes meet once each box is widened by a margin hold every pair whose boxes
// can meet for several steps: as long as every item's box stays within its widened box, only
// those pairs need the test of the rule, and when none of them crosses, the loop cut keeps
// every item without laying a grid. The boxes, their padding and the test are the grid's, so
// the answer is the grid's. Lines only: anything else (or a list that grew too long) leaves
// the question to the grid.
class TCrossingFreeProof {
 public:
  // True when no item crosses a later item other than its successor (the grid's search of
  // HighestCrossing(i, i + 2) finds nothing for any i); false when one may.
  // The pairs listed are let go: the next items are others.
  void Forget() { Count = 0; }

  // Holds for lines given as arrays of their coordinates, where the pairs listed are those of
  // these lines and every line is still within its inner box: the same test as Holds then.
  // Nullopt where Holds must lay the pairs anew (on the lines as items).
  std::optional<bool> HoldsForListedLines(const double* x1, const double* y1, const double* x2, const double* y2,
                                          size_t n) const {
    if (n < 3 || Count != n) return std::nullopt;
    bool within = true;
    for (size_t k = 0; k < n; ++k) {
      const TBox& r = Inner[k];
      within &= (x1[k] >= r.X0) & (x2[k] >= r.X0) & (x1[k] <= r.X1) & (x2[k] <= r.X1) & (y1[k] >= r.Y0) &
                (y2[k] >= r.Y0) & (y1[k] <= r.Y1) & (y2[k] <= r.Y1);
    }
    if (!within) return std::nullopt;
    auto item = [&](uint32_t k) { return MakeItem(1, x1[k], y1[k], x2[k], y2[k], 0.0); };
    for (const auto& [i, j] : Pairs) {
      const tgContourEntry a = item(i), b = item(j);
      const TBox p = Padded(a), o = Padded(b);
      if (!(o.X0 > p.X1 || o.X1 < p.X0 || o.Y0 > p.Y1 || o.Y1 < p.Y0) && ContourItemsCross(a, b)) return false;
    }
    return true;
  }

  bool Holds(const TContourItems& items, double step) {
    const size_t n = items.size();
    if (n < 3) return false;
    // An item whose ends lie within its inner box has a box within its room even when padded
    // by the grid (the room is wider by twice Pad, which is more than the grid's padding and
    // its rounding). While every item's does, no coordinate is larger than the inner boxes
    // let it be, and the grid's padding, which grows with the largest, is at most Pad: boxes
    // padded by that much meet wherever the grid's do (a pair more to test at most).
    bool lines = true, within = Count == n;
    if (within) {
#if defined(__SSE2__)
      // Each end against the inner box's lower and upper corner, x and y side by side.
      __m128d all = _mm_castsi128_pd(_mm_set1_epi32(-1));
      for (size_t k = 0; k < n; ++k) {
        const tgContourEntry& e = items[k];
        const TBox& r = Inner[k];
        lines &= e.Kind == 1;
        const __m128d start = _mm_loadu_pd(e.G), end = _mm_loadu_pd(e.G + 2);
        const __m128d lo = _mm_loadu_pd(&r.X0), hi = _mm_loadu_pd(&r.X1);
        all = _mm_and_pd(all, _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(start, lo), _mm_cmpge_pd(end, lo)),
                                         _mm_and_pd(_mm_cmple_pd(start, hi), _mm_cmple_pd(end, hi))));
      }
      within = _mm_movemask_pd(all) == 3;
#else
      for (size_t k = 0; k < n; ++k) {
        const tgContourEntry& e = items[k];
        const TBox& r = Inner[k];
        lines &= e.Kind == 1;
        within &= (e.G[0] >= r.X0) & (e.G[2] >= r.X0) & (e.G[0] <= r.X1) & (e.G[2] <= r.X1) & (e.G[1] >= r.Y0) &
                  (e.G[3] >= r.Y0) & (e.G[1] <= r.Y1) & (e.G[3] <= r.Y1);
      }
#endif
    } else {
      for (const tgContourEntry& e : items) lines &= e.Kind == 1;
    }
    if (!lines) {
      Count = 0;
      return false;
    }
    if (!within && !Lay(items, step)) return false;
    auto cross = [&](uint32_t i, uint32_t j, const TBox& b, const TBox& o) {
      return !(o.X0 > b.X1 || o.X1 < b.X0 || o.Y0 > b.Y1 || o.Y1 < b.Y0) && ContourItemsCross(items[i], items[j]);
    };
    if (Pairs.size() * 4 > n) {  // many pairs: each box once
      Now.resize(n);
      for (size_t k = 0; k < n; ++k) Now[k] = Padded(items[k]);
      for (const auto& [i, j] : Pairs)
        if (cross(i, j, Now[i], Now[j])) return false;
    } else {
      for (const auto& [i, j] : Pairs)
        if (cross(i, j, Padded(items[i]), Padded(items[j]))) return false;
    }
    return true;
  }

 private:
  TBox Padded(const tgContourEntry& e) const {
    return {std::min(e.G[0], e.G[2]) - Pad, std::min(e.G[1], e.G[3]) - Pad, std::max(e.G[0], e.G[2]) + Pad,
            std::max(e.G[1], e.G[3]) + Pad};
  }

  // Widens the items' boxes by a margin into Inner, and by twice Pad more into Room, and lists
  // the pairs whose rooms meet, through a grid of about a cell per item; a pair is listed by
  // the cell that holds the lower left corner of the two rooms' common part, so once.
  bool Lay(const TContourItems& items, double step) {
    const size_t n = items.size();
    Count = 0;
    Now.resize(n);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY, extent = 0;
    bool proper = true;
    for (size_t k = 0; k < n; ++k) {
      const tgContourEntry& e = items[k];
      const TBox b = {std::min(e.G[0], e.G[2]), std::min(e.G[1], e.G[3]), std::max(e.G[0], e.G[2]),
                      std::max(e.G[1], e.G[3])};
      proper = proper && b.X0 <= b.X1 && b.Y0 <= b.Y1;
      Now[k] = b;
      extent += (b.X1 - b.X0) + (b.Y1 - b.Y0);
      x0 = std::min(x0, b.X0), y0 = std::min(y0, b.Y0), x1 = std::max(x1, b.X1), y1 = std::max(y1, b.Y1);
    }
    if (!proper || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) ||
        !std::isfinite(extent))
      return false;
    // A quarter of an item's mean size keeps the pairs few; at least two steps' worth keeps
    // the list good for a step or two when items are small.
    const double margin = std::max(0.25 * extent / double(n), 2.0 * step);
    // The grid's padding for the largest coordinate a box within its room can have (that of
    // a box now, the margin and the padding itself: twice the first two is more).
    const double most =
        2.0 * (std::max({1.0, std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}) + margin);
    Pad = most * 1e-9 + 1e-9;
    Room.resize(n);
    Inner.resize(n);
    x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (size_t k = 0; k < n; ++k) {
      const TBox& b = Now[k];
      Inner[k] = {b.X0 - margin, b.Y0 - margin, b.X1 + margin, b.Y1 + margin};
      Room[k] = {Inner[k].X0 - 2.0 * Pad, Inner[k].Y0 - 2.0 * Pad, Inner[k].X1 + 2.0 * Pad, Inner[k].Y1 + 2.0 * Pad};
      x0 = std::min(x0, Room[k].X0), y0 = std::min(y0, Room[k].Y0);
      x1 = std::max(x1, Room[k].X1), y1 = std::max(y1, Room[k].Y1);
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    const double w = std::max(x1 - x0, 1e-9), h = std::max(y1 - y0, 1e-9);
    const int32_t cols = std::clamp(int32_t(std::ceil(std::sqrt(double(n) * w / h))), 1, 1024);
    const int32_t rows = std::clamp(int32_t(std::ceil(double(n) / cols)), 1, 1024);
    const double sx = cols / w, sy = rows / h;
    auto column = [&](double v) { return int32_t(std::min(std::max(0.0, (v - x0) * sx), double(cols - 1))); };
    auto row = [&](double v) { return int32_t(std::min(std::max(0.0, (v - y0) * sy), double(rows - 1))); };
    const size_t cells = size_t(cols) * size_t(rows);
    CellStart.assign(cells + 1, 0);
    Range.resize(n * 4);
    constexpr int32_t kMostCells = 16;
    for (size_t k = 0; k < n; ++k) {
      int32_t* r = &Range[k * 4];
      r[0] = column(Room[k].X0), r[1] = row(Room[k].Y0), r[2] = column(Room[k].X1), r[3] = row(Room[k].Y1);
      if ((r[2] - r[0] + 1) * (r[3] - r[1] + 1) > kMostCells) return false;
      for (int32_t y = r[1]; y <= r[3]; ++y)
        for (int32_t x = r[0]; x <= r[2]; ++x) ++CellStart[size_t(y) * size_t(cols) + size_t(x) + 1];
    }
    for (size_t c = 0; c < cells; ++c) CellStart[c + 1] += CellStart[c];
    CellItems.resize(CellStart[cells]);
    Fill.assign(CellStart.begin(), CellStart.end() - 1);
    for (size_t k = 0; k < n; ++k) {
      const int32_t* r = &Range[k * 4];
      for (int32_t y = r[1]; y <= r[3]; ++y)
        for (int32_t x = r[0]; x <= r[2]; ++x) CellItems[Fill[size_t(y) * size_t(cols) + size_t(x)]++] = uint32_t(k);
    }
    Pairs.clear();
    const size_t mostPairs = 8 * n + 64;
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t x = 0; x < cols; ++x) {
        const size_t c = size_t(y) * size_t(cols) + size_t(x);
        for (uint32_t p = CellStart[c]; p < CellStart[c + 1]; ++p)
          for (uint32_t q = p + 1; q < CellStart[c + 1]; ++q) {
            const uint32_t i = CellItems[p], j = CellItems[q];  // i < j: laid in rising order
            if (j == i + 1) continue;
            const TBox& a = Room[i];
            const TBox& b = Room[j];
            if (b.X0 > a.X1 || b.X1 < a.X0 || b.Y0 > a.Y1 || b.Y1 < a.Y0) continue;
            if (column(std::max(a.X0, b.X0)) != x || row(std::max(a.Y0, b.Y0)) != y) continue;
            Pairs.push_back({i, j});
            if (Pairs.size() > mostPairs) return false;
          }
      }
    Count = n;
    return true;
  }

  std::vector<TBox> Now, Inner, Room;
  std::vector<int32_t> Range;
  std::vector<uint32_t> CellStart, Fill, CellItems;
  std::vector<std::pair<uint32_t, uint32_t>> Pairs;
  size_t Count = 0;  // the items the pairs were listed for; 0 when none are
  double Pad = 0;
};

// ---------------------------------------------------------------- joining
// std::hypot(dx, dy) >= k for k > 0, told without the slow hypot where the square sum is
// clearly on one side: the sum is within a few units of the last place of the true square
// and hypot within one of the true length, so a margin of 10^-12 leaves no doubt; only a
// length within that margin of k (or a sum that is not a number) asks hypot itself.
bool HypotAtLeast(double dx, double dy, double k) {
  const double d2 = dx * dx + dy * dy, k2 = k * k;
  if (d2 >= k2 * (1.0 + 1e-12)) return true;
  if (d2 <= k2 * (1.0 - 1e-12)) return false;
  return std::hypot(dx, dy) >= k;
}

bool Degenerate(const tgContourEntry& e) {
  if (e.Kind == 1) return !HypotAtLeast(e.G[2] - e.G[0], e.G[3] - e.G[1], kFine);
  return !(std::fabs(e.G[4] - e.G[3]) >= kFine);
}

// The common point of the previous item's exit and the current item's entry, by their kinds.
bool JoinPoint(const tgContourEntry& p, const tgContourEntry& c, double& x, double& y) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (p.Kind == 1 && c.Kind == 1) {
    if (!DistanceAtLeast(p.G[2], p.G[3], c.G[0], c.G[1], kFine)) return false;
    return geom::IntersectLinesInline(p.G[0], p.G[1], p.G[2], p.G[3], c.G[0], c.G[1], c.G[2], c.G[3], x, y) == 1;
  }
  int n = 0;
  bool second = false;
  if (c.Kind == 1) {  // an arc, then a line
    n = IntersectLineCircle(c.G[0], c.G[1], c.G[2], c.G[3], p.G[0], p.G[1], p.G[2], x1, y1, x2, y2);
    second = p.Kind == 2;
  } else if (p.Kind == 1) {  // a line, then an arc
    n = IntersectLineCircle(p.G[0], p.G[1], p.G[2], p.G[3], c.G[0], c.G[1], c.G[2], x1, y1, x2, y2);
    second = c.Kind == 3;
  } else {
    if (p.Kind == c.Kind && !DistanceAtLeast(p.G[0], p.G[1], c.G[0], c.G[1], kFine)) return false;
    if (p.Kind == 2 && c.Kind == 3) {
      n = IntersectCircles(c.G[0], c.G[1], c.G[2], p.G[0], p.G[1], p.G[2], x1, y1, x2, y2);
    } else {
      n = IntersectCircles(p.G[0], p.G[1], p.G[2], c.G[0], c.G[1], c.G[2], x1, y1, x2, y2);
      second = p.Kind == 3 && c.Kind == 2;
    }
  }
  if (n == 1 || (n == 2 && !second)) {
    x = x1, y = y1;
    return true;
  }
  if (n == 2) {
    x = x2, y = y2;
    return true;
  }
  return false;
}

// The item after i that the loop cut keeps: the search looks from the last item down to the
// one after i's next kept item, since cuts remove only items between i and its crossing j and
// every item after that is still there.
int32_t NextKept(TCrossingGrid& grid, int32_t i, int32_t n) {
  int32_t next = i + 1;
  while (next < n) {
    const int32_t j = grid.HighestCrossing(i, next + 1);
    if (j == 0) break;
    next = j;
  }
  return next;
}

// Joins item work[from] onto the kept items work[0, out) (from >= out): the last of them is
// the previous item. Dropping a degenerate item is dropping it from the kept ones, so nothing
// is moved more than once. The item is first put in the place after the kept ones and joined
// there, so that the joint's point is stored once, where the next joint reads it, and no copy
// of a whole item waits for it.
[[gnu::always_inline]] inline void JoinNext(TContourItems& work, size_t& out, size_t from) {
  if (from != out) work[out] = work[from];
  tgContourEntry& c = work[out];
  if (out == 0) {  // everything before went: this item starts afresh
    ++out;
    return;
  }
  tgContourEntry& p = work[out - 1];
  double x, y;
  if (JoinPoint(p, c, x, y)) {
    if (p.Kind == 1) {  // lines, the most common, moved here without a call
      p.G[2] = x, p.G[3] = y;
    } else {
      MoveExit(p, x, y);
    }
    if (c.Kind == 1) {
      c.G[0] = x, c.G[1] = y;
    } else {
      MoveEntry(c, x, y);
    }
  }
  const bool dropPrev = Degenerate(p);
  // The current item stands in the previous one's place when that went; the next one is
  // then joined onto it.
  if (Degenerate(c)) {
    if (dropPrev) --out;
    return;
  }
  if (dropPrev) {
    p = c;
    return;
  }
  ++out;
}

#if defined(__SSE2__)
// Two joints of offset lines side by side, each lane the same operations as JoinLinesAtOnce's
// single joint and rounded as it is: lane 0 joins the previous line (pg) to the current one
// (cg), lane 1 the current to the next; (prevX, prevY) is the joint before lane 0's.
struct TJointPair {
  __m128d x = _mm_setzero_pd(), y = _mm_setzero_pd();  // the joints
  int meetBits = 0;  // the lanes whose lines still meet where they were offset
  bool ok = false;   // both joints sure (a clear turn) and both lines clear of the least length
  bool nearLimit = false;  // a lane's meeting test is close to its limit: decided the single way
};

[[gnu::always_inline]] inline TJointPair JoinTwoJoints(__m128d pg0, __m128d pg1, __m128d pg2, __m128d pg3, __m128d cg0,
                                                       __m128d cg1, __m128d cg2, __m128d cg3, double prevX,
                                                       double prevY) {
  constexpr double kTurn2 = 0.01 * 0.01;  // JoinLinesAtOnce's
  constexpr double kClear2 = 4.0 * kFine * kFine;
  const __m128d sign = _mm_set1_pd(-0.0), turn2 = _mm_set1_pd(kTurn2), clear2 = _mm_set1_pd(kClear2);
  const __m128d above = _mm_set1_pd(kFine * kFine * (1.0 + 1e-12)), below = _mm_set1_pd(kFine * kFine * (1.0 - 1e-12));
  TJointPair j;
  const __m128d mx = _mm_sub_pd(cg0, pg2), my = _mm_sub_pd(cg1, pg3);
  const __m128d d2 = _mm_add_pd(_mm_mul_pd(mx, mx), _mm_mul_pd(my, my));
  const __m128d meetV = _mm_cmpge_pd(d2, above), apartV = _mm_cmple_pd(d2, below);
  if (_mm_movemask_pd(_mm_or_pd(meetV, apartV)) != 3) {
    j.nearLimit = true;
    return j;
  }
  const __m128d pdx = _mm_sub_pd(pg2, pg0), pdy = _mm_sub_pd(pg3, pg1);
  const __m128d cdx = _mm_sub_pd(cg2, cg0), cdy = _mm_sub_pd(cg3, cg1);
  const __m128d det = _mm_sub_pd(_mm_mul_pd(pdx, cdy), _mm_mul_pd(pdy, cdx));
  const __m128d num = _mm_sub_pd(_mm_mul_pd(_mm_sub_pd(pg0, cg0), pdy), _mm_mul_pd(_mm_sub_pd(pg1, cg1), pdx));
  const __m128d t = _mm_div_pd(num, _mm_xor_pd(det, sign));
  const __m128d lp = _mm_add_pd(_mm_mul_pd(pdx, pdx), _mm_mul_pd(pdy, pdy));
  const __m128d lc = _mm_add_pd(_mm_mul_pd(cdx, cdx), _mm_mul_pd(cdy, cdy));
  const __m128d turning = _mm_cmpgt_pd(_mm_mul_pd(det, det), _mm_mul_pd(_mm_mul_pd(turn2, lp), lc));
  const __m128d tx = _mm_add_pd(cg0, _mm_mul_pd(t, cdx)), ty = _mm_add_pd(cg1, _mm_mul_pd(t, cdy));
  const __m128d x = _mm_or_pd(_mm_and_pd(meetV, tx), _mm_andnot_pd(meetV, cg0));
  const __m128d y = _mm_or_pd(_mm_and_pd(meetV, ty), _mm_andnot_pd(meetV, cg1));
  // The joint before each: the one given for lane 0, lane 0's for lane 1.
  const __m128d px = _mm_unpacklo_pd(_mm_set_sd(prevX), x);
  const __m128d py = _mm_unpacklo_pd(_mm_set_sd(prevY), y);
  const __m128d qx = _mm_or_pd(_mm_and_pd(meetV, x), _mm_andnot_pd(meetV, pg2));
  const __m128d qy = _mm_or_pd(_mm_and_pd(meetV, y), _mm_andnot_pd(meetV, pg3));
  const __m128d ax = _mm_sub_pd(qx, px), ay = _mm_sub_pd(qy, py);
  const __m128d bx = _mm_sub_pd(cg2, x), by = _mm_sub_pd(cg3, y);
  const __m128d clearA = _mm_cmpge_pd(_mm_add_pd(_mm_mul_pd(ax, ax), _mm_mul_pd(ay, ay)), clear2);
  const __m128d clearB = _mm_cmpge_pd(_mm_add_pd(_mm_mul_pd(bx, bx), _mm_mul_pd(by, by)), clear2);
  const __m128d ok = _mm_and_pd(_mm_or_pd(_mm_andnot_pd(meetV, _mm_castsi128_pd(_mm_set1_epi32(-1))), turning),
                                _mm_and_pd(clearA, clearB));
  j.x = x, j.y = y;
  j.meetBits = _mm_movemask_pd(meetV);
  j.ok = _mm_movemask_pd(ok) == 3;
  return j;
}
#endif

// JoinContourItems for items that are all lines, with every joint found from the lines as
// offset rather than from the previous line as the joint before it moved its start. Moving a
// line's start along itself leaves its infinite line as it was, so the joints do not depend on
// each other and are found side by side instead of each waiting on the one before; the points
// differ from the joint-by-joint ones in their last bits only. That holds only while no joint
// depends on the order: nothing is dropped, and no test is close to its limit where those bits
// could tip it (two lines near parallel, a line near the degenerate length). Otherwise the
// items are left as they were and false returned, for the joint-by-joint joining.
// With apply false it only tells whether it would join them so.
bool JoinLinesAtOnce(TContourItems& work, std::vector<std::array<double, 2>>& joints, std::vector<uint8_t>& found,
                     bool apply = true) {
  const size_t n = work.size();
  if (n < 2) return false;
  joints.resize(n);
  found.resize(n);
  joints[0] = {work[0].G[0], work[0].G[1]};
  found[0] = 0;
  // The least sine of the turn between two lines, squared, told without roots. A joint's
  // point moves by the last bits of the lines over that sine, and those of a step add to the
  // next one's: lines that turn by less (a polygon of more than some 600 sides, lines near the
  // parallel limit, or a line of no length, which gives no number) are left to the
  // joint-by-joint joining, so that the two ways stay within 10^-9 of each other.
  constexpr double kTurn2 = 0.01 * 0.01;
  constexpr double kClear2 = 4.0 * kFine * kFine;
  bool sure = true;
  size_t k = 1;
#if defined(__SSE2__)
  // Two joints at a time, the same operations as the single ones below, each rounded as a
  // single one is; a pair whose meeting test is close to its limit goes the single way.
  {
    const tgContourEntry* w = work.data();
    std::array<double, 2>* jt = joints.data();
    uint8_t* fd = found.data();
    for (; k + 1 < n; k += 2) {
      const tgContourEntry& p0 = w[k - 1];
      const tgContourEntry& c0 = w[k];
      const tgContourEntry& c1 = w[k + 1];
      // Lane 0 joins k - 1 and k, lane 1 joins k and k + 1.
      const TJointPair j =
          JoinTwoJoints(_mm_set_pd(c0.G[0], p0.G[0]), _mm_set_pd(c0.G[1], p0.G[1]), _mm_set_pd(c0.G[2], p0.G[2]),
                        _mm_set_pd(c0.G[3], p0.G[3]), _mm_set_pd(c1.G[0], c0.G[0]), _mm_set_pd(c1.G[1], c0.G[1]),
                        _mm_set_pd(c1.G[2], c0.G[2]), _mm_set_pd(c1.G[3], c0.G[3]), jt[k - 1][0], jt[k - 1][1]);
      if (j.nearLimit) break;  // close to the limit
      const __m128d x = j.x, y = j.y;
      fd[k] = uint8_t(j.meetBits & 1), fd[k + 1] = uint8_t(j.meetBits >> 1);
      _mm_storeu_pd(jt[k].data(), _mm_unpacklo_pd(x, y));
      _mm_storeu_pd(jt[k + 1].data(), _mm_unpackhi_pd(x, y));
      if (!j.ok) return false;  // nothing moved yet
    }
  }
#endif
  for (; k < n; ++k) {
    const tgContourEntry& p = work[k - 1];
    const tgContourEntry& c = work[k];
    // The same test as the joint-by-joint one: the previous line's end and the current one's
    // start are still as offset when their joint is made.
    const bool meet = DistanceAtLeast(p.G[2], p.G[3], c.G[0], c.G[1], kFine);
    // The current line's start moves along it by t of its length to the previous line,
    // taken relative to that start so that the digits stay far from the origin.
    const double pdx = p.G[2] - p.G[0], pdy = p.G[3] - p.G[1];
    const double cdx = c.G[2] - c.G[0], cdy = c.G[3] - c.G[1];
    const double det = pdx * cdy - pdy * cdx;
    const double t = ((p.G[0] - c.G[0]) * pdy - (p.G[1] - c.G[1]) * pdx) / -det;
    sure &= !meet || det * det > kTurn2 * (pdx * pdx + pdy * pdy) * (cdx * cdx + cdy * cdy);
    found[k] = meet;
    const double x = meet ? c.G[0] + t * cdx : c.G[0], y = meet ? c.G[1] + t * cdy : c.G[1];
    joints[k] = {x, y};
    // Each line must stay clear of the degenerate length (twice it, for the bits) both when
    // its start has moved and when its end has too, as the joint-by-joint joining tests it.
    const double px = joints[k - 1][0], py = joints[k - 1][1];
    const double qx = meet ? x : p.G[2], qy = meet ? y : p.G[3];
    const double ax = qx - px, ay = qy - py, bx = c.G[2] - x, by = c.G[3] - y;
    sure &= (ax * ax + ay * ay >= kClear2) & (bx * bx + by * by >= kClear2);
    if (!sure) return false;  // nothing moved yet
  }
  for (size_t k = 1; k < n && apply; ++k) {
    if (!found[k]) continue;
    work[k - 1].G[2] = joints[k][0], work[k - 1].G[3] = joints[k][1];
    work[k].G[0] = joints[k][0], work[k].G[1] = joints[k][1];
  }
  return true;
}

// std::remainder(x, 2 pi), which is x itself (exactly) for x within half a turn of 0, the
// common case, where it needs no call.
inline double RemainderOfTurn(double x) { return std::fabs(x) <= kPi ? x : std::remainder(x, kTwoPi); }

// Whether a piece of the joined items runs against the direction it had when it was offset
// (its Tag is its place among the offset items; `directions` holds a line's direction and an
// arc's start and end angles). An arc is turned round when its ends, each followed by the
// shorter way from where the offset left it, have passed each other: the joining then stored
// the rest of the circle. The same pass readies the items as the next step's chain: marks
// cleared and every arc's angles folded into the stored range, as the chain's copy to its
// items leaves them.
bool AnyPieceTurnedRound(TContourItems& work, const std::vector<std::array<double, 2>>& directions) {
  for (tgContourEntry& e : work) {
    if (e.Tag >= 0 && size_t(e.Tag) < directions.size()) {
      const auto& v = directions[size_t(e.Tag)];
      if (e.Kind == 1) {
        if ((e.G[2] - e.G[0]) * v[0] + (e.G[3] - e.G[1]) * v[1] < 0.0) return true;
      } else if (IsArc(e)) {
        const double startMoved = RemainderOfTurn(e.G[3] - v[0]);
        const double endMoved = RemainderOfTurn(e.G[4] - v[1]);
        if ((v[1] - v[0]) + endMoved - startMoved < 0.0) return true;
      }
    }
    e.Tag = -1;
    if (IsArc(e)) NormalizeArcAngles(e.G[3], e.G[4]);
  }
  return false;
}

// The shape of an offset's joined items, for telling a contour from pieces that merely lie
// about: whether one item's exit lies more than `gap` from the next one's entry (for a
// closed run also the last one's from the first one's) and, for a closed run, which way it
// encloses its area (+1 counter-clockwise, -1 clockwise, 0 when it encloses next to nothing:
// twice the area over the length below the point tolerance, as when two sides lie on each
// other). The area is the polygon of the exit points, taken relative to the first exit so
// that it keeps its digits far from the origin, with each arc's segment beyond its chord.
struct TJoinedShape {
  bool Open = false;
  int Sense = 0;
};

// `trig`, when given, gets an entry per item, an arc's filled in.
TJoinedShape JoinedShape(const TContourItems& items, bool closed, double gap, std::vector<TArcTrig>* trig = nullptr) {
  TJoinedShape shape;
  const size_t n = items.size();
  if (trig) trig->resize(n);
  if (n == 0) return shape;
  double firstX = 0, firstY = 0, prevX = 0, prevY = 0;
  ItemEntryPoint(items[0], firstX, firstY);
  double refX = 0, refY = 0, twiceArea = 0, segments = 0, segmentsBound = 0, lengthBound = 0;
  for (size_t k = 0; k < n; ++k) {
    const tgContourEntry& e = items[k];
    double inX = 0, inY = 0, outX = 0, outY = 0;
    if (IsArc(e)) {  // ItemEntryPoint and ItemExitPoint with each angle's cosine and sine kept
      const TArcTrig t = ArcTrig(e);
      const double x3 = e.G[0] + e.G[2] * t.C3, y3 = e.G[1] + e.G[2] * t.S3;
      const double x4 = e.G[0] + e.G[2] * t.C4, y4 = e.G[1] + e.G[2] * t.S4;
      inX = e.Kind == 3 ? x3 : x4, inY = e.Kind == 3 ? y3 : y4;
      outX = e.Kind == 3 ? x4 : x3, outY = e.Kind == 3 ? y4 : y3;
      if (trig) (*trig)[k] = t;
    } else {
      ItemEntryPoint(e, inX, inY);
      ItemExitPoint(e, outX, outY);
    }
    if (k > 0 && DistanceAbove(prevX, prevY, inX, inY, gap)) shape.Open = true;
    if (k == 0) {
      refX = outX, refY = outY;
    } else {
      twiceArea += (prevX - refX) * (outY - refY) - (outX - refX) * (prevY - refY);
    }
    if (e.Kind == 1) {
      lengthBound += std::fabs(e.G[2] - e.G[0]) + std::fabs(e.G[3] - e.G[1]);
    } else if (IsArc(e)) {
      const double sweep = std::fabs(e.G[4] - e.G[3]);
      lengthBound += std::fabs(e.G[2] * sweep);
      segmentsBound += e.G[2] * e.G[2] * (sweep + 1.0);
    }
    prevX = outX, prevY = outY;
  }
  if (!closed) return shape;
  if (DistanceAbove(prevX, prevY, firstX, firstY, gap)) shape.Open = true;
  // A circular segment's area (t - sin t) r^2 / 2 is at most (t + 1) r^2 / 2: where the
  // polygon's area is clear of the segments' bound and of the length's (by a margin far beyond
  // the sums' rounding), the sense is the polygon's without a sine per arc. Otherwise (or when
  // a bound is not a number) the segments are summed as the rule has it.
  const double half = 0.5 * twiceArea, most = 0.5 * segmentsBound * (1.0 + 1e-6);
  if (std::fabs(half) > most && 2.0 * (std::fabs(half) - most) * (1.0 - 1e-12) >= kFine * lengthBound * (1.0 + 1e-6)) {
    shape.Sense = half > 0 ? 1 : -1;
    return shape;
  }
  for (const tgContourEntry& e : items)
    if (IsArc(e)) segments += (e.Kind == 3 ? 1.0 : -1.0) * CircularSegmentArea(e.G[2], std::fabs(e.G[4] - e.G[3]));
  const double area = 0.5 * twiceArea + segments;
  // The length matters only for an area near nothing. A side's |dx| + |dy| is at least its
  // length, so an area clear of the bound (by a margin far beyond the sums' rounding) has a
  // sense without a root per side; only a small one takes the true length.
  if (2.0 * std::fabs(area) >= kFine * lengthBound * (1.0 + 1e-6)) {
    shape.Sense = area > 0 ? 1 : -1;
    return shape;
  }
  double length = 0;
  for (const tgContourEntry& e : items) {
    if (e.Kind == 1)
      length += std::hypot(e.G[2] - e.G[0], e.G[3] - e.G[1]);
    else if (IsArc(e))
      length += e.G[2] * std::fabs(e.G[4] - e.G[3]);
  }
  if (!(2.0 * std::fabs(area) < kFine * length)) shape.Sense = area > 0 ? 1 : -1;
  return shape;
}

// ---------------------------------------------------------------- steps
// OffsetContourItems, taking each arc's cosines and sines from `trig` where given (an entry per
// chain entry) and telling the offset arcs' end points in `ends` where given (an entry per
// item of `work`, or none when no arc was offset).
bool OffsetItems(const TContourItems& chain, double s, TContourItems& work, TContourFault& fault,
                 const TArcTrig* trig, std::vector<TArcEnds>* ends) {
  work.clear();
  work.reserve(chain.size() + chain.size() / 2 + 8);
  if (ends) ends->clear();
  int32_t prevKind = 0;
  bool written = false;
  double ex = 0, ey = 0;  // the previous piece's offset exit
  auto full = [&] {
    fault = TContourFault::TooManyItems;
    return false;
  };
  // An arc's points are PointAtAngle's, with each angle's cosine and sine taken once.
  auto angles = [&](size_t k, const tgContourEntry& e) {
    return trig ? trig[k] : ArcTrig(e);
  };
  auto tell = [&](const TArcEnds& arc) {
    if (!ends) return;
    ends->resize(work.size());
    ends->back() = arc;
  };
  for (size_t k = 0; k < chain.size(); ++k) {
    const tgContourEntry& e = chain[k];
    if (e.Kind == 1) {
      double ux, uy;
      geom::UnitVectorInline(e.G[0], e.G[1], e.G[2], e.G[3], ux, uy);
      const double nx = -uy * s, ny = ux * s;
      const tgContourEntry item = MakeItem(1, e.G[0] + nx, e.G[1] + ny, e.G[2] + nx, e.G[3] + ny, 0.0);
      if (written && DistanceAbove(item.G[0], item.G[1], ex, ey, kCornerGap) &&
          !CornerAddsNothingQuickly(s, e.G[0], e.G[1], ex, ey, item.G[0], item.G[1]) &&
          !AddCornerArc(work, prevKind, 1, s, e.G[0], e.G[1], ex, ey, item.G[0], item.G[1]))
        return full();
      if (!Push(work, item)) return full();
      ex = item.G[2], ey = item.G[3];
      written = true;
    } else if (e.Kind == 2) {
      const double r = e.G[2] + s;
      const TArcTrig t = angles(k, e);
      const double vx = e.G[0] + e.G[2] * t.C4, vy = e.G[1] + e.G[2] * t.S4;
      const double bx = e.G[0] + r * t.C4, by = e.G[1] + r * t.S4;
      if (written && DistanceAbove(bx, by, ex, ey, kCornerGap) &&
          !AddCornerArc(work, prevKind, 2, s, vx, vy, ex, ey, bx, by))
        return full();
      if (!Push(work, MakeItem(2, e.G[0], e.G[1], r, e.G[3], e.G[4]))) return full();
      ex = e.G[0] + r * t.C3, ey = e.G[1] + r * t.S3;
      tell({ex, ey, bx, by, r > 0.0});
      written = true;
    } else if (e.Kind == 3) {
      const double r = e.G[2] - s;
      if (std::fabs(r) < kFine) continue;  // gone without trace
      const TArcTrig t = angles(k, e);
      const double vx = e.G[0] + e.G[2] * t.C3, vy = e.G[1] + e.G[2] * t.S3;
      if (r >= kCornerGap) {
        const double bx = e.G[0] + r * t.C3, by = e.G[1] + r * t.S3;
        if (written && DistanceAbove(bx, by, ex, ey, kFine) &&
            !AddCornerArc(work, prevKind, 3, s, vx, vy, ex, ey, bx, by))
          return full();
        if (!Push(work, MakeItem(3, e.G[0], e.G[1], r, e.G[3], e.G[4]))) return full();
        ex = e.G[0] + r * t.C4, ey = e.G[1] + r * t.S4;
        tell({bx, by, ex, ey, true});
        written = true;
      } else {
        // The arc collapses into its centre, where the path now turns.
        if (written && !AddCornerArc(work, 1, 3, s, vx, vy, ex, ey, e.G[0], e.G[1])) return full();
        ex = e.G[0], ey = e.G[1];
      }
    } else {
      continue;
    }
    prevKind = e.Kind;
  }
  if (ends && !ends->empty()) ends->resize(work.size());
  return true;
}

// The buffers of an offset's steps, kept from one step to the next.
struct TOffsetBuffers {
  TContourItems Work, Next, NextOffset, Scratch, Kept;
  std::vector<std::array<double, 2>> Directions, NextDirections;
  // The chain's arcs' cosines and sines, when Trig holds those of the chain as it stands.
  std::vector<TArcTrig> Trig;
  bool TrigKnown = false;
  std::vector<TArcEnds> Ends;
  TCrossingFreeProof Proof;
  std::vector<std::array<double, 2>> Joints;
  std::vector<uint8_t> Found;
  // A chain of lines between steps as arrays (TLineSteps).
  std::vector<double> Line[4], Offset[4], Joined[4], Dir[2], Joint[2];
  // Ready for another offset: every array is sized before it is read, so only what tells of
  // the last chain is cleared.
  void Reset() {
    TrigKnown = false;
    Proof.Forget();
  }
};

// The buffers kept from one offset to the next on the thread, so that an offset of a small
// contour, whose steps take little time, spends none of it allocating; those of a large one
// are let go afterwards rather than held.
struct TOffsetBuffersStore {
  TOffsetBuffers Buffers;
  bool InUse = false;
};
constexpr size_t kKeptBuffersMost = 2048;

// Each offset piece is marked with its place and its direction (a line's vector, an arc's
// angles) is kept, so that a piece the joining turned round (pieces that passed each other in
// this step, as when a contour is offset inwards beyond its inradius) is found afterwards.
void MarkDirections(TContourItems& work, std::vector<std::array<double, 2>>& directions) {
  directions.resize(work.size());
  for (size_t k = 0; k < work.size(); ++k) {
    work[k].Tag = int32_t(k);
    const tgContourEntry& e = work[k];
    directions[k] = e.Kind == 1 ? std::array<double, 2>{e.G[2] - e.G[0], e.G[3] - e.G[1]}
                                : std::array<double, 2>{e.G[3], e.G[4]};
  }
}

// OffsetItems and then MarkDirections for a chain of lines only, each line's unit vector, offset
// and direction taken two lines at a time where the processor holds two doubles in one
// register: the same operations in the same order, each rounded as the single one is, so the
// same bits. False (the caller then takes the general way) for a chain that holds anything but
// lines or is too long for the work buffer, or where a corner would get a corner arc.
bool OffsetLinesMarked(const TContourItems& chain, double s, TContourItems& work,
                       std::vector<std::array<double, 2>>& directions, TContourItems& scratch) {
  const size_t n = chain.size();
  if (n == 0 || n > size_t(kContourItemLimit)) return false;
  work.resize(n);
  directions.resize(n);
  const tgContourEntry* in = chain.data();
  tgContourEntry* out = work.data();
  std::array<double, 2>* dir = directions.data();
  bool lines = true;
  size_t k = 0;
#if defined(__SSE2__)
  const __m128d vs = _mm_set1_pd(s), zero = _mm_setzero_pd(), tiny = _mm_set1_pd(geom::kUnitVectorZero);
  const __m128d sign = _mm_set1_pd(-0.0);
  for (; k + 1 < n; k += 2) {
    const tgContourEntry& a = in[k];
    const tgContourEntry& b = in[k + 1];
    lines &= (a.Kind == 1) & (b.Kind == 1);
    const __m128d x1 = _mm_set_pd(b.G[0], a.G[0]), y1 = _mm_set_pd(b.G[1], a.G[1]);
    const __m128d x2 = _mm_set_pd(b.G[2], a.G[2]), y2 = _mm_set_pd(b.G[3], a.G[3]);
    const __m128d dx = _mm_sub_pd(x2, x1), dy = _mm_sub_pd(y2, y1);
    __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)));
    len = _mm_or_pd(_mm_andnot_pd(_mm_cmpeq_pd(len, zero), len), _mm_and_pd(_mm_cmpeq_pd(len, zero), tiny));
    const __m128d ux = _mm_div_pd(dx, len), uy = _mm_div_pd(dy, len);
    const __m128d nx = _mm_mul_pd(_mm_xor_pd(uy, sign), vs), ny = _mm_mul_pd(ux, vs);
    const __m128d ox1 = _mm_add_pd(x1, nx), oy1 = _mm_add_pd(y1, ny);
    const __m128d ox2 = _mm_add_pd(x2, nx), oy2 = _mm_add_pd(y2, ny);
    const __m128d ddx = _mm_sub_pd(ox2, ox1), ddy = _mm_sub_pd(oy2, oy1);
    tgContourEntry& p = out[k];
    tgContourEntry& q = out[k + 1];
    p.Element = q.Element = -1;
    p.Kind = q.Kind = 1;
    p.Tag = int32_t(k), q.Tag = int32_t(k + 1);
    _mm_storeu_pd(p.G, _mm_unpacklo_pd(ox1, oy1));
    _mm_storeu_pd(p.G + 2, _mm_unpacklo_pd(ox2, oy2));
    _mm_storeu_pd(q.G, _mm_unpackhi_pd(ox1, oy1));
    _mm_storeu_pd(q.G + 2, _mm_unpackhi_pd(ox2, oy2));
    p.G[4] = q.G[4] = 0.0;
    _mm_storeu_pd(dir[k].data(), _mm_unpacklo_pd(ddx, ddy));
    _mm_storeu_pd(dir[k + 1].data(), _mm_unpackhi_pd(ddx, ddy));
  }
#endif
  for (; k < n; ++k) {
    const tgContourEntry& e = in[k];
    lines &= e.Kind == 1;
    double ux, uy;
    geom::UnitVectorInline(e.G[0], e.G[1], e.G[2], e.G[3], ux, uy);
    const double nx = -uy * s, ny = ux * s;
    tgContourEntry& o = out[k];
    o = MakeItem(1, e.G[0] + nx, e.G[1] + ny, e.G[2] + nx, e.G[3] + ny, 0.0);
    o.Tag = int32_t(k);
    dir[k] = {o.G[2] - o.G[0], o.G[3] - o.G[1]};
  }
  if (!lines) return false;
  // The corners, as OffsetItems tells them (DistanceAbove of a line's new start from the
  // previous end, then CornerAddsNothingQuickly about the line's start), two at a time; a pair
  // where either test leaves a doubt (near the gap's limit, not a number, or apart without the
  // quick answer) is told one by one with the rest.
  k = 1;
#if defined(__SSE2__)
  {
    const __m128d zero = _mm_setzero_pd(), all = _mm_castsi128_pd(_mm_set1_epi32(-1));
    const __m128d gapAbove = _mm_set1_pd(kCornerGap * kCornerGap * (1.0 + 1e-12));
    const __m128d gapBelow = _mm_set1_pd(kCornerGap * kCornerGap * (1.0 - 1e-12));
    const __m128d least = _mm_set1_pd(std::max(0.25 * s * s, 0.0025));
    for (; k + 1 < n; k += 2) {
      const tgContourEntry& e0 = in[k];
      const tgContourEntry& e1 = in[k + 1];
      const tgContourEntry& o0 = out[k - 1];
      const tgContourEntry& o1 = out[k];
      const tgContourEntry& o2 = out[k + 1];
      const __m128d ex = _mm_set_pd(o1.G[2], o0.G[2]), ey = _mm_set_pd(o1.G[3], o0.G[3]);
      const __m128d bx = _mm_set_pd(o2.G[0], o1.G[0]), by = _mm_set_pd(o2.G[1], o1.G[1]);
      const __m128d vx = _mm_set_pd(e1.G[0], e0.G[0]), vy = _mm_set_pd(e1.G[1], e0.G[1]);
      const __m128d gx = _mm_sub_pd(ex, bx), gy = _mm_sub_pd(ey, by);
      const __m128d g2 = _mm_add_pd(_mm_mul_pd(gx, gx), _mm_mul_pd(gy, gy));
      const __m128d apart = _mm_cmpge_pd(g2, gapAbove), near = _mm_cmple_pd(g2, gapBelow);
      const __m128d ux = _mm_sub_pd(ex, vx), uy = _mm_sub_pd(ey, vy);
      const __m128d wx = _mm_sub_pd(bx, vx), wy = _mm_sub_pd(by, vy);
      const __m128d quick =
          _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(_mm_sub_pd(_mm_mul_pd(ux, wy), _mm_mul_pd(uy, wx)), zero),
                                _mm_cmpgt_pd(_mm_add_pd(_mm_mul_pd(ux, wx), _mm_mul_pd(uy, wy)), zero)),
                     _mm_and_pd(_mm_cmpge_pd(_mm_add_pd(_mm_mul_pd(ux, ux), _mm_mul_pd(uy, uy)), least),
                                _mm_cmpge_pd(_mm_add_pd(_mm_mul_pd(wx, wx), _mm_mul_pd(wy, wy)), least)));
      const __m128d doubt = _mm_or_pd(_mm_xor_pd(_mm_or_pd(apart, near), all), _mm_andnot_pd(quick, apart));
      if (_mm_movemask_pd(doubt) != 0) break;
    }
  }
#endif
  for (; k < n; ++k) {
    const tgContourEntry& e = in[k];
    const double ex = out[k - 1].G[2], ey = out[k - 1].G[3], bx = out[k].G[0], by = out[k].G[1];
    if (DistanceAbove(bx, by, ex, ey, kCornerGap) && !CornerAddsNothingQuickly(s, e.G[0], e.G[1], ex, ey, bx, by)) {
      scratch.clear();
      AddCornerArc(scratch, 1, 1, s, e.G[0], e.G[1], ex, ey, bx, by);
      if (!scratch.empty()) return false;
    }
  }
  return true;
}

// Pieces that stop meeting part by about the step itself (two circles' ends move a step each
// towards their centres, opposite sides a step each apart). A drawing's own small gaps
// (chaining accepts up to kCornerGap) can leave a nearly tangent joint open by a little more
// each step until a later step closes it again; a tenth of the step keeps those.
bool StillOneContour(const TContourItems& work, double s, bool closed, int sense, std::vector<TArcTrig>* trig) {
  const TJoinedShape shape = JoinedShape(work, closed, kCornerGap + 0.1 * s, trig);
  return !(shape.Open || (closed && (shape.Sense == 0 || (sense != 0 && shape.Sense != sense))));
}

// Whether the joined items of a step, all lines, still make the contour: AnyPieceTurnedRound
// and then StillOneContour in one pass, with the same arithmetic (marks cleared as there; a
// line needs no folding). The items are taken two at a time where the processor holds two
// doubles in one register, each test as the single one; only the sums of the area and of the
// sides' bound are then added in another order, so the sense is taken from them only where
// they are clear of its limit by far more than the two orders can differ by (the rounding of
// n terms in any order is within n units of the last place of their magnitudes' sum); nearer
// the limit both sums are taken again in the order of the rule.
//
// With `joints` and `found` (what JoinLinesAtOnce found and left to be applied) each item's
// ends are first moved to its joints, as JoinLinesAtOnce moves them, on the way.
bool JoinedLinesHold(TContourItems& work, const std::vector<std::array<double, 2>>& directions, double s, bool closed,
                     int sense, const std::array<double, 2>* joints = nullptr, const uint8_t* found = nullptr) {
  const size_t n = work.size();
  if (n == 0) return !closed;
  const double gap = kCornerGap + 0.1 * s;
  bool turned = false, open = false;
  const double firstX = work[0].G[0], firstY = work[0].G[1];
  double prevX = 0, prevY = 0, refX = work[0].G[2], refY = work[0].G[3];
  // The area's and the bound's terms summed in any order, and the magnitudes of the area's.
  double twiceArea = 0, lengthBound = 0, magnitudes = 0;
  // One item the single way.
  auto one = [&](size_t k) {
    tgContourEntry& e = work[k];
    if (joints) {
      if (found[k]) e.G[0] = joints[k][0], e.G[1] = joints[k][1];
      if (k + 1 < n && found[k + 1]) e.G[2] = joints[k + 1][0], e.G[3] = joints[k + 1][1];
    }
    if (e.Tag >= 0 && size_t(e.Tag) < directions.size()) {
      const auto& v = directions[size_t(e.Tag)];
      turned = turned || (e.G[2] - e.G[0]) * v[0] + (e.G[3] - e.G[1]) * v[1] < 0.0;
    }
    e.Tag = -1;
    const double inX = e.G[0], inY = e.G[1], outX = e.G[2], outY = e.G[3];
    if (k > 0 && DistanceAbove(prevX, prevY, inX, inY, gap)) open = true;
    if (k > 0) {
      const double term = (prevX - refX) * (outY - refY) - (outX - refX) * (prevY - refY);
      twiceArea += term;
      magnitudes += std::fabs(term);
    }
    lengthBound += std::fabs(e.G[2] - e.G[0]) + std::fabs(e.G[3] - e.G[1]);
    prevX = outX, prevY = outY;
  };
  one(0);
  size_t k = 1;
#if defined(__SSE2__)
  {
    const __m128d gapAbove = _mm_set1_pd(gap * gap * (1.0 + 1e-12)), gapBelow = _mm_set1_pd(gap * gap * (1.0 - 1e-12));
    TPairSums sums(refX, refY);
    __m128d lastX = _mm_set1_pd(prevX), lastY = _mm_set1_pd(prevY);  // the previous exit in lane 1
    tgContourEntry* w = work.data();
    const size_t dirs = directions.size();
    for (; k + 1 < n; k += 2) {
      tgContourEntry& a = w[k];
      tgContourEntry& b = w[k + 1];
      if (!(a.Tag >= 0 && size_t(a.Tag) < dirs && b.Tag >= 0 && size_t(b.Tag) < dirs)) break;
      __m128d a01 = _mm_loadu_pd(a.G), a23 = _mm_loadu_pd(a.G + 2);
      __m128d b01 = _mm_loadu_pd(b.G), b23 = _mm_loadu_pd(b.G + 2);
      if (joints) {
        if (found[k]) a01 = _mm_loadu_pd(joints[k].data()), _mm_storeu_pd(a.G, a01);
        if (found[k + 1]) {
          const __m128d j = _mm_loadu_pd(joints[k + 1].data());
          a23 = b01 = j;
          _mm_storeu_pd(a.G + 2, j), _mm_storeu_pd(b.G, j);
        }
        if (k + 2 < n && found[k + 2]) b23 = _mm_loadu_pd(joints[k + 2].data()), _mm_storeu_pd(b.G + 2, b23);
      }
      const __m128d inX = _mm_unpacklo_pd(a01, b01), inY = _mm_unpackhi_pd(a01, b01);
      const __m128d outX = _mm_unpacklo_pd(a23, b23), outY = _mm_unpackhi_pd(a23, b23);
      const __m128d pX = _mm_shuffle_pd(lastX, outX, 1), pY = _mm_shuffle_pd(lastY, outY, 1);
      const __m128d gx = _mm_sub_pd(inX, pX), gy = _mm_sub_pd(inY, pY);
      const __m128d g2 = _mm_add_pd(_mm_mul_pd(gx, gx), _mm_mul_pd(gy, gy));
      const __m128d apart = _mm_cmpge_pd(g2, gapAbove), near = _mm_cmple_pd(g2, gapBelow);
      if (_mm_movemask_pd(_mm_or_pd(apart, near)) != 3) break;  // near the gap's limit
      const auto& va = directions[size_t(a.Tag)];
      const auto& vb = directions[size_t(b.Tag)];
      const __m128d dx = _mm_sub_pd(outX, inX), dy = _mm_sub_pd(outY, inY);
      const __m128d dot = _mm_add_pd(_mm_mul_pd(dx, _mm_set_pd(vb[0], va[0])), _mm_mul_pd(dy, _mm_set_pd(vb[1], va[1])));
      sums.openV = _mm_or_pd(sums.openV, apart);
      sums.Add(pX, pY, outX, outY, dx, dy, dot);
      a.Tag = b.Tag = -1;
      lastX = outX, lastY = outY;
    }
    sums.AddTo(twiceArea, magnitudes, lengthBound, turned, open);
    prevX = Later(lastX);
    prevY = Later(lastY);
  }
#endif
  for (; k < n; ++k) one(k);
  if (turned) return false;
  if (!closed) return !open;
  if (open || DistanceAbove(prevX, prevY, firstX, firstY, gap)) return false;
  // The sense where the area is clear of the limit (twice the area against the bound, with
  // the margin of the rule) by far more than the sums' orders can make.
  const double doubt = 1e-15 * double(n) * magnitudes;
  if (std::fabs(twiceArea) - doubt > kFine * lengthBound * (1.0 + 1e-6) * (1.0 + 1e-11) && std::isfinite(doubt)) {
    const int shapeSense = twiceArea > 0 ? 1 : -1;
    return !(sense != 0 && shapeSense != sense);
  }
  // Otherwise both sums again, in the order of the rule.
  twiceArea = 0, lengthBound = 0;
  for (size_t m = 0; m < n; ++m) {
    const tgContourEntry& e = work[m];
    if (m > 0) {
      const tgContourEntry& p = work[m - 1];
      twiceArea += (p.G[2] - refX) * (e.G[3] - refY) - (e.G[2] - refX) * (p.G[3] - refY);
    }
    lengthBound += std::fabs(e.G[2] - e.G[0]) + std::fabs(e.G[3] - e.G[1]);
  }
  const double segments = 0.0;
  const double area = 0.5 * twiceArea + segments;
  int shapeSense = 0;
  if (2.0 * std::fabs(area) >= kFine * lengthBound * (1.0 + 1e-6)) {
    shapeSense = area > 0 ? 1 : -1;
  } else {
    double length = 0;
    for (const tgContourEntry& e : work) length += std::hypot(e.G[2] - e.G[0], e.G[3] - e.G[1]);
    if (!(2.0 * std::fabs(area) < kFine * length)) shapeSense = area > 0 ? 1 : -1;
  }
  return !(shapeSense == 0 || (sense != 0 && shapeSense != sense));
}

bool AllLines(const TContourItems& items) {
  bool lines = true;
  for (const tgContourEntry& e : items) lines = lines && e.Kind == 1;
  return lines;
}

// The second of two steps, made while the first one joins its items: as soon as the first
// step's joining has settled an item (it joined the one after), that item is offset by the
// second step and joined to the one before, so the two joinings' chains of dependent steps
// run side by side. It holds only while the first step's items are lines that the joining
// keeps and the second step adds no corner arc and drops nothing; the loop cut it skipped is
// checked afterwards. Otherwise the second step is done on its own.
class TSecondStep {
 public:
  TSecondStep(TOffsetBuffers& b, double s, size_t most) : B(b), S(s) {
    B.Next.resize(most);
    B.NextOffset.resize(most);
    B.NextDirections.resize(most);
  }
  bool Ok = true;

  // Offsets the settled item e of the first step and joins it on (OffsetContourItems and
  // JoinNext for a line, the same arithmetic in the same order).
  [[gnu::always_inline]] inline void Add(const tgContourEntry& e) {
    if (e.Kind != 1) {
      Ok = false;
      return;
    }
    double ux, uy;
    geom::UnitVectorInline(e.G[0], e.G[1], e.G[2], e.G[3], ux, uy);
    const double nx = -uy * S, ny = ux * S;
    tgContourEntry item = MakeItem(1, e.G[0] + nx, e.G[1] + ny, e.G[2] + nx, e.G[3] + ny, 0.0);
    if (Made > 0 && DistanceAbove(item.G[0], item.G[1], Ex, Ey, kCornerGap) &&
        !CornerAddsNothingQuickly(S, e.G[0], e.G[1], Ex, Ey, item.G[0], item.G[1])) {
      B.Scratch.clear();
      AddCornerArc(B.Scratch, 1, 1, S, e.G[0], e.G[1], Ex, Ey, item.G[0], item.G[1]);
      if (!B.Scratch.empty()) {
        Ok = false;
        return;
      }
    }
    Ex = item.G[2], Ey = item.G[3];
    item.Tag = int32_t(Made);
    B.NextDirections[Made] = {item.G[2] - item.G[0], item.G[3] - item.G[1]};
    B.NextOffset[Made] = item;
    B.Next[Made] = item;
    const size_t before = Out;
    JoinNext(B.Next, Out, Made);
    ++Made;
    if (Out != before + 1) Ok = false;
  }

  // After the first step has finished: true when the second one holds (B.Next its joined
  // items); false when it must be done on its own.
  bool Finish() {
    if (!Ok) return false;
    B.Next.resize(Made);
    B.NextOffset.resize(Made);
    B.NextDirections.resize(Made);
    // The loop cut that was skipped would have kept every item, and the joining would have
    // gone joint by joint, as here.
    return (B.Proof.Holds(B.NextOffset, S) || ContourIsFreeOfCrossings(B.NextOffset)) &&
           !JoinLinesAtOnce(B.NextOffset, B.Joints, B.Found, false);
  }

 private:
  TOffsetBuffers& B;
  const double S;
  size_t Made = 0, Out = 0;
  double Ex = 0, Ey = 0;
};

// Up to some 1500 items the buffers of two steps and the pair list stay in the cache; beyond,
// a grid per step and one step at a time are as fast (measured), and are kept.
constexpr size_t kSharedStepsMost = 1500;

// ---------------------------------------------------------------- steps of lines
// Consecutive steps of a chain of lines, the chain held as arrays of the lines' start and end
// coordinates (x1, y1, x2, y2) from one step to the next rather than as chain entries: the
// offset, the corners, the crossing proof, the joining all at once and the checks of the
// joined lines read them two lines at a time without gathering them from the entries. Each
// step is OffsetStepOrTwo's way for lines that the proof shows uncut and JoinLinesAtOnce
// joins, with the same operations in the same order (each rounded as there, so the same bits)
// and the same tests; where it would go another way (a corner arc, a proof to lay anew that
// fails, lines not joined all at once, a test near its limit) the step is left to
// OffsetStepOrTwo on the chain as it stood.
class TLineSteps {
 public:
  enum class TResult { Done, Other, Failed };

  explicit TLineSteps(TOffsetBuffers& b) : B(b) {}

  // Takes the chain (lines only) into the arrays.
  void Take(const TContourItems& chain) {
    N = chain.size();
    Size(B.Line);
    for (size_t k = 0; k < N; ++k)
      for (int g = 0; g < 4; ++g) B.Line[g][k] = chain[k].G[g];
  }
  // The chain as the steps left it: new lines, marks cleared.
  void Give(TContourItems& chain) const {
    chain.resize(N);
    for (size_t k = 0; k < N; ++k) {
      tgContourEntry& e = chain[k];
      e = MakeItem(1, B.Line[0][k], B.Line[1][k], B.Line[2][k], B.Line[3][k], 0.0);
    }
  }

  TResult Step(double s, bool closed, int sense, TContourFault& fault) {
    if (!OffsetLines(s) || !Uncut(s) || !JoinAll()) return TResult::Other;
    switch (JoinedHold(s, closed, sense)) {
      case 0:
        fault = TContourFault::OffsetFailed;
        return TResult::Failed;
      case 1:
        for (int g = 0; g < 4; ++g) B.Line[g].swap(B.Joined[g]);
        return TResult::Done;
      default:
        return TResult::Other;
    }
  }

 private:
  void Size(std::vector<double>* arrays, int count = 4) {
    // Two places of room after the lines: a pair's loads may read one place beyond.
    for (int g = 0; g < count; ++g)
      if (arrays[g].size() < N + 2) arrays[g].resize(N + 2, 0.0);
  }

  // OffsetLinesMarked on the arrays: the offset lines and their directions.
  bool OffsetLines(double s) {
    Size(B.Offset);
    Size(B.Dir, 2);
    const double *x1 = B.Line[0].data(), *y1 = B.Line[1].data(), *x2 = B.Line[2].data(), *y2 = B.Line[3].data();
    double *ox1 = B.Offset[0].data(), *oy1 = B.Offset[1].data(), *ox2 = B.Offset[2].data(), *oy2 = B.Offset[3].data();
    double *dx = B.Dir[0].data(), *dy = B.Dir[1].data();
    size_t k = 0;
#if defined(__SSE2__)
    {
      const __m128d vs = _mm_set1_pd(s), zero = _mm_setzero_pd(), tiny = _mm_set1_pd(geom::kUnitVectorZero);
      const __m128d sign = _mm_set1_pd(-0.0);
      for (; k + 1 < N; k += 2) {
        const __m128d a1 = _mm_loadu_pd(x1 + k), b1 = _mm_loadu_pd(y1 + k);
        const __m128d a2 = _mm_loadu_pd(x2 + k), b2 = _mm_loadu_pd(y2 + k);
        const __m128d ex = _mm_sub_pd(a2, a1), ey = _mm_sub_pd(b2, b1);
        __m128d len = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey)));
        len = _mm_or_pd(_mm_andnot_pd(_mm_cmpeq_pd(len, zero), len), _mm_and_pd(_mm_cmpeq_pd(len, zero), tiny));
        const __m128d ux = _mm_div_pd(ex, len), uy = _mm_div_pd(ey, len);
        const __m128d nx = _mm_mul_pd(_mm_xor_pd(uy, sign), vs), ny = _mm_mul_pd(ux, vs);
        const __m128d p1 = _mm_add_pd(a1, nx), q1 = _mm_add_pd(b1, ny), p2 = _mm_add_pd(a2, nx), q2 = _mm_add_pd(b2, ny);
        _mm_storeu_pd(ox1 + k, p1), _mm_storeu_pd(oy1 + k, q1), _mm_storeu_pd(ox2 + k, p2), _mm_storeu_pd(oy2 + k, q2);
        _mm_storeu_pd(dx + k, _mm_sub_pd(p2, p1)), _mm_storeu_pd(dy + k, _mm_sub_pd(q2, q1));
      }
    }
#endif
    for (; k < N; ++k) {
      double ux, uy;
      geom::UnitVectorInline(x1[k], y1[k], x2[k], y2[k], ux, uy);
      const double nx = -uy * s, ny = ux * s;
      ox1[k] = x1[k] + nx, oy1[k] = y1[k] + ny, ox2[k] = x2[k] + nx, oy2[k] = y2[k] + ny;
      dx[k] = ox2[k] - ox1[k], dy[k] = oy2[k] - oy1[k];
    }
    // The corners, as OffsetLinesMarked tells them.
    k = 1;
#if defined(__SSE2__)
    {
      const __m128d zero = _mm_setzero_pd(), all = _mm_castsi128_pd(_mm_set1_epi32(-1));
      const __m128d gapAbove = _mm_set1_pd(kCornerGap * kCornerGap * (1.0 + 1e-12));
      const __m128d gapBelow = _mm_set1_pd(kCornerGap * kCornerGap * (1.0 - 1e-12));
      const __m128d least = _mm_set1_pd(std::max(0.25 * s * s, 0.0025));
      for (; k + 1 < N; k += 2) {
        const __m128d ex = _mm_loadu_pd(ox2 + k - 1), ey = _mm_loadu_pd(oy2 + k - 1);
        const __m128d bx = _mm_loadu_pd(ox1 + k), by = _mm_loadu_pd(oy1 + k);
        const __m128d vx = _mm_loadu_pd(x1 + k), vy = _mm_loadu_pd(y1 + k);
        const __m128d gx = _mm_sub_pd(ex, bx), gy = _mm_sub_pd(ey, by);
        const __m128d g2 = _mm_add_pd(_mm_mul_pd(gx, gx), _mm_mul_pd(gy, gy));
        const __m128d apart = _mm_cmpge_pd(g2, gapAbove), near = _mm_cmple_pd(g2, gapBelow);
        const __m128d ux = _mm_sub_pd(ex, vx), uy = _mm_sub_pd(ey, vy);
        const __m128d wx = _mm_sub_pd(bx, vx), wy = _mm_sub_pd(by, vy);
        const __m128d quick =
            _mm_and_pd(_mm_and_pd(_mm_cmpgt_pd(_mm_sub_pd(_mm_mul_pd(ux, wy), _mm_mul_pd(uy, wx)), zero),
                                  _mm_cmpgt_pd(_mm_add_pd(_mm_mul_pd(ux, wx), _mm_mul_pd(uy, wy)), zero)),
                       _mm_and_pd(_mm_cmpge_pd(_mm_add_pd(_mm_mul_pd(ux, ux), _mm_mul_pd(uy, uy)), least),
                                  _mm_cmpge_pd(_mm_add_pd(_mm_mul_pd(wx, wx), _mm_mul_pd(wy, wy)), least)));
        const __m128d doubt = _mm_or_pd(_mm_xor_pd(_mm_or_pd(apart, near), all), _mm_andnot_pd(quick, apart));
        if (_mm_movemask_pd(doubt) != 0) break;
      }
    }
#endif
    for (; k < N; ++k) {
      const double ex = ox2[k - 1], ey = oy2[k - 1], bx = ox1[k], by = oy1[k];
      if (DistanceAbove(bx, by, ex, ey, kCornerGap) && !CornerAddsNothingQuickly(s, x1[k], y1[k], ex, ey, bx, by)) {
        B.Scratch.clear();
        AddCornerArc(B.Scratch, 1, 1, s, x1[k], y1[k], ex, ey, bx, by);
        if (!B.Scratch.empty()) return false;
      }
    }
    return true;
  }

  // The crossing proof of OffsetStepOrTwo on the offset lines.
  bool Uncut(double s) {
    const std::optional<bool> listed =
        B.Proof.HoldsForListedLines(B.Offset[0].data(), B.Offset[1].data(), B.Offset[2].data(), B.Offset[3].data(), N);
    if (listed) return *listed;
    TContourItems& work = B.Work;
    work.resize(N);
    for (size_t k = 0; k < N; ++k)
      work[k] = MakeItem(1, B.Offset[0][k], B.Offset[1][k], B.Offset[2][k], B.Offset[3][k], 0.0);
    return B.Proof.Holds(work, s);
  }

  // JoinLinesAtOnce's joints of the offset lines (not applied); false where it would not join
  // them so.
  bool JoinAll() {
    if (N < 2) return false;
    Size(B.Joint, 2);
    if (B.Found.size() < N + 2) B.Found.resize(N + 2);
    const double *p0 = B.Offset[0].data(), *p1 = B.Offset[1].data(), *p2 = B.Offset[2].data(),
                 *p3 = B.Offset[3].data();
    double *jx = B.Joint[0].data(), *jy = B.Joint[1].data();
    uint8_t* found = B.Found.data();
    jx[0] = p0[0], jy[0] = p1[0];
    found[0] = 0;
    found[N] = found[N + 1] = 0;
    AllFound = true;
    constexpr double kTurn2 = 0.01 * 0.01;  // JoinLinesAtOnce's
    constexpr double kClear2 = 4.0 * kFine * kFine;
    size_t k = 1;
#if defined(__SSE2__)
    {
      for (; k + 1 < N; k += 2) {
        // Lane 0 joins k - 1 and k, lane 1 joins k and k + 1.
        const TJointPair j = JoinTwoJoints(_mm_loadu_pd(p0 + k - 1), _mm_loadu_pd(p1 + k - 1), _mm_loadu_pd(p2 + k - 1),
                                           _mm_loadu_pd(p3 + k - 1), _mm_loadu_pd(p0 + k), _mm_loadu_pd(p1 + k),
                                           _mm_loadu_pd(p2 + k), _mm_loadu_pd(p3 + k), jx[k - 1], jy[k - 1]);
        if (j.nearLimit) break;  // close to the limit
        found[k] = uint8_t(j.meetBits & 1), found[k + 1] = uint8_t(j.meetBits >> 1);
        AllFound &= j.meetBits == 3;
        _mm_storeu_pd(jx + k, j.x), _mm_storeu_pd(jy + k, j.y);
        if (!j.ok) return false;
      }
    }
#endif
    for (; k < N; ++k) {  // JoinLinesAtOnce's single joint
      const bool meet = DistanceAtLeast(p2[k - 1], p3[k - 1], p0[k], p1[k], kFine);
      const double pdx = p2[k - 1] - p0[k - 1], pdy = p3[k - 1] - p1[k - 1];
      const double cdx = p2[k] - p0[k], cdy = p3[k] - p1[k];
      const double det = pdx * cdy - pdy * cdx;
      const double t = ((p0[k - 1] - p0[k]) * pdy - (p1[k - 1] - p1[k]) * pdx) / -det;
      bool sure = !meet || det * det > kTurn2 * (pdx * pdx + pdy * pdy) * (cdx * cdx + cdy * cdy);
      found[k] = meet;
      AllFound &= meet;
      const double x = meet ? p0[k] + t * cdx : p0[k], y = meet ? p1[k] + t * cdy : p1[k];
      jx[k] = x, jy[k] = y;
      const double px = jx[k - 1], py = jy[k - 1];
      const double qx = meet ? x : p2[k - 1], qy = meet ? y : p3[k - 1];
      const double ax = qx - px, ay = qy - py, bx = p2[k] - x, by = p3[k] - y;
      sure &= (ax * ax + ay * ay >= kClear2) & (bx * bx + by * by >= kClear2);
      if (!sure) return false;
    }
    return true;
  }

  // The joined lines (the offset ones with their ends at the joints) and JoinedLinesHold on
  // them: 1 when they hold, 0 when they do not, 2 where a test is near its limit (the step is
  // then left to OffsetStepOrTwo).
  int JoinedHold(double s, bool closed, int sense) {
    Size(B.Joined);
    if (AllFound) return AllJoinedHold(closed, sense, kCornerGap + 0.1 * s);
    const double *o0 = B.Offset[0].data(), *o1 = B.Offset[1].data(), *o2 = B.Offset[2].data(),
                 *o3 = B.Offset[3].data();
    const double *jx = B.Joint[0].data(), *jy = B.Joint[1].data(), *dx = B.Dir[0].data(), *dy = B.Dir[1].data();
    const uint8_t* found = B.Found.data();
    double *n0 = B.Joined[0].data(), *n1 = B.Joined[1].data(), *n2 = B.Joined[2].data(), *n3 = B.Joined[3].data();
    const size_t n = N;
    const double gap = kCornerGap + 0.1 * s;
    bool turned = false, open = false;
    // The joined line k: its ends moved to the joints found, as JoinLinesAtOnce moves them.
    auto join = [&](size_t k) {
      n0[k] = found[k] ? jx[k] : o0[k], n1[k] = found[k] ? jy[k] : o1[k];
      const bool end = k + 1 < n && found[k + 1];
      n2[k] = end ? jx[k + 1] : o2[k], n3[k] = end ? jy[k + 1] : o3[k];
    };
    join(0);
    const double firstX = n0[0], firstY = n1[0], refX = n2[0], refY = n3[0];
    double prevX = 0, prevY = 0, twiceArea = 0, lengthBound = 0, magnitudes = 0;
    bool near = false;
    // JoinedLinesHold's tests of line k the single way (its mark is k).
    auto one = [&](size_t k) {
      turned = turned || (n2[k] - n0[k]) * dx[k] + (n3[k] - n1[k]) * dy[k] < 0.0;
      const double inX = n0[k], inY = n1[k], outX = n2[k], outY = n3[k];
      if (k > 0) {
        const double gx = inX - prevX, gy = inY - prevY, g2 = gx * gx + gy * gy, k2 = gap * gap;
        if (g2 >= k2 * (1.0 + 1e-12))
          open = true;
        else if (!(g2 <= k2 * (1.0 - 1e-12)))
          near = true;
        const double term = (prevX - refX) * (outY - refY) - (outX - refX) * (prevY - refY);
        twiceArea += term;
        magnitudes += std::fabs(term);
      }
      lengthBound += std::fabs(n2[k] - n0[k]) + std::fabs(n3[k] - n1[k]);
      prevX = outX, prevY = outY;
    };
    one(0);
    size_t k = 1;
#if defined(__SSE2__)
    {
      const __m128d gapAbove = _mm_set1_pd(gap * gap * (1.0 + 1e-12)), gapBelow = _mm_set1_pd(gap * gap * (1.0 - 1e-12));
      TPairSums sums(refX, refY);
      __m128d lastX = _mm_set1_pd(prevX), lastY = _mm_set1_pd(prevY);  // the previous exit in lane 1
      for (; k + 1 < n; k += 2) {
        const __m128d startFound = _mm_castsi128_pd(_mm_set_epi64x(-int64_t(found[k + 1]), -int64_t(found[k])));
        const bool last = k + 2 >= n;
        const __m128d endFound = _mm_castsi128_pd(_mm_set_epi64x(last ? 0 : -int64_t(found[k + 2]), -int64_t(found[k + 1])));
        const __m128d inX = _mm_or_pd(_mm_and_pd(startFound, _mm_loadu_pd(jx + k)), _mm_andnot_pd(startFound, _mm_loadu_pd(o0 + k)));
        const __m128d inY = _mm_or_pd(_mm_and_pd(startFound, _mm_loadu_pd(jy + k)), _mm_andnot_pd(startFound, _mm_loadu_pd(o1 + k)));
        const __m128d outX = _mm_or_pd(_mm_and_pd(endFound, _mm_loadu_pd(jx + k + 1)), _mm_andnot_pd(endFound, _mm_loadu_pd(o2 + k)));
        const __m128d outY = _mm_or_pd(_mm_and_pd(endFound, _mm_loadu_pd(jy + k + 1)), _mm_andnot_pd(endFound, _mm_loadu_pd(o3 + k)));
        _mm_storeu_pd(n0 + k, inX), _mm_storeu_pd(n1 + k, inY), _mm_storeu_pd(n2 + k, outX), _mm_storeu_pd(n3 + k, outY);
        const __m128d pX = _mm_shuffle_pd(lastX, outX, 1), pY = _mm_shuffle_pd(lastY, outY, 1);
        const __m128d gx = _mm_sub_pd(inX, pX), gy = _mm_sub_pd(inY, pY);
        const __m128d g2 = _mm_add_pd(_mm_mul_pd(gx, gx), _mm_mul_pd(gy, gy));
        const __m128d apart = _mm_cmpge_pd(g2, gapAbove), close = _mm_cmple_pd(g2, gapBelow);
        if (_mm_movemask_pd(_mm_or_pd(apart, close)) != 3) return 2;  // near the gap's limit
        const __m128d ex = _mm_sub_pd(outX, inX), ey = _mm_sub_pd(outY, inY);
        const __m128d dot = _mm_add_pd(_mm_mul_pd(ex, _mm_loadu_pd(dx + k)), _mm_mul_pd(ey, _mm_loadu_pd(dy + k)));
        sums.openV = _mm_or_pd(sums.openV, apart);
        sums.Add(pX, pY, outX, outY, ex, ey, dot);
        lastX = outX, lastY = outY;
      }
      sums.AddTo(twiceArea, magnitudes, lengthBound, turned, open);
      prevX = Later(lastX);
      prevY = Later(lastY);
    }
#endif
    for (; k < n; ++k) {
      join(k);
      one(k);
    }
    if (near) return 2;
    if (turned) return 0;
    if (!closed) return open ? 0 : 1;
    if (open) return 0;
    {
      const double gx = firstX - prevX, gy = firstY - prevY, g2 = gx * gx + gy * gy, k2 = gap * gap;
      if (g2 >= k2 * (1.0 + 1e-12)) return 0;
      if (!(g2 <= k2 * (1.0 - 1e-12))) return 2;
    }
    // The sense, as JoinedLinesHold takes it.
    const double doubt = 1e-15 * double(n) * magnitudes;
    if (std::fabs(twiceArea) - doubt > kFine * lengthBound * (1.0 + 1e-6) * (1.0 + 1e-11) && std::isfinite(doubt)) {
      const int shapeSense = twiceArea > 0 ? 1 : -1;
      return sense != 0 && shapeSense != sense ? 0 : 1;
    }
    return 2;
  }

  // Every joint was found, the common case: line k of the joined lines then runs from joint k
  // to joint k + 1 (line 0 from its offset start, which stands as joint 0, the last line to
  // its offset end, put after the joints), each line's start is where the line before ends,
  // so no gap opens, and JoinedHold's tests take the joints alone.
  int AllJoinedHold(bool closed, int sense, double gap) {
    const size_t n = N;
    double *jx = B.Joint[0].data(), *jy = B.Joint[1].data();
    jx[n] = B.Offset[2][n - 1], jy[n] = B.Offset[3][n - 1];
    const double *dx = B.Dir[0].data(), *dy = B.Dir[1].data();
    double *n2 = B.Joined[2].data(), *n3 = B.Joined[3].data();
    const double refX = jx[1], refY = jy[1];
    bool turned = false;
    double twiceArea = 0, lengthBound = 0, magnitudes = 0;
    auto one = [&](size_t k) {
      const double inX = jx[k], inY = jy[k], outX = jx[k + 1], outY = jy[k + 1];
      n2[k] = outX, n3[k] = outY;
      turned = turned || (outX - inX) * dx[k] + (outY - inY) * dy[k] < 0.0;
      if (k > 0) {
        const double term = (inX - refX) * (outY - refY) - (outX - refX) * (inY - refY);
        twiceArea += term;
        magnitudes += std::fabs(term);
      }
      lengthBound += std::fabs(outX - inX) + std::fabs(outY - inY);
    };
    one(0);
    size_t k = 1;
#if defined(__SSE2__)
    {
      TPairSums sums(refX, refY);
      for (; k + 1 < n; k += 2) {
        const __m128d inX = _mm_loadu_pd(jx + k), inY = _mm_loadu_pd(jy + k);
        const __m128d outX = _mm_loadu_pd(jx + k + 1), outY = _mm_loadu_pd(jy + k + 1);
        _mm_storeu_pd(n2 + k, outX), _mm_storeu_pd(n3 + k, outY);
        const __m128d ex = _mm_sub_pd(outX, inX), ey = _mm_sub_pd(outY, inY);
        const __m128d dot = _mm_add_pd(_mm_mul_pd(ex, _mm_loadu_pd(dx + k)), _mm_mul_pd(ey, _mm_loadu_pd(dy + k)));
        sums.Add(inX, inY, outX, outY, ex, ey, dot);
      }
      bool open = false;  // the joints leave no gap
      sums.AddTo(twiceArea, magnitudes, lengthBound, turned, open);
    }
#endif
    for (; k < n; ++k) one(k);
    auto held = [&] {  // the joined lines' starts are the joints
      B.Joined[0].swap(B.Joint[0]);
      B.Joined[1].swap(B.Joint[1]);
      return 1;
    };
    if (turned) return 0;
    if (!closed) return held();
    {
      const double gx = jx[0] - jx[n], gy = jy[0] - jy[n], g2 = gx * gx + gy * gy, k2 = gap * gap;
      if (g2 >= k2 * (1.0 + 1e-12)) return 0;
      if (!(g2 <= k2 * (1.0 - 1e-12))) return 2;
    }
    const double doubt = 1e-15 * double(n) * magnitudes;
    if (std::fabs(twiceArea) - doubt > kFine * lengthBound * (1.0 + 1e-6) * (1.0 + 1e-11) && std::isfinite(doubt)) {
      const int shapeSense = twiceArea > 0 ? 1 : -1;
      return sense != 0 && shapeSense != sense ? 0 : held();
    }
    return 2;
  }

  TOffsetBuffers& B;
  size_t N = 0;
  bool AllFound = false;
};

enum class TStepsDone { Failed, One, Two };

// One offset step by s of the chain (OffsetContourItems, the loop cut and the joining), and
// with sNext > 0 the step after it alongside (TSecondStep) where that holds.
TStepsDone OffsetStepOrTwo(TContourItems& chain, double s, double sNext, bool closed, int sense, TOffsetBuffers& b,
                           TContourFault& fault) {
  TContourItems& work = b.Work;
  const TArcTrig* trig = b.TrigKnown && b.Trig.size() == chain.size() ? b.Trig.data() : nullptr;
  b.TrigKnown = false;
  if (OffsetLinesMarked(chain, s, work, b.Directions, b.Scratch)) {
    b.Ends.clear();
  } else {
    if (!OffsetItems(chain, s, work, fault, trig, &b.Ends)) return TStepsDone::Failed;
    MarkDirections(work, b.Directions);
  }
  const int32_t n = int32_t(work.size());
  const bool few = work.size() <= kSharedStepsMost;
  constexpr size_t kSecondLag = 2;
  // The proof holds only for lines.
  const bool uncut = few && b.Proof.Holds(work, s);
  size_t out = 0;
  int32_t kept = 0;
  bool lines = true;
  std::optional<TSecondStep> second;
  // Lines joined all at once have their ends moved to the joints by the checks that follow.
  bool joinsLeft = false;
  if (uncut && JoinLinesAtOnce(work, b.Joints, b.Found, false)) {
    out = size_t(n), kept = n;
    joinsLeft = true;
  } else if (uncut) {
    // Joint by joint, and the step after alongside: as soon as an item is settled (joined to
    // the one after), the second step offsets it and joins it to the one before, so the two
    // joinings' chains of dependent steps run side by side.
    if (sNext > 0.0) second.emplace(b, sNext, work.size());
    for (int32_t i = 0; i < n; ++i) {
      const size_t before = out;
      JoinNext(work, out, size_t(i));
      ++kept;
      // The second step takes an item a joint after the first one settled it rather than at
      // once, so that its chain of dependent steps does not wait on the joint just made.
      if (second && second->Ok) {
        if (out != before + 1)
          second->Ok = false;
        else if (out >= kSecondLag + 1)
          second->Add(work[out - kSecondLag - 1]);
      }
    }
    work.resize(out);
    if (second && second->Ok)
      for (size_t k = out >= kSecondLag ? out - kSecondLag : 0; k < out && second->Ok; ++k) second->Add(work[k]);
  } else {
    // CutContourLoops, then JoinContourItems on what it kept, in one pass: each kept item is
    // joined as soon as the search for the one after it is done. The joining writes only to
    // places up to that item, and the searches after it read only items beyond it, so every
    // search still sees the offset items as they were; the joining's chain of dependent steps
    // then runs alongside the searches. The kept items are kept as they were too: where they
    // are lines that JoinContourItems joins all at once, they are joined so instead.
    std::optional<TCrossingGrid> grid;
    grid.emplace(work, b.Ends.empty() ? nullptr : b.Ends.data());
    b.Kept.resize(size_t(n));
    for (int32_t i = 0; i < n; ++kept) {
      const int32_t next = NextKept(*grid, i, n);
      b.Kept[size_t(kept)] = work[size_t(i)];
      JoinNext(work, out, size_t(i));
      i = next;
    }
    work.resize(out);
    grid.reset();
    b.Kept.resize(size_t(kept));
    if (AllLines(b.Kept) && JoinLinesAtOnce(b.Kept, b.Joints, b.Found)) {
      work.swap(b.Kept);
      out = work.size();
    }
    lines = AllLines(work);
  }
  if (!(kept > 1 && out > 1) ||
      (lines ? !JoinedLinesHold(work, b.Directions, s, closed, sense, joinsLeft ? b.Joints.data() : nullptr,
                                joinsLeft ? b.Found.data() : nullptr)
             : AnyPieceTurnedRound(work, b.Directions) || !StillOneContour(work, s, closed, sense, &b.Trig))) {
    fault = TContourFault::OffsetFailed;
    return TStepsDone::Failed;
  }
  chain.swap(work);  // the next step offsets these and refills the old buffer
  b.TrigKnown = !lines;
  if (!second || !second->Finish()) return TStepsDone::One;
  TContourItems& next = b.Next;
  if (!(next.size() > 1) || !JoinedLinesHold(next, b.NextDirections, sNext, closed, sense)) {
    fault = TContourFault::OffsetFailed;
    return TStepsDone::Failed;
  }
  chain.swap(next);
  b.TrigKnown = false;  // lines: nothing to know
  return TStepsDone::Two;
}

}  // namespace

std::string ContourFaultText(TContourFault fault) {
  switch (fault) {
    case TContourFault::TooManyItems:
      return platform::Utf8ToCp932("輪郭構成要素超過");
    case TContourFault::TooFewEntries:
      return platform::Utf8ToCp932("輪郭を構成するには、2本以上の連続要素が必要です。");
    case TContourFault::OffsetFailed:
      return platform::Utf8ToCp932("輪郭オフセットに失敗しました。");
    case TContourFault::MergeFailed:
      return platform::Utf8ToCp932("輪郭オフセットに失敗しました");
    case TContourFault::None:
      break;
  }
  return {};
}

void ItemEntryPoint(const tgContourEntry& e, double& x, double& y) {
  if (e.Kind == 1) {
    x = e.G[0], y = e.G[1];
    return;
  }
  PointAtAngle(e.G[0], e.G[1], e.G[2], e.Kind == 3 ? e.G[3] : e.G[4], x, y);
}

void ItemExitPoint(const tgContourEntry& e, double& x, double& y) {
  if (e.Kind == 1) {
    x = e.G[2], y = e.G[3];
    return;
  }
  PointAtAngle(e.G[0], e.G[1], e.G[2], e.Kind == 3 ? e.G[4] : e.G[3], x, y);
}

std::vector<double> OffsetSteps(double d) {
  std::vector<double> steps;
  if (!std::isfinite(d) || !(d >= kFine)) return steps;
  double step = d > 0.1 ? 0.1 : d;
  double done = step;
  steps.push_back(step);
  while (done != d) {
    step = 2.0;
    const double before = done;
    done += 2.0;
    if (done > d) {
      step = d - before;
      done = d;
    }
    steps.push_back(step);
  }
  return steps;
}

bool OffsetContour(TContourItems& chain, double d, TContourFault& fault) {
  fault = TContourFault::None;
  if (chain.size() < 2) {
    fault = TContourFault::TooFewEntries;
    return false;
  }
  // A chain that ends where it starts (a closed contour split at its start) must stay one
  // closed contour running the same way round. Pieces that stop meeting (circles that no
  // longer intersect, parallel sides that passed each other) are left unjoined by the
  // joining, and sides that come to lie on each other enclose nothing: neither is a contour.
  double startX = 0, startY = 0, endX = 0, endY = 0;
  ItemEntryPoint(chain.front(), startX, startY);
  ItemExitPoint(chain.back(), endX, endY);
  const bool closed = !DistanceAbove(startX, startY, endX, endY, kCornerGap);
  static thread_local TOffsetBuffersStore kept;
  // An offset run while another runs (not done today) takes buffers of its own.
  std::optional<TOffsetBuffers> own;
  TOffsetBuffersStore* store = kept.InUse ? nullptr : &kept;
  if (store) {
    store->InUse = true;
    store->Buffers.Reset();
  } else {
    own.emplace();
  }
  struct TRelease {
    TOffsetBuffersStore* Store;
    ~TRelease() {
      if (!Store) return;
      Store->InUse = false;
      const TOffsetBuffers& b = Store->Buffers;
      if (std::max({b.Work.capacity(), b.Next.capacity(), b.Kept.capacity()}) > kKeptBuffersMost)
        Store->Buffers = TOffsetBuffers{};
    }
  } release{store};
  TOffsetBuffers& buffers = store ? store->Buffers : *own;
  const int sense = closed ? JoinedShape(chain, true, kCornerGap, &buffers.Trig).Sense : 0;
  buffers.TrigKnown = closed;
  const std::vector<double> steps = OffsetSteps(d);
  // Steps of a chain of lines go through TLineSteps while its way holds (the chain then stands
  // in its arrays); after a step it leaves to OffsetStepOrTwo, it waits a few steps (twice as
  // many each time) before it takes the chain again.
  TLineSteps lineSteps(buffers);
  bool inLines = false, chainStale = false;
  size_t wait = 0, waitNext = 1;
  auto leaveLines = [&] {
    if (chainStale) lineSteps.Give(chain);
    inLines = chainStale = false;
  };
  for (size_t k = 0; k < steps.size();) {
    if (!inLines && wait == 0 && chain.size() >= 3 && chain.size() <= kSharedStepsMost && AllLines(chain)) {
      lineSteps.Take(chain);
      inLines = true;
    }
    if (inLines) {
      const TLineSteps::TResult r = lineSteps.Step(steps[k], closed, sense, fault);
      if (r == TLineSteps::TResult::Done) {
        chainStale = true;
        buffers.TrigKnown = false;
        ++k;
        continue;
      }
      leaveLines();
      if (r == TLineSteps::TResult::Failed) return false;
      wait = waitNext;
      waitNext = std::min<size_t>(2 * waitNext, 64);
    } else if (wait > 0) {
      --wait;
    }
    const double next = k + 1 < steps.size() ? steps[k + 1] : 0.0;
    const TStepsDone done = OffsetStepOrTwo(chain, steps[k], next, closed, sense, buffers, fault);
    if (done == TStepsDone::Failed) return false;
    k += done == TStepsDone::Two ? 2 : 1;
  }
  leaveLines();
  return !steps.empty();
}

bool OffsetContourItems(const TContourItems& chain, double s, TContourItems& work, TContourFault& fault) {
  return OffsetItems(chain, s, work, fault, nullptr, nullptr);
}

bool AddCornerArc(TContourItems& work, int32_t prevKind, int32_t curKind, double d, double vx, double vy, double ax,
                  double ay, double bx, double by) {
  if (CornerAddsNothingQuickly(d, vx, vy, ax, ay, bx, by) ||
      CornerAddsNothingAlongOneDirection(d, vx, vy, ax, ay, bx, by))
    return true;
  const double pa = PseudoAngleOfVector(vx, vy, ax, ay), pb = PseudoAngleOfVector(vx, vy, bx, by);
  // Both in one quarter: the angles are that quarter's start plus twice the arc tangents of
  // the fractions, which rise with them (by at least half the fraction's step), so b is not
  // below a when the fractions are equal or b's is larger by a margin far beyond the
  // rounding; no wrap or half turn can arise within a quarter, and the corner then adds
  // nothing. An inner corner, the most common one, so costs no arc tangent.
  if (pa >= 0.0 && pa < 4.0 && pb >= 0.0 && pb < 4.0) {
    const double qa = std::floor(pa), qb = std::floor(pb);
    if (qa == qb) {
      const double fa = pa - qa, fb = pb - qb;
      if (fa == fb || fb - fa > 1e-12) return true;
    }
  }
  double a = AngleOfPseudoAngle(pa);
  double b = AngleOfPseudoAngle(pb);
  if (std::fabs(a - b) > kPi) {
    if (std::fabs(a) < kFine)
      a = kTwoPi;
    else if (std::fabs(b) < kFine)
      b = kTwoPi;
    else if (a > b)
      a -= kTwoPi;
    else
      b -= kTwoPi;
  }
  const double turn = std::fabs(a - b);
  if (turn > kHalfTurnLow && turn < kHalfTurnHigh) {
    // A half turn: which way round the corner goes follows from the pieces' kinds.
    if ((prevKind == 1 && curKind == 2) || prevKind == 2) {
      if (std::fabs(PseudoAngleOfAngle(a) - PseudoAngleOfVector(vx, vy, ax, ay)) > kFine) {
        a -= kPi, b -= kPi;
        if (a > b) std::swap(a, b);
      }
    } else if ((prevKind == 1 && curKind == 3) || prevKind == 3) {
      if (std::fabs(PseudoAngleOfAngle(b) - PseudoAngleOfVector(vx, vy, bx, by)) > kFine) {
        a -= kPi, b -= kPi;
        if (a < b) std::swap(a, b);
      }
    }
  }
  if (!(std::fabs(b - a) * d >= kCornerGap) || !(a > b)) return true;
  tgContourEntry arc = MakeItem(2, vx, vy, d, b, a);
  NormalizeArcAngles(arc.G[3], arc.G[4]);
  return Push(work, arc);
}

bool ContourItemsCross(const tgContourEntry& a, const tgContourEntry& b) {
  double x1, y1, x2, y2;
  if (a.Kind == 1 && b.Kind == 1) {
    const double d1x = a.G[2] - a.G[0], d1y = a.G[3] - a.G[1];
    const double d2x = b.G[2] - b.G[0], d2y = b.G[3] - b.G[1];
    const double cr = d1x * d2y - d1y * d2x;
    if (!(std::fabs(cr) >= kFine)) return false;
    const double wx = b.G[0] - a.G[0], wy = b.G[1] - a.G[1];
    const double t = (wx * d2y - wy * d2x) / cr;
    const double u = (wx * d1y - wy * d1x) / cr;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
  }
  if (a.Kind == 1 && IsArc(b)) {
    if (IntersectLineCircle(a.G[0], a.G[1], a.G[2], a.G[3], b.G[0], b.G[1], b.G[2], x1, y1, x2, y2) != 2) return false;
    const double px = b.Kind == 2 ? x1 : x2, py = b.Kind == 2 ? y1 : y2;
    return FootWithinSegment(a.G[0], a.G[1], a.G[2], a.G[3], px, py) && InArcRange(b.G[0], b.G[1], b.G[3], b.G[4], px, py);
  }
  if (IsArc(a) && b.Kind == 1) {
    if (IntersectLineCircle(b.G[0], b.G[1], b.G[2], b.G[3], a.G[0], a.G[1], a.G[2], x1, y1, x2, y2) != 2) return false;
    const double px = a.Kind == 2 ? x2 : x1, py = a.Kind == 2 ? y2 : y1;
    return FootWithinSegment(b.G[0], b.G[1], b.G[2], b.G[3], px, py) && InArcRange(a.G[0], a.G[1], a.G[3], a.G[4], px, py);
  }
  if (IsArc(a) && IsArc(b)) {
    if (IntersectCircles(b.G[0], b.G[1], b.G[2], a.G[0], a.G[1], a.G[2], x1, y1, x2, y2) != 2) return false;
    const bool same = a.Kind == b.Kind;
    const double px = same ? x2 : x1, py = same ? y2 : y1;
    return InArcRange(a.G[0], a.G[1], a.G[3], a.G[4], px, py) && InArcRange(b.G[0], b.G[1], b.G[3], b.G[4], px, py);
  }
  return false;
}

int32_t FindContourCrossing(const TContourItems& items, int32_t i) {
  if (i < 0) return 0;
  for (int32_t j = int32_t(items.size()) - 1; j >= i + 2; --j)
    if (ContourItemsCross(items[size_t(i)], items[size_t(j)])) return j;
  return 0;
}

bool CutContourLoops(TContourItems& work) {
  const int32_t n = int32_t(work.size());
  TCrossingGrid grid(work);
  size_t out = 0;
  for (int32_t i = 0; i < n;) {
    const int32_t next = NextKept(grid, i, n);
    work[out++] = work[size_t(i)];  // out <= i: no item still to be searched is overwritten
    i = next;
  }
  work.resize(out);
  return work.size() > 1;
}

bool JoinContourItems(TContourItems& work) {
  std::vector<std::array<double, 2>> joints;
  std::vector<uint8_t> found;
  if (AllLines(work) && JoinLinesAtOnce(work, joints, found)) return work.size() > 1;
  size_t out = 0;
  for (size_t next = 0; next < work.size(); ++next) JoinNext(work, out, next);
  work.resize(out);
  return work.size() > 1;
}

bool BuildContourItem(TContourItems& chain, TContourFault& fault) {
  fault = TContourFault::None;
  if (chain.empty()) return false;
  if (chain.size() >= size_t(kContourItemLimit)) {
    fault = TContourFault::TooManyItems;
    return false;
  }
  tgContourEntry first = chain[0];
  tgContourEntry copy = first;
  if (first.Kind == 1) {
    const double mx = (first.G[0] + first.G[2]) * 0.5, my = (first.G[1] + first.G[3]) * 0.5;
    chain[0].G[0] = mx, chain[0].G[1] = my;
    copy.G[2] = mx, copy.G[3] = my;
  } else {
    const double mid = first.G[3] + std::fabs(first.G[4] - first.G[3]) * 0.5;
    if (first.Kind == 3) {  // run from start to end: the half after the middle keeps [mid, end]
      chain[0].G[3] = mid;
      copy.G[4] = mid;
    } else {  // run from end to start: the half after the middle keeps [start, mid]
      chain[0].G[4] = mid;
      copy.G[3] = mid;
    }
  }
  chain.push_back(copy);
  return true;
}

bool MergeSplitStart(TContourItems& chain, TContourFault& fault) {
  fault = TContourFault::None;
  if (chain.size() < 2) return false;
  const tgContourEntry last = chain.back();
  chain.pop_back();
  tgContourEntry& e0 = chain[0];
  if (e0.Kind != last.Kind) {
    fault = TContourFault::MergeFailed;
    return false;
  }
  if (e0.Kind == 1) {
    if (PointDistance(e0.G[0], e0.G[1], last.G[2], last.G[3]) > kFine) return false;
    e0.G[0] = last.G[0], e0.G[1] = last.G[1];
    return true;
  }
  double ls = last.G[3], le = last.G[4];
  // The two halves meet at entry 0's entry angle and the last entry's exit angle; their
  // stored angles may lie a turn apart.
  const double mine = e0.Kind == 3 ? e0.G[3] : e0.G[4];
  const double theirs = e0.Kind == 3 ? le : ls;
  double diff = theirs - mine;
  if (std::fabs(diff) > kFine) {
    if (std::fabs(std::fabs(diff) - kTwoPi) <= kFine) {
      const double shift = diff > 0 ? -kTwoPi : kTwoPi;
      ls += shift, le += shift;
      diff += shift;
    } else {
      fault = TContourFault::MergeFailed;
      return false;
    }
  }
  if (std::fabs(diff) > kFine) {
    if (e0.Kind == 2) fault = TContourFault::MergeFailed;
    return false;
  }
  if (e0.Kind == 3)
    e0.G[3] = ls;
  else
    e0.G[4] = le;
  NormalizeArcAngles(e0.G[3], e0.G[4]);
  return true;
}

namespace {

// ContourIsFreeOfCrossings for a small chain, or nullopt when the grid must answer. An arc's
// box takes its end points' cosines and sines, most of the time such a check takes; the circle's
// box holds it, so an arc's box is taken only where that matters: where its circle's box could
// raise the largest coordinate (which sets the padding) or meets the box of an item other than
// its neighbours. The boxes tested, their padding, the pairs and the test are the grid's, and
// a sweep in order of the boxes' left edges meets each pair whose boxes meet once.
std::optional<bool> SmallContourIsFreeOfCrossings(const TContourItems& chain) {
  constexpr size_t kMost = 256;
  const size_t n = chain.size();
  if (n > kMost) return std::nullopt;
  TBox boxes[kMost];
  uint16_t order[kMost];
  bool exact[kMost];
  double most = 1.0;  // the largest magnitude of a finite exact box's coordinate, and 1
  auto take = [&](size_t k) {
    TBox b = ItemBox(chain[k]);
    if (!(b.X0 <= b.X1 && b.Y0 <= b.Y1)) b = {-INFINITY, -INFINITY, INFINITY, INFINITY};
    if (std::isfinite(b.X0) && std::isfinite(b.Y0) && std::isfinite(b.X1) && std::isfinite(b.Y1))
      most = std::max({most, std::fabs(b.X0), std::fabs(b.Y0), std::fabs(b.X1), std::fabs(b.Y1)});
    boxes[k] = b;
    exact[k] = true;
  };
  auto finite = [](const TBox& b) {
    return std::isfinite(b.X0) && std::isfinite(b.Y0) && std::isfinite(b.X1) && std::isfinite(b.Y1);
  };
  for (size_t k = 0; k < n; ++k) {
    const tgContourEntry& e = chain[k];
    order[k] = uint16_t(k);
    exact[k] = false;
    if (IsArc(e)) {
      const double r = std::fabs(e.G[2]);
      boxes[k] = {e.G[0] - r, e.G[1] - r, e.G[0] + r, e.G[1] + r};
      if (finite(boxes[k]) && boxes[k].X0 <= boxes[k].X1 && boxes[k].Y0 <= boxes[k].Y1) continue;
    }
    take(k);
  }
  for (size_t k = 0; k < n; ++k) {
    const TBox& b = boxes[k];
    if (!exact[k] && std::max({std::fabs(b.X0), std::fabs(b.Y0), std::fabs(b.X1), std::fabs(b.Y1)}) > most) take(k);
  }
  const double pad = most * 1e-9 + 1e-9;
  for (size_t k = 0; k < n; ++k) {
    TBox& b = boxes[k];
    b = {b.X0 - pad, b.Y0 - pad, b.X1 + pad, b.Y1 + pad};
  }
  // An arc's exact box, padded, in place of its circle's (within which it lies).
  auto sharpen = [&](size_t k) {
    if (exact[k]) return true;
    TBox b = ItemBox(chain[k]);
    if (!finite(b) || !(b.X0 <= b.X1 && b.Y0 <= b.Y1)) return false;
    boxes[k] = {b.X0 - pad, b.Y0 - pad, b.X1 + pad, b.Y1 + pad};
    exact[k] = true;
    return true;
  };
  double left[kMost];  // the left edges sorted by, as they were before any box was made exact
  for (size_t k = 0; k < n; ++k) left[k] = boxes[k].X0;
  std::sort(order, order + n, [&](uint16_t a, uint16_t b) { return left[a] < left[b]; });
  for (size_t p = 0; p < n; ++p) {
    const size_t i = order[p];
    for (size_t q = p + 1; q < n; ++q) {
      const size_t j = order[q];
      // Every later box's left edge lies beyond this one's right edge as well (a box made
      // exact only shrinks, so its left edge lies at or beyond the one sorted by).
      if (left[j] > boxes[i].X1) break;
      const size_t lo = std::min(i, j), hi = std::max(i, j);
      if (hi < lo + 2) continue;
      if (!(boxes[j].Y0 > boxes[i].Y1 || boxes[j].Y1 < boxes[i].Y0)) {
        if (!sharpen(i) || !sharpen(j)) return std::nullopt;
        const TBox& b = boxes[lo];
        const TBox& o = boxes[hi];
        if (o.X0 > b.X1 || o.X1 < b.X0 || o.Y0 > b.Y1 || o.Y1 < b.Y0) continue;
        if (ContourItemsCross(chain[lo], chain[hi])) return false;
      }
    }
  }
  return true;
}

}  // namespace

bool ContourIsFreeOfCrossings(const TContourItems& chain) {
  if (const std::optional<bool> small = SmallContourIsFreeOfCrossings(chain)) return *small;
  TCrossingGrid grid(chain);
  for (int32_t i = 0; i + 2 < int32_t(chain.size()); ++i)
    if (grid.HighestCrossing(i, i + 2) != 0) return false;
  return true;
}

int32_t CloseContourJoints(TContourItems& chain, double gap, TJointVariant variant, bool closed,
                           std::vector<TJointMark>* marks) {
  if (chain.empty()) return 0;
  if (closed) {
    const tgContourEntry first = chain.front(), last = chain.back();
    chain.insert(chain.begin(), last);
    chain.push_back(first);
  }
  const bool repair = variant == TJointVariant::Repair;
  const size_t n = chain.size();
  int32_t closedJoints = 0;
  for (size_t a = 1; a < n; ++a) {
    tgContourEntry& p = chain[a - 1];
    tgContourEntry& c = chain[a];
    double ox, oy, ix, iy;
    ItemExitPoint(p, ox, oy);
    ItemEntryPoint(c, ix, iy);
    if (!(PointDistance(ox, oy, ix, iy) >= gap)) continue;
    double x = 0, y = 0, x1, y1, x2, y2;
    bool found = false;
    if (p.Kind == 1 && c.Kind == 1) {
      found = IntersectLines(p.G[0], p.G[1], p.G[2], p.G[3], c.G[0], c.G[1], c.G[2], c.G[3], x, y) == 1;
      // A sharp corner at the far end of either piece would fold it back on itself.
      if (found && !repair &&
          !(PointDistance(x, y, p.G[0], p.G[1]) > kJointGap && PointDistance(x, y, c.G[2], c.G[3]) > kJointGap))
        continue;
    } else if (p.Kind == 1 || c.Kind == 1) {
      const tgContourEntry& line = p.Kind == 1 ? p : c;
      const tgContourEntry& arc = p.Kind == 1 ? c : p;
      double ax, ay;  // the arc's end at this joint
      if (p.Kind == 1)
        ItemEntryPoint(arc, ax, ay);
      else
        ItemExitPoint(arc, ax, ay);
      const int k =
          IntersectLineCircle(line.G[0], line.G[1], line.G[2], line.G[3], arc.G[0], arc.G[1], arc.G[2], x1, y1, x2, y2);
      if (k == 1) {
        x = x1, y = y1, found = true;
      } else if (k == 2) {
        const bool firstNearer = PointDistance(x1, y1, ax, ay) < PointDistance(x2, y2, ax, ay);
        x = firstNearer ? x1 : x2, y = firstNearer ? y1 : y2, found = true;
      } else if (repair) {
        double ux, uy;
        UnitVector(line.G[0], line.G[1], line.G[2], line.G[3], ux, uy);
        found = IntersectLines(line.G[0], line.G[1], line.G[2], line.G[3], arc.G[0], arc.G[1], arc.G[0] + 100.0 * uy,
                               arc.G[1] - 100.0 * ux, x, y) == 1;
      }
    } else {
      double fx, fy;  // the following arc's entry point
      ItemEntryPoint(c, fx, fy);
      const int k = IntersectCircles(p.G[0], p.G[1], p.G[2], c.G[0], c.G[1], c.G[2], x1, y1, x2, y2);
      if (k == 1) {
        x = x1, y = y1, found = true;
      } else if (k == 2) {
        const bool firstNearer = PointDistance(x1, y1, fx, fy) < PointDistance(x2, y2, fx, fy);
        x = firstNearer ? x1 : x2, y = firstNearer ? y1 : y2, found = true;
      } else if (repair) {
        const double dc = PointDistance(p.G[0], p.G[1], c.G[0], c.G[1]);
        if (dc >= kFine) {
          const double toward = PseudoAngleOfVector(c.G[0], c.G[1], p.G[0], p.G[1]);
          const double away = PseudoAngleOfVector(p.G[0], p.G[1], c.G[0], c.G[1]);
          PointAtPseudoAngle(c.G[0], c.G[1], c.G[2], dc + c.G[2] > p.G[2] ? toward : away, x, y);
          found = true;
        }
      }
    }
    if (!found || !std::isfinite(x) || !std::isfinite(y)) continue;
    MoveExit(p, x, y);
    MoveEntry(c, x, y);
    // The closing joint of a closed chain is met again on the copies at the far end.
    if (closed && a == n - 1) continue;
    ++closedJoints;
    if (repair && marks) marks->push_back({x, y});
  }
  return closedJoints;
}

bool PointInContour(const TContourItems& chain, double px, double py) {
  const double qx = px, qy = py + 1000.0;
  int32_t count = 0;
  for (const tgContourEntry& e : chain) {
    double x1, y1, x2, y2;
    if (e.Kind == 1) {
      if (IntersectLines(px, py, qx, qy, e.G[0], e.G[1], e.G[2], e.G[3], x1, y1) == 1 &&
          FootWithinSegment(px, py, qx, qy, x1, y1) && FootWithinSegment(e.G[0], e.G[1], e.G[2], e.G[3], x1, y1))
        ++count;
    } else if (IsArc(e)) {
      if (IntersectLineCircle(px, py, qx, qy, e.G[0], e.G[1], e.G[2], x1, y1, x2, y2) != 2) continue;
      if (InArcRange(e.G[0], e.G[1], e.G[3], e.G[4], x1, y1) && FootWithinSegment(px, py, qx, qy, x1, y1)) ++count;
      if (InArcRange(e.G[0], e.G[1], e.G[3], e.G[4], x2, y2) && FootWithinSegment(px, py, qx, qy, x2, y2)) ++count;
    }
  }
  return count % 2 == 1;
}

}  // namespace contour
