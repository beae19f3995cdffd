#pragma once
// Contour chaining: from one picked line or arc, the path is followed end to end through the
// lines and arcs of the same page and layer until it returns to its start (a closed
// contour), runs out at an open end, or the user gives up. The chain is kept in the document
// window (ContourEntries, ContourCount; ChainState tells whether chaining runs), each entry
// naming an element and the direction the path runs through it. The contour commands start
// a chain with ContourBegin and let the window's left click chain on (ContourPickBranch):
// the result reaches the command as event 20 (closed), 21 (open end) or 9999 (failed or
// stopped); at a branch the candidates are highlighted and the next click chooses one.
#include <cstdint>

#include "document/ContourEntry.h"

class TMDIChild;

// One entry of the chain: tgContourEntry (document/ContourEntry.h).

// An element that may continue the path: kind 1 line, 2 arc (negated once used up), its
// index and its two end points (an arc's at its start and end angle).
struct tgContourCandidate {
  int32_t Kind = 0;
  int32_t Element = -1;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The room of a window's chain; chaining fills at most kContourChainLimit entries (the
// contour repair uses two more slots for its wrap-around copies).
inline constexpr int32_t kContourCapacity = 10000;
inline constexpr int32_t kContourChainLimit = 4999;
// The end-to-end tolerance of chaining (the contour repair sets its own).
inline constexpr double kContourTolerance = 0.0005;

// Results of chaining: the events the command receives, and 22 for a branch choice that
// awaits the next click (no event).
enum : int32_t {
  kContourClosed = 20,
  kContourOpenEnd = 21,
  kContourAwaitBranch = 22,
  kContourFailed = 9999,
};

// Starts a contour at element `element` (a line or an arc) picked at world point (px, py):
// the pick point lies on the left of the first entry's direction of travel (on the right in
// a CAM CUT or MILL job unless its to-left button is down or forceLeft is set). Collects the
// lines and arcs of the element's page and layer as candidates. -1 for a circle or any other
// kind (nothing changed), 0 when memory runs out (after the message), 1 on success. `tag`
// makes every further entry look for its tagging note.
int32_t ContourBegin(TMDIChild* W, int32_t element, double px, double py, bool forceLeft, bool tag);
// Appends the current candidate to the chain: 0 the entry limit was reached (message shown),
// 1 appended and still open, 2 appended and the contour is closed.
int32_t ContourStep(TMDIChild* W);
// Chains without the user: 20 closed, 21 an open end or a branch, 9999 failed.
int32_t ContourAutoChain(TMDIChild* W);
// A left click of the window while chaining runs (ChainState 1 or 2): 20, 21, 9999 (with
// ChainState 0) or 22 (a branch choice awaited, ChainState 2).
int32_t ContourPickBranch(TMDIChild* W);
// Draws the chain in the seek colour (24) and the pending branch candidates in the hit
// colour (21); the window's redraw calls it while chaining runs.
void DrawContour(TMDIChild* W);
// The first leader note of the current page (shown page, visible layer) whose arrow point
// lies within the setting NcTextGap of the segment or arc and whose arrow code is not 3;
// -1 when there is none or when that note's text holds a double-byte character.
int32_t FindTagNearLine(TMDIChild* W, double x1, double y1, double x2, double y2);
int32_t FindTagNearArc(TMDIChild* W, double cx, double cy, double r, double start, double end);
// The gap tolerance the contour repair last accepted (0 at start); chaining uses it while
// the contour repair (8050) runs.
double& ContourRepairTolerance();
// After a successful ContourBegin: sets the window to accept nothing, ChainState 1, no
// picked element, and runs the window's left-click chaining at once (ContourPickBranch): a
// result 20, 21 or 9999 reaches the running command as the event of that number, a branch
// (22) waits for the user's next click. The step counter is
// the command's own affair and must be advanced before this call, which may already deliver
// the result event to the command.
void ContourStartChaining(TMDIChild* W);

// Entry and exit point of a chain entry in the direction of travel.
void ContourEntryPoints(const tgContourEntry& e, double& inX, double& inY, double& outX, double& outY);
