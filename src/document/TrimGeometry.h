#pragma once
// The geometry of the trim command: the points at which the other visible lines, circles and
// arcs cut a picked line, circle or arc, and which piece between two neighbouring cutting
// points goes when the user clicks near it. The command applies the result to the element
// (with undo and drawing); everything here is pure and works on the document's records.
#include <cstdint>
#include <vector>

#include "document/Records.h"

class TDocument;

namespace trim {

// A circle or arc with this many cutting points or more is not trimmed.
inline constexpr size_t kMaxArcCuts = 100;

// Whether element i cuts others: a live line, circle or arc on a shown page and a visible
// layer that showed on the screen at its last drawing. Page and layer indices out of range
// never cut.
bool IsCuttingEdge(const TDocument& doc, int32_t i);

// The points at which the cutting edges other than `picked` cut it, in the order of the
// elements. Every cutting point of a line is collected; for a circle or an arc, false (and
// the points so far) as soon as kMaxArcCuts or more are held.
bool CollectCuts(const TDocument& doc, int32_t picked, std::vector<tgDPoint>& cuts);

// What a trim does to the picked element.
struct TResult {
  enum TAction {
    kDelete,  // the element goes as a whole
    kChange,  // the element takes Keep
    kSplit,   // the element takes Keep and a new element Piece is added beside it
  } Action = kDelete;
  // A line: x1, y1, x2, y2. A circle or arc: start and end angle in [0] and [1] (a circle
  // becomes an arc).
  double Keep[4] = {0, 0, 0, 0};
  double Piece[4] = {0, 0, 0, 0};
};

// Line P1-P2 cut at `cuts` (strictly between its ends), picked at (px, py): the piece
// nearest the pick point goes. At least one cut expected.
TResult TrimLine(double x1, double y1, double x2, double y2, const std::vector<tgDPoint>& cuts, double px,
                 double py);
// Circle (cx, cy, r) cut at `cuts`: the piece nearest the pick point goes and an arc is
// left. A single cutting point leaves nothing worth keeping (an arc of no sweep): delete.
TResult TrimCircle(double cx, double cy, double r, const std::vector<tgDPoint>& cuts, double px, double py);
// Arc (cx, cy, r) from `start` to `end` cut at `cuts` (strictly inside its range).
TResult TrimArc(double cx, double cy, double r, double start, double end, const std::vector<tgDPoint>& cuts,
                double px, double py);

}  // namespace trim
