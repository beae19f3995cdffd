// Per-kind transforms of element records.
#include "document/ElementTransform.h"

#include <algorithm>
#include <cmath>

#include "document/Document.h"
#include "document/Geometry.h"

namespace xform {

namespace {

using geom::kTwoPi;

// Applies the map to the record's first k points (g1, g2), (g3, g4), ...
void MapPoints(tgDrawBase& rec, int k, const TPointMap& map) {
  // Both coordinates are read before the map runs, so a rotation works on the old pair. With k = 2
  // this covers doubles 0 to 3; with k = 0 the record stays as it is.
  for (int p = 0; p < k; ++p) {
    double x = rec.D(2 * p), y = rec.D(2 * p + 1);
    map(x, y);
    rec.SetD(2 * p, x);
    rec.SetD(2 * p + 1, y);
  }
}

// The number of points a kind keeps from its first geometry double on (the points a shift
// moves), or 0 for a kind without points there.
int PointCount(uint8_t kind) {
  // Curves, hatches and pictures fall to the default: MapAll handles the first two by block or
  // list, and TranslateElement supplies the count of 2 for pictures itself.
  switch (kind) {
    case kPoint: case kCircle: case kArc: case kSymbol: case kEllipse: case kText: case kMultiText:
      return 1;
    case kLine: case kDimDiameter: case kDimLeaderCircle: case kDimRadius: case kDimAngle: case 20:
    case kDimCoordinate: case kArrowText: case kBalloon:
      return 2;
    case kDimLinear: case kDimChamfer: case kDimBaseline: case kDimProgressive: case kGeoTolerance:
    case kRoughness: case kFinish:
      return 3;
    case kArrow1: case kArrow2: case kArrow3:
      return 4;
    default:
      return 0;
  }
}

// Applies the map to every point of the record: its first points, or its block or list.
void MapAll(TDocument& doc, tgDrawBase& rec, int k, const TPointMap& map) {
  // For curves and hatches k is ignored, which is why callers pass 0 for them.
  if (rec.Kind == kCurve)
    RenewPointBlock(doc, rec, map);
  else if (rec.Kind == kHatch)
    RenewSegmentList(doc, rec, map);
  else
    MapPoints(rec, k, map);
}

// The result lies in [0, 2 pi), as a pseudo-angle of 4 comes back as 0. PseudoAngleOfVector snaps
// offsets within 0.00005 of an axis, so the two points should lie well apart; the helper points
// 100 units out below keep that error under a millionth of a radian.
double DirectionOf(double x1, double y1, double x2, double y2) {
  return AngleOfPseudoAngle(PseudoAngleOfVector(x1, y1, x2, y2));
}

}  // namespace

void RenewPointBlock(TDocument& doc, tgDrawBase& rec, const TPointMap& map) {
  const int32_t block = rec.CurveBlock();
  if (block < 0 || size_t(block) >= doc.CurveBlocks.size()) return;
  tgP100 moved = doc.CurveBlocks.Whole(size_t(block));
  // The clamp keeps the loop inside the block's 100 points even if the record's count is larger or
  // negative. Points past n are copied without being mapped.
  const int32_t n = std::clamp<int32_t>(rec.CurveCount(), 0, 100);
  for (int32_t i = 0; i < n; ++i) map(moved.P[i].x, moved.P[i].y);
  // The new block holds the points counted and any the old one held past them.
  rec.SetI32(0, doc.CurveBlocks.Add(moved, std::max(n, doc.CurveBlocks.Held(size_t(block)))));
}

void RenewSegmentList(TDocument& doc, tgDrawBase& rec, const TPointMap& map) {
  const int32_t list = rec.HatchList();
  if (list < 0 || size_t(list) >= doc.HatchLists.size()) return;
  // A full copy is taken first, since the source list must stay unchanged and push_back may move
  // the lists in memory.
  tgP2Array moved = doc.HatchLists[size_t(list)];
  for (tgP2& s : moved) {
    map(s.x1, s.y1);
    map(s.x2, s.y2);
  }
  doc.HatchLists.push_back(std::move(moved));
  rec.SetI32(0, int32_t(doc.HatchLists.size() - 1));
}

void TranslateElement(TDocument& doc, tgDrawBase& rec, double dx, double dy) {
  // A picture moves with its corners, as everything else placed on the drawing does.
  const int k = rec.Kind == kPicture ? 2 : PointCount(rec.Kind);
  MapAll(doc, rec, k, [dx, dy](double& x, double& y) {
    x += dx;
    y += dy;
  });
}

void RotateElement(TDocument& doc, tgDrawBase& rec, double cx, double cy, double angle) {
  const TPointMap turn = [cx, cy, angle](double& x, double& y) { RotatePointInPlace(x, y, cx, cy, angle); };
  switch (rec.Kind) {
    case kPoint: case kCircle: case kMultiText:
      MapPoints(rec, 1, turn);
      return;
    case kArc: {
      MapPoints(rec, 1, turn);
      // Both angles turn by the same amount, so the sweep is kept, and normalizing folds them back
      // into range: 3 pi/2 to 2 pi turned by pi/2 gives 2 pi to 5 pi/2, stored as 0 to pi/2.
      double s = rec.D(3) + angle, e = rec.D(4) + angle;
      NormalizeArcAngles(s, e);
      rec.SetD(3, s);
      rec.SetD(4, e);
      return;
    }
    case kSymbol: case kText:
      MapPoints(rec, 1, turn);
      rec.SetD(2, rec.D(2) + angle);
      return;
    case kEllipse: {
      MapPoints(rec, 1, turn);
      // Only the axis direction turns; the range in doubles 5 and 6 is measured from that axis.
      // One fold is enough while the old direction and the angle are each within one turn.
      double a = rec.D(2) + angle;
      if (a < -kTwoPi) a += kTwoPi;
      else if (a > kTwoPi) a -= kTwoPi;
      rec.SetD(2, a);
      return;
    }
    case kCurve: case kHatch:
      MapAll(doc, rec, 0, turn);
      return;
    case kDimLinear:
      MapPoints(rec, 3, turn);
      rec.SetD(6, rec.D(6) + angle);
      return;
    case kDimAngle: {
      MapPoints(rec, 2, turn);
      // Two points fill doubles 0 to 3, so the angles sit at 4 and 5 here, not at 3 and 4 as in an
      // arc.
      double s = rec.D(4) + angle, e = rec.D(5) + angle;
      NormalizeArcAngles(s, e);
      rec.SetD(4, s);
      rec.SetD(5, e);
      return;
    }
    case kPicture:
      return;  // a picture is never turned
    default:
      MapPoints(rec, PointCount(rec.Kind), turn);
      return;
  }
}

TMirrorAxis TMirrorAxis::FromLine(double x1, double y1, double x2, double y2) {
  TMirrorAxis a;
  // A steep line would give a huge or infinite slope, so it is treated as vertical. Coincident
  // ends also land here and give the vertical through x1.
  if (std::fabs(x2 - x1) < geom::kTol) {
    a.Vertical = true;
    a.X = x1;
  } else {
    a.Vertical = false;
    a.M = (y2 - y1) / (x2 - x1);
    a.D = y1 - x1 * a.M;
  }
  return a;
}

double MirrorCoordinate(double value, double axis) { return 2.0 * axis - value; }

void ReflectPointAboutLine(double x, double y, double m, double d, double& ox, double& oy) {
  // With the line shifted down by d to pass through the origin, the factors over q are the cosine
  // and sine of twice its slope angle. For m = 1, d = 0 the point (3, 1) becomes (1, 3). q is at
  // least 1, so the division is always defined.
  const double q = 1.0 + m * m;
  ox = ((1.0 - m * m) * x + 2.0 * m * (y - d)) / q;
  oy = d + (2.0 * m * x + (m * m - 1.0) * (y - d)) / q;
}

void TMirrorAxis::MirrorPoint(double& x, double& y) const {
  if (Vertical) {
    x = MirrorCoordinate(x, X);
  } else {
    double ox, oy;
    ReflectPointAboutLine(x, y, M, D, ox, oy);
    x = ox;
    y = oy;
  }
}

// This set has to match the cases of MirrorElement, whose default leaves a record unchanged.
bool MirrorChangesKind(uint8_t kind) {
  return kind <= kHatch || (kind >= kDimLinear && kind <= kDimRadius) || kind == kDimChamfer || kind == kDimAngle ||
         kind == kDimCoordinate;
}

void MirrorElement(TDocument& doc, tgDrawBase& rec, const TMirrorAxis& axis) {
  const TPointMap mirror = [&axis](double& x, double& y) { axis.MirrorPoint(x, y); };
  switch (rec.Kind) {
    case kPoint: case kCircle:
      MapPoints(rec, 1, mirror);
      return;
    case kLine:
      MapPoints(rec, 2, mirror);
      return;
    case kArc: {
      // Mirroring reverses the sense of rotation, so the image of the start point becomes the new
      // end, and the new start lies one sweep before it. The start point must be computed before
      // the centre is overwritten. About the vertical through the centre, 0 to pi/2 becomes pi/2
      // to pi.
      const double s = rec.D(3), e = rec.D(4), sweep = std::fabs(e - s);
      double px, py;
      PointAtPseudoAngle(rec.D(0), rec.D(1), rec.D(2), PseudoAngleOfAngle(s), px, py);
      MapPoints(rec, 1, mirror);
      mirror(px, py);
      const double end = DirectionOf(rec.D(0), rec.D(1), px, py);
      rec.SetD(3, end - sweep);
      rec.SetD(4, end);
      return;
    }
    case kSymbol: {
      // The helper point marks the direction and must be taken before the insertion point moves.
      // The new angle is read from the mirrored helper back to the insertion point, half a turn
      // from the mirrored direction: about a vertical axis, pi/6 becomes 11 pi/6.
      double hx = rec.D(0) + 100.0 * std::cos(rec.D(2)), hy = rec.D(1) + 100.0 * std::sin(rec.D(2));
      MapPoints(rec, 1, mirror);
      mirror(hx, hy);
      rec.SetD(2, DirectionOf(hx, hy, rec.D(0), rec.D(1)));
      return;
    }
    case kEllipse: {
      double hx = rec.D(0) + 100.0 * std::cos(rec.D(2)), hy = rec.D(1) + 100.0 * std::sin(rec.D(2));
      MapPoints(rec, 1, mirror);
      mirror(hx, hy);
      rec.SetD(2, DirectionOf(hx, hy, rec.D(0), rec.D(1)));
      // The parameters mirror with the axis turned by pi: t becomes pi - t, so the new range
      // runs from pi - end to pi - start, its end taken in [0, 2 pi).
      const double s = rec.D(5), e = rec.D(6), sweep = std::fabs(e - s);
      // fmod keeps the sign of its first operand, so a start of 3 pi/2 gives -pi/2 and needs the
      // extra turn below to become 3 pi/2.
      double end = std::fmod(geom::kPi - s, kTwoPi);
      if (end < 0.0) end += kTwoPi;
      rec.SetD(5, end - sweep);
      rec.SetD(6, end);
      return;
    }
    case kCurve: case kHatch:
      MapAll(doc, rec, 0, mirror);
      return;
    case kDimLinear: {
      // The helper starts from the second point, and the angle is read outwards from it, without
      // the half turn used for symbols: about a vertical axis, 0 becomes pi.
      double hx = rec.D(2) + 100.0 * std::cos(rec.D(6)), hy = rec.D(3) + 100.0 * std::sin(rec.D(6));
      MapPoints(rec, 3, mirror);
      mirror(hx, hy);
      rec.SetD(6, DirectionOf(rec.D(2), rec.D(3), hx, hy));
      return;
    }
    case kDimDiameter: case kDimLeaderCircle: case kDimRadius: case kDimCoordinate:
      MapPoints(rec, 2, mirror);
      return;
    case kDimChamfer:
      MapPoints(rec, 3, mirror);
      return;
    case kDimAngle: {
      const double sweep = rec.D(5) - rec.D(4);
      // The helper lies along the end angle as seen from the second point, because the mirrored
      // end direction becomes the new start. About a vertical axis, 0 to pi/2 becomes pi/2 to pi.
      double hx = rec.D(2) + 100.0 * std::cos(rec.D(5)), hy = rec.D(3) + 100.0 * std::sin(rec.D(5));
      MapPoints(rec, 2, mirror);
      mirror(hx, hy);
      const double start = DirectionOf(rec.D(2), rec.D(3), hx, hy);
      rec.SetD(4, start);
      rec.SetD(5, start + sweep);
      return;
    }
    default:
      return;
  }
}

// This set has to match the cases of ScaleElement.
bool ScaleChangesKind(uint8_t kind) { return kind <= kHatch || kind == kText || kind == kMultiText; }

void ScaleElement(TDocument& doc, tgDrawBase& rec, double bx, double by, double f) {
  const TPointMap scale = [bx, by, f](double& x, double& y) {
    // The base point maps to itself: with f = 2 and bx = 10, x = 15 becomes 30 - 10 = 20.
    x = f * x + (1.0 - f) * bx;
    y = f * y + (1.0 - f) * by;
  };
  switch (rec.Kind) {
    case kPoint:
      MapPoints(rec, 1, scale);
      return;
    case kLine:
      MapPoints(rec, 2, scale);
      return;
    // Equal scaling in x and y leaves directions alone, so an arc's angles are not touched.
    case kCircle: case kArc:
      MapPoints(rec, 1, scale);
      rec.SetD(2, rec.D(2) * f);
      return;
    case kSymbol: case kText: case kMultiText:
      MapPoints(rec, 1, scale);
      rec.SetD(3, rec.D(3) * f);
      return;
    // Both axis lengths take the same factor, so the axis direction and the parameter range still
    // hold.
    case kEllipse:
      MapPoints(rec, 1, scale);
      rec.SetD(3, rec.D(3) * f);
      rec.SetD(4, rec.D(4) * f);
      return;
    case kCurve: case kHatch:
      MapAll(doc, rec, 0, scale);
      return;
    default:
      return;
  }
}

}  // namespace xform
