#pragma once
// The terminators drawn at the end of annotation lines (arrows, dots, slash, triangles) and
// the terminated line that notes, arrows, balloons and tolerance frames draw their leaders
// with. Both append to the window's display list with its current pen and set no pen.
//
// Arrow codes: 0 none, 1 closed arrow (triangle filled with the background), 3 and 4 hollow
// dot, 6 filled arrow, 7 filled dot, 9 open arrow (two lines), 10 slash, 11 closed arrow of
// three lines, 12 hollow triangle across the line, 13 filled triangle; any other code draws
// nothing. Lengths are the window's dimension metrics: MetricArrowLen (L),
// MetricArrowHalfWidth (W) and MetricDotRadius.
#include <cstdint>

class TDocView;

// The terminator of `code` at the end point (ex, ey), pointing along the unit vector
// (dx, dy); `lineAngle` is the direction angle of the line (the slash lies at 45 degrees to it).
void AddTerminator(TDocView& v, double ex, double ey, double dx, double dy, double lineAngle, int32_t code);

// The line P1 -> P2, then the terminator of `code` at P2 pointing from P1 to P2. Ends closer
// than 0.00005 point the terminator along -x.
void AddTerminatedLine(TDocView& v, double x1, double y1, double x2, double y2, int32_t code);
