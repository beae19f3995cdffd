#pragma once
// Snapping during point input: the snap part of the hover search (free and grid points, the
// title-frame points, and the snap rules of the main window's snap buttons: end point,
// midpoint and centre, quadrant point, intersection, perpendicular foot, point on the
// element), the marking of a snap point with the pick box, the Ctrl+click intersection,
// the removal of the hover mark, and the characteristic point of a picked element.
//
// The rules, in their order (the first that finds a point wins), for the nearest candidate E:
//   1 E an annotation: the nearest point of its exploded lines, circles and arcs (cursor 6);
//   2 E a point or a symbol: its position;
//   3 the second candidate a point or a symbol: its position;
//   4 perpendicular foot from the base point (VertPointButton, cursor 3);
//   5 intersection of E with the next candidate that meets it (CrossPointButton, cursor 4);
//   6 end point (SidePointButton, cursor 5);
//   7 quadrant point of a circle or arc (PolePointButton, cursor 9);
//   8 midpoint of a line (cursor 7) or centre of a circle, arc or ellipse (cursor 8)
//     (CenterPointButton);
//   9 point on the element (OnPointButton, cursor 6).
// Lines count as infinite lines and arcs as full circles for rules 4, 5 and 9; a line shorter
// than 0.00005 has no direction and a circle of radius below 0.00005 is a point there, so
// neither gives a foot, an intersection or a point on it.
#include <cstdint>

class TMDIChild;

namespace snap {

// The three cases of FindNearestElement after its candidate search.
enum class TCase { FreePoint, SnapRules, Hover };
// Which case applies for the window's input mode, the automatic point recognition button and
// the number of candidates.
TCase ChooseCase(const TMDIChild* W, int32_t candidates);

// Case A: the free point (a title-frame point when one is near and `titlePoints` is set;
// otherwise P, on the grid unless Shift is held); HoverState -2 or -3.
void FreePoint(TMDIChild* W, double px, double py, bool shift, bool titlePoints);
// Case B: the snap rules on the candidates; the point found is marked, or else the free point.
void ApplySnapRules(TMDIChild* W, double px, double py, bool shift);
// The snap rules alone: true and the point (sx, sy) and the cursor for it when a rule finds
// one. Changes nothing in the window.
bool FindSnapPoint(TMDIChild* W, double px, double py, double& sx, double& sy, int16_t& cursor);
// Marks the snap point S with the pick box: LastInputPoint = S, HoverState -2. A mark less
// than 0.001 from the marked one is left as it is. With `fromRules` the candidates are
// emptied.
void MarkSnapPoint(TMDIChild* W, double sx, double sy, bool fromRules);

// 0, 1 or 2 intersections of two elements of kinds 1 to 3 (lines infinite, arcs full
// circles); 0 for any other kind and for degenerate ones.
int IntersectElements(const TMDIChild* W, int32_t a, int32_t b, double& x1, double& y1, double& x2, double& y2);

}  // namespace snap

// The nearest point of an annotation's exploded lines, circles and arcs to P (dimensions
// 16-19 and 21-24, notes 33-38, surface marks 48 and 49); false for any other kind, and when
// the exploded element has no line, circle or arc.
bool NearestPointOnAnnotation(TMDIChild* W, int32_t index, double px, double py, double& ox, double& oy);
// For commands that build a line at CommandAngle: the characteristic point of the picked
// element (HoverState) aimed at from LastInputPoint. A circle or arc gives the nearer of its
// two points where a line of that direction touches it (with Shift its centre), a line as
// SnapToPickedElement, a point, symbol or ellipse its position or centre; any other kind
// beeps and leaves (x, y) as they were.
void SnapToPickedElementAtAngle(TMDIChild* W, double& x, double& y);
// (ClearHighlight, SnapToPickedElement: docwindow/Dispatcher.h; FindNearestElement,
// SnapToIntersectionAtPoint: docwindow/Input.h.)
