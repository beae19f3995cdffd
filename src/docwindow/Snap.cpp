// Snapping, the hover mark and the characteristic points of picked elements; and the hover
// search FindNearestElement, which ties the candidate search to them.
#include "docwindow/Snap.h"

#include <cmath>

#include "docwindow/Dispatcher.h"
#include "docwindow/HoverMark.h"
#include "docwindow/HitTest.h"
#include "docwindow/Input.h"
#include "docwindow/InputModes.h"
#include "docwindow/MDIChild.h"
#include "docwindow/RubberBand.h"
#include "document/Geometry.h"
#include "platform/Ui.h"
#include "base/MainFormState.h"

namespace snap {

namespace {

bool ButtonDown(const TMDIChild* W, TButtonId id) { return W->Form().ButtonDown(id); }

bool Valid(const TMDIChild* W, int32_t i) { return i >= 0 && i < W->ElementCount && size_t(i) < W->Elements.size(); }

bool Finite(const tgDrawBase& e, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(e.D(k))) return false;
  return true;
}

// A line with a direction: its ends at least 0.00005 apart, all finite.
bool LineWithDirection(const tgDrawBase& e) {
  return e.Kind == kLine && Finite(e, 4) && std::hypot(e.D(2) - e.D(0), e.D(3) - e.D(1)) >= geom::kTol;
}
// A circle or arc that is more than a point.
bool RoundWithRadius(const tgDrawBase& e) {
  return (e.Kind == kCircle || e.Kind == kArc) && Finite(e, e.Kind == kArc ? 5 : 3) && e.D(2) >= geom::kTol;
}
bool Within(double x, double y, double px, double py, double tol) {
  return std::isfinite(x) && std::isfinite(y) && PointDistance(x, y, px, py) < tol;
}

void OnGrid(const TMDIChild* W, double& x, double& y) {
  const double g = W->GridStep;
  if (!(g > 0.0) || !std::isfinite(g)) return;
  x = RoundHalfAway(x / g) * g;
  y = RoundHalfAway(y / g) * g;
}

// The point of an ellipse of parameter t.
void EllipsePoint(const tgDrawBase& e, double t, double& x, double& y) {
  const double a = e.D(3) * 0.5, b = e.D(4) * 0.5, th = e.D(2);
  const double u = a * std::cos(t), v = b * std::sin(t);
  x = e.D(0) + u * std::cos(th) - v * std::sin(th);
  y = e.D(1) + u * std::sin(th) + v * std::cos(th);
}

// The point of the full circle (cx, cy, r) in the direction of P; (cx + r, cy) at the centre.
void PointOnCircleTowards(double cx, double cy, double r, double px, double py, double& ox, double& oy) {
  if (PointDistance(cx, cy, px, py) == 0.0) {
    ox = cx + r;
    oy = cy;
    return;
  }
  double ux, uy;
  UnitVector(cx, cy, px, py, ux, uy);
  ox = cx + r * ux;
  oy = cy + r * uy;
}

// Rule 4: the perpendicular foot from the base point on E.
bool PerpendicularFoot(const TMDIChild* W, const tgDrawBase& e, double px, double py, double tol, double& sx,
                       double& sy) {
  const double bx = W->BasePoint.x, by = W->BasePoint.y;
  if (!std::isfinite(bx) || !std::isfinite(by)) return false;
  if (LineWithDirection(e)) {
    double fx, fy;
    FootOfPerpendicular(e.D(0), e.D(1), e.D(2), e.D(3), bx, by, fx, fy);
    if (!Within(fx, fy, px, py, tol)) return false;
    sx = fx;
    sy = fy;
    return true;
  }
  if (RoundWithRadius(e)) {
    const double cx = e.D(0), cy = e.D(1), r = e.D(2);
    if (std::hypot(bx - cx, by - cy) < geom::kTol) return false;
    double x1, y1, x2, y2;
    const int n = IntersectLineCircle(bx, by, cx, cy, cx, cy, r, x1, y1, x2, y2);
    if (n <= 0) return false;
    double fx = x1, fy = y1;
    if (n >= 2) NearerPoint(x1, y1, x2, y2, px, py, fx, fy);
    if (!Within(fx, fy, px, py, tol)) return false;
    sx = fx;
    sy = fy;
    return true;
  }
  return false;
}

}  // namespace

