#pragma once
// The geometry of the corner commands (edge, chamfer, fillet): moving one end of a line or an
// arc to a point on it, the candidate chamfer segments of two elements, and where two
// elements meet or come closest. Pure functions on plain doubles; the commands apply the
// results to the document with undo and drawing.
#include <cstdint>

namespace corner {

// A line's new ends after TrimLine: false when the line would be shorter than 0.00005 (the
// caller then leaves the element as it was).
struct TLineEnds {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// Moves one end of the line P1-P2 to I, a point on its line. I strictly inside the segment
// cuts it and the part nearer to R stays (on equal distances the part I-P2); I beyond the
// segment moves the end nearer to I (on equal distances P2).
bool TrimLine(double x1, double y1, double x2, double y2, double ix, double iy, double rx, double ry,
              TLineEnds& out);

// Moves one end of the arc (centre, start, end; a circle as 0..2pi) to the angle of I. I
// strictly inside the range cuts it and the piece nearer to B stays (on equal distances the
// piece after I); I beyond the range moves the end nearer to A (on equal distances the end
// angle). A vanishing arc is widened to 0.01 degree. The angles come back folded into the
// stored range.
void TrimArc(double cx, double cy, double r, double start, double end, double ix, double iy, double ax, double ay,
             double bx, double by, double& outStart, double& outEnd);

// One chamfer candidate: its end on the first element, its end on the second, the reference
// point (the midpoint, moved to the clicked side for curved elements) and the distance of
// the unmoved midpoint from the side click.
struct tgChamferCandidate {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Rx = 0, Ry = 0, Distance = 0;
};
struct TChamferCandidates {
  static constexpr int32_t kCapacity = 8;
  tgChamferCandidate Items[kCapacity]{};
  int32_t Count = 0;
  void Append(double x1, double y1, double x2, double y2) {
    if (Count >= 0 && Count < kCapacity) Items[Count++] = {x1, y1, x2, y2, 0, 0, 0};
  }
};

// The generators append to `list` every segment whose ends lie at `size` from a contact
// point of the two elements, one end on each. Contact points on a circle that the circle of
// the size around them does not cut twice (a size at or above the diameter) give none.
void ChamferCandidatesLineLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                               double y4, double size, TChamferCandidates& list);
// The line is the first element, the circle the second.
void ChamferCandidatesLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r,
                                 double size, TChamferCandidates& list);
// The circle is the first element, the line the second (each candidate's first end lies on
// the circle).
void ChamferCandidatesCircleLine(double x1, double y1, double x2, double y2, double cx, double cy, double r,
                                 double size, TChamferCandidates& list);
void ChamferCandidatesCircleCircle(double c1x, double c1y, double r1, double c2x, double c2y, double r2,
                                   double size, TChamferCandidates& list);

// Chooses among the candidates by the side click Q: the distances of the midpoints are
// stored, for curved elements (`bothLines` false) the reference points are moved 3 * size
// towards Q's side, and the list is sorted by distance (the earlier candidate first on a
// tie). Item 0 is the chamfer.
void ChooseChamfer(TChamferCandidates& list, bool bothLines, double size, double qx, double qy);

// Where a line and a circle meet: the only intersection, the one of two nearer to the
// reference (the second on a tie), or, when they do not meet, the foot of the perpendicular
// from the centre onto the line.
void LineCircleContactPoint(double x1, double y1, double x2, double y2, double cx, double cy, double r, double refX,
                            double refY, double& ox, double& oy);
// Where two circles meet, or the middle of the gap between them on the line of the centres.
void CircleCircleContactPoint(double c1x, double c1y, double r1, double c2x, double c2y, double r2, double refX,
                              double refY, double& ox, double& oy);
// Q + distance * (unit direction from P to Q).
void PointBeyond(double px, double py, double qx, double qy, double distance, double& ox, double& oy);

// The point where a fillet circle (centre F, radius R) touches a line: the foot of the
// perpendicular from F.
void LineTangentPoint(double x1, double y1, double x2, double y2, double fx, double fy, double& ox, double& oy);
// The point where a fillet circle touches the circle (C, r): of the two points at r from C on
// the line of the centres, the one whose distance from F is nearer R (touching from outside
// or inside alike).
void CircleTangentPoint(double cx, double cy, double r, double fx, double fy, double R, double& ox, double& oy);

}  // namespace corner
