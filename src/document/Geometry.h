#pragma once
// Plane geometry on world millimetres (y up) and radians (counter-clockwise from +x).
//
// Free functions on plain doubles, results through out-parameters; no state, no allocation.
// They run inside the hover search and snapping for every element on every mouse move, so
// directions are ordered with a pseudo-angle instead of atan2: a value p in [0, 4] whose
// integer part is the quadrant and whose fraction is tan(phi / 2) of the angle phi within the
// quadrant. p = 4 is the full turn and the same direction as 0.
//
// Out-parameters that a function does not fill (for example the second point when there are
// fewer than two intersections, or every output when the result is 0) keep their contents.
//
// The tolerances are fixed and each is used only where noted; callers rely on them.

// The constants live in namespace geom; the functions are global, as every command calls them.
namespace geom {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kHalfPi = 0.5 * kPi;

// Squared distance below which PointDistance reports 0.
inline constexpr double kPointTol2 = 1e-10;
// Length UnitVector reports for two coincident points.
inline constexpr double kUnitVectorZero = 0.00001;
// The general tolerance: squared segment length below which a segment counts as a point,
// axis snapping of directions, widening of arc ranges, parallelism and tangency.
inline constexpr double kTol = 0.00005;
// FootSideOfSegment: squared segment length below which the segment counts as a point.
inline constexpr double kFootSideTol2 = 5e-8;
// PseudoAngleOfAngle: a non-zero angle of smaller magnitude counts as 0.
inline constexpr double kAngleZero = 1e-12;
// FootWithinSegmentClearOfEnds: least distance of the foot from either end.
inline constexpr double kClearOfEnds = 0.1;
// FootWithinSegmentTol: upper bound of the foot parameter.
inline constexpr double kFootUpper = 1.00005;

}  // namespace geom

// x rounded half away from zero to a 32-bit integer, returned as a double. Values beyond
// the 32-bit range give the nearest end of the range; NaN gives 0.
double RoundHalfAway(double x);
double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);

// (x, y) rotated about (cx, cy) by angle.
void RotatePoint(double x, double y, double cx, double cy, double angle, double& ox, double& oy);
void RotatePointInPlace(double& x, double& y, double cx, double cy, double angle);
// (vx, vy) rotated about the origin.
void RotateVector(double vx, double vy, double& ox, double& oy, double angle);

// Distance of two points; 0 when the squared distance is below 1e-10.
double PointDistance(double x1, double y1, double x2, double y2);
// Copies A or B, whichever is nearer to P (B on a tie).
void NearerPoint(double ax, double ay, double bx, double by, double px, double py, double& ox, double& oy);
// Length of P1->P2 and its unit direction; coincident points give 0.00001 and (0, 0).
double UnitVector(double x1, double y1, double x2, double y2, double& ux, double& uy);

// Segment tests on the foot parameter t of P (0 at P1, 1 at P2).
bool FootWithinSegment(double x1, double y1, double x2, double y2, double px, double py);
bool FootWithinSegmentClearOfEnds(double x1, double y1, double x2, double y2, double px, double py);
// -1 before the start, +1 beyond the end, 0 within.
int FootSideOfSegment(double x1, double y1, double x2, double y2, double px, double py);
bool FootWithinSegmentTol(double x1, double y1, double x2, double y2, double px, double py);
// True when P lies strictly left of the directed line P1->P2.
bool IsLeftOfLine(double x1, double y1, double x2, double y2, double px, double py);
double PointSegmentDistance(double x1, double y1, double x2, double y2, double px, double py);
// The vector from the segment's nearest point to P: PointSegmentDistance is exactly
// std::hypot(ox, oy) of it, so a caller that only needs to know whether the distance can be
// below a bound may compare ox * ox + oy * oy first and leave the dearer hypot to the few that
// may.
inline void PointSegmentOffset(double x1, double y1, double x2, double y2, double px, double py, double& ox,
                               double& oy) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 == 0.0 ? 0.0 : -((x1 - px) * dx + (y1 - py) * dy) / len2;
  if (len2 < geom::kTol || t < 0.0) {
    ox = px - x1;
    oy = py - y1;
  } else if (t > 1.0) {
    ox = px - x2;
    oy = py - y2;
  } else {
    ox = px - (x1 + t * (x2 - x1));
    oy = py - (y1 + t * (y2 - y1));
  }
}

// The line through P1 and P2 as a*x + b*y + c = 0 with (a, b) the unit left-hand normal.
// Coincident points have no line: (0, 0, 0).
void LineNormalForm(double x1, double y1, double x2, double y2, double& a, double& b, double& c);
// Signed distance of P from the directed line P1->P2, positive on the left.
double SignedLineDistance(double x1, double y1, double x2, double y2, double px, double py);

// Pseudo-angles.
double PseudoAngleOfAngle(double angle);
double AngleOfPseudoAngle(double p);
void PointAtPseudoAngle(double cx, double cy, double r, double p, double& ox, double& oy);
double PseudoAngleOfVector(double x1, double y1, double x2, double y2);
// Start and end point of the arc (O, r) from start to end.
void ArcEndPoints(double cx, double cy, double r, double start, double end, double& sx, double& sy, double& ex,
                  double& ey);
// True when the direction O->P lies strictly inside the arc's angular range.
bool InArcRange(double cx, double cy, double start, double end, double px, double py);
// As InArcRange, inclusive and widened by 0.00005 pseudo-angle units at both ends.
bool InArcRangeTol(double cx, double cy, double start, double end, double px, double py);

double PointCircleDistance(double cx, double cy, double r, double px, double py);
double PointArcDistance(double cx, double cy, double r, double start, double end, double px, double py);

// Point of the normal-form line nearest the origin and its unit direction.
void LineFootAndDirection(double a, double b, double c, double& x0, double& y0, double& ux, double& uy);
// Foot of the perpendicular from P on the line P1P2.
void FootOfPerpendicular(double x1, double y1, double x2, double y2, double px, double py, double& fx, double& fy);

// 1 and the intersection of the infinite lines P1P2 and P3P4, or 0 (parallel or degenerate).
int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, double& ox,
                   double& oy);
// 0, 1 or 2 intersections of the line P1P2 with the circle (O, r); with two, the first is
// the one met first going from P1 towards P2.
int IntersectLineCircle(double x1, double y1, double x2, double y2, double cx, double cy, double r, double& ox1,
                        double& oy1, double& ox2, double& oy2);
// 0, 1 or 2 intersections of two circles; with two, the first lies left of O1->O2.
int IntersectCircles(double cx1, double cy1, double r1, double cx2, double cy2, double r2, double& ox1, double& oy1,
                     double& ox2, double& oy2);

// Folds an arc's angles into the stored range: start <= end, start >= -2pi, end <= 2pi and
// end - start <= 2pi for angles at most one turn apart. Non-finite angles are left alone.
void NormalizeArcAngles(double& start, double& end);

// One pass of Cohen-Sutherland clipping for a segment not wholly inside the rectangle, with
// out-codes c1, c2 of its ends (1 left of xMin, 2 right of xMax, 4 below yMin, 8 above yMax):
// exchanges the ends when the second lies inside, then puts the second onto the first edge of
// left, right, yMin, yMax that it lies beyond.
void ClipSegmentPass(int c1, int c2, double xMin, double xMax, double yMin, double yMax, double& x1, double& y1,
                     double& x2, double& y2);
