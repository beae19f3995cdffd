// The rubber bands of the drawing commands: the shapes of the kinds their commands start
// (docwindow/RubberBand.h stores the kind and its inputs; these draw them).
#include <cmath>
#include <string>
#include <vector>

#include "document/CircleGeometry.h"
#include "document/Geometry.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"

namespace {

using TShape = TRubberBandShape;
using TText = TRubberBandText;

bool Finite2(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// The curve preview's points (kinds 9 and 10), the cursor point already in its slot; fewer
// than two when there is nothing to draw.
std::vector<tgDPoint> CurvePoints(const TMDIChild* W, bool edit) {
  const int32_t count = W->EnteredCount < 0 ? 0 : W->EnteredCount > 100 ? 100 : W->EnteredCount;
  int32_t n = edit ? count : count + 1;
  if (count < 2) return {};
  const tgDPoint* p = W->EnteredPoints;
  if (n >= 2 && std::fabs(p[n - 1].x - p[n - 2].x) < 0.1 && std::fabs(p[n - 1].y - p[n - 2].y) < 0.1) --n;
  return std::vector<tgDPoint>(p, p + n);
}

// Kinds 9 and 10 leave everything as it is when P lies exactly on a collected point (for
// kind 10 one other than the edited one) or fewer than two points are collected.
bool CurveLeavesAlone(const TMDIChild* W, double px, double py, bool edit) {
  const int32_t count = W->EnteredCount < 0 ? 0 : W->EnteredCount > 100 ? 100 : W->EnteredCount;
  if (count < 2) return true;
  for (int32_t i = 0; i < count; ++i) {
    if (edit && i == W->EditedPassPoint) continue;
    if (W->EnteredPoints[i].x == px && W->EnteredPoints[i].y == py) return true;
  }
  return false;
}

// The exploded form of a preview record (kinds 18 and 19): the record is measured by its
// kind's drawer as if it were the element it was copied from.
//
// The drawers explode document elements by index; until they take a record, the record is
// put into the slot of the element it was copied from (or into a spare slot after the last
// element when it has none) for the one call, and the slot is given back at once.
void ExplodePreview(TMDIChild* W, const tgDrawBase& rec, int32_t source, TShape& s) {
  W->ClearDisplayList();
  if (source >= 0 && source < W->ElementCount && size_t(source) < W->Elements.size()) {
    const tgDrawBase saved = W->Elements[size_t(source)];
    W->Elements[size_t(source)] = rec;
    W->AnnotationToDisplayList(source);
    W->Elements[size_t(source)] = saved;
  } else {
    const int32_t slot = W->ElementCount;
    if (size_t(slot) >= W->Elements.size()) W->Elements.resize(size_t(slot) + 1, tgDrawBase{});
    const tgDrawBase saved = W->Elements[size_t(slot)];
    W->Elements[size_t(slot)] = rec;
    ++W->ElementCount;
    W->AnnotationToDisplayList(slot);
    --W->ElementCount;
    W->Elements[size_t(slot)] = saved;
  }
  s.Entries.assign(W->DisplayList.begin(), W->DisplayList.end());
}

// The symbol of kinds 20 and 21 exploded at P with the preview's angle and scale, every part
// in the caller's (XOR) pen.
void SymbolShape(TMDIChild* W, const tgDrawBase& rec, const std::string& file, double px, double py, TShape& s) {
  W->ClearDisplayList();
  W->SymbolToDisplayList(px, py, rec.D(2), rec.D(3), file, 1);
  s.Entries.assign(W->DisplayList.begin(), W->DisplayList.end());
}

// Kind 19: the point of the preview that follows the cursor, by element kind and
// DragPointIndex; -1 when none does.
int32_t DraggedPoint(uint8_t kind, int32_t index) {
  switch (kind) {
    case kText:
    case kMultiText:
    case kRoughness:
    case kFinish: return 0;
    case kArrowText:
    case kArrow1:
    case kBalloon: return index >= 0 && index <= 1 ? index : -1;
    case kArrow2:
    case kGeoTolerance: return index >= 0 && index <= 2 ? index : -1;
    case kArrow3: return index >= 0 && index <= 3 ? index : -1;
    default: return -1;
  }
}

std::string PoolString(const TMDIChild* W, int32_t i) { return W->ElementString(i); }

void AnnotationShape(TMDIChild* W, const tgDrawBase& rec, int32_t source, TShape& s) {
  if (rec.Kind == kText) {
    TText t;
    t.X = rec.D(0), t.Y = rec.D(1), t.Angle = rec.D(2), t.Height = rec.D(3);
    t.Text = PoolString(W, rec.Str1);
    t.Slant = rec.TextSlant() != 0;
    if (!t.Text.empty()) s.Texts.push_back(std::move(t));
  } else if (rec.Kind == kMultiText) {
    TText t;
    t.Multi = true;
    t.X = rec.D(0), t.Y = rec.D(1), t.Angle = rec.D(2), t.Height = rec.D(3);
    t.Text = PoolString(W, rec.Str1);
    t.Font = PoolString(W, rec.Str2);
    t.Longest = rec.MultiLongestLine(), t.Lines = rec.MultiLineCount(), t.Align = rec.MultiAlign();
    t.Slant = rec.MultiSlant() != 0;
    if (!t.Text.empty()) s.Texts.push_back(std::move(t));
  } else {
    ExplodePreview(W, rec, source, s);
  }
}

// ---------------------------------------------------------------- kinds 3 and 6 to 8

void OrthoLine(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(3);
  RubberBandEraseAndDraw(W, 3, flags, x, y, [&](double px, double py, TShape& s) {
    // Equal differences give the vertical segment.
    if (std::fabs(k.A.x - px) > std::fabs(k.A.y - py))
      s.Segment(k.A.x, k.A.y, px, k.A.y);
    else
      s.Segment(k.A.x, k.A.y, k.A.x, py);
    return true;
  });
}

void CentredRectangle(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(6);
  RubberBandEraseAndDraw(W, 6, flags, x, y, [&](double px, double py, TShape& s) {
    const double w = std::fabs(k.A.x - px), h = std::fabs(k.A.y - py);
    s.Rectangle(k.A.x - w, k.A.y - h, k.A.x + w, k.A.y + h);
    return true;
  });
}

void AspectRectangle(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(7);
  RubberBandEraseAndDraw(W, 7, flags, x, y, [&](double px, double py, TShape& s) {
    double dx = px - k.A.x, dy = py - k.A.y;
    if (dx == 0) dx = 0.00005;
    if (dy == 0) dy = 0.00005;
    const double a = W->ImageAspect;
    double cx, cy;
    if (a > dy / dx) {
      cx = px;
      cy = k.A.y + dx * a;
    } else {
      cx = k.A.x + dy / a;
      cy = py;
    }
    // An aspect of 0 or one that is not a number has no corner to show.
    if (!Finite2(cx, cy)) return false;
    s.Rectangle(k.A.x, k.A.y, cx, cy);
    return true;
  });
}

void LineAtAngle(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(8);
  RubberBandEraseAndDraw(W, 8, flags, x, y, [&](double px, double py, TShape& s) {
    const double t = W->CommandAngle;
    double ex = px, ey = py;
    double ix, iy;
    if (IntersectLines(k.A.x, k.A.y, k.A.x + 100.0 * std::cos(t), k.A.y + 100.0 * std::sin(t), px, py,
                       px + 100.0 * std::cos(t + geom::kHalfPi), py + 100.0 * std::sin(t + geom::kHalfPi), ix,
                       iy) == 1 &&
        Finite2(ix, iy)) {
      ex = ix;
      ey = iy;
    }
    s.Segment(k.A.x, k.A.y, ex, ey);
    return true;
  });
}

// ---------------------------------------------------------------- kinds 9 and 10, the curve

void CurveKind(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  const bool edit = kind == 10;
  // With the cursor on a collected point (or too few points) the preview stays as it is;
  // an erase alone still takes the shown preview off.
  if ((flags & 0x40) && CurveLeavesAlone(W, x, y, edit)) {
    // With the erase flag (a mouse move) the preview on the screen stays. Without it the
    // screen holds none (a start, or a full redraw that painted over it), and none is
    // remembered, so that the next move does not take off a preview that is not there.
    if (!(flags & 0x20)) ForgetRubberBandShape(kind);
    return;
  }
  RubberBandEraseAndDraw(W, kind, flags, x, y, [&](double px, double py, TShape& s) {
    const int32_t count = W->EnteredCount < 0 ? 0 : W->EnteredCount > 100 ? 100 : W->EnteredCount;
    if (edit) {
      if (W->EditedPassPoint >= 0 && W->EditedPassPoint < count) W->EnteredPoints[W->EditedPassPoint] = {px, py};
    } else {
      // The slot after the last collected point: the list has room for 100 points and it.
      W->EnteredPoints[count] = {px, py};
    }
    s.Curve = CurvePoints(W, edit);
    s.CurveClosed = W->EnteredClosed != 0;
    return s.Curve.size() >= 2;
  });
}

void Curve(TMDIChild* W, double x, double y, int flags) { CurveKind(W, 9, x, y, flags); }
void CurvePoint(TMDIChild* W, double x, double y, int flags) { CurveKind(W, 10, x, y, flags); }

// ---------------------------------------------------------------- kinds 11 to 17, circles and arcs

void CircleByCentre(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(11);
  RubberBandEraseAndDraw(W, 11, flags, x, y, [&](double px, double py, TShape& s) {
    s.Arc(k.A.x, k.A.y, PointDistance(k.A.x, k.A.y, px, py), 0.0, geom::kTwoPi);
    return true;
  });
}

void CircleByDiameter(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(13);
  RubberBandEraseAndDraw(W, 13, flags, x, y, [&](double px, double py, TShape& s) {
    const double d = PointDistance(k.A.x, k.A.y, px, py);
    if (!(d >= 0.001)) return false;
    s.Arc((k.A.x + px) * 0.5, (k.A.y + py) * 0.5, d * 0.5, 0.0, geom::kTwoPi);
    return true;
  });
}

void CircleBy3Points(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(14);
  RubberBandEraseAndDraw(W, 14, flags, x, y, [&](double px, double py, TShape& s) {
    double cx, cy, r;
    if (!CircleThroughThreePoints(k.A.x, k.A.y, k.B.x, k.B.y, px, py, cx, cy, r)) return false;
    s.Arc(cx, cy, r, 0.0, geom::kTwoPi);
    return true;
  });
}

void ArcRadius(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(15);
  RubberBandEraseAndDraw(W, 15, flags, x, y, [&](double px, double py, TShape& s) {
    s.Arc(k.A.x, k.A.y, PointDistance(k.A.x, k.A.y, px, py), k.Start, k.End);
    return true;
  });
}

void MoveCircle(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(16);
  RubberBandEraseAndDraw(W, 16, flags, x, y, [&](double px, double py, TShape& s) {
    s.Arc(px, py, k.Radius, k.Start, k.End);
    return true;
  });
}

void ArcBy3Points(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(17);
  RubberBandEraseAndDraw(W, 17, flags, x, y, [&](double px, double py, TShape& s) {
    double cx, cy, r;
    if (!CircleThroughThreePoints(k.A.x, k.A.y, k.B.x, k.B.y, px, py, cx, cy, r)) return false;
    const double as = AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, k.A.x, k.A.y));
    const double ap = AngleOfPseudoAngle(PseudoAngleOfVector(cx, cy, px, py));
    // Counter-clockwise from S to P when P lies left of S->M, else from P to S: the arc
    // passes through M either way.
    double a0 = ap, a1 = as;
    if (IsLeftOfLine(k.A.x, k.A.y, k.B.x, k.B.y, px, py)) {
      a0 = as;
      a1 = ap;
    }
    NormalizeArcAngles(a0, a1);
    s.Arc(cx, cy, r, a0, a1);
    return true;
  });
}

