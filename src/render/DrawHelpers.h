#pragma once
// Small helpers of the view and the drawing routines: colours and line types of the pens,
// safe conversions of pixel doubles, the extremes an arc passes, and the curve spans.
#include <cmath>
#include <cstdint>

#include "document/CurveSpans.h"
#include "document/Records.h"
#include "platform/Canvas.h"

// The colour of a colour index from the settings' colour table; an index outside the table
// gives black.
platform::Colour ColourOf(int32_t index);

// Platform lines are clipped to the clip rectangle widened by this many pixels before their
// ends are turned into integers: far ends (a high zoom, a huge element) would not fit. The
// canvas pen is moved only to points within it.
inline constexpr double kPlatformLineGuard = 4096.0;

// The 32-step pixel pattern of a line type (read from bit 31 down); 0xFFFFFFFF for solid and
// for values beyond the table.
uint32_t LineTypeMask(int32_t lineType);

// The canvas pen style of a line type: 0..4 their styles, anything else solid.
platform::PenStyle PenStyleOf(int32_t lineType);

// Truncation toward zero into 32 bits that saturates instead of overflowing; NaN gives 0.
// (Inline and without branches: every text and arc asks for it.)
inline int32_t TruncToInt(double v) {
  const double c = v >= 2147483647.0 ? 2147483647.0 : v <= -2147483648.0 ? -2147483648.0 : v;
  return v == v ? int32_t(c) : 0;
}

// The sine and cosine of an angle, with the bits std::sin and std::cos give, kept for the last
// few angles asked for on this thread: a drawing's texts take turns among few angles, and
// every text asks for them again.
void SinCosKept(double a, double& s, double& c);

// Rounds half away from zero to a whole number (kept in a double, any size).
inline double RoundAway(double v) { return std::trunc(v >= 0 ? v + 0.5 : v - 0.5); }

// Which axis extremes an arc from a0 to a1 (radians, counter-clockwise) passes, by the
// quadrant rule: [0] the right (angle 0), [1] the top (pi/2), [2] the left (pi), [3] the
// bottom (3pi/2). Its two end points are not included.
void ArcExtremes(double a0, double a1, bool extreme[4]);
