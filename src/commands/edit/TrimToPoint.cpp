// Moving an end of a line or an arc to a point, with the element's drawing.
#include "commands/edit/TrimToPoint.h"

#include "docwindow/MDIChild.h"
#include "document/CornerGeometry.h"
#include "document/Geometry.h"

namespace edit {

namespace {

// Copies the image over element i and draws it in its colour.
void WriteBack(TMDIChild* W, const tgDrawBase& image, int32_t index) {
  W->EraseElement(index);
  W->Elements[size_t(index)] = image;
  W->TouchElement(index);
  W->DrawElement(index, image.Color, false);
}

bool Valid(const TMDIChild* W, int32_t index) {
  return index >= 0 && index < W->ElementCount && size_t(index) < W->Elements.size();
}

}  // namespace

bool TrimLineToPoint(TMDIChild* W, tgDrawBase& image, double ix, double iy, double rx, double ry, int32_t index) {
  if (!Valid(W, index) || image.Kind != kLine) return false;
  corner::TLineEnds n;
  if (!corner::TrimLine(image.D(0), image.D(1), image.D(2), image.D(3), ix, iy, rx, ry, n)) return false;
  image.SetD(0, n.X1);
  image.SetD(1, n.Y1);
  image.SetD(2, n.X2);
  image.SetD(3, n.Y2);
  WriteBack(W, image, index);
  return true;
}

void TrimArcToPoint(TMDIChild* W, tgDrawBase& image, double ix, double iy, double ax, double ay, double bx, double by,
                    int32_t index) {
  if (!Valid(W, index) || (image.Kind != kCircle && image.Kind != kArc)) return;
  const bool circle = image.Kind == kCircle;
  double s, e;
  corner::TrimArc(image.D(0), image.D(1), image.D(2), circle ? 0.0 : image.D(3), circle ? geom::kTwoPi : image.D(4),
                  ix, iy, ax, ay, bx, by, s, e);
  image.Kind = kArc;
  image.SetD(3, s);
  image.SetD(4, e);
  WriteBack(W, image, index);
}

}  // namespace edit
