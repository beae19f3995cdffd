#pragma once
// The point list of the image tracer: the outline pixels the boundary follower appends, which
// the tracing passes then thin out and annotate in place (kinds below) until the emission turns
// them into lines, arcs and circles. Everything here is in pixels with the y axis down.
#include <cmath>
#include <cstdint>
#include <vector>

struct VEC {
  double x = 0, y = 0;
  VEC operator+(VEC o) const { return {x + o.x, y + o.y}; }
  VEC operator-(VEC o) const { return {x - o.x, y - o.y}; }
  VEC operator*(double k) const { return {x * k, y * k}; }
  VEC operator/(double k) const { return {x / k, y / k}; }
  friend VEC operator*(double k, VEC v) { return v * k; }
  double Dot(VEC o) const { return x * o.x + y * o.y; }
  VEC Perp() const { return {-y, x}; }
  double Abs() const { return std::hypot(x, y); }
};

// Roles of a point in the list.
enum : int32_t {
  PNT_DELETED = 0,  // belongs to no chain any more
  PNT_VERTEX = 1,   // a polyline vertex
  PNT_ARC_CW = 2,   // first point of an arc running clockwise in the drawing
  PNT_ARC_CCW = 3,  // first point of an arc running counter-clockwise in the drawing
  PNT_CENTRE = 4,   // an arc's centre, in place of its second point
  PNT_DROPPED = 5,  // left out of the output
  PNT_END = 99,     // last point of a chain
};

struct PNT {
  double x = 0, y = 0;
  int32_t kind = PNT_END;
  VEC V() const { return {x, y}; }
};

inline bool IsDropped(int32_t k) { return k == PNT_DELETED || k == PNT_DROPPED; }
inline bool IsLineKind(int32_t k) { return k == PNT_VERTEX || k == PNT_ARC_CW || k == PNT_ARC_CCW; }
inline bool IsNode(int32_t k) { return k == PNT_END || IsLineKind(k); }
inline bool IsArcStart(int32_t k) { return k == PNT_ARC_CW || k == PNT_ARC_CCW; }
inline bool IsEnd(int32_t k) { return k == PNT_END; }
inline bool IsVertex(int32_t k) { return k == PNT_VERTEX; }

// ---------------------------------------------------------------- geometry shared by the passes
bool SamePoint(const PNT& p, const PNT& q);    // both coordinates within 1e-9
bool PointsDiffer(const PNT& p, const PNT& q);  // either coordinate further than 1e-9
double PNTDistance(const PNT& p, const PNT& q);
bool IsParallel(VEC u, VEC w);  // opposite directions count as parallel
// The turn from u to w in radians, positive when u.x*w.y - u.y*w.x > 0; 0 for a zero vector.
double SignedAngle(VEC u, VEC w);
double TriangleArea(VEC u, VEC w);
// Distance of the tip of w from the line through the origin along u (|w| when u is zero).
double Deviation(VEC u, VEC w);
double LengthRatio(double l1, double l2);
// Centre of the circle of radius r through p1 and p2 on the side of the reference point ref.
VEC CentreFromChord(VEC p1, VEC p2, VEC ref, double r);
// Status 0 (centre and radius valid), -1 collinear, 2 two points coincide, 3 all coincide.
struct TCircumcircle {
  int32_t Status = -1;
  VEC Centre;
  double Radius = 0;
};
TCircumcircle Circumcircle(VEC p1, VEC p2, VEC p3);
// Intersection of the line through p along u with the line through q along v; false for a zero
// direction or parallel lines.
bool LineIntersect(VEC p, VEC u, VEC q, VEC v, VEC& out);

// ---------------------------------------------------------------- the list
class PNTs {
 public:
  PNTs() { items.reserve(128); }
  PNTs(double w, double h) : width(w), height(h) { items.reserve(128); }

  std::vector<PNT> items;
  double width = 0, height = 0;
  double scale = 1.0;  // millimetres per pixel for the emission

  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  PNT& operator[](int32_t i) { return items[static_cast<size_t>(i)]; }
  const PNT& operator[](int32_t i) const { return items[static_cast<size_t>(i)]; }

  // Appends a traced point; straight runs are thinned while appending (horizontal and vertical
  // runs keep their first and last two points, other straight runs their ends).
  void Add(VEC p);
  // Marks the last point as the end of its chain.
  void CloseChain();

  // The first index at or after i of kind 99; Count() when the chain is unterminated.
  int32_t ChainEnd(int32_t i) const;
  // e = ChainEnd(i); i = the next chain's first point after e, past deleted points.
  bool NextChainStart(int32_t& i, int32_t& e) const;
  // The first later chain, after the one holding s, whose first or last point lies within 1.5
  // of p and which is open or a single point; s becomes its first index.
  bool FindJoinableChain(const PNT& p, int32_t& s) const;
  // One step towards a window of three vertices and a node with only dropped points between.
  bool NextQuad(int32_t& a, int32_t& b, int32_t& c, int32_t& d) const;
  // Every live point strictly between i0 and i1 lies less than tol from the line i0-i1.
  bool ChordFits(double tol, int32_t i0, int32_t i1) const;

  // The passes, in the order they run.
  void JoinChains();
  void DropShortChains();
  void MergeNearCollinear();
  void DropFlatVertices();
  void FitArcs();
  void DropSmallDeviations();
  void RestoreCorners();
  void RunAllPasses();

 private:
  int32_t Kind(int32_t i) const { return items[static_cast<size_t>(i)].kind; }
  VEC Pos(int32_t i) const { return items[static_cast<size_t>(i)].V(); }
  template <class F>
  void WindowPass(F&& body);
};