int IntersectElements(const TMDIChild* W, int32_t a, int32_t b, double& x1, double& y1, double& x2, double& y2) {
  if (!Valid(W, a) || !Valid(W, b)) return 0;
  const tgDrawBase& e = W->Elements[size_t(a)];
  const tgDrawBase& f = W->Elements[size_t(b)];
  const bool eLine = LineWithDirection(e), fLine = LineWithDirection(f);
  const bool eRound = RoundWithRadius(e), fRound = RoundWithRadius(f);
  int n = 0;
  if (eLine && fLine) {
    n = IntersectLines(e.D(0), e.D(1), e.D(2), e.D(3), f.D(0), f.D(1), f.D(2), f.D(3), x1, y1);
  } else if (eLine && fRound) {
    n = IntersectLineCircle(e.D(0), e.D(1), e.D(2), e.D(3), f.D(0), f.D(1), f.D(2), x1, y1, x2, y2);
  } else if (eRound && fLine) {
    n = IntersectLineCircle(f.D(0), f.D(1), f.D(2), f.D(3), e.D(0), e.D(1), e.D(2), x1, y1, x2, y2);
  } else if (eRound && fRound) {
    n = IntersectCircles(e.D(0), e.D(1), e.D(2), f.D(0), f.D(1), f.D(2), x1, y1, x2, y2);
  }
  // A result that is not a number is no intersection.
  if (n >= 1 && !(std::isfinite(x1) && std::isfinite(y1))) return 0;
  if (n >= 2 && !(std::isfinite(x2) && std::isfinite(y2))) n = 1;
  return n < 0 ? 0 : n;
}

namespace {

// Rule 5 and the Ctrl+click: the nearest candidate is intersected with the next ones in
// turn until a pair meets; of two points the one nearer P. False when no pair meets.
bool FirstIntersection(const TMDIChild* W, double px, double py, double& sx, double& sy) {
  const int32_t first = W->Candidates[0].Index;
  for (int32_t k = 1; k < W->CandidateCount; ++k) {
    double x1, y1, x2, y2;
    const int n = IntersectElements(W, first, W->Candidates[k].Index, x1, y1, x2, y2);
    if (n <= 0) continue;
    sx = x1;
    sy = y1;
    if (n >= 2) NearerPoint(x1, y1, x2, y2, px, py, sx, sy);
    return true;
  }
  return false;
}

}  // namespace

TCase ChooseCase(const TMDIChild* W, int32_t candidates) {
  const bool snapPoint = W->InputFlags & kInSnapPoint;
  const bool autoDown = ButtonDown(W, TButtonId::AutoPointButton);
  if ((snapPoint && candidates == 0) || (!autoDown && (W->PickFilter & kPickGridWhenManual)) ||
      (W->InputFlags & kInExactPoint))
    return TCase::FreePoint;
  if (snapPoint && autoDown) return TCase::SnapRules;
  return TCase::Hover;
}

void MarkSnapPoint(TMDIChild* W, double sx, double sy, bool fromRules) {
  if (W->HoverState == -2 && PointDistance(sx, sy, W->LastInputPoint.x, W->LastInputPoint.y) < 0.001) {
    if (fromRules) W->CandidateCount = 0;
    return;
  }
  if (W->HoverState == -2) {
    DrawPickBox(W, W->LastInputPoint.x, W->LastInputPoint.y);
  } else if (W->HoverState >= 0 && W->HoverState != W->HeldElement) {
    // A hovered element left from a pick step loses its mark: the box takes over.
    ClearHighlight(W);
  }
  DrawPickBox(W, sx, sy);
  W->LastInputPoint = {sx, sy};
  W->HoverState = -2;
  if (fromRules) W->CandidateCount = 0;
}

void FreePoint(TMDIChild* W, double px, double py, bool shift, bool titlePoints) {
  const double tol = hit::HitTolerance(W);
  if (titlePoints && ButtonDown(W, TButtonId::AutoPointButton) && !W->FramePoints.empty()) {
    const tgDPoint* best = nullptr;
    double bestD = hit::kNoHitDistance;
    for (const tgDPoint& t : W->FramePoints) {
      const double d = PointDistance(t.x, t.y, px, py);
      if (d < bestD) {
        bestD = d;
        best = &t;
      }
    }
    if (best && bestD < tol) {
      W->CursorId = kCursorArrow;
      MarkSnapPoint(W, best->x, best->y, false);
      return;
    }
  }
  if (W->HoverState >= 0 && W->HoverState != W->HeldElement) ClearHighlight(W);
  if (W->HoverState == -2) DrawPickBox(W, W->LastInputPoint.x, W->LastInputPoint.y);
  W->LastInputPoint = {px, py};
  if (!shift) OnGrid(W, W->LastInputPoint.x, W->LastInputPoint.y);
  W->HoverState = -3;
  W->CursorId = kCursorArrow;
}

