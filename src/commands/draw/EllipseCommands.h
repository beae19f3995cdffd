#pragma once
// The ellipse and cloud commands: an ellipse by centre, diameters and placement angle (2060),
// a new placement angle for an ellipse (2070), an ellipse replaced by lines (2080) and a
// cloud outline of arcs along a closed polygon (2140). Command objects registered in
// EllipseCommands.cpp, in the common shape of the line commands (commands/draw/LineCommands.h).
#include <cstdint>
#include <vector>

#include "document/Records.h"

// One arc of a cloud: centre, radius, start and end angle (radians, counter-clockwise).
struct TCloudArc {
  double Cx, Cy, R, Start, End;
};
// The arcs of the cloud along the closed polygon of `vertices` with the given pitch: each side
// cut into the fewest equal sub-chords not longer than the pitch, each sub-chord spanned by an
// arc of 120 degrees bulging to the left of the side's direction. False (and no arcs) when
// the pitch is not positive or a side would need more than `maxPerSide` arcs.
bool CloudArcs(const std::vector<tgDPoint>& vertices, double pitch, std::vector<TCloudArc>& arcs,
               int64_t maxPerSide = 100000);

// Values offered again, kept for the whole run (commands/draw/DrawValues.h): major diameter (10), minor diameter (5) and
// placement angle (0, degrees) of the ellipse; the rotate command's angle (0); the division
// count of the ellipse to lines (32); the cloud pitch (10).
double& EllipseMajorDiameter();
double& EllipseMinorDiameter();
double& EllipsePlacementAngle();
double& EllipseRotateAngle();
int32_t& EllipseDivisionCount();
double& CloudPitch();
