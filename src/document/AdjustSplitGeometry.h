#pragma once
// The geometry of the adjust, continuous adjust and split commands: which end of a line or
// an arc the user meant (judged on the part of the element that shows in the window), where
// an end lands on a reference element or by a typed increment, and where a line, circle or
// arc is cut by a reference. Pure functions on the document's records; the commands apply
// the results with undo and drawing.
#include <cstdint>

#include "document/Records.h"

namespace reshape {

// The world rectangle a window shows (y up).
struct TViewRect {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

// True when the second point (x2, y2) is the end to move: the end whose visible part ends
// nearer to the pick point (the second on a tie). A line wholly outside the rectangle moves
// its first point.
bool IsPickNearerLineEnd(const TViewRect& view, double x1, double y1, double x2, double y2, double px, double py);
// True when the end angle is the end to move, judged on the piece of the arc between the
// window edges' crossings that lies nearest the pick point (the end angle on a tie).
bool IsPickNearerArcEnd(const TViewRect& view, double cx, double cy, double r, double start, double end, double px,
                        double py);

// The gap a circle gets at angle 0 before one of its ends moves: adjust, continuous adjust.
inline constexpr double kAdjustCircleGap = 5e-8;
inline constexpr double kMultiAdjustCircleGap = 0.00005;

// Message ids of the refusals.
inline constexpr int32_t kAdjustParallel = 0x170030;
inline constexpr int32_t kAdjustImpossible = 0x170040;
inline constexpr int32_t kAdjustAngleTooLarge = 0x170050;
inline constexpr int32_t kSplitParallel = 0x170230;
inline constexpr int32_t kSplitImpossible = 0x170240;

// A reference a line, circle or arc is adjusted to or cut at: a copy of the reference
// element (kind 1 line, 2 circle or 3 arc taken as its full circle, 0 point or 4 symbol at
// its position D(0), D(1)); a free point is a point element at the input point.
tgDrawBase PointReference(double x, double y);

// What an adjust or a split gives: Error 0 and the new geometry, or the message id of the
// refusal.
struct TAdjustResult {
  int32_t Error = 0;
  tgDrawBase Element{};  // the adjusted element (kind 3 for a circle that was adjusted)
};

// Adjusts `element` (a line, circle or arc; picked at pick1) to the reference (which decides
// between two intersections by pick2). `circleGap` opens a circle at angle 0.
TAdjustResult AdjustToReference(const TViewRect& view, const tgDrawBase& element, const tgDPoint& pick1,
                                const tgDrawBase& reference, const tgDPoint& pick2, double circleGap);
// Moves the picked end by `increment`: millimetres along a line, degrees along an arc (at
// most 180 in magnitude). A positive increment lengthens. Non-finite increments are refused.
TAdjustResult AdjustByIncrement(const TViewRect& view, const tgDrawBase& element, const tgDPoint& pick1,
                                double increment, double circleGap);

// What a split gives: Error 0, the cut point, the part the element keeps (from its start to
// the cut) and the part added after it (from the cut to its end), both of the element's
// kind (arcs for a circle).
struct TSplitResult {
  int32_t Error = 0;
  tgDPoint Cut{0, 0};
  tgDrawBase Kept{};
  tgDrawBase Added{};
};

// Cuts a line, circle or arc at the reference. `pick2` decides between two intersections; a
// point reference (kind 0) is first turned into a line across the element.
TSplitResult SplitAtReference(const tgDrawBase& element, const tgDrawBase& reference, tgDPoint pick2);

}  // namespace reshape