bool FindSnapPoint(TMDIChild* W, double px, double py, double& sx, double& sy, int16_t& cursor) {
  if (W->CandidateCount <= 0) return false;
  const int32_t ei = W->Candidates[0].Index;
  if (!Valid(W, ei)) return false;
  const tgDrawBase& e = W->Elements[size_t(ei)];
  const double tol = hit::HitTolerance(W);

  // 1. An annotation: the nearest point of its lines, circles and arcs.
  if (e.Kind >= 16 && NearestPointOnAnnotation(W, ei, px, py, sx, sy)) {
    cursor = kCursorOn;
    return true;
  }
  // 2. A point or a symbol: its position.
  if ((e.Kind == kPoint || e.Kind == kSymbol) && Finite(e, 2)) {
    sx = e.D(0);
    sy = e.D(1);
    cursor = kCursorArrow;
    return true;
  }
  // 3. A point or symbol as the second candidate.
  if (W->CandidateCount >= 2) {
    const int32_t si = W->Candidates[1].Index;
    if (Valid(W, si)) {
      const tgDrawBase& s = W->Elements[size_t(si)];
      if ((s.Kind == kPoint || s.Kind == kSymbol) && Finite(s, 2)) {
        sx = s.D(0);
        sy = s.D(1);
        cursor = kCursorArrow;
        return true;
      }
    }
  }
  // 4. Perpendicular foot from the base point.
  if (ButtonDown(W, TButtonId::VertPointButton) && (W->InputFlags & kInBasePoint) && PerpendicularFoot(W, e, px, py, tol, sx, sy)) {
    cursor = kCursorVertical;
    return true;
  }
  // 5. Intersection with the next candidate that meets E; later pairs are not tried.
  if (ButtonDown(W, TButtonId::CrossPointButton) && W->CandidateCount >= 2) {
    double ix, iy;
    if (FirstIntersection(W, px, py, ix, iy) && Within(ix, iy, px, py, tol)) {
      sx = ix;
      sy = iy;
      cursor = kCursorCross;
      return true;
    }
  }
  // 6. End point.
  if (ButtonDown(W, TButtonId::SidePointButton)) {
    bool found = false;
    if (e.Kind == kLine && Finite(e, 4)) {
      if (Within(e.D(0), e.D(1), px, py, tol) || Within(e.D(2), e.D(3), px, py, tol)) {
        NearerPoint(e.D(0), e.D(1), e.D(2), e.D(3), px, py, sx, sy);  // the end point on a tie
        found = true;
      }
    } else if (e.Kind == kArc && Finite(e, 5)) {
      double ax, ay, bx, by;
      ArcEndPoints(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), ax, ay, bx, by);
      if (Within(ax, ay, px, py, tol)) {
        sx = ax;
        sy = ay;
        found = true;
      } else if (Within(bx, by, px, py, tol)) {
        sx = bx;
        sy = by;
        found = true;
      }
    } else if (e.Kind == kEllipse && Finite(e, 7) &&
               !(std::fabs(e.D(5)) < 1e-12 && std::fabs(e.D(6) - geom::kTwoPi) < 1e-12)) {
      double ax, ay, bx, by;
      EllipsePoint(e, e.D(5), ax, ay);
      EllipsePoint(e, e.D(6), bx, by);
      if (Within(ax, ay, px, py, tol) || Within(bx, by, px, py, tol)) {
        NearerPoint(ax, ay, bx, by, px, py, sx, sy);
        found = true;
      }
    }
    if (found) {
      cursor = kCursorSide;
      return true;
    }
  }
  // 7. Quadrant point of a circle or an arc (an arc offers all four of its circle).
  if (ButtonDown(W, TButtonId::PolePointButton) && (e.Kind == kCircle || e.Kind == kArc) && Finite(e, 3)) {
    const double cx = e.D(0), cy = e.D(1), r = e.D(2);
    const double q[4][2] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    for (const auto& p : q)
      if (Within(p[0], p[1], px, py, tol)) {
        sx = p[0];
        sy = p[1];
        cursor = kCursorPole;
        return true;
      }
  }
  // 8. Midpoint of a line; centre of a circle, arc or ellipse at any distance.
  if (ButtonDown(W, TButtonId::CenterPointButton)) {
    if (e.Kind == kLine && Finite(e, 4)) {
      const double mx = (e.D(0) + e.D(2)) * 0.5, my = (e.D(1) + e.D(3)) * 0.5;
      if (Within(mx, my, px, py, tol)) {
        sx = mx;
        sy = my;
        cursor = kCursorCenter;
        return true;
      }
    } else if ((e.Kind == kCircle || e.Kind == kArc || e.Kind == kEllipse) && Finite(e, 2)) {
      sx = e.D(0);
      sy = e.D(1);
      cursor = kCursorArcCenter;
      return true;
    }
  }
  // 9. Point on the element.
  if (ButtonDown(W, TButtonId::OnPointButton)) {
    if (LineWithDirection(e)) {
      double fx, fy;
      FootOfPerpendicular(e.D(0), e.D(1), e.D(2), e.D(3), px, py, fx, fy);
      if (Within(fx, fy, px, py, tol)) {
        sx = fx;
        sy = fy;
        cursor = kCursorOn;
        return true;
      }
    } else if ((e.Kind == kCircle || e.Kind == kArc) && Finite(e, 3)) {
      PointOnCircleTowards(e.D(0), e.D(1), e.D(2), px, py, sx, sy);
      if (std::isfinite(sx) && std::isfinite(sy)) {
        cursor = kCursorOn;
        return true;
      }
    }
  }
  return false;
}

