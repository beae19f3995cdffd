#pragma once
// Circles through given points, shared by the circle and arc commands and by the
// three-point rubber bands of the document window.

// The circle through (x1, y1), (x2, y2) and (x3, y3): its centre and radius, and true.
// False, with cx, cy and r left as they were, when the three points lie on one line (the
// cross product of P1->P2 and P1->P3 is below 0.00005 in size) or when any input or result
// is not a finite number.
bool CircleThroughThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy,
                              double& r);
