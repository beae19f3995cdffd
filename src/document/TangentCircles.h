#pragma once
// Centres of the circles of a given radius r that touch two objects (line, circle or point,
// in every pairing). The circle commands and the fillet command of the editing commands
// share them, so the argument order, the thresholds and the order in which each generator
// appends its centres are fixed: callers pick "the first" candidate on ties.
//
// Lines are given by two points and used as infinite lines through them; signed distances
// are positive on the left of the direction P1->P2 (the normal form of LineNormalForm).
#include <cstdint>

namespace geom {

// One candidate circle: its centre, its radius (the three-element search fills it; the
// generators leave it 0) and the distance from the point the user clicked.
struct tgCircleCandidate {
  double X = 0.0, Y = 0.0, R = 0.0, Distance = 0.0;
};

// The candidate list of the circle commands: eight records and their count. One generator
// call appends at most eight; what goes beyond the eighth record is dropped.
struct TCircleCandidates {
  static constexpr int32_t kCapacity = 8;
  tgCircleCandidate Items[kCapacity]{};
  int32_t Count = 0;
  void Append(double x, double y, double r = 0.0) {
    if (Count >= 0 && Count < kCapacity) Items[Count++] = {x, y, r, 0.0};
  }
};

// Sorts by ascending Distance; equal distances keep their order (the first generated wins).
void SortCandidatesByDistance(TCircleCandidates& list);

// Four centres, or none for parallel lines (|det| < 0.00005): right of both, left of both,
// right of line 1 and left of line 2, left of line 1 and right of line 2.
void TangentCircleCentersLineLine(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4, double r, TCircleCandidates& list);
// Up to eight: left of the line touching the circle from outside (forward along the line,
// then backward), right outside (backward, forward), left inside or enclosing (forward,
// backward), right inside or enclosing (backward, forward).
void TangentCircleCentersLineCircle(double x1, double y1, double x2, double y2, double qx, double qy, double R,
                                    double r, TCircleCandidates& list);
// Up to eight, nothing for concentric circles: outside both, inside or enclosing both,
// inside circle 1 and outside circle 2, outside circle 1 and inside circle 2; each pair the
// one left of Q1->Q2 first.
void TangentCircleCentersCircleCircle(double q1x, double q1y, double R1, double q2x, double q2y, double R2,
                                      double r, TCircleCandidates& list);
// Up to two.
void TangentCircleCentersPointLine(double px, double py, double x1, double y1, double x2, double y2, double r,
                                   TCircleCandidates& list);
// Up to four. False (nothing appended) when the point is the circle's centre (squared
// distance below 0.00005); the caller reports that.
bool TangentCircleCentersPointCircle(double px, double py, double qx, double qy, double R, double r,
                                     TCircleCandidates& list);
// Two (the one left of P1->P2 first) when the circles of radius r about the points cut.
void TangentCircleCentersPointPoint(double p1x, double p1y, double p2x, double p2y, double r,
                                    TCircleCandidates& list);

}  // namespace geom