void ApplySnapRules(TMDIChild* W, double px, double py, bool shift) {
  double sx, sy;
  int16_t cursor = kCursorArrow;
  if (FindSnapPoint(W, px, py, sx, sy, cursor)) {
    W->CursorId = cursor;
    MarkSnapPoint(W, sx, sy, true);
    return;
  }
  FreePoint(W, px, py, shift, false);
}

}  // namespace snap

// ---------------------------------------------------------------- services of the window

void FindNearestElement(TMDIChild* W, double x, double y, bool shift) {
  if (!W) return;
  // Without point input the case does not depend on the candidates, and hovering needs only
  // the nearest and whether there is another (NextCandidate finds the rest when asked).
  // Point input's snap rules look further down the list: they get all of it.
  const bool snapPoint = W->InputFlags & kInSnapPoint;
  const int32_t n = hit::CollectCandidates(W, x, y, hit::HitTolerance(W), hit::TSearch::Hover,
                                           snapPoint ? hit::kMaxCandidates : hit::kHoverCandidates);
  switch (snap::ChooseCase(W, n)) {
    case snap::TCase::FreePoint: snap::FreePoint(W, x, y, shift, true); return;
    case snap::TCase::SnapRules: snap::ApplySnapRules(W, x, y, shift); return;
    case snap::TCase::Hover: hit::HoverNearestElement(W, x, y); return;
  }
}

bool SnapToIntersectionAtPoint(TMDIChild* W, int32_t x, int32_t y) {
  if (!W) return false;
  double px, py;
  W->ScreenToWorld(x, y, px, py);
  const double tol = hit::PixelsToWorld(W, hit::kIntersectionPixels);
  const int32_t n = hit::CollectCandidates(W, px, py, tol, hit::TSearch::Intersection);
  if (n == 0) {
    platform::Beep();
    return false;
  }
  double sx, sy;
  if (n < 2 || !snap::FirstIntersection(W, px, py, sx, sy)) return false;
  if (!(PointDistance(sx, sy, px, py) < tol)) return false;
  W->LastInputPoint = {sx, sy};
  W->DrawSnapMarker(sx, sy);
  if (W->RequestRepaint) W->RequestRepaint();
  return true;
}

