#pragma once
// Circles touching three objects (lines, circles or points), with no radius given. Three
// lines are solved in closed form (the incircle and the three excircles of their triangle,
// or the two circles between two parallel lines); any other combination runs a grid of
// starting values through the Newton solver (document/TangentSolver.h) and keeps the
// distinct solutions.
#include <cstdint>

#include "document/TangentCircles.h"

namespace geom {

// One object: a point (X1, Y1), a line segment (X1, Y1)-(X2, Y2) or a circle (X1, Y1)
// with radius R (an arc counts as its full circle).
struct TTangentObject {
  enum TKind : int32_t { kPointObject, kLineObject, kCircleObject };
  TKind Kind = kPointObject;
  double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0, R = 0.0;
};

enum class TTangent3Result {
  kFound,          // at least one candidate
  kAllParallel,    // three parallel lines
  kParallelClose,  // two parallel lines closer than 0.0001
  kNoSolution,     // no triangle of three lines, or the search found nothing
  kFailed,         // the search broke down (its numbers left the range of a double)
};

// The three-line formulas. Candidates (centre and radius) in the order: the excentres
// (lines 1-2, 2-3, 3-1 external bisectors), then the incentre; or, with one parallel pair,
// the two circles between them, at signed distance -R then +R from the crossing line.
TTangent3Result CirclesTangentToThreeLines(const TTangentObject (&lines)[3], TCircleCandidates& out);

// The solver search over 21 x 21 x 21 starting parameters (the first object's outermost).
// A line is touched within its segment, a circle anywhere on its full circle, a point as a
// circle of radius 0.00000005. A converged iterate with a negative radius counts as the circle
// of the positive one, and one whose parameter on a circle or point lies outside 0 to 1 as a
// point of that full circle. Solutions equal to one of the given circles or points are
// dropped, and so are repeats (centre and radius within 0.005); the search ends as soon as it
// holds eight candidates.
TTangent3Result CirclesTangentToThreeBySearch(const TTangentObject (&objects)[3], TCircleCandidates& out);

// The three-line formulas for three lines, the search otherwise.
TTangent3Result CirclesTangentToThree(const TTangentObject (&objects)[3], TCircleCandidates& out);

}  // namespace geom
