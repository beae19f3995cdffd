#pragma once
// The circle and arc commands: circle by centre and radius (2000), circle on two points as
// diameter (2110), circle through three points (2030), arc from two points and a radius
// (2040), arc through three points (2050), arc made a full circle (2090), circle made an arc
// (2100), circle moved to a new centre (2120) and radius changed (2130); and the circles
// tangent to two (2010) and to three (2020) elements (commands/draw/TangentCircleCommands.h).
// Each is a command object registered in its file, in the common shape of the line commands
// (commands/draw/LineCommands.h).
#include <cstdint>

class TCommandContext;
struct tgDrawBase;

// The current radius, shared by the circle by centre and radius, the radius change, the arc
// from two points and the circle tangent to two elements; 5.0 at program start, kept for the
// whole run (commands/draw/DrawValues.h) and offered again as the repeat value.
double& CurrentCircleRadius();
// The start and end angle (degrees) the circle-to-arc command offers again; 0 at start.
double& CircleToArcStartAngle();
double& CircleToArcEndAngle();

// The radius of a circle about O that a picked element gives: the distance to a point's,
// symbol's or ellipse's position; to a line's infinite line; for a circle or arc (Q, R) with
// d = |OQ|, R - d when O lies inside or on it, else d - R or d + R, whichever is nearer to
// the distance p from O to the pick point (d - R on a tie). False for other kinds.
bool RadiusFromElement(const tgDrawBase& e, double ox, double oy, double pickX, double pickY, double& radius);

// Adds a circle with the main window's current pen, line type and width as one edit (an
// undo step of its own when the adder made it).
void AddCircleWithUndo(const TCommandContext& c, double cx, double cy, double r);
