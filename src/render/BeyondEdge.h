#pragma once
// The tests of TDocView::ElementBeyondEdge, one per kind: whether the kind's drawing routine
// would return at once, drawing nothing and changing nothing. Inline, so that the full redraw
// can make each kind's test and its drawing in one choice of kind per element.
#include <cmath>

#include "document/Records.h"
#include "render/DocView.h"

namespace render {

// Whether the box of the circle of screen radius R about (mx, my) lies wholly beyond one
// edge of the view's clip rectangle.
inline bool CircleBeyondEdge(const TDocView& v, double mx, double my, double R) {
  return mx + R < v.ClipLeft || mx - R > v.ClipRight || my + R < v.ClipTop || my - R > v.ClipBottom;
}

// DrawWorldPoint's test.
inline bool PointBeyond(const TDocView& v, double x, double y) {
  double px, py;
  v.WorldToScreen(x, y, px, py);
  return v.ClipOutCode(px, py) != 0;
}

// DrawWorldLine's: ends beyond one edge together (the pixel of a segment shorter than a pixel
// is outside, and the clipping gives up at once).
inline bool SegmentBeyond(const TDocView& v, double x1, double y1, double x2, double y2) {
  double px1, py1, px2, py2;
  v.WorldToScreen(x1, y1, px1, py1);
  v.WorldToScreen(x2, y2, px2, py2);
  return (v.ClipOutCode(px1, py1) & v.ClipOutCode(px2, py2)) != 0;
}

// DrawWorldArc's tests before it draws anything, in its order.
inline bool ArcBeyond(const TDocView& v, double cx, double cy, double r, double a0, double a1) {
  double mx, my;
  v.WorldToScreen(cx, cy, mx, my);
  const double R = r * v.Zoom * TDocView::PixelsPerMm;
  if (!(R > 0) || !std::isfinite(R) || !std::isfinite(mx) || !std::isfinite(my)) return true;
  if (!std::isfinite(a0) || !std::isfinite(a1)) return true;
  return CircleBeyondEdge(v, mx, my, R);
}

// DrawWorldEllipse's tests before it walks the outline: angles that are not numbers draw
// nothing, and one smaller than a pixel draws the pixel of its centre, or nothing.
inline bool EllipseBeyond(const TDocView& v, const tgDrawBase& e) {
  if (!std::isfinite(e.D(5)) || !std::isfinite(e.D(6)) || !std::isfinite(e.D(2))) return true;
  double mx, my;
  v.WorldToScreen(e.D(0), e.D(1), mx, my);
  const double A = e.D(3) * 0.5 * v.Zoom * TDocView::PixelsPerMm, B = e.D(4) * 0.5 * v.Zoom * TDocView::PixelsPerMm;
  return A >= 0 && B >= 0 && A < 0.5 && B < 0.5 && v.ClipOutCode(mx, my) != 0;
}

// DrawHatchElement's: a list that is not there, or every segment beyond an edge.
inline bool HatchBeyond(const TDocView& v, const tgDrawBase& e) {
  const int32_t list = e.HatchList();
  if (list < 0 || size_t(list) >= v.Doc.HatchLists.size()) return true;
  for (const tgP2& seg : v.Doc.HatchLists[size_t(list)])
    if (!SegmentBeyond(v, seg.x1, seg.y1, seg.x2, seg.y2)) return false;
  return true;
}

}  // namespace render