bool NearestPointOnAnnotation(TMDIChild* W, int32_t index, double px, double py, double& ox, double& oy) {
  if (!W || index < 0 || index >= W->ElementCount || size_t(index) >= W->Elements.size()) return false;
  const uint8_t k = W->Elements[size_t(index)].Kind;
  const bool handled = (k >= 16 && k <= 19) || (k >= 21 && k <= 24) || (k >= 33 && k <= 38) || k == 48 || k == 49;
  if (!handled) return false;
  W->ClearDisplayList();
  W->AnnotationToDisplayList(index);
  const TDisplayList& list = W->DisplayList;
  int32_t best = -1;
  double bestD = hit::kNoHitDistance;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const double* c = list[i].Coord;
    double d;
    switch (list[i].Kind) {
      case kDlLine: d = PointSegmentDistance(c[0], c[1], c[2], c[3], px, py); break;
      case kDlCircle: d = PointCircleDistance(c[0], c[1], c[2], px, py); break;
      case kDlArc: d = PointArcDistance(c[0], c[1], c[2], c[3], c[4], px, py); break;
      default: continue;
    }
    if (d < bestD) {  // the first on a tie
      bestD = d;
      best = i;
    }
  }
  if (best < 0) return false;
  const tgDrawBuf& e = list[best];
  const double* c = e.Coord;
  double x, y;
  if (e.Kind == kDlLine)
    FootOfPerpendicular(c[0], c[1], c[2], c[3], px, py, x, y);
  else
    snap::PointOnCircleTowards(c[0], c[1], c[2], px, py, x, y);
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  ox = x;
  oy = y;
  return true;
}

void ClearHighlight(TMDIChild* W) {
  if (!W) return;
  if (W->HoverState == -2) {
    DrawPickBox(W, W->LastInputPoint.x, W->LastInputPoint.y);
    W->HoverState = -1;
    return;
  }
  const int32_t i = W->HoverState;
  if (i < 0 || i >= W->ElementCount || size_t(i) >= W->Elements.size()) return;
  const tgDrawBase& e = W->Elements[size_t(i)];
  if (e.Deleted) return;
  const bool backPageOwn = snap::ButtonDown(W, TButtonId::BackPageColorCheck);
  const bool backLayerOwn = snap::ButtonDown(W, TButtonId::BackLayerColorCheck);
  int32_t colour = e.Color;
  if ((e.Page != W->CurrentPage && !backPageOwn) ||
      (e.Page == W->CurrentPage && e.Layer != W->CurrentLayer && !backLayerOwn))
    colour = 23;
  DrawElementBeneathRubberBand(W, i, colour);
}

namespace {
// The element under the cursor; a beep and null when there is none.
const tgDrawBase* PickedElement(TMDIChild* W) {
  if (!W || W->HoverState < 0 || W->HoverState >= W->ElementCount || size_t(W->HoverState) >= W->Elements.size()) {
    platform::Beep();
    return nullptr;
  }
  return &W->Elements[size_t(W->HoverState)];
}
}  // namespace

void SnapToPickedElement(TMDIChild* W, double& x, double& y) {
  const tgDrawBase* picked = PickedElement(W);
  if (!picked) return;
  const tgDrawBase& e = *picked;
  const double ax = W->LastInputPoint.x, ay = W->LastInputPoint.y;
  switch (e.Kind) {
    case kLine:
      if (ShiftHeld()) {
        x = (e.D(0) + e.D(2)) * 0.5;
        y = (e.D(1) + e.D(3)) * 0.5;
      } else {
        NearerPoint(e.D(0), e.D(1), e.D(2), e.D(3), ax, ay, x, y);  // the end point on a tie
      }
      return;
    case kArc:
      if (ShiftHeld()) {
        x = e.D(0);
        y = e.D(1);
      } else {
        double sx, sy, ex, ey;
        ArcEndPoints(e.D(0), e.D(1), e.D(2), e.D(3), e.D(4), sx, sy, ex, ey);
        NearerPoint(ex, ey, sx, sy, ax, ay, x, y);  // the start point on a tie
      }
      return;
    case kPoint:
    case kCircle:
    case kSymbol:
    case kEllipse:
      x = e.D(0);
      y = e.D(1);
      return;
    default:
      platform::Beep();
      return;
  }
}

void SnapToPickedElementAtAngle(TMDIChild* W, double& x, double& y) {
  const tgDrawBase* picked = PickedElement(W);
  if (!picked) return;
  const tgDrawBase& e = *picked;
  switch (e.Kind) {
    case kCircle:
    case kArc: {
      const double cx = e.D(0), cy = e.D(1), r = e.D(2);
      if (ShiftHeld()) {
        x = cx;
        y = cy;
        return;
      }
      const double s = std::sin(W->CommandAngle), c = std::cos(W->CommandAngle);
      // The two points where a line of the command's direction touches the circle; the
      // second on a tie.
      NearerPoint(cx - r * s, cy + r * c, cx + r * s, cy - r * c, W->LastInputPoint.x, W->LastInputPoint.y, x, y);
      return;
    }
    default:
      // Lines and the point-like kinds snap as without an angle; other kinds beep there.
      SnapToPickedElement(W, x, y);
      return;
  }
}
