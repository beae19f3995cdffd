#pragma once
// Mouse, wheel and keyboard input of the document window and the crosshair. The handlers
// are members of TMDIChild (docwindow/MDIChild.h, block "mouse, wheel, keys, crosshair");
// the window's widget passes its events in, in client pixels. These are the services of
// later parts of the window (hover search, snapping, contour chaining) that they call.
#include <cstdint>

class TMDIChild;

// The hover search at the world point (x, y): sets HoverState and LastInputPoint. Until hit
// testing exists no element is ever hovered; during point input (input flag 0x1 or 0x2) the
// free point is made ready (HoverState -3) at (x, y), on the grid unless Shift is held.
void FindNearestElement(TMDIChild* W, double x, double y, bool shift);
// Ctrl with a left click: snaps to the intersection under the client point; false when none.
bool SnapToIntersectionAtPoint(TMDIChild* W, int32_t x, int32_t y);
// A left click while contour chaining runs: 20, 21, 9999 (an event) or 22 (no event).
int32_t ContourPickBranch(TMDIChild* W);
// XOR-draws the pick box at a world point (a second call removes it).
void DrawPickBox(TMDIChild* W, double x, double y);

// The crosshair of the whole program: whether one is drawn and where.
struct TCrossCursorState {
  bool Drawn = false;
  TMDIChild* Window = nullptr;
  int32_t X = 0, Y = 0;
};
TCrossCursorState& CrossCursorState();