// ---------------------------------------------------------------- kinds 18 to 21, elements

// The annotation move's preview of a dimension: the setter copied the element.
void MoveDimension(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(18);
  double px = x, py = y;
  if (flags & 0x02) {
    // Drawn first where the dimension stands.
    px = W->PreviewElement.D(0);
    py = W->PreviewElement.D(1);
  }
  RubberBandEraseAndDraw(W, 18, flags, px, py, [&](double qx, double qy, TShape& s) {
    W->PreviewElement.SetD(0, qx);
    W->PreviewElement.SetD(1, qy);
    ExplodePreview(W, W->PreviewElement, k.Source, s);
    return true;
  });
}

void Annotation(TMDIChild* W, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(19);
  double px = x, py = y;
  if (flags & 0x02) {
    // Drawn first with its own point where it is.
    const int32_t p = DraggedPoint(W->PreviewElement.Kind, W->DragPointIndex);
    if (p >= 0) {
      px = W->PreviewElement.D(2 * p);
      py = W->PreviewElement.D(2 * p + 1);
    }
  }
  RubberBandEraseAndDraw(W, 19, flags, px, py, [&](double qx, double qy, TShape& s) {
    const int32_t p = DraggedPoint(W->PreviewElement.Kind, W->DragPointIndex);
    if (p >= 0) {
      W->PreviewElement.SetD(2 * p, qx);
      W->PreviewElement.SetD(2 * p + 1, qy);
    }
    AnnotationShape(W, W->PreviewElement, k.Source, s);
    return true;
  });
}

