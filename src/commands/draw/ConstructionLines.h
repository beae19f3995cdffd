#pragma once
// Lines built from a direction or from other elements: the line at an angle (1040), at an
// angle relative to a reference line (1050), parallel (1060) and perpendicular (1070) to a
// reference line, tangent to two elements (1080); the bisector of two lines (1090), the
// cross of centre lines at clicked centres (1100) and through circles (1110), and moving one
// end of a line (1120). Command objects registered in ConstructionLines.cpp, in the common
// shape of the line commands (commands/draw/LineCommands.h).

// Values offered again, kept for the whole run (commands/draw/DrawValues.h): the length of
// the angle line (0 at start), the relative angle in degrees (0), the centre-line length (0)
// and the diameter factor of the circle centre lines (1.5).
double& LastAngleLineLength();
double& LastRelativeAngle();
double& LastCenterLineLength();
double& LastCenterLineFactor();
