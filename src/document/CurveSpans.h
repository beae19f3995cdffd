#pragma once
// The cubic pieces of a curve through pass points. Drawing, picking, the rubber bands and the
// older drawing file that stores curves as lines all walk a curve through these.
#include "document/Records.h"

// The cubic from P1 to P2 of a curve through pass points, with the neighbours P0 and P3:
// out = P1, C1, C2, P2. A handle whose neighbours coincide has length 0.
void CurveSpanBezier(const tgDPoint& p0, const tgDPoint& p1, const tgDPoint& p2, const tgDPoint& p3,
                     tgDPoint out[4]);
tgDPoint CubicBezierPoint(const tgDPoint q[4], double t);