// Kinds 20 (a symbol to place) and 21 (a symbol moved).
void SymbolKind(TMDIChild* W, int32_t kind, double x, double y, int flags) {
  const TRubberBandInputs& k = RubberBandInputs(kind);
  RubberBandEraseAndDraw(W, kind, flags, x, y, [&](double px, double py, TShape& s) {
    SymbolShape(W, W->PreviewElement, k.File, px, py, s);
    return true;
  });
}

void Symbol(TMDIChild* W, double x, double y, int flags) { SymbolKind(W, 20, x, y, flags); }
void MoveSymbol(TMDIChild* W, double x, double y, int flags) { SymbolKind(W, 21, x, y, flags); }

// The kinds bind themselves at program start (the family is linked whole).
const TRubberBandRegistrar kRegisterOrthoLine(3, OrthoLine);
const TRubberBandRegistrar kRegisterCentredRectangle(6, CentredRectangle);
const TRubberBandRegistrar kRegisterAspectRectangle(7, AspectRectangle);
const TRubberBandRegistrar kRegisterLineAtAngle(8, LineAtAngle);
const TRubberBandRegistrar kRegisterCurve(9, Curve);
const TRubberBandRegistrar kRegisterCurvePoint(10, CurvePoint);
const TRubberBandRegistrar kRegisterCircleByCentre(11, CircleByCentre);
const TRubberBandRegistrar kRegisterCircleByDiameter(13, CircleByDiameter);
const TRubberBandRegistrar kRegisterCircleBy3Points(14, CircleBy3Points);
const TRubberBandRegistrar kRegisterArcRadius(15, ArcRadius);
const TRubberBandRegistrar kRegisterMoveCircle(16, MoveCircle);
const TRubberBandRegistrar kRegisterArcBy3Points(17, ArcBy3Points);
const TRubberBandRegistrar kRegisterMoveDimension(18, MoveDimension);
const TRubberBandRegistrar kRegisterAnnotation(19, Annotation);
const TRubberBandRegistrar kRegisterSymbol(20, Symbol);
const TRubberBandRegistrar kRegisterMoveSymbol(21, MoveSymbol);

}  // namespace
