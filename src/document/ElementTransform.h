#pragma once
// Moving, turning, mirroring and scaling one element record, kind by kind: the geometry the
// move-tab transforms share with every other part that places elements anew. A curve's point
// block and a hatch's segment list are never changed in place: the transform appends a new
// block or list to the document and points the record at it, so that an undo image of the
// record still describes the previous geometry.
#include <cstdint>
#include <functional>

#include "document/Records.h"

class TDocument;

namespace xform {

// A point transform.
using TPointMap = std::function<void(double& x, double& y)>;

// Appends a transformed copy of the record's point block (its point count of points) or
// segment list and writes the new index into the record. A record whose block or list index
// is out of range is left alone.
void RenewPointBlock(TDocument& doc, tgDrawBase& rec, const TPointMap& map);
void RenewSegmentList(TDocument& doc, tgDrawBase& rec, const TPointMap& map);

// Shifts the record's points by (dx, dy). An image's two corners are shifted as well.
void TranslateElement(TDocument& doc, tgDrawBase& rec, double dx, double dy);

// Turns the record counter-clockwise by `angle` (radians) about (cx, cy). Images and the
// kinds that have no points stay.
void RotateElement(TDocument& doc, tgDrawBase& rec, double cx, double cy, double angle);

// The mirror axis taken from a line's two ends: vertical at X when the ends' x values differ
// by less than 0.00005, else y = M x + D.
struct TMirrorAxis {
  bool Vertical = true;
  double X = 0.0, M = 0.0, D = 0.0;
  static TMirrorAxis FromLine(double x1, double y1, double x2, double y2);
  void MirrorPoint(double& x, double& y) const;
};
// 2 * axis - value.
double MirrorCoordinate(double value, double axis);
// The image of (x, y) reflected about y = m x + d.
void ReflectPointAboutLine(double x, double y, double m, double d, double& ox, double& oy);
// Whether the mirror changes a kind (and makes copies of it): 0 to 7, 16 to 19, 21 to 23.
bool MirrorChangesKind(uint8_t kind);
void MirrorElement(TDocument& doc, tgDrawBase& rec, const TMirrorAxis& axis);

// Whether the scale changes a kind (and makes copies of it): 0 to 7, 32 and 39.
bool ScaleChangesKind(uint8_t kind);
// Scales the record about (bx, by) by f: points B + f (P - B); radii, ellipse axes, symbol
// scales and character sizes times f.
void ScaleElement(TDocument& doc, tgDrawBase& rec, double bx, double by, double f);

}  // namespace xform
