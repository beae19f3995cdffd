#pragma once
// Lines touching circles: the tangents from a point to a circle and the common tangents of
// two circles, as segments between the touching points. The tangent-line command offers
// them as candidates, so the order in which they are appended is fixed.
#include <cstdint>

namespace geom {

// A candidate segment and the distance from the point the user clicked.
struct tgLineCandidate {
  double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0, Distance = 0.0;
};

// Up to four candidates; appending beyond the fourth is ignored.
struct TLineCandidates {
  static constexpr int32_t kCapacity = 4;
  tgLineCandidate Items[kCapacity]{};
  int32_t Count = 0;
  void Append(double x1, double y1, double x2, double y2) {
    if (Count >= 0 && Count < kCapacity) Items[Count++] = {x1, y1, x2, y2, 0.0};
  }
};

// Sorts by ascending Distance; equal distances keep their order.
void SortLineCandidatesByDistance(TLineCandidates& list);

// From P to the circle (O, r): nothing when P is the centre or inside the circle; for P on
// the circle one segment about 200 long along the tangent at P, centred on P; otherwise the
// two segments from P to the touching points, the one of radius +r first.
void TangentLinesFromPoint(double px, double py, double ox, double oy, double r, TLineCandidates& list);

// The common tangent of circle A (signed radius a) and circle B (signed radius b), from the
// touching point on A to the one on B; the signs choose the sides, so (r1, r2), (-r1, r2),
// (r1, -r2), (-r1, -r2) give the four tangents. Nothing for concentric circles or when the
// tangent does not exist (d^2 - (a - b)^2 <= 0.00005).
void CommonTangentOfCircles(double ax, double ay, double a, double bx, double by, double b, TLineCandidates& list);

}  // namespace geom
