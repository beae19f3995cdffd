#pragma once
// The values the drawing commands offer again from one start to the next: the last length,
// angle, count or radius given. They live for the whole run (the tests put them back to
// their start values through ResetFamilyValues).
#include <cstdint>

struct TDrawValues {
  // The horizontal or vertical line's length (0 at start).
  double HorizontalVerticalLength = 0.0;
  // The point division count (2).
  int32_t DivisionCount = 2;
  // The angle line's length (0), the relative angle in degrees (0), the centre-line length
  // (0) and the diameter factor of the circle centre lines (1.5).
  double AngleLineLength = 0.0;
  double RelativeAngle = 0.0;
  double CenterLineLength = 0.0;
  double CenterLineFactor = 1.5;
  // The current radius of the circle commands (5) and the angles the circle-to-arc command
  // offers again (0, degrees).
  double CircleRadius = 5.0;
  double CircleToArcStart = 0.0;
  double CircleToArcEnd = 0.0;
  // The ellipse's major and minor diameter (10, 5) and placement angle (0, degrees), the
  // rotate command's angle (0), the division count of the ellipse to lines (32) and the
  // cloud pitch (10).
  double EllipseMajor = 10.0;
  double EllipseMinor = 5.0;
  double EllipseAngle = 0.0;
  double EllipseRotateAngle = 0.0;
  int32_t EllipseDivisions = 32;
  double CloudPitch = 10.0;
  // The curve-to-lines resolution (10).
  int32_t CurveResolution = 10;

  void Reset() { *this = TDrawValues(); }
};

// The one set of them.
TDrawValues& DrawValues();
