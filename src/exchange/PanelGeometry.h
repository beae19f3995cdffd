#pragma once
// Small plane geometry shared by the preview panel's painting, its annotation drawing and the
// readers that fill its store. World millimetres with y up, radians counter-clockwise.
//
// Directions are ordered with pseudo-angles: a value p in 0..4 whose integer part is the
// quadrant and whose fraction is tan of half the angle left within the quadrant (4 is the full
// turn, the same direction as 0). The tolerances are fixed; callers rely on them.
#include <cstdint>

namespace CADPanel {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kHalfPi = 0.5 * kPi;
// The general degeneracy tolerance of the panel.
inline constexpr double kTol = 0.00005;

// Nearest integer, halves away from zero. Values beyond the 32-bit range give the nearest end
// of the range and NaN gives 0, so a far point never wraps round to the other side.
int32_t RoundAway(double x);
void SwapDoubles(double& a, double& b);
double Distance(double x1, double y1, double x2, double y2);
// Unit direction P1 -> P2; answers the length, 0.00001 (direction 0, 0) for equal points.
double UnitVector(double x1, double y1, double x2, double y2, double& ux, double& uy);
// Where the foot of the perpendicular from P falls on P1P2: -1 before P1, 1 beyond P2, 0 within
// (also when the squared length of the segment is below 0.00005).
int FootSide(double x1, double y1, double x2, double y2, double px, double py);
// The line P1P2 as a*x + b*y + c = 0 with (a, b) the unit left normal; (0, 0, 0) for equal points.
void LineNormalForm(double x1, double y1, double x2, double y2, double& a, double& b, double& c);
// Signed distance of P from the line P1P2, positive on the left of P1 -> P2.
double SignedLineDistance(double x1, double y1, double x2, double y2, double px, double py);
// Intersection of the lines P1P2 and P3P4; false when they are (nearly) parallel.
bool IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double& ox, double& oy);
// P turned about C by angle (counter-clockwise).
void RotatePoint(double x, double y, double cx, double cy, double angle, double& ox, double& oy);

double PseudoAngleOfAngle(double angle);
double AngleOfPseudoAngle(double p);
double PseudoAngleOfVector(double x1, double y1, double x2, double y2);
// Direction of P1 -> P2 in radians, 0 to 2pi.
double DirectionAngle(double x1, double y1, double x2, double y2);
void PointAtPseudoAngle(double cx, double cy, double r, double p, double& ox, double& oy);
// Whether the direction from the centre C to P lies within the arc from start to end.
bool InArcRange(double cx, double cy, double start, double end, double px, double py);
// Brings an arc's start and end into order: start <= end, span at most 2pi.
void NormalizeArcAngles(double& start, double& end);

// Angular step in radians of a circle or arc of radius r pixels: finer as it grows.
double CircleStep(double rPixels);

}  // namespace CADPanel
